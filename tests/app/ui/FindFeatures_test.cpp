// Find and replace, go to position and multi-replace in the application as it is composed for
// the program: the menu items and keys reach them, a replace-all is one undo step, the options
// panel follows the mouse, the go-to prompts and the multi-replace tables with their questions.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "app/ui/features/FindReplace.h"
#include "app/ui/features/GotoCommands.h"
#include "app/ui/features/MultiReplace.h"
#include "app/ui/features/TextCommands.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/LatinKeys.h"
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"
#include "textops/ui/FindPanel.h"

#include "app/ui/StartedApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::textops;
using editor::HSRichEdit;
using editor::SF_TEXT;

namespace {

// Turns carriage returns and line feeds into visible \r and \n, so a failing text comparison
// prints the breaks; both sides of each EXPECT_EQ go through it.
std::string show(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return s.toStdString();
}

// Members initialise in declaration order: the scripted platform on the temporary folder is built
// before the application. The registry, editor and feature pointers are taken from the application
// at construction, before SetUp starts it.
class FindFeaturesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    app::DesktopApplication application;
    app::CommandRegistry& registry = application.application().commands();
    HSRichEdit& edit = *application.window().textView();
    app::FindReplace* find = application.application().feature<app::FindReplace>();
    app::MultiReplace* multi = application.application().feature<app::MultiReplace>();

    void SetUp() override
    {
        platform::resetLatinLayout();
        // A missing feature ends the test here, before any of its pointers is used.
        ASSERT_NE(find, nullptr);
        ASSERT_NE(multi, nullptr);
        ASSERT_TRUE(tessaron::testing::startApplication(application));
        edit.SetReadOnly(false);
    }

    // Loads a text as the starting state. The undo buffer is emptied so Undo can't go back past it
    // and the document's change flag is reset; only then are the selection set and pending events
    // run.
    void open(const QString& text, qint64 selStart = 0, qint64 selEnd = 0)
    {
        edit.SetText(SF_TEXT, text);
        edit.EmptyUndoBuffer();
        application.application().document().ResetChange();
        edit.SetSelection(selStart, selEnd);
        QApplication::processEvents();
    }
    QString text() { return edit.TextInRange(0, -1); }
    // Triggers the registry item found by name and index; -1 is the default for items that have no
    // index.
    bool trigger(const char16_t* name, int index = -1) { return registry.trigger(registry.find(name, index)); }
    void keyTo(QWidget* target, int qtKey, Qt::KeyboardModifiers mods, const QString& typed = {})
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, typed);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, typed);
        QApplication::sendEvent(target, &release);
    }
    // Box 0 is the search string's combo box and any other number the replacement's, as the
    // replace test shows; keys go to the line edit inside it.
    QLineEdit* boxEdit(int box)
    {
        return find->panel().findChild<QComboBox*>(box == 0 ? QStringLiteral("FindString0") : QStringLiteral("FindString1"))
            ->lineEdit();
    }
};

// Every listed item must have a handler, and the registry must have refused none.
TEST_F(FindFeaturesTest, EveryItemHasItsHandler)
{
    for (const char16_t* name : {u"mnu_FindRepl", u"mnu_ReplFind", u"mnu_Finding", u"mnu_GotoPosSim", u"mnu_GotoPosBeg",
                                 u"mnu_GotoMenuM", u"mnu_GotoMenuP", u"mnu_MultiReplS", u"mnu_MultiReplEdS",
                                 u"mnu_MultiReplEdEdS", u"mnu_MultiReplEdNameS", u"mnu_MultiReplEdDelS"})
        EXPECT_TRUE(registry.hasHandler(name)) << QString::fromUtf16(name).toStdString();
    EXPECT_TRUE(registry.refusedHandlers().empty());
}

