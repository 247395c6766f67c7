// The editing keys in the window the application composes, with wrapping on in a narrow window
// (real display lines) and the Russian layout active: Enter's auto-indent, Home and End on a
// wrapped indented paragraph, Shift+Down, the overwrite-mode question on Insert, Tab in view
// mode, Ctrl+' and Ctrl+Up/Down, and the position display that waits for the release of a key
// moving through a partly known text.
#include "app/ui/StartedApplication.h"
#include "app/ui/features/PositionDisplay.h"
#include "settings/Messages.h"
#include "support/TestFiles.h"

#include "platform/LatinKeys.h"

#include <QKeyEvent>
#include <QLabel>

using namespace tessaron;
using tessaron::testing::readFile;
using tessaron::testing::runEvents;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

// The X keycode of the apostrophe key (evdev + 8); with the Russian layout it types "э".
constexpr quint32 kApostropheKey = 48;
constexpr int kCyrE = 0x042D;

std::string shown(QString text)
{
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return text.toStdString();
}

class EditingKeysTest : public tessaron::testing::ComposedWindowTest {
protected:
    void SetUp() override
    {
        ComposedWindowTest::SetUp();
        platform::resetLatinLayout();
        platform.layouts.active = 0x04190419;  // the Russian group is active
    }
    void TearDown() override { platform::resetLatinLayout(); }

    // Opens `content` for editing in a window narrow enough to wrap its long paragraphs.
    void open(const QByteArray& content, const char* name = "text.txt", int width = 330)
    {
        writeFile(path(name), content);
        ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path(name)}));
        application.window().resize(width, 400);
        runEvents(200);
        edit.setFocus();
    }
    void press(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}, quint32 scanCode = 0,
               bool autoRepeat = false)
    {
        QKeyEvent e(QEvent::KeyPress, qtKey, mods, scanCode, 0, 0, text, autoRepeat);
        QApplication::sendEvent(&edit, &e);
    }
    void release(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent e(QEvent::KeyRelease, qtKey, mods, 0, 0, 0, QString(), autoRepeat);
        QApplication::sendEvent(&edit, &e);
    }
    void key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}, quint32 scanCode = 0)
    {
        press(qtKey, mods, text, scanCode);
        release(qtKey, mods);
    }
    std::pair<int64_t, int64_t> anchorAndCaret()
    {
        // SelBack tells which end is active.
        int64_t s = 0, e = 0;
        edit.GetSelection(s, e);
        return edit.SelBack() ? std::make_pair(e, s) : std::make_pair(s, e);
    }
    void caretAt(int64_t position) { edit.SetSelection(position, position); }
    int64_t caret()
    {
        int64_t s = 0, e = 0;
        edit.GetSelection(s, e);
        EXPECT_EQ(s, e) << "an empty selection was expected";
        return s;
    }
};

// An indented paragraph long enough to wrap several times in the narrow window.
QByteArray wrappedParagraph()
{
    QByteArray text = "    ";
    for (int i = 0; i < 12; ++i)
        text += "альфа бета гамма дельта ";
    return text + "конец";
}

}  // namespace

TEST_F(EditingKeysTest, EnterTakesTheIndentOfTheParagraphAndTheSaveKeepsTheFilesBreaks)
{
    open(wrappedParagraph() + "\r\nвторая строка\r\n");
    ASSERT_EQ(edit.ViewMode(), 1) << "a .txt file opens wrapped";
    const int64_t secondLine = edit.LineStart(1);
    ASSERT_GT(secondLine, 10) << "the paragraph wraps in the narrow window";

    // On the second display line the whole indent stands left of the caret.
    caretAt(secondLine + 3);
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(shown(edit.TextInRange(secondLine + 3, secondLine + 8)), shown(QStringLiteral("\r    ")));
    EXPECT_EQ(caret(), secondLine + 8) << "the caret follows the indent";

    // A caret inside the indent takes only the blanks left of it.
    caretAt(2);
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(shown(edit.TextInRange(0, 7)), shown(QStringLiteral("  \r    ")));
    EXPECT_EQ(caret(), 5);

    // An unindented paragraph gets just the break.
    const int64_t second = edit.TextInRange(0, -1).indexOf(QStringLiteral("вторая"));
    caretAt(second + 6);
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(shown(edit.TextInRange(second, second + 8)), shown(QStringLiteral("вторая\r ")));

    // The breaks typed are the document's own: a save writes CR LF everywhere.
    key(Qt::Key_F2);
    const QByteArray saved = readFile(path("text.txt"));
    EXPECT_EQ(saved.count("\r\n"), 5) << saved.toStdString();
    EXPECT_EQ(saved.count('\n'), 5) << "no bare LF";
    EXPECT_EQ(saved.count('\r'), 5) << "no bare CR";
    EXPECT_TRUE(saved.startsWith("  \r\n    "));
}

