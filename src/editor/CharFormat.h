// Character formats of the editor's rich text: the record the control maps onto its styles and
// indicators, and the OLE colour helpers. Used by HSRichEdit and the RTF reader and writer.
#pragma once

#include <QString>
#include <cstdint>

namespace tessaron::editor {

// An OLE colour: 0x00BBGGRR; with the high bit set, a system colour index in the low byte.
using OleColor = uint32_t;

constexpr OleColor kSystemColorFlag = 0x80000000u;
constexpr OleColor kWindowBackground = 0x80000005u;  // COLOR_WINDOW
constexpr OleColor kWindowText = 0x80000008u;        // COLOR_WINDOWTEXT

constexpr uint32_t oleRed(OleColor c) { return c & 0xFF; }
constexpr uint32_t oleGreen(OleColor c) { return (c >> 8) & 0xFF; }
constexpr uint32_t oleBlue(OleColor c) { return (c >> 16) & 0xFF; }
constexpr OleColor oleRgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

struct CharFormat {
    QString face = QStringLiteral("Courier New");
    int charset = 204;          // Windows charset number (204 Cyrillic, 0 ANSI, ...)
    int heightTwips = 200;      // font size × 20
    bool bold = false, italic = false, underline = false, strike = false, link = false;
    OleColor color = 0;         // text colour (RGB, no system flag)
    bool autoColor = true;      // text colour is the window text colour
    OleColor backColor = 0xFFFFFF;
    bool autoBackColor = true;  // no background of its own

    bool operator==(const CharFormat&) const = default;
};

// The code page of a Windows font charset (204 → 1251, 0 → 1252, 238 → 1250, ...); 0 when
// the charset names none (symbol, OEM: the caller's default applies).
int codePageOfCharset(int charset);
// The charset of a code page (1251 → 204); 0 (ANSI) when there is none.
int charsetOfCodePage(int codePage);

}  // namespace tessaron::editor
