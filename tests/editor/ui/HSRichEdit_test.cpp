/*
 * Drives an HSRichEdit widget through Qt events and direct calls, checking both its text results
 * and the callbacks a Recorder logs. The EditorTest fixture builds a scripted platform in a
 * temporary directory, wires the recorder in as owner and event sink, shows the editor and clears
 * the log, so each test sees only what it caused. Keys go in as press and release events that
 * carry a native scan code. ShortcutOverride probes show which keys the control claims ahead of
 * window shortcuts. Positions count a paragraph break as one and a surrogate pair as two.
 */
#include "EditorRecorder.h"

#include "platform/LatinKeys.h"
#include "platform/ScriptedServices.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::editor;
using tessaron::editor::testing::Recorder;
using tessaron::editor::testing::str;

namespace {

class EditorTest : public ::testing::Test {
protected:
    // Must be declared before platform, which is built from its path, because members are
    // constructed in declaration order.
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    // Declared before edit, so it is destroyed after it and the pointers edit holds to it stay
    // valid while edit is torn down.
    Recorder rec;
    HSRichEdit edit;

    void SetUp() override
    {
        // Each test starts and ends with the Latin layout, whatever an earlier test selected.
        platform::resetLatinLayout();
        edit.resize(600, 400);
        edit.setOwner(&rec);
        edit.setEvents(&rec);
        edit.show();
        // Lets the resize and show events finish before clearing the log, so a test's first
        // assertion does not see them.
        QApplication::processEvents();
        rec.log.clear();
    }
    void TearDown() override { platform::resetLatinLayout(); }

    // Replaces the whole text as plain text, then drains the events that raises and clears the
    // log.
    void setText(const QString& t)
    {
        edit.SetText(SF_TEXT, t);
        QApplication::processEvents();
        rec.log.clear();
    }

    // A key as the X server delivers it: Qt key, text and the keycode of the physical key.
    void key(int qtKey, Qt::KeyboardModifiers mods, const QString& text = {}, quint32 scanCode = 0)
    {
        // The scan code goes in as the native scan code, which is what lets a test give a Cyrillic
        // key the physical position of a Latin one. sendEvent is synchronous, so the text is
        // already updated when key() returns.
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, scanCode, 0, 0, text);
        QApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, scanCode, 0, 0, text);
        QApplication::sendEvent(&edit, &release);
    }

    // The event starts out ignored. Qt lets a widget that accepts a ShortcutOverride keep the key
    // ahead of window shortcuts, so true means the control takes the key and false leaves it to
    // menus.
    bool claims(int qtKey, Qt::KeyboardModifiers mods, const QString& text = {}, quint32 scanCode = 0)
    {
        QKeyEvent ev(QEvent::ShortcutOverride, qtKey, mods, scanCode, 0, 0, text);
        ev.ignore();
        QApplication::sendEvent(&edit, &ev);
        return ev.isAccepted();
    }

    void selectRussianLayout()
    {
        // Changes only the scripted platform's active layout, under which the following key events
        // in the test run.
        platform.layouts.active = 0x04190419;
    }
};

// X keycodes of the physical keys (evdev + 8).
constexpr quint32 kKeyC = 54, kKeyI = 31, kKeyV = 55;
// Qt names a Cyrillic letter key by the capital letter it types.
constexpr int kCyrEs = 0x0421, kCyrEm = 0x041C, kCyrSha = 0x0428, kCyrEf = 0x0424;

}  // namespace