TEST_F(EditingKeysTest, HomeAndEndOnAWrappedIndentedParagraph)
{
    QByteArray longWord(300, 'w');
    open(wrappedParagraph() + "\n" + longWord + "\nпоследняя");
    const QString text = edit.TextInRange(0, -1);
    const int64_t d1 = edit.LineStart(1);  // the second display line of the first paragraph
    const int64_t paragraphEnd = text.indexOf(QLatin1Char('\r'));
    ASSERT_GT(d1, 4);
    ASSERT_LT(d1, paragraphEnd);
    ASSERT_EQ(text.at(d1 - 1), QLatin1Char(' ')) << "the line wraps at a blank";
    const int64_t word = paragraphEnd + 1;
    const int64_t wordBreak = edit.LineStart(edit.LineIndex(word) + 1);
    ASSERT_GT(wordBreak, word + 1) << "the long word is broken";
    ASSERT_LT(wordBreak, word + 300);
    const int64_t last = text.lastIndexOf(QLatin1Char('\r')) + 1;

    struct Step {
        const char* name;
        int64_t from;
        int qtKey;
        Qt::KeyboardModifiers mods;
        int64_t anchor, caret;
    };
    const Step steps[] = {
        {"Home: the first non-blank character", 10, Qt::Key_Home, Qt::NoModifier, 4, 4},
        {"Home again: the paragraph start", 4, Qt::Key_Home, Qt::NoModifier, 0, 0},
        {"Home a third time: the first non-blank again", 0, Qt::Key_Home, Qt::NoModifier, 4, 4},
        {"Home on the second display line: its start", d1 + 3, Qt::Key_Home, Qt::NoModifier, d1, d1},
        {"End: before the blank at which the line wraps", 4, Qt::Key_End, Qt::NoModifier, d1 - 1, d1 - 1},
        {"End again: the end of the paragraph's text", d1 - 1, Qt::Key_End, Qt::NoModifier, paragraphEnd,
         paragraphEnd},
        {"End in a word broken without a blank keeps its last letter", word, Qt::Key_End, Qt::NoModifier, wordBreak,
         wordBreak},
        {"End in the last paragraph: the text end", last + 2, Qt::Key_End, Qt::NoModifier, text.size(), text.size()},
        {"Shift+Home: back to the first non-blank", 10, Qt::Key_Home, Qt::ShiftModifier, 10, 4},
        {"Shift+End: to the end of the display line", 4, Qt::Key_End, Qt::ShiftModifier, 4, d1 - 1},
        {"Shift+Down at a paragraph start: the paragraph with its break", 0, Qt::Key_Down, Qt::ShiftModifier, 0,
         paragraphEnd + 1},
        {"Shift+Down at a second display line: to the paragraph's end", d1, Qt::Key_Down, Qt::ShiftModifier, d1,
         paragraphEnd + 1},
    };
    for (const Step& s : steps) {
        caretAt(s.from);
        key(s.qtKey, s.mods);
        EXPECT_EQ(anchorAndCaret(), std::make_pair(s.anchor, s.caret)) << s.name;
    }
    EXPECT_EQ(edit.TextInRange(0, -1), text) << "no key changed the text";

    // Shift+Down in the middle of a line is the editor's own: one display line down.
    caretAt(10);
    key(Qt::Key_Down, Qt::ShiftModifier);
    int64_t s = 0, e = 0;
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 10);
    EXPECT_EQ(edit.LineIndex(e), 1) << "selection end " << e;
}

