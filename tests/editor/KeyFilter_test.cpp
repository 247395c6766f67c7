/*
 * Checks the editor's pure key rules. One rule gives a verdict, pass, reject, or reject and paste,
 * for a key code and its CtrlKey/ShiftKey/AltKey bits. Others decide which keys are forwarded and
 * which chord inverts the layout. One tracks whether a Shift selection runs backwards, and one
 * counts the lines a selection covers. Each rule is a plain function of its arguments, so the
 * tests drive them with tables of cases.
 */
#include "editor/EditorOwner.h"
#include "editor/KeyFilter.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

using namespace tessaron::editor;
namespace vk = tessaron::platform::vk;

namespace {

struct FilterCase {
    const char* name;
    int code;
    int shift;
    KeyVerdict verdict;
};

// Ctrl with these letters, Space and the plus and minus keys is rejected, with extra modifiers
// too, as Ctrl+Shift+E and Ctrl+Alt+L show. Ctrl+Delete passes with or without Shift but is
// rejected once Alt is added; Shift+Insert alone asks for a paste.
const FilterCase kFilterCases[] = {
    {"Ctrl+A select-all of the edit area", 'A', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+C copy", 'C', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+V paste", 'V', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+X cut", 'X', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+Z undo", 'Z', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+Y redo", 'Y', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+Shift+E with more modifiers", 'E', CtrlKey | ShiftKey, KeyVerdict::Reject},
    {"Ctrl+Alt+L", 'L', CtrlKey | AltKey, KeyVerdict::Reject},
    {"Ctrl+B, N, P, R, U, W, I", 'B', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+N", 'N', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+P", 'P', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+R", 'R', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+U", 'U', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+W", 'W', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+I", 'I', CtrlKey, KeyVerdict::Reject},
    {"Ctrl+Space", vk::Space, CtrlKey, KeyVerdict::Reject},
    {"Ctrl+numpad plus", 107, CtrlKey, KeyVerdict::Reject},
    {"Ctrl+numpad minus", 109, CtrlKey, KeyVerdict::Reject},
    {"Ctrl+equals", 187, CtrlKey, KeyVerdict::Reject},
    {"Ctrl+minus", 189, CtrlKey, KeyVerdict::Reject},
    {"Ctrl+D passes", 'D', CtrlKey, KeyVerdict::Pass},
    {"Ctrl+F passes", 'F', CtrlKey, KeyVerdict::Pass},
    {"Ctrl+Left passes", vk::Left, CtrlKey, KeyVerdict::Pass},
    {"Ctrl+Delete passes", vk::Delete, CtrlKey, KeyVerdict::Pass},
    {"Ctrl+Shift+Delete passes", vk::Delete, CtrlKey | ShiftKey, KeyVerdict::Pass},
    {"Ctrl+Shift+Alt+Delete", vk::Delete, CtrlKey | ShiftKey | AltKey, KeyVerdict::Reject},
    {"Ctrl+Tab passes", vk::Tab, CtrlKey, KeyVerdict::Pass},
    {"Tab", vk::Tab, 0, KeyVerdict::Reject},
    {"Shift+Tab", vk::Tab, ShiftKey, KeyVerdict::Reject},
    {"Shift+Insert runs paste", vk::Insert, ShiftKey, KeyVerdict::RejectAndPaste},
    {"Insert alone", vk::Insert, 0, KeyVerdict::Pass},
    {"Ctrl+Shift+Insert", vk::Insert, CtrlKey | ShiftKey, KeyVerdict::Pass},
    {"plain A", 'A', 0, KeyVerdict::Pass},
    {"Alt+A", 'A', AltKey, KeyVerdict::Pass},
    {"Shift+A", 'A', ShiftKey, KeyVerdict::Pass},
};

}  // namespace

TEST(KeyFilter, Lists)
{
    for (const FilterCase& c : kFilterCases)
        EXPECT_EQ(filterKey(c.code, c.shift), c.verdict) << "case " << c.name;
}