TEST_F(FindFeaturesTest, ReplaceAllFromThePanelIsOneUndoStep)
{
    // \r splits the text into two lines; matching here ignores case, so Ёж, ёж and ЁЖ are the
    // three matches.
    open(QStringLiteral("Ёж и ёж\rЁЖ"));
    // Position 7 is just after the second 'ёж' (Ё0 ж1 space2 и3 space4 ё5 ж6), so the '!' goes in
    // before the \r.
    edit.SetSelection(7, 7);
    // Typing before the replace stays when the replace is undone.
    edit.SetSelText(SF_TEXT, QStringLiteral("!"));
    ASSERT_TRUE(trigger(u"mnu_ReplFind"));
    EXPECT_TRUE(find->panel().isVisible());
    // With OptAll set, Ctrl+Return in the replacement box replaces every match at once.
    find->panel().setOption(OptAll, true);
    find->panel().setBoxText(0, QStringLiteral("ёж"));
    find->panel().setBoxText(1, QStringLiteral("кот"));
    keyTo(boxEdit(1), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(show(text()), show(QStringLiteral("кот и кот!\rкот")));
    ASSERT_FALSE(platform.dialogs.shown.empty());
    EXPECT_EQ(platform.dialogs.shown.back().text,
              QStringLiteral("Выполнена замена всех (3) вхождений строки 'ёж' на 'кот' в тексте!"));
    // A single Undo takes back all three replacements but not the '!' typed before them.
    ASSERT_TRUE(trigger(u"mnu_Undo"));
    EXPECT_EQ(show(text()), show(QStringLiteral("Ёж и ёж!\rЁЖ")));
    EXPECT_EQ(settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("FindStr")), QStringLiteral("ёж"));
}

TEST_F(FindFeaturesTest, F3KeysSearchDownAndUp)
{
    // The caret at 4 sits inside the second 'ab' (3 to 5), and 'AB' matches 'ab' whatever the
    // case.
    open(QStringLiteral("ab ab ab"), 4, 4);
    find->panel().setBoxText(0, QStringLiteral("AB"));
    // Index 0 searches down from the caret and finds the third 'ab' at 6. Index 1 searches up from
    // that selection's start and finds 3. From there index 2 gives 0 and index 3 gives 6.
    ASSERT_TRUE(trigger(u"mnu_Finding", 0));
    int64_t s = 0, e = 0;
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 6);
    ASSERT_TRUE(trigger(u"mnu_Finding", 1));
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 3) << "upwards from the selection's start";
    ASSERT_TRUE(trigger(u"mnu_Finding", 2));
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 0);
    ASSERT_TRUE(trigger(u"mnu_Finding", 3));
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 6);
}

TEST_F(FindFeaturesTest, OptionsPanelShowsAfterTheHoverDelay)
{
    trigger(u"mnu_FindRepl");
    QToolButton* button = find->panel().optionsButton();
    ASSERT_FALSE(find->panel().optionsPanel()->isVisible());
    // The button is marked as under the mouse and gets Enter, which starts the panel's hover
    // delay.
    button->setAttribute(Qt::WA_UnderMouse, true);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    // After 60 ms the panel is still hidden, and after 310 ms in all it shows, so the delay lies
    // between the two.
    tessaron::testing::runEvents(60);
    EXPECT_FALSE(find->panel().optionsPanel()->isVisible()) << "not before the delay";
    tessaron::testing::runEvents(250);
    EXPECT_TRUE(find->panel().optionsPanel()->isVisible());
    // A screenshot of the window with the toolbar and the options panel, for a person to look at.
    application.window().grab().save(QStringLiteral(TESSARON_TEST_FIXTURES "/../../build/find-options-panel.png"));
    // Moving on to another button hides it.
    button->setAttribute(Qt::WA_UnderMouse, false);
    // Entering another button of the panel, with the first no longer under the mouse, hides the
    // options panel.
    QToolButton* other = find->panel().findChild<QToolButton*>(QStringLiteral("FindButton"));
    QApplication::sendEvent(other, &enter);
    tessaron::testing::runEvents(250);
    EXPECT_FALSE(find->panel().optionsPanel()->isVisible());
}

TEST_F(FindFeaturesTest, OptionsAreStoredAsTheyChange)
{
    trigger(u"mnu_FindRepl");
    QCheckBox* matchCase = find->panel().optionsPanel()->findChild<QCheckBox*>(QStringLiteral("CheckOpt6"));
    ASSERT_NE(matchCase, nullptr);
    // The option is written at once; no dialog is closed and no command is run.
    matchCase->setChecked(true);
    EXPECT_EQ(settings::ReadIniInt(QStringLiteral("FindSetup")) & 2, 2) << "match case is bit 1";
}

