// The text commands in the application as it is composed for the program: the text adapter
// against the in-memory target, every line tool and text transform undone and redone as one
// step, keys, and bad input.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "app/ui/features/Bookmarks.h"
#include "app/ui/features/TextCommands.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/LatinKeys.h"
#include "platform/ScriptedServices.h"
#include "textops/ui/EditorTextTarget.h"

#include "app/ui/StartedApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::textops;
using app::TextCommands;
using editor::HSRichEdit;
using editor::SF_TEXT;

namespace {

// Turns carriage returns, line feeds and tabs into visible escapes, so that a failed comparison
// prints each break and tab where it stands instead of spreading the message over several lines.
std::string show(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return s.toStdString();
}

// Members are initialised in declaration order: the temporary directory first, then the scripted
// platform built on its path, then the application. The registry, editor and feature pointers are
// taken from the application before SetUp starts it.
class TextCommandsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The scripted platform holds the queued dialog answers, prompt inputs and Escape polling that
    // the tests set up, and records each dialog it shows.
    platform::ScriptedPlatform platform{dir.path()};
    app::DesktopApplication application;
    app::CommandRegistry& registry = application.application().commands();
    HSRichEdit& edit = *application.window().textView();
    // feature<TextCommands>() is used through this pointer only after SetUp has asserted that it
    // is not null; the bookmarks pointer gets no such check.
    TextCommands* commands = application.application().feature<TextCommands>();
    app::Bookmarks* bookmarks = application.application().feature<app::Bookmarks>();

    void SetUp() override
    {
        // Puts the Latin layout back before the application starts, and again in TearDown, so that
        // no test inherits the layout another one left behind.
        platform::resetLatinLayout();
        ASSERT_NE(commands, nullptr);
        ASSERT_TRUE(tessaron::testing::startApplication(application));
    }
    void TearDown() override { platform::resetLatinLayout(); }

    QString status() { return application.window().statusBar()->currentMessage(); }

    // A freshly opened text: nothing to undo, the log starts over.
    void open(const QString& text, qint64 selStart = 0, qint64 selEnd = 0)
    {
        edit.SetText(SF_TEXT, text);
        // Emptying the undo buffer and resetting the document's change state make the new text the
        // base state, so that one undo after one command leaves Undo disabled.
        edit.EmptyUndoBuffer();
        application.application().document().ResetChange();
        edit.SetSelection(selStart, selEnd);
        // Lets the queued events caused by the new text and selection run before the test acts.
        QApplication::processEvents();
    }
    // Returns the whole text; the editor gives its breaks back as \r, which is why expectations
    // are written with \r or passed through toPositionForm.
    QString text() { return edit.TextInRange(0, -1); }
    // The index picks a numbered item of the named menu, such as the line tools under mnu_StrEdit;
    // plain commands like mnu_Undo are found with -1.
    bool trigger(const char16_t* name, int index = -1) { return registry.trigger(registry.find(name, index)); }
    bool enabled(const char16_t* name) { return registry.item(registry.find(name))->enabled; }

    // Sends a press and its release straight to the editor, whatever has the focus; `typed` is the
    // text the key would insert, and autoRepeat marks a key that is held down.
    void key(int qtKey, Qt::KeyboardModifiers mods, const QString& typed = {}, bool autoRepeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, typed, autoRepeat);
        QApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, typed, autoRepeat);
        QApplication::sendEvent(&edit, &release);
    }
};

// ---- The text adapter ----