TEST_F(EditorTest, PositionsCountAParagraphBreakAsOneAndSurrogatesAsTwo)
{
    // Positions: a 0, b 1, the CR LF break 2, в 3, г 4, break 5, € 6, the two halves of 𝄞 7 and 8,
    // x 9. So the length is 10, and the third line starts at 6 with length 4.
    setText(QString::fromUtf8("ab\r\nвг\r\n€𝄞x"));
    EXPECT_EQ(edit.TextLength(true), 10);
    // TextInRange reports each break as a single CR, while Text(SF_TEXT) gives back the CR LF
    // pairs as they were set.
    EXPECT_EQ(edit.TextInRange(0, -1), QString::fromUtf8("ab\rвг\r€𝄞x"));
    EXPECT_EQ(edit.Text(SF_TEXT), QString::fromUtf8("ab\r\nвг\r\n€𝄞x"));
    EXPECT_EQ(edit.LineCount(), 3);
    struct Case {
        int64_t pos, line, lineStart, lineLength;
    };
    // Positions 2 and 5 sit on a break and still belong to the line before it, and position 10 is
    // the text end, which belongs to the last line.
    const Case cases[] = {{0, 0, 0, 2}, {2, 0, 0, 2}, {3, 1, 3, 2}, {5, 1, 3, 2}, {6, 2, 6, 4}, {7, 2, 6, 4},
                          {9, 2, 6, 4}, {10, 2, 6, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(edit.LineIndex(c.pos), c.line) << "pos " << c.pos;
        EXPECT_EQ(edit.LineStart(edit.LineIndex(c.pos)), c.lineStart) << "pos " << c.pos;
        EXPECT_EQ(edit.LineLength(c.pos), c.lineLength) << "pos " << c.pos;
        edit.SetSelection(c.pos, c.pos);
        EXPECT_EQ(edit.SelStart(), c.pos) << "pos " << c.pos;
    }
    // A line index past the last line gives -1, and an empty range gives an empty string.
    EXPECT_EQ(edit.LineStart(3), -1);
    EXPECT_EQ(edit.TextInRange(3, 5), QString::fromUtf8("вг"));
    EXPECT_EQ(edit.TextInRange(7, 9), QString::fromUtf8("𝄞"));
    EXPECT_EQ(edit.TextInRange(5, 5), QString());

    // A backwards selection: the anchor is the first argument.
    edit.SetSelection(9, 3);
    // GetSelection returns the ends in order, 3 then 9, whichever one is the anchor. The selection
    // is 6 positions long because the break counts as one and 𝄞 as two.
    int64_t s, e;
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 9);
    EXPECT_EQ(edit.SelText(SF_TEXT), QString::fromUtf8("вг\r\n€𝄞"));
    EXPECT_EQ(edit.SelLength(), 6);
    // Collapsing the length leaves the caret on the lower end, 3.
    edit.SetSelLength(0);
    EXPECT_EQ(edit.SelStart(), 3);
    EXPECT_EQ(edit.SelLength(), 0);
}

TEST_F(EditorTest, DisplayLinesUnderWrapping)
{
    QString para;
    // Sixty words make one paragraph long enough to wrap at the fixture's 600-pixel width. The
    // short second paragraph must end up as the last display line.
    for (int i = 0; i < 60; ++i)
        para += QStringLiteral("word%1 ").arg(i);
    setText(para + QStringLiteral("\nshort"));
    const int64_t total = edit.TextLength(true);
    // In view mode 1 the line functions count display lines rather than paragraphs.
    edit.SetViewMode(1);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const int64_t lines = edit.LineCount();
    ASSERT_GT(lines, 3) << "the long paragraph wraps";
    int64_t expectedStart = 0;
    // Walks the display lines in order. Each must start where the previous one ended, plus one
    // position when a paragraph break follows it, and the walk must land exactly on the text
    // length.
    for (int64_t line = 0; line < lines; ++line) {
        const int64_t start = edit.LineStart(line);
        EXPECT_EQ(start, expectedStart) << "line " << line;
        EXPECT_EQ(edit.LineIndex(start), line) << "line " << line;
        const int64_t len = edit.LineLength(start);
        EXPECT_GT(len, 0) << "line " << line;
        // The last character of a line must still map to that line. The check is skipped for a
        // line that runs to the text end.
        if (start + len < total) {
            EXPECT_EQ(edit.LineIndex(start + len - 1), line) << "line " << line;
        }
        const bool paragraphEnd = edit.TextInRange(start + len, start + len + 1) == QStringLiteral("\r");
        expectedStart = start + len + (paragraphEnd ? 1 : 0);
    }
    EXPECT_EQ(expectedStart, total);
    EXPECT_EQ(edit.Get_Line(lines - 1), QStringLiteral("short"));
    // Back in view mode 0 the lines are paragraphs again, and the text end belongs to the second
    // one.
    edit.SetViewMode(0);
    EXPECT_EQ(edit.LineCount(), 2);
    EXPECT_EQ(edit.LineIndex(total), 1);
}

