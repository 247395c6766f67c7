// The spelling check in the composed window with the installed hunspell dictionaries: the
// keys of the menu "Правописание" with a Cyrillic layout active, the red marks and stepping,
// the interactive correction in its dialog and one undo for all corrections, the marks of an
// RTF document that are never saved, and the messages when there is nothing to check with.
#include "app/ui/features/Spelling.h"
#include "editor/ui/ErrorMarks.h"
#include "settings/Messages.h"
#include "spelling/ScriptedSpellEngine.h"

#include "app/ui/PhysicalKeys.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <deque>

using namespace tessaron;
using editor::CtrlKey;
using editor::ShiftKey;
using tessaron::testing::readFile;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

// The tests expect exactly three marked words in this text ("малако", "хлеп", "малоко"), while
// "Мама", "Молоко" and "корова" stay unmarked; "малако" occurs once, which the replace check below
// relies on.
const QString kText = QStringLiteral("Мама мыла раму.\nМолоко малако и хлеп,\nкорова дает малоко.\n");

class SpellingTest : public tessaron::testing::PhysicalKeysWindowTest {
protected:
    app::Spelling& spelling() { return *application.application().feature<app::Spelling>(); }
    // Sends the key with the modifier mask to the editor control through the physical keys, with
    // the Cyrillic "ru" layout active.
    void press(int key, int shift) { keys.send(&edit, key, shift, "ru"); }
    void open(const char* name, const QByteArray& bytes)
    {
        writeFile(path(name), bytes);
        // "/edit" opens the file for editing; focusing the editor afterwards lets the sent keys
        // reach it.
        ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path(name)}));
        edit.SetFocus();
    }
    QString lastMessage() const
    {
        // An empty string when nothing was shown, so a comparison fails instead of reading back()
        // of an empty list.
        return platform.dialogs.shown.empty() ? QString() : platform.dialogs.shown.back().text;
    }
    QString selected() { return edit.SelText(); }
    // Clicks the named buttons of the spelling dialog, one each time it shows a word.
    void answer(std::deque<const char*> buttons)
    {
        // Parented to the window, so the timer is deleted with it even when the dialog never
        // opens; it polls every 10 ms.
        auto* timer = new QTimer(&application.window());
        timer->setInterval(10);
        // The lambda is mutable and owns its own copy of the button names, so each click pops one
        // name and the next tick answers the next word.
        QObject::connect(timer, &QTimer::timeout, timer, [timer, buttons]() mutable {
            QWidget* dialog = QApplication::activeModalWidget();
            // Ticks without a visible spelling dialog do nothing, which bridges the gap between
            // one word's dialog and the next.
            if (!dialog || dialog->objectName() != QLatin1String("SpellingDialog") || !dialog->isVisible())
                return;
            if (buttons.empty()) {
                timer->stop();
                return;
            }
            auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(buttons.front()));
            // Popped before the check, so a missing button name fails once and is not retried on
            // every tick.
            buttons.pop_front();
            ASSERT_TRUE(button);
            button->click();
        });
        timer->start();
    }
};

}  // namespace

TEST_F(SpellingTest, ScanMarksTheErrorsAndTheKeysStepThroughThem)
{
    open("a.txt", kText.toUtf8());
    press(platform::vk::F7, 0);
    // The scan's result message carries the count of errors found, here 3.
    EXPECT_EQ(lastMessage(), settings::FormatMessage(settings::GetMessage(u"Msg_5", 8), QStringLiteral("3")));
    const QString text = edit.TextInRange(0, -1);
    for (const char* word : {"малако", "хлеп", "малоко"}) {
        const int at = int(text.indexOf(QString::fromUtf8(word)));
        EXPECT_TRUE(editor::HasSpellingMark(edit, at)) << word;
    }
    for (const char* word : {"Мама", "Молоко", "корова"})
        EXPECT_FALSE(editor::HasSpellingMark(edit, text.indexOf(QString::fromUtf8(word)))) << word;
    EXPECT_FALSE(edit.Modified()) << "the marks are no change of the text";

    // Ctrl+F7 steps back; right after a scan there is no current error, so it selects the last
    // one.
    press(platform::vk::F7, CtrlKey);  // back right after a scan: the last
    EXPECT_EQ(selected(), QStringLiteral("малоко"));
    // Shift+F7 steps forward and wraps from the last error to the first.
    press(platform::vk::F7, ShiftKey);  // after the last: the first
    EXPECT_EQ(selected(), QStringLiteral("малако"));
    press(platform::vk::F7, ShiftKey);
    EXPECT_EQ(selected(), QStringLiteral("хлеп"));
    // Ctrl+Shift+F7 repeats the result of the last scan.
    press(platform::vk::F7, CtrlKey | ShiftKey);
    EXPECT_EQ(lastMessage(), settings::FormatMessage(settings::GetMessage(u"Msg_5", 8), QStringLiteral("3")));

    // A scan of the selection marks only its errors; the marks of the first scan go.
    const int from = int(text.indexOf(QStringLiteral("корова")));
    // From "корова" to the end of the text (-1), so "малоко" is the only error inside the
    // selection and the count becomes 1.
    edit.SetSelection(from, -1);
    press(platform::vk::F7, 0);
    EXPECT_EQ(lastMessage(), settings::FormatMessage(settings::GetMessage(u"Msg_5", 8), QStringLiteral("1")));
    EXPECT_FALSE(editor::HasSpellingMark(edit, text.indexOf(QStringLiteral("малако"))));
    press(platform::vk::F7, ShiftKey);
    EXPECT_EQ(selected(), QStringLiteral("малоко"));
}