TEST_F(TextCommandsTest, AdapterAgreesWithTheStringTarget)
{
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"empty", QString()},
        {"one line", QStringLiteral("abc")},
        {"LF, last line without break", QStringLiteral("a\nbb\n\nccc")},
        {"CR LF, break at the end", QStringLiteral("a\r\nbb\r\n\r\n")},
        {"tabs and Cyrillic", QStringLiteral("\tпривет\n  мир\t\n")},
        {"long line that wraps", QString(3000, QLatin1Char('x')) + QStringLiteral("\nend")},
    };
    // In view mode 1 the 3000-character line wraps, so the paragraph checks below fail if display
    // lines are counted as paragraphs.
    edit.SetViewMode(1);  // wrapped display lines must not count as paragraphs
    for (const Case& c : cases) {
        open(c.text);
        // The in-memory StringTarget is the reference: each length, position and paragraph query
        // on the adapter must give the same answer.
        StringTarget expected(c.text);
        EditorTextTarget target(edit);
        ASSERT_EQ(target.textLength(), expected.textLength()) << c.name;
        EXPECT_EQ(show(target.textInRange(0, target.textLength())), show(expected.text())) << c.name;
        ASSERT_EQ(target.paragraphCount(), expected.paragraphCount()) << c.name;
        // p goes up to textLength inclusive, so the position after the last character is checked
        // as well.
        for (qint64 p = 0; p <= expected.textLength(); ++p)
            EXPECT_EQ(target.paragraphFromPosition(p), expected.paragraphFromPosition(p)) << c.name << " at " << p;
        for (qint64 k = 0; k < expected.paragraphCount(); ++k)
            EXPECT_EQ(target.paragraphStart(k), expected.paragraphStart(k)) << c.name << " paragraph " << k;
        // InsertSelText with each break style, selecting the insertion.
        target.setSelection(0, 0);
        expected.setSelection(0, 0);
        // The inserted text mixes CR LF, CR and LF, and the flag asks for the insertion to be
        // selected; both targets must end with the same text and the same selection.
        target.replaceSelection(QStringLiteral("x\r\ny\rz\n"), true);
        expected.replaceSelection(QStringLiteral("x\r\ny\rz\n"), true);
        EXPECT_EQ(show(text()), show(expected.text())) << c.name;
        EXPECT_EQ(target.selection().start, expected.selection().start) << c.name;
        EXPECT_EQ(target.selection().end, expected.selection().end) << c.name;
    }
    edit.SetViewMode(0);
}

TEST_F(TextCommandsTest, BookmarksMoveByExactlyTheChangeAtLineStarts)
{
    // Selections that end at a line start (whole lines) replaced, deleted and typed over: a
    // bookmark after them moves by the change's exact length, and back on undo.
    struct Case {
        const char* name;
        qint64 selStart, selEnd;
        QString typed;
    };
    const Case cases[] = {
        {"delete a whole line", 3, 6, QString()},
        {"replace two lines by one character", 0, 6, QStringLiteral("x")},
        {"replace inside a line", 1, 2, QStringLiteral("yyy")},
    };
    for (const Case& c : cases) {
        // Positions run b0 b1 \n2 a3 a4 \n5 z6 z7, so the bookmark at 7 sits between the two z's,
        // and mid(position - 1, 2) reads "zz" wherever the change moves it.
        open(QStringLiteral("bb\naa\nzz"));
        bookmarks->list().clear();
        bookmarks->list().add(editor::Bookmark{7, -1, 3, false});
        edit.SetSelection(c.selStart, c.selEnd);
        edit.SetSelText(SF_TEXT, c.typed);
        ASSERT_EQ(bookmarks->list().count(), 1) << c.name;
        // Worked values: deleting 3..6 removes "aa\n", so 7 - 3 + 0 = 4; replacing 0..6 by "x"
        // gives 7 - 6 + 1 = 2; replacing 1..2 by "yyy" gives 7 - 1 + 3 = 9.
        EXPECT_EQ(bookmarks->list().position(1), 7 - (c.selEnd - c.selStart) + c.typed.size()) << c.name;
        EXPECT_EQ(text().mid(int(bookmarks->list().position(1)) - 1, 2), QStringLiteral("zz")) << c.name;
        trigger(u"mnu_Undo");
        EXPECT_EQ(text(), QStringLiteral("bb\raa\rzz")) << c.name;
        EXPECT_EQ(bookmarks->list().position(1), 7) << c.name;
    }
}

// ---- One undo restores each command's text exactly, one redo reapplies it ----