TEST_F(EditorTest, ParagraphHelpersAndLineCountsAtTheEnds)
{
    struct Case {
        const char* name;
        const char* text;
        int64_t selStart, selEnd;
        int64_t currentLines, beginStr, endStr;
        const char* str;
    };
    // On "ab\ncd\nef" the positions are a 0, b 1, break 2, c 3, d 4, break 5, e 6, f 7, end 8.
    // Get_BeginStr is the start of the paragraph holding the selection start. Get_EndStr is just
    // past the break of the paragraph holding the selection end, or that end itself in the last
    // paragraph: 0..3 gives 6 and 4..7 gives 7.
    const Case cases[] = {
        {"caret in the first paragraph", "ab\ncd\nef", 1, 1, 0, 0, 3, "ab\r"},
        {"caret after a break", "ab\ncd\nef", 3, 3, 0, 3, 6, "cd\r"},
        {"caret on a break", "ab\ncd\nef", 2, 2, 0, 0, 3, "ab\r"},
        {"last paragraph: the end is the position itself", "ab\ncd\nef", 7, 7, 0, 6, 7, "e"},
        {"selection ends at a line start", "ab\ncd\nef", 0, 3, 1, 0, 6, "ab\r"},
        {"three lines up to the text end", "ab\ncd\nef", 0, 8, 3, 0, 8, "ab\r"},
        {"ends inside the last line", "ab\ncd\nef", 4, 7, 1, 3, 7, "cd\r"},
        {"empty last line, end at its start", "ab\ncd\n", 0, 6, 2, 0, 6, "ab\r"},
        {"empty text", "", 0, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        setText(QString::fromUtf8(c.text));
        edit.SetSelection(c.selStart, c.selEnd);
        // CurrentLines is 0 for a bare caret and does not count a line whose start the selection
        // merely reaches. So 0..3 gives 1, 0..8 gives 3, and 0..6 on "ab\ncd\n" gives 2.
        EXPECT_EQ(edit.CurrentLines(), c.currentLines) << "case " << c.name;
        EXPECT_EQ(edit.Get_BeginStr(), c.beginStr) << "case " << c.name;
        EXPECT_EQ(edit.Get_EndStr(), c.endStr) << "case " << c.name;
        // Get_Str is the selection start's paragraph including its break. In the last paragraph it
        // is cut at the start, so a caret at 7 gives "e".
        EXPECT_EQ(edit.Get_Str(), QString::fromUtf8(c.str)) << "case " << c.name;
        const TextCmdAtr atr = edit.GetTextCmdAtr();
        EXPECT_EQ(atr.selectedLines, c.currentLines) << "case " << c.name;
        EXPECT_EQ(atr.selStart, c.selStart) << "case " << c.name;
    }
    setText(QStringLiteral("ab\ncd\nef"));
    edit.SetSelection(4, 4);
    EXPECT_EQ(edit.Get_EndLine(), 6) << "line 1: LineStart(2) + 1 - 1";
    // At caret 4, inside the second paragraph, the line is reported one-based as 2. The column is
    // the offset from that line's start, 4 - 3 = 1, and textEnd is the length, 8.
    const TextCmdAtr atr = edit.GetTextCmdAtr();
    EXPECT_EQ(atr.line, 2);
    EXPECT_EQ(atr.column, 1);
    EXPECT_EQ(atr.lineLength, 2);
    EXPECT_EQ(atr.lineCount, 3);
    EXPECT_EQ(atr.textEnd, 8);
}

TEST_F(EditorTest, SelectAllMarksTheTextKnownAndRefreshesTheDisplay)
{
    setText(QStringLiteral("abc\ndef"));
    // The flag is cleared first so the test can see that selecting all sets it again.
    edit.SetIsLoadAllText(false);
    // An end of -1 stands for the text end, so the selection becomes 0 to 7: "abc", one break and
    // "def".
    edit.SetSelection(0, -1);
    int64_t s, e;
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 7);
    EXPECT_TRUE(edit.IsLoadAllText());
    const QStringList log = rec.take();
    EXPECT_TRUE(log.contains("ShowLabelPozText")) << str(log);
    EXPECT_TRUE(log.contains("SelectionChange 0 7 5")) << str(log);
}