TEST_F(FindFeaturesTest, GotoLineAndItsMessages)
{
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("l%1").arg(i);
    open(lines.join(QLatin1Char('\r')), 27, 27);
    platform.dialogs.inputs.push_back(QStringLiteral("+2"));
    ASSERT_TRUE(trigger(u"mnu_GotoPosSim", 2));
    int64_t s = 0, e = 0;
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 35);
    EXPECT_EQ(e, 38);
    ASSERT_FALSE(platform.dialogs.prompts.empty());
    EXPECT_TRUE(platform.dialogs.prompts.back().startsWith(QStringLiteral("Текущие координаты: 10:12")))
        << platform.dialogs.prompts.back().toStdString();
    // The next prompt of the kind offers the answer typed last; a wrong one gives the message.
    platform.dialogs.inputs.push_back(QStringLiteral("x"));
    // 'x' is not a position, so the wrong-value message is shown.
    trigger(u"mnu_GotoPosSim", 2);
    ASSERT_FALSE(platform.dialogs.shown.empty());
    EXPECT_EQ(platform.dialogs.shown.back().text, QStringLiteral("Указано неверное значение позиции!"));
    // Alt+Shift+1 is the column prompt.
    platform.dialogs.inputs.push_back(QStringLiteral("1"));
    edit.SetSelection(27, 27);
    keyTo(&edit, Qt::Key_1, Qt::AltModifier | Qt::ShiftModifier);
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 27);
    EXPECT_EQ(e, 28);
}

TEST_F(FindFeaturesTest, MultiReplaceTablesAddRunRenameDelete)
{
    // All four characters are selected, so the table runs over all of them.
    open(QStringLiteral("qwQW"), 0, 4);
    // The two lists pair up by position: q with й, Q with Й, w with ц, W with Ц.
    platform.dialogs.inputs.push_back(QStringLiteral("q;Q;w;W = й;Й;ц;Ц"));
    ASSERT_TRUE(trigger(u"mnu_MultiReplEdS", 0));
    // The new table becomes entry 0 and the first mnu_MultiReplS item, with a numbered caption.
    ASSERT_EQ(multi->entries().size(), 1u);
    EXPECT_EQ(registry.item(registry.find(u"mnu_MultiReplS", 0))->caption, QStringLiteral("Мульти-замена1"));
    ASSERT_TRUE(trigger(u"mnu_MultiReplS", 0));
    EXPECT_EQ(text(), QStringLiteral("йцЙЦ"));
    // Running the whole table is one undo step.
    ASSERT_TRUE(trigger(u"mnu_Undo"));
    EXPECT_EQ(text(), QStringLiteral("qwQW"));

    platform.dialogs.inputs.push_back(QStringLiteral("a;b"));
    // renameEntry returns false for a name containing ';', the separator of the stored line.
    EXPECT_FALSE(multi->renameEntry(0)) << "a name with ';' is refused";
    platform.dialogs.inputs.push_back(QStringLiteral("Раскладка"));
    EXPECT_TRUE(multi->renameEntry(0));
    // The stored line is the name, then ';', then the table text as it was typed.
    EXPECT_EQ(settings::ReadIniValue(QStringLiteral("ReplList"), QStringLiteral("1")),
              QStringLiteral("Раскладка;q;Q;w;W = й;Й;ц;Ц"));

    // Yes answers the deletion question.
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    ASSERT_TRUE(trigger(u"mnu_MultiReplEdDelS", 0));
    EXPECT_TRUE(multi->entries().empty());
    const app::MenuItem* first = registry.item(registry.find(u"mnu_MultiReplS", 0));
    // With no tables left, the first item reads 'Список пуст' and is disabled.
    EXPECT_EQ(first->caption, QStringLiteral("Список пуст"));
    EXPECT_FALSE(first->enabled);
}

}  // namespace