TEST_F(TextCommandsTest, EveryLineToolUndoesAndRedoesInOneStep)
{
    const QString original = QStringLiteral("  b line\t \n\na Line  \n\tc\nb line\nlast");
    // Menu index → whether the tool changes this text with everything selected.
    const int lineItems[] = {3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 17, 19, 20, 21, 22};
    for (int index : lineItems) {
        open(original, 0, original.size());
        // Items 12 to 15 ask for input, so one answer is queued before each of them runs; each
        // answer is chosen so that the tool changes this text.
        if (index >= 12 && index <= 15)
            platform.dialogs.inputs.push_back(index == 12 || index == 14 ? QStringLiteral("#32#>#Tab#")
                                              : index == 13                ? QStringLiteral("b")
                                                                           : QStringLiteral("c"));
        ASSERT_TRUE(trigger(u"mnu_StrEdit", index)) << "item " << index;
        const QString after = text();
        // The tool must change the text, or the undo and redo checks that follow would prove
        // nothing; toPositionForm puts the original into the break form that text() returns.
        EXPECT_NE(show(after), show(StringTarget::toPositionForm(original))) << "item " << index;
        EXPECT_TRUE(enabled(u"mnu_Undo")) << "item " << index;
        ASSERT_TRUE(trigger(u"mnu_Undo")) << "item " << index;
        EXPECT_EQ(show(text()), show(StringTarget::toPositionForm(original))) << "item " << index;
        // Undo is disabled after a single undo only if the whole tool was recorded as one step,
        // because open left the buffer empty.
        EXPECT_FALSE(enabled(u"mnu_Undo")) << "item " << index;
        ASSERT_TRUE(trigger(u"mnu_Redo")) << "item " << index;
        EXPECT_EQ(show(text()), show(after)) << "item " << index;
        // Undoing again after the redo shows that the redo was also recorded as a single step.
        ASSERT_TRUE(trigger(u"mnu_Undo")) << "item " << index;
        EXPECT_EQ(show(text()), show(StringTarget::toPositionForm(original))) << "item " << index;
    }
}

TEST_F(TextCommandsTest, EveryTransformUndoesAndRedoesInOneStep)
{
    const QString original = QStringLiteral("Ghbdtn? vbh!\nпРИВЕТ World");
    // The first four expected results read as lower case, upper case, each word capitalised, and
    // case inverted; the fifth is checked below only by its first line.
    const char* expected[] = {"ghbdtn? vbh!\\rпривет world", "GHBDTN? VBH!\\rПРИВЕТ WORLD",
                              "Ghbdtn? Vbh!\\rПривет World", "gHBDTN? VBH!\\rПривет wORLD",
                              "Привет, мир!\\rGHBDTN World"};
    for (int index = 0; index < 5; ++index) {
        open(original, 0, original.size());
        ASSERT_TRUE(trigger(u"mnu_OtherS", index)) << "item " << index;
        const QString after = text();
        // For item 4 only the start is fixed: the first line "Ghbdtn? vbh!" must come out as
        // "Привет, мир!".
        if (index != 4)
            EXPECT_EQ(show(after), expected[index]) << "item " << index;
        else
            EXPECT_TRUE(after.startsWith(QStringLiteral("Привет, мир!\r"))) << show(after);
        trigger(u"mnu_Undo");
        EXPECT_EQ(show(text()), show(StringTarget::toPositionForm(original))) << "item " << index;
        // Undo must also bring back the whole-text selection the transform was run on.
        int64_t s = -1, e = -1;
        edit.GetSelection(s, e);
        EXPECT_EQ(s, 0) << "item " << index;
        EXPECT_EQ(e, original.size()) << "item " << index;
        trigger(u"mnu_Redo");
        EXPECT_EQ(show(text()), show(after)) << "item " << index;
    }
}