TEST_F(EditorTest, FindTextForwardsAndBackwards)
{
    // Positions: "Abc" 0–2, "abc" 4–6, "ABC" 8–10, the break 11, "abcd" 12–15. Forwards, min is
    // where the search starts and max where it ends, with -1 for the text end. A match must fit
    // wholly inside, so 0..2 misses and 4..7 finds 4.
    setText(QStringLiteral("Abc abc ABC\nabcd"));
    struct Case {
        const char* name;
        const char* text;
        int options;
        int64_t min, max, want;
    };
    // Without FR_DOWN the search runs backwards from min, and a match must end at or before min.
    // From 11, "ABC" at 8 is found; from 10 it is not, so 4 comes back. max is then the lowest
    // start allowed, so from 7 with max 5 nothing is found. The CR LF in "C\r\na" counts as one
    // break and matches at 10.
    const Case cases[] = {
        {"forwards ignores case", "abc", FR_DOWN, 0, -1, 0},
        {"forwards matching case", "abc", FR_DOWN | FR_MATCHCASE, 1, -1, 4},
        {"forwards from the middle", "abc", FR_DOWN, 9, -1, 12},
        {"whole words skip abcd", "abc", FR_DOWN | FR_WHOLEWORD, 9, -1, -1},
        {"range too short", "abc", FR_DOWN, 0, 2, -1},
        {"range exactly the match", "abc", FR_DOWN, 4, 7, 4},
        {"backwards nearest before", "abc", 0, 11, -1, 8},
        {"backwards matching case", "abc", FR_MATCHCASE, 11, -1, 4},
        {"backwards match must end before the start", "abc", 0, 10, -1, 4},
        {"backwards stops at the range start", "abc", 0, 11, 5, 8},
        {"backwards finds nothing after the start", "abc", 0, 7, 5, -1},
        {"backwards for a break", "\r", 0, 13, -1, 11},
        {"backwards for a break before the first", "\r", 0, 11, -1, -1},
        {"forwards for a break", "\r", FR_DOWN, 0, -1, 11},
        {"CR LF in the search text is one break", "C\r\na", FR_DOWN | FR_MATCHCASE, 0, -1, 10},
        {"Cyrillic-free miss", "xyz", FR_DOWN, 0, -1, -1},
        {"empty text", "", FR_DOWN, 0, -1, -1},
    };
    // LastFindText and LastFindMode keep the latest arguments after every call, whether it found a
    // match or not.
    for (const Case& c : cases) {
        EXPECT_EQ(edit.FindText(QString::fromUtf8(c.text), c.options, c.min, c.max), c.want) << "case " << c.name;
        EXPECT_EQ(edit.LastFindText(), QString::fromUtf8(c.text)) << "case " << c.name;
        EXPECT_EQ(edit.LastFindMode(), c.options) << "case " << c.name;
    }
    // In "Ёлка и ёлка" the second word starts at 7. Without FR_MATCHCASE, Ё and ё match each
    // other, and a backward search from 6 finds the word at 0.
    setText(QString::fromUtf8("Ёлка и ёлка"));
    EXPECT_EQ(edit.FindText(QString::fromUtf8("ёлка"), FR_DOWN, 0, -1), 0) << "case folding of Cyrillic";
    EXPECT_EQ(edit.FindText(QString::fromUtf8("ЁЛКА"), FR_DOWN, 1, -1), 7) << "case folding of Cyrillic";
    EXPECT_EQ(edit.FindText(QString::fromUtf8("ёлка"), 0, 6, -1), 0) << "upwards from the caret, not from the end";
    EXPECT_EQ(edit.FindText(QString::fromUtf8("ёлка"), FR_DOWN | FR_MATCHCASE, 0, -1), 7);
}

TEST_F(EditorTest, TypingRaisesSelectionChangeBeforeChange)
{
    setText(QStringLiteral("ab"));
    edit.SetSelection(2, 2);
    rec.log.clear();
    // Typing x at the end must raise SelectionChange for the new caret 3 before Change. The first
    // logged event is KeyDown with the key code of X, 88, and KeyPress carries the character code
    // of x, 120.
    key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("abx"));
    const QStringList log = rec.take();
    const qsizetype sel = log.indexOf("SelectionChange 3 3 0"), change = log.indexOf("Change");
    ASSERT_GE(sel, 0) << str(log);
    ASSERT_GE(change, 0) << str(log);
    EXPECT_LT(sel, change) << str(log);
    EXPECT_EQ(log.first(), "KeyDown 88 0") << str(log);
    EXPECT_TRUE(log.contains("KeyPress 120")) << str(log);
}