TEST_F(SpellingTest, ResultBeforeAnyScanAndTheGrammarCheckSaySo)
{
    open("a.txt", kText.toUtf8());
    press(platform::vk::F7, CtrlKey | ShiftKey);
    // Before any scan the result command gives its own message instead of a count.
    EXPECT_EQ(lastMessage(), settings::GetMessage(u"Msg_5", 6));
    press(platform::vk::F7, ShiftKey);  // stepping through an empty list does nothing
    EXPECT_EQ(edit.SelLength(), 0);
    // Item 6 of the spelling menu is the grammar check, which only answers with a message and
    // leaves the text unchanged.
    ASSERT_TRUE(trigger(u"mnu_OrfoGramM", 6));
    EXPECT_EQ(lastMessage(), settings::GetMessage(u"Msg_5", 12));
    EXPECT_FALSE(edit.Modified());
}

TEST_F(SpellingTest, CorrectionsReplaceTheirOwnRangesAndUndoAsOneStep)
{
    open("a.txt", kText.toUtf8());
    const QString before = edit.TextInRange(0, -1);
    // A caret inside "Мама", before every error; after the cancel it must be back at offset 2.
    edit.SetSelection(2, 2);
    // One answer per word in text order: replace "малако", skip "хлеп", cancel at "малоко".
    answer({"replace", "skip", "cancel"});
    ASSERT_TRUE(trigger(u"mnu_OrfoGramM", 5));
    const QString after = edit.TextInRange(0, -1);
    // "Заменить" takes the first suggestion.
    const QStringList suggestions = spelling().engine().suggest(QStringLiteral("малако"));
    ASSERT_FALSE(suggestions.isEmpty());
    EXPECT_EQ(after, QString(before).replace(QStringLiteral("малако"), suggestions.front()));
    // Skipped once, and the one left after the cancel.
    EXPECT_EQ(lastMessage(), settings::FormatMessage(settings::GetMessage(u"Msg_5", 11), QStringLiteral("2")));
    EXPECT_EQ(edit.SelStart(), 2);
    EXPECT_TRUE(edit.Modified());
    // A single undo restores the whole text, so all replacements form one undo step.
    press('Z', CtrlKey);
    EXPECT_EQ(edit.TextInRange(0, -1), before);
}

TEST_F(SpellingTest, ATextWithoutErrorsAsksNothing)
{
    open("a.txt", QByteArray("Мама мыла раму.\n"));
    const size_t messages = platform.dialogs.shown.size();
    // The cancel is queued in case the dialog opens; a text without errors must show neither the
    // dialog nor a new message.
    answer({"cancel"});
    ASSERT_TRUE(trigger(u"mnu_OrfoGramM", 5));
    EXPECT_EQ(platform.dialogs.shown.size(), messages);
    EXPECT_FALSE(edit.Modified());
}

TEST_F(SpellingTest, MarksOfAnRtfDocumentAreNeverSaved)
{
    // The colour table holds one entry of the document's own; the scan is expected to find one
    // error and mark it at offset 0.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green128\\blue0;}"
                           "\\f0\\cf1 \\'ec\\'e0\\'eb\\'e0\\'ea\\'ee \\cf0 \\'ec\\'ee\\'eb\\'ee\\'ea\\'ee\\par}";
    open("a.rtf", rtf);
    press(platform::vk::F7, 0);
    EXPECT_EQ(lastMessage(), settings::FormatMessage(settings::GetMessage(u"Msg_5", 8), QStringLiteral("1")));
    EXPECT_TRUE(editor::HasSpellingMark(edit, 0));
    EXPECT_FALSE(edit.Modified());
    const QString saved = edit.Text(editor::SF_RTF);
    // The marks must not add a red entry to the RTF written out of the control.
    EXPECT_FALSE(saved.contains(QStringLiteral("\\red255\\green0\\blue0"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("\\red0\\green128\\blue0"))) << "the document's own colour stays";
}

TEST_F(SpellingTest, WithoutADictionaryTheScanSaysSoInsteadOfNoErrors)
{
    open("a.txt", kText.toUtf8());
    // An engine scripted with an empty list stands in for the dictionaries the scan would
    // otherwise use.
    spelling().setEngine(std::make_unique<spelling::ScriptedSpellEngine>(QStringList{}, false));
    press(platform::vk::F7, 0);
    ASSERT_GE(platform.dialogs.shown.size(), 2u);
    // The warning is the second-to-last message; the last one is the same result as before any
    // scan, not a count of zero errors.
    const auto& warning = platform.dialogs.shown[platform.dialogs.shown.size() - 2];
    EXPECT_EQ(warning.text, settings::FormatMessage(settings::GetMessage(u"Msg_5", 9), settings::GetMessage(u"Msg_5", 10)));
    EXPECT_EQ(warning.icon, platform::MessageIcon::Warning);
    EXPECT_EQ(lastMessage(), settings::GetMessage(u"Msg_5", 6));
    EXPECT_FALSE(editor::HasSpellingMark(edit, int(kText.indexOf(QStringLiteral("малако")))));
}