TEST(KeyFilter, ForwardedKeys)
{
    // All 256 codes are checked, so only Return and the range 33..40 are forwarded when the second
    // argument is false. Tab is forwarded only when it is true.
    for (int code = 0; code < 256; ++code) {
        const bool want = code == vk::Return || (code >= 33 && code <= 40);
        EXPECT_EQ(isForwardedKey(code, false), want) << "code " << code;
    }
    EXPECT_TRUE(isForwardedKey(vk::Tab, true));
    EXPECT_FALSE(isForwardedKey(vk::Tab, false));
}

TEST(KeyFilter, LayoutInversionOnlyInEditableText)
{
    EXPECT_TRUE(isLayoutInversionKey('I', CtrlKey, false));
    EXPECT_TRUE(isLayoutInversionKey('I', CtrlKey | ShiftKey, false));
    EXPECT_FALSE(isLayoutInversionKey('I', CtrlKey, true));
    EXPECT_FALSE(isLayoutInversionKey('I', 0, false));
    EXPECT_FALSE(isLayoutInversionKey('J', CtrlKey, false));
}

TEST(KeyFilter, SelectionDirection)
{
    struct Case {
        const char* name;
        bool before;
        int64_t prevStart, prevEnd, start, end;
        int shift;
        bool after;
    };
    // Caret at 5 (5..5), Shift+Left gives 4..5: the start moved, so the selection runs backwards.
    // Moving the end, as 3..5 to 3..6, makes it forwards. No Shift, or Shift with Ctrl or Alt,
    // gives false, and an unchanged range keeps the old flag.
    const Case cases[] = {
        {"Shift+Left extends backwards from the caret", false, 5, 5, 4, 5, ShiftKey, true},
        {"further Shift+Left keeps it", true, 4, 5, 3, 5, ShiftKey, true},
        {"Shift+Right shrinking a backwards selection keeps it", true, 3, 5, 4, 5, ShiftKey, true},
        {"Shift+Right from a caret extends forwards", false, 5, 5, 5, 6, ShiftKey, false},
        {"end moved: forwards", true, 3, 5, 3, 6, ShiftKey, false},
        {"collapsed to a point before the old start", true, 4, 5, 3, 3, ShiftKey, true},
        {"collapsed at or after the old start", false, 4, 5, 4, 4, ShiftKey, false},
        {"without Shift", true, 4, 5, 3, 5, 0, false},
        {"Ctrl+Shift", false, 5, 5, 4, 5, ShiftKey | CtrlKey, false},
        {"Alt+Shift", false, 5, 5, 4, 5, ShiftKey | AltKey, false},
        {"same range with Shift keeps the old value", true, 4, 5, 4, 5, ShiftKey, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextSelBack(c.before, c.prevStart, c.prevEnd, c.start, c.end, c.shift), c.after) << "case " << c.name;
}

TEST(KeyFilter, SelectedLineCount)
{
    // Text "ab\ncd\nef": lines 0..2, last line starts at 6, text end 8.
    // Text "ab\ncd\n": last (empty) line 2 starts at 6 = text end.
    struct Case {
        const char* name;
        LineSpan span;
        int64_t want;
    };
    // Each span gives selection start and end, their lines, the last line, its start and the text
    // end, as in the comment above. An end at a middle line's start leaves that line out (0..3
    // gives 1), but ending at the text end counts the last line (0..8 gives 3) unless that line is
    // empty (0..6 gives 2).
    const Case cases[] = {
        {"empty selection", {3, 3, 1, 1, 2, 6, 8}, 0},
        {"inside one line", {0, 1, 0, 0, 2, 6, 8}, 0},
        {"ends at the start of a middle line", {0, 3, 0, 1, 2, 6, 8}, 1},
        {"three whole lines ending at the text end", {0, 8, 0, 2, 2, 6, 8}, 3},
        {"ends inside the last line", {0, 7, 0, 2, 2, 6, 8}, 2},
        {"empty last line: end at its start", {0, 6, 0, 2, 2, 6, 6}, 2},
        {"only the last line", {6, 8, 2, 2, 2, 6, 8}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectedLineCount(c.span), c.want) << "case " << c.name;
}
