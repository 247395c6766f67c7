// The word-wrap rules of the main window's wrap command: whether a document opens wrapped
// (settings "WrapTextMode" and "WrapMode") and how flipping wrapping updates those settings.
// Called by the wrap command of the window (app/ui/features/WrapCommand); plain values in and
// out, the caller reads and writes the settings.
#pragma once

#include <QString>

namespace tessaron::editor {

// "WrapTextMode": 0 decided per file type, 1 never wrap, 2 always wrap; any other value reads as 0.
int normalizedWrapTextMode(int value);

// The default of "WrapMode": the extensions whose files open wrapped ("$" is the empty extension).
inline constexpr const char* kDefaultWrapMode = "$;txt;rtf";

// Whether a document with this extension (no dot; empty for none) opens with wrapping on.
bool wrapOnOpen(int wrapTextMode, const QString& wrapModeList, const QString& extension);

struct WrapToggle {
    int viewMode = 0;         // 1 wrapping on, 0 off
    int wrapTextMode = 0;     // the new "WrapTextMode"
    QString wrapModeList;     // the new "WrapMode"
    bool writeWrapTextMode = false;
    bool writeWrapModeList = false;
};

// Flipping wrapping from `wrapOn`: the new view mode and the settings to write.
WrapToggle toggleWrap(bool wrapOn, int wrapTextMode, const QString& wrapModeList, const QString& extension);

}  // namespace tessaron::editor
