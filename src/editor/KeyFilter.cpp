#include "editor/KeyFilter.h"

#include "editor/EditorOwner.h"
#include "platform/Platform.h"

namespace tessaron::editor {

namespace vk = platform::vk;

namespace {

// Virtual-key codes of numeric plus and minus and of the main keyboard's "=+" and "-" keys, which
// the Ctrl rejection list needs beside the letters.
constexpr int NumPadPlus = 107, NumPadMinus = 109, EqualsPlusKey = 187, MinusKey = 189;

// Only the code is checked here; filterKey calls this for any mask that holds Ctrl, so
// Ctrl+Shift+V or Ctrl+Alt+Z are rejected as well.
bool isCtrlRejected(int code)
{
    switch (code) {
    case 'A': case 'B': case 'C': case 'E': case 'I': case 'L': case 'N': case 'P': case 'R':
    case 'U': case 'V': case 'W': case 'X': case 'Y': case 'Z':
    case vk::Space: case NumPadPlus: case EqualsPlusKey: case NumPadMinus: case MinusKey:
        return true;
    default:
        return false;
    }
}

}  // namespace

KeyVerdict filterKey(int code, int shift)
{
    if (shift & CtrlKey) {
        if (isCtrlRejected(code))
            return KeyVerdict::Reject;
        // Delete is rejected only with all three modifiers held; Ctrl+Delete or Ctrl+Shift+Delete
        // pass.
        if (code == vk::Delete && (shift & (ShiftKey | CtrlKey | AltKey)) == (ShiftKey | CtrlKey | AltKey))
            return KeyVerdict::Reject;
        return KeyVerdict::Pass;
    }
    // Without Ctrl, Tab is rejected whatever Shift or Alt say, so Shift+Tab is swallowed too;
    // Ctrl+Tab took the Ctrl branch above and passes.
    if (code == vk::Tab)
        return KeyVerdict::Reject;
    if ((shift & ShiftKey) && code == vk::Insert)
        return KeyVerdict::RejectAndPaste;
    return KeyVerdict::Pass;
}

bool isForwardedKey(int code, bool tabForwarding)
{
    if (code == vk::Tab)
        return tabForwarding;
    // Prior through Down is one contiguous run of virtual-key codes: Page Up, Page Down, End, Home
    // and the four arrows.
    return code == vk::Return || (code >= vk::Prior && code <= vk::Down);
}

bool isLayoutInversionKey(int code, int shift, bool readOnly)
{
    return code == 'I' && (shift & CtrlKey) && !readOnly;
}

bool nextSelBack(bool selBack, int64_t prevStart, int64_t prevEnd, int64_t start, int64_t end,
                 int shift)
{
    // Only a change made with Shift alone can make the selection backward; any other mask resets
    // it to forward.
    if ((shift & (ShiftKey | CtrlKey | AltKey)) != ShiftKey)
        return false;
    // The end stayed, so the start moved: from (10, 20) to (8, 20) the selection is backward; a
    // selection that was already backward stays so.
    if (end == prevEnd)
        return start < prevStart || selBack;
    // The end moved: backward only when the selection collapsed to a caret before the old start,
    // e.g. from (10, 20) to (5, 5); from (10, 20) to (10, 25) it is forward.
    return start == end && start < prevStart;
}

int64_t selectedLineCount(const LineSpan& s)
{
    if (s.start == s.end)
        return 0;
    int64_t count = s.endLine - s.startLine;
    if (s.endLine == s.lastLine) {
        const bool emptyLastLine = s.lastLineStart == s.textEnd;
        if (emptyLastLine ? s.end > s.lastLineStart : s.end >= s.textEnd)
            ++count;
    }
    return count;
}

}  // namespace tessaron::editor
