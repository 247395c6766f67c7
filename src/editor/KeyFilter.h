// The editor control's key rules as plain functions: the key filter, the keys forwarded to
// the edit area, the selection-direction rule and the counts the position display needs.
// Called by HSRichEdit and by its tests.
#pragma once

#include <cstdint>

namespace tessaron::editor {

enum class KeyVerdict {
    Pass,            // the edit area may handle the key
    Reject,          // swallowed
    RejectAndPaste,  // swallowed; the program's paste command runs instead
};

// The filter applied to key-down codes and to typed characters alike. `shift` is the
// Shift 1 / Ctrl 2 / Alt 4 mask.
KeyVerdict filterKey(int code, int shift);

// Keys the control keeps for its edit area instead of letting the window move the focus or
// use them otherwise: Tab (while Tab forwarding is on), Enter, Page Up/Down, End, Home, arrows.
bool isForwardedKey(int code, bool tabForwarding);

// Ctrl+I in an editable text runs the layout inversion command.
bool isLayoutInversionKey(int code, int shift, bool readOnly);

// SelBack after a selection change from (prevStart, prevEnd) to (start, end).
bool nextSelBack(bool selBack, int64_t prevStart, int64_t prevEnd, int64_t start, int64_t end,
                 int shift);

// The number of lines a selection spans as the position display counts them: 0 for an empty
// selection; otherwise endLine - startLine, plus 1 when the end lies on the last line at or
// past its last character (for an empty last line: past its start).
struct LineSpan {
    int64_t start = 0, end = 0;          // selection
    int64_t startLine = 0, endLine = 0;  // display lines of start and end
    int64_t lastLine = 0;                // index of the text's last display line
    int64_t lastLineStart = 0;           // its first position
    int64_t textEnd = 0;                 // the position after the last character
};
int64_t selectedLineCount(const LineSpan& s);

}  // namespace tessaron::editor