TEST_F(TextCommandsTest, TransformWithoutSelectionAsksFirst)
{
    open(QStringLiteral("abc"), 1, 1);
    platform.dialogs.answers.push_back(platform::MessageAnswer::No);
    // With "No" queued, the expectation holds if trigger reports failure or if the text is
    // unchanged, so it does not depend on what trigger returns for a refused run.
    EXPECT_FALSE(trigger(u"mnu_OtherS", 1) && text() != QStringLiteral("abc"));
    EXPECT_EQ(text(), QStringLiteral("abc"));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    // Only the first words of the question are compared, so the rest of the wording is free.
    EXPECT_TRUE(platform.dialogs.shown[0].text.startsWith(QStringLiteral("Не выделен текст для выполнения операции!")));
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    // After "Yes" the upper-case transform runs with no selection and changes the whole text,
    // "abc" becoming "ABC".
    trigger(u"mnu_OtherS", 1);
    EXPECT_EQ(text(), QStringLiteral("ABC"));
}

TEST_F(TextCommandsTest, TypedCharactersUndoOneAtATime)
{
    open(QString());
    edit.setFocus();
    // Qt's letter key codes are consecutive, so Key_A plus the offset gives Key_B and Key_C for
    // "b" and "c".
    for (const char* c : {"a", "b", "c"})
        key(Qt::Key_A + (c[0] - 'a'), Qt::NoModifier, QString::fromLatin1(c));
    ASSERT_EQ(text(), QStringLiteral("abc"));
    for (const char* left : {"ab", "a", ""}) {
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text(), QString::fromLatin1(left));
    }
    // Ctrl+Shift+Z redoes exactly one typed character; typing "x" afterwards must then leave
    // nothing to redo.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), QStringLiteral("a"));
    key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_FALSE(enabled(u"mnu_Redo"));
}

TEST_F(TextCommandsTest, BookmarksFollowACommandAndItsUndo)
{
    open(QStringLiteral("bb\naa\nzz"), 0, 5);
    bookmarks->list().clear();
    bookmarks->list().add(editor::Bookmark{7, -1, 3, false});  // inside "zz", after the lines
    trigger(u"mnu_StrEdit", 7);  // decrease indent: nothing to remove, the lines are rewritten
    EXPECT_EQ(bookmarks->list().position(1), 7);
    trigger(u"mnu_StrEdit", 6);  // increase indent of both lines: two characters before the mark
    StringTarget expected(QStringLiteral("bb\naa\nzz"), 0, 5);
    RunLineOperation(expected, LineOp::IncreaseIndent, {}, {});
    EXPECT_EQ(show(text()), show(expected.text()));
    ASSERT_EQ(bookmarks->list().count(), 1);
    EXPECT_EQ(bookmarks->list().position(1), 9);
    trigger(u"mnu_Undo");
    EXPECT_EQ(text(), QStringLiteral("bb\raa\rzz"));
    EXPECT_EQ(bookmarks->list().position(1), 7);
}

// ---- Keys ----

// Records the keys that reach a subscriber of the editor's events after the features.
class KeyRecorder final : public editor::EditorEvents {
public:
    // Keeps the key code and shift state of every KeyDown that reaches this subscriber; an empty
    // list means a feature took the key.
    std::vector<std::pair<int, int>> keys;
    void KeyDown(int& KeyCode, int& Shift) override { keys.emplace_back(KeyCode, Shift); }
};

