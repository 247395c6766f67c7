// Internal to the editor control's files (HSRichEdit*.cpp): the indicators it draws with, the
// link-detection limit and the colour conversions. Not for other modules.
#pragma once

#include "editor/CharFormat.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace tessaron::editor::detail {

inline constexpr int kLinkIndicator = 8;      // detected and explicit links
inline constexpr int kStrikeIndicator = 9;    // strike-out
inline constexpr int kMaxLinkDetectBytes = 999999;
// Undo tokens of bulk replacements (below: format steps).
inline constexpr int kBulkToken = 1 << 29;

inline QColor qcolorOf(OleColor c)
{
    if (c & kSystemColorFlag) {
        const QPalette pal = QApplication::palette();
        switch (c & 0xFF) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::Text);
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);
        case 18: return pal.color(QPalette::ButtonText);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(oleRed(c)), int(oleGreen(c)), int(oleBlue(c)));
}

inline OleColor rgbOf(OleColor c)
{
    if (!(c & kSystemColorFlag))
        return c & 0xFFFFFF;
    const QColor q = qcolorOf(c);
    return oleRgb(uint32_t(q.red()), uint32_t(q.green()), uint32_t(q.blue()));
}

inline long sciColor(OleColor c) { return long(rgbOf(c)); }

}  // namespace tessaron::editor::detail