TEST_F(EditorTest, KeyFilterAndForwardingWithTheRussianLayout)
{
    selectRussianLayout();
    setText(QStringLiteral("abc"));
    edit.SetSelection(0, 3);
    platform.clipboard.setText(QStringLiteral("clip"));
    rec.log.clear();

    // Ctrl+C typed with the Russian layout: the key types "с", the program still calls it C.
    key(kCyrEs, Qt::ControlModifier, QString::fromUtf8("\x03"), kKeyC);
    // Only KeyDown entries are kept. The control reports the key as the Latin C, 67, taken from
    // the scan code rather than the Cyrillic key value, and the unchanged clipboard shows it did
    // not copy by itself.
    QStringList log = rec.take("KeyDown");
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "KeyDown 67 2");
    EXPECT_EQ(platform.clipboard.plain, QStringLiteral("clip")) << "the edit area's own copy never runs";
    EXPECT_FALSE(claims(kCyrEs, Qt::ControlModifier, {}, kKeyC)) << "left to the menu's Ctrl+C";
    EXPECT_FALSE(claims(kCyrEm, Qt::ControlModifier, {}, kKeyV));

    // Ctrl+I: the owner's layout inversion, once, without a KeyDown event.
    EXPECT_TRUE(claims(kCyrSha, Qt::ControlModifier, {}, kKeyI));
    key(kCyrSha, Qt::ControlModifier, {}, kKeyI);
    log = rec.take();
    EXPECT_EQ(log.count("InvertLayoutCommand"), 1) << str(log);
    EXPECT_FALSE(log.contains("KeyDown 73 2")) << str(log);
    edit.SetReadOnly(true);
    EXPECT_FALSE(claims(kCyrSha, Qt::ControlModifier, {}, kKeyI)) << "a menu item may take it";
    key(kCyrSha, Qt::ControlModifier, {}, kKeyI);
    EXPECT_EQ(rec.take().count("InvertLayoutCommand"), 0);
    edit.SetReadOnly(false);

    // Typing Cyrillic text still works.
    edit.SetSelection(3, 3);
    key(kCyrEf, Qt::NoModifier, QString::fromUtf8("ф"), 38);
    EXPECT_EQ(edit.TextInRange(0, -1), QString::fromUtf8("abcф"));
}