TEST_F(TextCommandsTest, LineToolKeys)
{
    KeyRecorder window;
    application.application().editorEvents().subscribe(&window);
    struct Case {
        const char* name;
        int qtKey;
        Qt::KeyboardModifiers mods;
        LineOp op;
    };
    const Case cases[] = {
        {"Alt+5", Qt::Key_5, Qt::AltModifier, LineOp::Capitalise},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, LineOp::IncreaseIndent},
        {"Ctrl+Shift+Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, LineOp::IndentOther},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, LineOp::DecreaseIndent},
        {"Alt+2", Qt::Key_2, Qt::AltModifier, LineOp::TrimTrailing},
        {"Alt+6", Qt::Key_6, Qt::AltModifier, LineOp::SortText},
        {"Ctrl+Shift+Y", Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier, LineOp::DeleteEmptyLines},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, LineOp::DeleteLines},
    };
    const QString original = QStringLiteral("one two \n\nthree\nb");
    for (const Case& c : cases) {
        // Positions 0..12 cover "one two \n\nth", so the selection starts on the first line and
        // ends inside "three".
        open(original, 0, 12);
        edit.setFocus();
        key(c.qtKey, c.mods);
        // The expected result is the same LineOp run on the in-memory target with the same
        // selection, with no prompt answer and no interrupt.
        StringTarget expected(original, 0, 12);
        RunLineOperation(expected, c.op, {}, {});
        EXPECT_EQ(show(text()), show(expected.text())) << c.name;
        EXPECT_TRUE(window.keys.empty()) << c.name << ": the window saw the key";
        // One Ctrl+Z must undo everything the key changed, in a single step.
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(show(text()), show(StringTarget::toPositionForm(original))) << c.name;
        window.keys.clear();
    }
    // Tab on a part of one line is no indent: the key table types a tab in place of the
    // selection. A key of no line tool and no key-table row passes on.
    open(original, 1, 2);
    // Selecting 1..2 covers only the "n" of "one", so the typed tab replaces it and the text
    // becomes "o\te two".
    key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(show(text()), show(QStringLiteral("o\te two \r\rthree\rb")));
    key(Qt::Key_F12, Qt::AltModifier);
    // Alt+F12 belongs to no line tool and no key-table row, so the subscriber must see it exactly
    // once, with the Alt flag.
    ASSERT_EQ(window.keys.size(), 1u) << "the key went round twice";
    EXPECT_EQ(window.keys[0], std::make_pair(int(platform::vk::F12), int(editor::AltKey)));
    // Selecting paragraph by paragraph works in view mode too.
    open(QStringLiteral("ab\ncd\nef"), 4, 4);
    edit.SetReadOnly(true);
    key(Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier);
    int64_t s = -1, e = -1;
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 6);
    // Alt+5 is the capitalise key, and it must not change read-only text.
    key(Qt::Key_5, Qt::AltModifier);  // no editing in view mode
    EXPECT_EQ(text(), QStringLiteral("ab\rcd\ref"));
    edit.SetReadOnly(false);
    application.application().editorEvents().unsubscribe(&window);
}

TEST_F(TextCommandsTest, CtrlIInvertsOncePerPress)
{
    open(QStringLiteral("Ghbdtn"), 0, 6);
    edit.setFocus();
    key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("Привет"));
    // A press marked autoRepeat is a held key and must not invert the text a second time.
    key(Qt::Key_I, Qt::ControlModifier, {}, true);  // the key held down
    EXPECT_EQ(text(), QStringLiteral("Привет"));
    key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("Ghbdtn"));
    // A repeat that Qt reports as a new press: release and press with one time stamp.
    for (quint64 stamp : {1000, 1040, 1080}) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_I, Qt::ControlModifier);
        release.setTimestamp(stamp);
        QApplication::sendEvent(&edit, &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_I, Qt::ControlModifier);
        press.setTimestamp(stamp);
        QApplication::sendEvent(&edit, &press);
    }
    EXPECT_EQ(text(), QStringLiteral("Ghbdtn"));
    // Read-only text is left alone.
    edit.SetReadOnly(true);
    key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(text(), QStringLiteral("Ghbdtn"));
}

// ---- Bad input ----

TEST_F(TextCommandsTest, EscapeStopsALongSortAndLeavesNothingToUndo)
{
    QString lines;
    // 200000 lines numbered downward give the sort real work; escapeAfterPolls = 2 has the
    // scripted keyboard report Escape on the second poll.
    for (int i = 0; i < 200000; ++i)
        lines += QString::number(200000 - i) + QLatin1Char('\n');
    open(lines, 0, lines.size());
    const QString before = text();
    platform.keys.escapeAfterPolls = 2;
    trigger(u"mnu_StrEdit", 19);
    // The interrupted sort must leave the text as it was, record nothing to undo and report the
    // interruption in the status bar.
    EXPECT_EQ(text(), before);
    EXPECT_FALSE(edit.CanUndo());
    EXPECT_EQ(status(), QStringLiteral("Операция прервана, текст не изменен."));
}