TEST_F(EditingKeysTest, InsertAsksBeforeTheOverwriteModeChanges)
{
    open("abcd\n");
    bool signalled = false;
    QObject::connect(&edit, &editor::HSRichEdit::overwriteChanged, [&](bool on) { signalled = on; });
    caretAt(0);
    const auto& shownBoxes = platform.dialogs.shown;

    platform.dialogs.answers = {platform::MessageAnswer::No};
    key(Qt::Key_Insert);
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes.back().text, QStringLiteral("Включить режим замены символов в тексте?"));
    EXPECT_EQ(shownBoxes.back().title, QStringLiteral("Tessaron"));
    EXPECT_EQ(shownBoxes.back().icon, platform::MessageIcon::Question);
    EXPECT_EQ(shownBoxes.back().buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(shownBoxes.back().defaultAnswer, platform::MessageAnswer::No);
    EXPECT_FALSE(edit.Overwrite()) << "No leaves the mode";
    key(Qt::Key_X, Qt::NoModifier, QStringLiteral("ч"), 53);
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("чabcd\r")) << "typing inserts";

    platform.dialogs.answers = {platform::MessageAnswer::Yes};
    key(Qt::Key_Insert);
    EXPECT_TRUE(edit.Overwrite());
    EXPECT_TRUE(signalled) << "a toolbar button can follow the mode";
    key(Qt::Key_X, Qt::NoModifier, QStringLiteral("ч"), 53);
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("ччbcd\r")) << "typing overwrites";

    platform.dialogs.answers = {platform::MessageAnswer::No};
    key(Qt::Key_Insert);
    ASSERT_EQ(shownBoxes.size(), 3u);
    EXPECT_EQ(shownBoxes.back().text, QStringLiteral("Выключить режим замены символов в тексте?"));
    EXPECT_TRUE(edit.Overwrite());
    EXPECT_EQ(application.window().focusWidget(), &edit) << "the focus is back in the editor";

    platform.dialogs.answers = {platform::MessageAnswer::Yes};
    key(Qt::Key_Insert);
    EXPECT_FALSE(edit.Overwrite());
    EXPECT_FALSE(signalled);

    // In view mode Insert neither asks nor switches the mode behind the user's back.
    ASSERT_TRUE(trigger(u"mnu_Edit"));
    ASSERT_FALSE(document.state().EditMode);
    key(Qt::Key_Insert);
    EXPECT_EQ(shownBoxes.size(), 4u);
    EXPECT_FALSE(edit.Overwrite());
}

TEST_F(EditingKeysTest, TabInViewModeCtrlApostropheAndScrollingByALine)
{
    QByteArray lines;
    for (int i = 0; i < 200; ++i)
        lines += "строка " + QByteArray::number(i) + "\n";
    open(lines, "lines.txt", 600);

    // Ctrl+' types an apostrophe, though the key types "э" in the Russian layout.
    caretAt(0);
    key(kCyrE, Qt::ControlModifier, QString(), kApostropheKey);
    EXPECT_EQ(edit.TextInRange(0, 8), QStringLiteral("'строка "));

    // Ctrl+Down and Ctrl+Up scroll the text by one line; the caret stays.
    caretAt(edit.LineStart(50));
    const int64_t first = edit.FirstVisibleLine();
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(edit.FirstVisibleLine(), first + 1);
    key(Qt::Key_Down, Qt::ControlModifier);
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(edit.FirstVisibleLine(), first + 1);
    EXPECT_EQ(caret(), edit.LineStart(50));

    // In view mode Tab and Ctrl+' change nothing.
    ASSERT_TRUE(trigger(u"mnu_Edit"));
    ASSERT_FALSE(document.state().EditMode);
    const QString before = edit.TextInRange(0, -1);
    caretAt(3);
    key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    key(kCyrE, Qt::ControlModifier, QString(), kApostropheKey);
    EXPECT_EQ(edit.TextInRange(0, -1), before);
    EXPECT_EQ(caret(), 3);
}

TEST_F(EditingKeysTest, PositionDisplayWaitsForTheReleaseOfAKeyInAPartlyKnownText)
{
    QByteArray big;
    for (int i = 0; big.size() < 1200000; ++i)
        big += "line " + QByteArray::number(i) + " of a text whose line count is not known yet\n";
    open(big, "big.txt", 600);
    ASSERT_FALSE(edit.IsLoadAllText()) << "a file above 999,999 bytes is not counted at load";
    auto* display = application.application().feature<app::PositionDisplay>();
    ASSERT_NE(display, nullptr);
    QLabel* line = display->lineField();
    caretAt(0);
    ASSERT_FALSE(edit.IsLoadAllText());
    const QString atStart = line->text();

    press(Qt::Key_Down);
    ASSERT_EQ(edit.LineIndex(edit.SelStart()), 1) << "the key moved the caret";
    EXPECT_EQ(line->text(), atStart) << "not shown while the key is held";
    release(Qt::Key_Down, Qt::NoModifier, true);  // the X server's release of a repeat
    press(Qt::Key_Down, Qt::NoModifier, {}, 0, true);
    ASSERT_EQ(edit.LineIndex(edit.SelStart()), 2);
    EXPECT_EQ(line->text(), atStart) << "a repeat is no release";
    release(Qt::Key_Down);
    EXPECT_NE(line->text(), atStart) << "the release shows where the caret went";
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("3"))) << line->text().toStdString();

    // A selection set by a command is shown at once.
    const QString afterRelease = line->text();
    caretAt(edit.LineStart(5));
    EXPECT_NE(line->text(), afterRelease);
}