TEST_F(EditorTest, KeysTheControlLeavesAlone)
{
    setText(QStringLiteral("abc"));
    edit.SetSelection(1, 1);
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
    };
    // None of these keys may change the text or move the caret from 1. Tab is not inserted, and
    // Ctrl+D has no binding at all.
    const Case cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, "\x01"},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "\x16"},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "\x18"},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, "\x1a"},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, "\x19"},
        {"Ctrl+L", Qt::Key_L, Qt::ControlModifier, "\x0c"},
        {"Ctrl+D (unbound)", Qt::Key_D, Qt::ControlModifier, "\x04"},
    };
    platform.clipboard.setText(QStringLiteral("Q"));
    for (const Case& c : cases) {
        key(c.key, c.mods, QString::fromLatin1(c.text));
        EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("abc")) << "case " << c.name;
        EXPECT_EQ(edit.SelStart(), 1) << "case " << c.name;
    }
    rec.log.clear();
    // Shift+Insert asks the owner through PasteCommand instead of pasting the clipboard's "Q" by
    // itself.
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(rec.take().contains("PasteCommand"));
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("abc")) << "the edit area does not paste by itself";

    // What is claimed before the window's shortcuts.
    rec.menuKeys.insert({platform::vk::F5, 0});
    rec.menuKeys.insert({platform::vk::Left, CtrlKey});
    EXPECT_TRUE(claims(Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    EXPECT_TRUE(claims(Qt::Key_Left, Qt::NoModifier));
    EXPECT_TRUE(claims(Qt::Key_Insert, Qt::ShiftModifier)) << "the paste command runs from the control";
    EXPECT_FALSE(claims(Qt::Key_Left, Qt::ControlModifier)) << "bound to a menu item";
    EXPECT_FALSE(claims(Qt::Key_F5, Qt::NoModifier));
    EXPECT_FALSE(claims(Qt::Key_S, Qt::ControlModifier));
    EXPECT_FALSE(claims(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")));
    // Once Shift+Insert is registered as a menu key, the control stops claiming it.
    rec.menuKeys.insert({platform::vk::Insert, ShiftKey});
    EXPECT_FALSE(claims(Qt::Key_Insert, Qt::ShiftModifier)) << "the menu's paste takes it";

    // Editing keys of an edit control still work.
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit.SelLength(), 1);
    key(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("ac"));
    key(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("c"));
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("\rc"));
}

TEST_F(EditorTest, KeyHandlersChangeOrSwallowKeys)
{
    setText(QString());
    // The KeyDown hook zeroes the key code of B and the KeyPress hook zeroes the character c. Only
    // a and d reach the text, while every key still produces its KeyUp.
    rec.onKeyDown = [](int& k, int&) {
        if (k == 'B')
            k = 0;
    };
    rec.onKeyPress = [](int& a) {
        if (a == 'c')
            a = 0;
    };
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    key(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    key(Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    key(Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("ad"));
    const QStringList ups = rec.take("KeyUp");
    EXPECT_EQ(ups.size(), 4) << "key-up is never swallowed: " << str(ups);
}

TEST_F(EditorTest, SelBackFollowsShiftExtension)
{
    setText(QStringLiteral("abcdef"));
    // Two Shift+Left steps from 4 extend the selection back to 2..4 with the caret at the start,
    // so SelBack is true. A plain Right collapses it, and Shift+Right then extends forwards, so
    // SelBack stays false.
    edit.SetSelection(4, 4);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(edit.SelBack());
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(edit.SelBack());
    int64_t s, e;
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 4);
    key(Qt::Key_Right, Qt::NoModifier);
    EXPECT_FALSE(edit.SelBack());
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(edit.SelBack());
}

TEST_F(EditorTest, UndoKindsFollowWhatTheControlDid)
{
    setText(QString());
    EXPECT_EQ(edit.UndoType(), UID_UNKNOWN);
    // The three typed letters form one typing step, and Backspace then leaves "ab" as a delete
    // step.
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    key(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    key(Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    EXPECT_EQ(edit.UndoType(), UID_TYPING);
    key(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(edit.UndoType(), UID_DELETE);
    // Cutting a from "ab" leaves "b" and puts "a" on the clipboard; Paste(1) puts it back, giving
    // "ab".
    edit.SetSelection(0, 1);
    edit.Cut();
    EXPECT_EQ(platform.clipboard.plain, QStringLiteral("a"));
    EXPECT_EQ(edit.UndoType(), UID_CUT);
    edit.Paste(1);
    EXPECT_EQ(edit.UndoType(), UID_PASTE);
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("ab"));
    // Undo walks back in order. First the paste, leaving "b" with the paste on the redo side. Then
    // the cut, restoring "ab", then the delete, restoring "abc", then the whole typing step, after
    // which nothing is left to undo. Redo brings "abc" back with the delete next to redo.
    edit.Undo();
    EXPECT_EQ(edit.RedoType(), UID_PASTE);
    EXPECT_EQ(edit.UndoType(), UID_CUT);
    edit.Undo();
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("ab"));
    edit.Undo();
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("abc"));
    EXPECT_EQ(edit.UndoType(), UID_TYPING);
    edit.Undo();
    EXPECT_EQ(edit.TextInRange(0, -1), QString()) << "typing was one step";
    EXPECT_FALSE(edit.CanUndo());
    edit.Redo();
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("abc"));
    EXPECT_EQ(edit.RedoType(), UID_DELETE);

    // StopGroupUndo starts a new typing step.
    setText(QString());
    // With a fresh undo buffer, StopGroupUndo between a and b makes one Undo remove only b. The
    // text stays modified, and Modified follows SetModified both ways.
    edit.EmptyUndoBuffer();
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    edit.StopGroupUndo();
    key(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    edit.Undo();
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("a"));
    EXPECT_TRUE(edit.Modified());
    edit.SetModified(false);
    EXPECT_FALSE(edit.Modified());
    edit.SetModified(true);
    EXPECT_TRUE(edit.Modified());
}

TEST_F(EditorTest, MouseEventsInTwipsAndTheMarkerColumn)
{
    setText(QStringLiteral("line one\nline two\nline three"));
    // Margin 1 gets a 20-pixel width through the Scintilla message, and the marker column is
    // switched on with the same width.
    edit.sci(QsciScintillaBase::SCI_SETMARGINWIDTHN, 1, 20);
    edit.SetMarkerColumn(true, 20);
    int x = 0, y = 0;
    edit.GetPosFromChar(edit.LineStart(1) + 3, x, y);
    ASSERT_GT(y, 0);
    rec.log.clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, y + 2), QPointF(5, y + 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, y + 2), QPointF(5, y + 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &release);
    EXPECT_EQ(edit.SelStart(), edit.LineStart(1)) << "the caret goes to the clicked line";
    EXPECT_EQ(edit.SelLength(), 0);
    const QStringList log = rec.take("Mouse");
    ASSERT_GE(log.size(), 2) << str(log);
    // Mouse coordinates are reported in twips, 1440 per inch. At 96 dpi, an x of 5 pixels becomes
    // 5 * 1440 / 96 = 75. LineFromPos takes the same twips.
    const int twipsX = 5 * 1440 / edit.logicalDpiX(), twipsY = (y + 2) * 1440 / edit.logicalDpiY();
    EXPECT_EQ(log[0], QStringLiteral("MouseDown 1 0 %1 %2").arg(twipsX).arg(twipsY));
    EXPECT_EQ(log[1], QStringLiteral("MouseUp 1 0 %1 %2").arg(twipsX).arg(twipsY));
    EXPECT_EQ(edit.LineFromPos(twipsX, twipsY), 1);

    // Ctrl with the wheel changes the font size by one step per notch: a delta of -120 asks for +1
    // and 120 asks for -1, in that order.
    QWheelEvent towards(QPointF(50, 10), QPointF(50, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit.viewport(), &towards);
    QWheelEvent away(QPointF(50, 10), QPointF(50, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit.viewport(), &away);
    EXPECT_EQ(rec.take("Change_FontSize"), QStringList({"Change_FontSize 1", "Change_FontSize -1"}));
}

TEST_F(EditorTest, FormFocusAlternatesStartingWithGot)
{
    Recorder formRec;  // outlives the window and its editor
    QMainWindow window;
    // The window owns inner through Qt parenting and deletes it when the window goes out of scope.
    // Only the event sink is set, not an owner.
    HSRichEdit* inner = new HSRichEdit(&window);
    window.setCentralWidget(inner);
    inner->setEvents(&formRec);
    window.show();
    QApplication::processEvents();
    // Each pass sends an activate and then a deactivate, except the second, which sends activate
    // twice. The editor must still report Got and Lost in strict alternation, starting with Got.
    for (int i = 0; i < 3; ++i) {
        QEvent act(QEvent::WindowActivate), deact(QEvent::WindowDeactivate);
        QApplication::sendEvent(&window, &act);
        QApplication::sendEvent(&window, i == 1 ? &act : &deact);  // the state in the message is not looked at
    }
    QStringList log;
    for (const QString& entry : formRec.take())
        if (entry.endsWith(QLatin1String("FormFocus")))
            log << entry;
    ASSERT_GE(log.size(), 6) << str(log);
    for (qsizetype i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i], i % 2 == 0 ? "GotFormFocus" : "LostFormFocus") << "message " << i << ": " << str(log);
}

TEST_F(EditorTest, FilesDropOnTheEditor)
{
    QMimeData data;
    // Two local files go in as URLs, one with a space in its name. The Recorder joins the paths it
    // receives with commas, so the expectation shows the plain paths unchanged, space included.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/b c.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &drop);
    EXPECT_EQ(rec.take("DropFile"), QStringList({"DropFile /tmp/a.txt,/tmp/b c.txt"}));
    // With the border off, the drag is refused and a drop raises nothing.
    edit.SetBorder(false);
    QDragEnterEvent enter2(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &enter2);
    EXPECT_FALSE(enter2.isAccepted());
    QDropEvent drop2(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &drop2);
    EXPECT_EQ(rec.take("DropFile"), QStringList()) << "without a border no files are dropped";
}

TEST_F(EditorTest, RichTextThroughTheMemoryStreams)
{
    edit.SetTextOnly(false);
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Courier New;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\f0\\fs20 \\'ef\\'f0\\b\\'e8\\b0\\cf1 \\u1074?\\cf0 x\\par y}";
    // The RTF goes in as its Latin-1 bytes. The character at 2 is bold, the one at 3 takes colour
    // 1 of the colour table, which is red, and \par becomes one CR.
    edit.SetText(SF_RTF, QString::fromLatin1(rtf));
    EXPECT_EQ(edit.TextInRange(0, -1), QString::fromUtf8("прив" "x\ry"));
    edit.SetSelection(2, 2);
    OleColor color = 0;
    bool link = false;
    QFont f = edit.GetFont(true, color, link);
    EXPECT_TRUE(f.bold());
    edit.SetSelection(3, 3);
    f = edit.GetFont(true, color, link);
    EXPECT_FALSE(f.bold());
    EXPECT_EQ(color, oleRgb(255, 0, 0));
    EXPECT_EQ(edit.SelColor(), oleRgb(255, 0, 0));

    // Writing the text out and reading it back with readRtf must keep the bold character and a red
    // run. readRtf reports the paragraph break as a line feed.
    const QString out = edit.Text(SF_RTF);
    const RtfReadResult back = readRtf(out.toLatin1());
    EXPECT_EQ(back.document.text, QString::fromUtf8("привx\ny"));
    bool sawBold = false, sawRed = false;
    for (const auto& r : back.document.runs) {
        sawBold |= r.format.bold && back.document.text.mid(r.start, r.length) == QString::fromUtf8("и");
        sawRed |= !r.format.autoColor && r.format.color == oleRgb(255, 0, 0);
    }
    EXPECT_TRUE(sawBold) << out.toStdString();
    EXPECT_TRUE(sawRed) << out.toStdString();

    // Formatting the selection in rich mode, and the whole text in plain mode.
    edit.SetSelection(0, 2);
    edit.SetSelColor(oleRgb(0, 0, 255));
    EXPECT_TRUE(edit.TakeColorChangeMark());
    edit.SetSelection(1, 1);
    EXPECT_EQ(edit.SelColor(), oleRgb(0, 0, 255));
    edit.SetSelection(5, 5);
    EXPECT_NE(edit.SelColor(), oleRgb(0, 0, 255));
}

TEST_F(EditorTest, LinksAreDetectedInSmallTexts)
{
    setText(QString::fromUtf8("см. http://example.org/путь, и www.x.ru."));
    edit.SetAutoURLDetect(true);
    // Reads Scintilla indicator 8 at the byte offset of a character position; a nonzero value
    // marks a detected link.
    auto linkAt = [&](int64_t pos) {
        return edit.sci(QsciScintillaBase::SCI_INDICATORVALUEAT, 8, edit.byteFromPosition(pos)) != 0;
    };
    // Positions 4 and 32 lie in the two links, and the Cyrillic path at 25 is inside the first.
    // The comma at 27 and the closing dot at 39 are outside.
    EXPECT_FALSE(linkAt(0));
    EXPECT_TRUE(linkAt(4));
    EXPECT_TRUE(linkAt(25)) << "Cyrillic path";
    EXPECT_FALSE(linkAt(27)) << "the comma ends the link";
    EXPECT_TRUE(linkAt(32));
    EXPECT_FALSE(linkAt(39)) << "the final dot is not part of the link";
    // Typing a new link is detected too.
    edit.SetSelection(0, 0);
    // The link inserted at 0 must be found without calling SetAutoURLDetect again.
    edit.SetSelText(SF_TEXT, QStringLiteral("ftp://a.b "));
    EXPECT_TRUE(linkAt(2));
}

// Alt with a character never types it (with a Latin or a Russian layout, letters and digits);
// the key goes on to the window. Plain letters, Shift and AltGr-style Ctrl+Alt are unchanged.
TEST_F(EditorTest, AltWithACharacterNeverInsertsIt)
{
    setText(QStringLiteral("ab"));
    edit.SetSelection(1, 1);
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        const char* text;
    } altKeys[] = {
        {Qt::Key_E, Qt::AltModifier, "e"},
        {Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier, "E"},
        {kCyrEs, Qt::AltModifier, "с"},
        {Qt::Key_5, Qt::AltModifier, "5"},
        {Qt::Key_Period, Qt::AltModifier, "."},
    };
    // Each press goes in without a release and must come back unaccepted, with the text unchanged.
    // The final plain x landing at 1 shows that the caret did not move either.
    for (const Case& c : altKeys) {
        QKeyEvent press(QEvent::KeyPress, c.qtKey, c.mods, 0, 0, 0, QString::fromUtf8(c.text));
        QApplication::sendEvent(&edit, &press);
        EXPECT_FALSE(press.isAccepted()) << "Alt+" << c.text << " is left to the window";
        EXPECT_EQ(edit.Text(SF_TEXT), QStringLiteral("ab")) << "Alt+" << c.text;
    }
    key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(edit.Text(SF_TEXT), QStringLiteral("axb"));
}