TEST_F(TextCommandsTest, TheInterruptingEscapeDoesNotReachTheWindow)
{
    QString lines;
    for (int i = 0; i < 20000; ++i)
        lines += QString::number(20000 - i) + QLatin1Char('\n');
    open(lines, 0, lines.size());
    // Here Escape is reported on the very first poll, before the sort can change anything.
    platform.keys.escapeAfterPolls = 1;
    trigger(u"mnu_StrEdit", 20);
    EXPECT_FALSE(edit.CanUndo());
    // The queued Escape arrives: swallowed. The next one is the window's: it closes it.
    key(Qt::Key_Escape, Qt::NoModifier);
    tessaron::testing::runEvents(300);
    EXPECT_TRUE(application.window().isVisible());
    key(Qt::Key_Escape, Qt::NoModifier);
    tessaron::testing::runEvents(300);
    EXPECT_FALSE(application.window().isVisible());
}

TEST_F(TextCommandsTest, MillionEmptyLines)
{
    // The text holds only line breaks: deleting empty lines (4) empties it, while sorting without
    // duplicates (21) and capitalising (17) must keep its length of 1000000.
    const QString empties(1000000, QLatin1Char('\n'));
    // Delete empty lines, sort without duplicates, capitalise.
    for (int index : {4, 21, 17}) {
        open(empties, 0, empties.size());
        trigger(u"mnu_StrEdit", index);
        EXPECT_EQ(edit.TextLength(true), index == 4 ? 0 : 1000000) << "item " << index;
        // Undo is checked only when the command recorded a step; a command that left the text as
        // it was records none.
        if (edit.CanUndo()) {
            trigger(u"mnu_Undo");
            EXPECT_EQ(edit.TextLength(true), 1000000) << "item " << index;
        }
    }
}

TEST_F(TextCommandsTest, LongSingleLineSortsToItself)
{
    // The control itself is slow with very long lines (each position lookup counts the line);
    // the 200 MB line is sorted on the in-memory target below.
    const QString line(2 * 1000 * 1000, QChar(0x0436));
    open(line, 0, line.size());
    // Sorting (19 and 22) turns the single line into itself, so nothing may be recorded; item 4
    // must only keep the length.
    for (int index : {19, 22, 4}) {
        trigger(u"mnu_StrEdit", index);
        EXPECT_EQ(edit.TextLength(true), line.size()) << "item " << index;
        if (index != 4) {
            EXPECT_FALSE(edit.CanUndo()) << "item " << index;  // nothing moved, nothing replaced
        }
    }
}

// Runs the two sorts on the in-memory target alone, without the application: a single line must
// sort to itself, with Done returned and no replacement made.
TEST(TextCommandsBadInput, TwoHundredMegabyteLine)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform platform(dir.path());
    const QString line(200 * 1000 * 1000, QLatin1Char('x'));
    StringTarget target(line, 0, line.size());
    for (LineOp op : {LineOp::SortText, LineOp::SortExactUnique}) {
        EXPECT_EQ(RunLineOperation(target, op, {}, escapeInterrupt()), LineOpOutcome::Done) << int(op);
        EXPECT_EQ(target.text().size(), line.size()) << int(op);
        EXPECT_EQ(target.replaceCount(), 0) << int(op);
    }
}

TEST_F(TextCommandsTest, UnbalancedHashesInAPromptStayAsWritten)
{
    // The prompt answer holds an unmatched "#x"; the expected text shows "#x" kept as written in
    // front of each selected line, and one undo must restore the text.
    open(QStringLiteral("a\nb"), 0, 3);
    platform.dialogs.inputs.push_back(QStringLiteral("#x#32#"));
    trigger(u"mnu_StrEdit", 12);
    EXPECT_EQ(show(text()), show(QStringLiteral("#x a\r#x b")));
    trigger(u"mnu_Undo");
    EXPECT_EQ(text(), QStringLiteral("a\rb"));
}

}  // namespace
