// The application as the program composes it: the menu tree with the items that have a
// handler, one handler an item, and the features that only the composed window reaches (the
// wrap command, the profile menu and its question, the modified mark) working from their items.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/ScriptedServices.h"
#include "settings/LanguageFile.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::readFile;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

QString goldenPath()
{
    return QStringLiteral(TESSARON_TEST_FIXTURES "/app/menu_tree.golden");
}

class ApplicationTest : public tessaron::testing::ComposedWindowTest {
protected:
    QString setting(const char* file, const char* key)
    {
        return settings::Settings().ReadIniValueFrom(path(file), QStringLiteral("Setup"), QString::fromUtf8(key));
    }
};

}  // namespace

// The whole menu tree of the composed application, each item that can be chosen marked
// "handled" or "no handler", matches the checked-in file. After a deliberate change (a new
// feature's handlers), regenerate it with TESSARON_UPDATE_GOLDEN=1 and review the difference.
TEST_F(ApplicationTest, MenuTreeWithItsHandlersMatchesTheGoldenFile)
{
    EXPECT_TRUE(commands.refusedHandlers().empty())
        << "a second handler for " << commands.refusedHandlers().front().toStdString();
    const QString tree = commands.dumpTree(true);
    if (qEnvironmentVariableIsSet("TESSARON_UPDATE_GOLDEN")) {
        QFile out(goldenPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(tree.toUtf8());
    }
    QFile in(goldenPath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << goldenPath().toStdString();
    const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = tree.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString want = i < expected.size() ? expected[i] : QStringLiteral("<end>");
        const QString got = i < actual.size() ? actual[i] : QStringLiteral("<end>");
        ASSERT_EQ(got.toStdString(), want.toStdString()) << "line " << i + 1;
    }
}

TEST_F(ApplicationTest, WrapCommandFlipsWrappingFollowsTheDocumentAndWritesTheSettings)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nWrapMode=$;rtf\n");
    writeFile(path("a.txt"), "text\n");
    ASSERT_TRUE(startApplication(application, {path("a.txt")}));
    EXPECT_EQ(edit.ViewMode(), 0) << "txt is not in WrapMode";
    EXPECT_FALSE(item(u"mnu_WrapText").checked);

    ASSERT_TRUE(trigger(u"mnu_WrapText"));
    EXPECT_EQ(edit.ViewMode(), 1);
    EXPECT_TRUE(item(u"mnu_WrapText").checked);
    EXPECT_EQ(setting("Tessaron.ini", "WrapMode"), QStringLiteral("$;rtf;txt"));
    ASSERT_TRUE(trigger(u"mnu_WrapText"));
    EXPECT_EQ(edit.ViewMode(), 0);
    EXPECT_EQ(setting("Tessaron.ini", "WrapMode"), QStringLiteral("$;rtf"));

    // A new text document opens wrapped when its type is listed, and the check mark says so.
    ASSERT_FALSE(item(u"mnu_WrapText").checked);
    ASSERT_TRUE(settings::WriteIniValue(QStringLiteral("Setup"), QStringLiteral("WrapMode"), QStringLiteral("txt")).ok);
    ASSERT_TRUE(trigger(u"mnu_New"));
    EXPECT_EQ(edit.ViewMode(), 1);
    EXPECT_TRUE(item(u"mnu_WrapText").checked);
}

TEST_F(ApplicationTest, CommonWrapModeIsAppliedWithTheSettingsAndFlipped)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nWrapTextMode=2\n");
    ASSERT_TRUE(startApplication(application));
    EXPECT_EQ(edit.ViewMode(), 1);
    EXPECT_TRUE(item(u"mnu_WrapText").checked);
    ASSERT_TRUE(trigger(u"mnu_WrapText"));
    EXPECT_EQ(edit.ViewMode(), 0);
    EXPECT_EQ(setting("Tessaron.ini", "WrapTextMode"), QStringLiteral("1"));
}

TEST_F(ApplicationTest, ProfileMenuFollowsEverySwitchAndAsksBeforeLeavingChanges)
{
    writeFile(path("Tessaron.ini"), "[IniFiles]\nGroups=web;text\n"
                                    "web.Item=Web\nweb.File=web.ini\nweb.Mask=htm\n"
                                    "text.Item=Text\ntext.File=text.ini\ntext.Mask=txt\n");
    writeFile(path("a.txt"), "text\n");
    ASSERT_TRUE(startApplication(application));
    ASSERT_EQ(commands.arrayElements(u"mnu_CurIniM").size(), 3u);
    EXPECT_TRUE(item(u"mnu_CurIniM", 0).checked);

    // Opening a file of another profile's type switches by itself: the check mark follows.
    ASSERT_TRUE(document.OpenDocument(path("a.txt"), -1));
    EXPECT_EQ(settings::Settings().activePath(), path("text.ini"));
    EXPECT_FALSE(item(u"mnu_CurIniM", 0).checked);
    EXPECT_TRUE(item(u"mnu_CurIniM", 2).checked);
    EXPECT_TRUE(item(u"mnu_CurIni").caption.contains(QStringLiteral("Text")));

    // A switch from the menu with unsaved changes asks first; Cancel keeps everything.
    edit.SetSelection(0, 0);
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("x"));
    ASSERT_TRUE(document.TextChange());
    platform.dialogs.answers.push_back(platform::MessageAnswer::Cancel);
    trigger(u"mnu_CurIniM", 1);
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(settings::Settings().activePath(), path("text.ini"));
    // No: the switch happens and the text stays modified.
    platform.dialogs.answers.push_back(platform::MessageAnswer::No);
    trigger(u"mnu_CurIniM", 1);
    EXPECT_EQ(settings::Settings().activePath(), path("web.ini"));
    EXPECT_TRUE(item(u"mnu_CurIniM", 1).checked);
    EXPECT_TRUE(document.TextChange());
}

TEST_F(ApplicationTest, EditsMarkTheDocumentModifiedAndUndoKeepsTheMark)
{
    writeFile(path("a.txt"), "text\n");
    ASSERT_TRUE(startApplication(application, {path("a.txt")}));
    const QString modified = settings::GetMessage(u"Msg_0", 1);
    EXPECT_FALSE(application.window().windowTitle().contains(modified));
    edit.SetSelection(0, 0);
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("x"));
    EXPECT_EQ(document.state().ChangeState, documents::ModifiedText);
    EXPECT_TRUE(application.window().windowTitle().contains(modified)) << application.window().windowTitle().toStdString();
    ASSERT_TRUE(trigger(u"mnu_Undo"));
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("text\r"));
    EXPECT_TRUE(document.TextChange()) << "the question at close still comes";
    // Saving clears the mark; the file holds the text.
    ASSERT_TRUE(trigger(u"mnu_Save"));
    EXPECT_FALSE(application.window().windowTitle().contains(modified));
    EXPECT_EQ(readFile(path("a.txt")), QByteArray("text\n"));
}

// The menus are reached from the keyboard: Alt pressed and released alone opens the first
// menu; Alt with a letter types nothing into the text; Alt that was part of a chord opens nothing.
TEST_F(ApplicationTest, AltAloneOpensTheMenusAndAltWithALetterTypesNothing)
{
    writeFile(path("a.txt"), "text\n");
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));
    QMenuBar* bar = application.window().menuBar();
    edit.setFocus();
    const QString before = edit.Text(editor::SF_TEXT);
    auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
        QKeyEvent event(type, key, mods, text);
        QApplication::sendEvent(&edit, &event);
    };

    send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    send(QEvent::KeyPress, Qt::Key_E, Qt::AltModifier, QStringLiteral("e"));
    send(QEvent::KeyRelease, Qt::Key_E, Qt::AltModifier, QStringLiteral("e"));
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    tessaron::testing::runEvents(50);
    EXPECT_EQ(edit.Text(editor::SF_TEXT), before) << "Alt+E typed into the text";
    EXPECT_EQ(bar->activeAction(), nullptr) << "Alt in a chord opened a menu";
    EXPECT_FALSE(document.TextChange());

    send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    tessaron::testing::runEvents(50);
    ASSERT_NE(bar->activeAction(), nullptr) << "Alt alone did not reach the menu bar";
    EXPECT_EQ(bar->activeAction()->text(), item(u"mnu_File").caption);
    if (QMenu* open = bar->activeAction()->menu())
        open->close();
    bar->setActiveAction(nullptr);
}

namespace {

// Visible rows without text that are not separators, in `menu` and its submenus.
void collectBlankRows(QMenu* menu, const QString& path, QStringList& blank)
{
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        if (action->text().trimmed().isEmpty())
            blank << path;
        if (QMenu* sub = action->menu())
            collectBlankRows(sub, path + QStringLiteral(" > ") + action->text(), blank);
    }
}

}  // namespace

// No menu shows a blank row; Qt's own texts (the message boxes' buttons) follow the language of
// the program's texts: Russian built in, English with the English language file.
TEST_F(ApplicationTest, NoBlankMenuRowsAndQtTextsInTheProgramsLanguage)
{
    ASSERT_TRUE(startApplication(application));
    QStringList blank;
    for (QAction* top : application.window().menuBar()->actions()) {
        if (QMenu* menu = top->menu())
            collectBlankRows(menu, top->text(), blank);
    }
    EXPECT_TRUE(blank.isEmpty()) << blank.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"))
        << "Qt's Russian translations (qt6-translations-l10n) are not in force";
}

// The file changed by another program, in the composed window: activation tells it once and
// reloads on the caret's line; the document's own save never counts; a save over a file
// changed since it was loaded asks first, No (the default) keeps the file; a removed file
// leaves the text, modified.
TEST_F(ApplicationTest, FileChangedOnDiskIsToldOnceReloadedAndNeverOverwrittenUnasked)
{
    const QString file = path("a.txt");
    writeFile(file, "one\ntwo\nthree\n");
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), file}));
    auto activate = [&] {
        QEvent event(QEvent::WindowActivate);
        QApplication::sendEvent(&application.window(), &event);
        tessaron::testing::runEvents(50);
    };
    auto appendOutside = [&](const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(bytes);
    };
    activate();
    EXPECT_TRUE(platform.dialogs.shown.empty()) << "nothing changed yet";

    edit.SetSelection(edit.LineStart(1), edit.LineStart(1));
    appendOutside("four\n");
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    activate();
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(file)) << platform.dialogs.shown[0].text.toStdString();
    EXPECT_EQ(platform.dialogs.shown[0].defaultAnswer, platform::MessageAnswer::Yes);
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("one\rtwo\rthree\rfour\r")) << "reloaded";
    EXPECT_EQ(edit.CurrentLine(), 1) << "the caret's line is kept";
    activate();
    EXPECT_EQ(platform.dialogs.shown.size(), 1u) << "told once";

    // Our own save is no change; after a refused reload the save asks, default No.
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("X"));
    ASSERT_TRUE(trigger(u"mnu_Save"));
    activate();
    EXPECT_EQ(platform.dialogs.shown.size(), 1u) << "our own save was taken for a change";
    appendOutside("five\n");
    platform.dialogs.answers.push_back(platform::MessageAnswer::No);
    activate();
    ASSERT_EQ(platform.dialogs.shown.size(), 2u);
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("Y"));
    platform.dialogs.answers.push_back(platform::MessageAnswer::No);
    trigger(u"mnu_Save");
    ASSERT_EQ(platform.dialogs.shown.size(), 3u);
    EXPECT_EQ(platform.dialogs.shown[2].defaultAnswer, platform::MessageAnswer::No);
    EXPECT_EQ(readFile(file), QByteArray("one\nXtwo\nthree\nfour\nfive\n")) << "No still wrote the file";
    EXPECT_TRUE(document.TextChange());
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    ASSERT_TRUE(trigger(u"mnu_Save"));
    EXPECT_EQ(readFile(file), QByteArray("one\nXYtwo\nthree\nfour\n"));

    // Removed: told once, the text stays and is modified.
    ASSERT_TRUE(QFile::remove(file));
    activate();
    ASSERT_EQ(platform.dialogs.shown.size(), 5u);
    EXPECT_EQ(platform.dialogs.shown[4].icon, platform::MessageIcon::Warning);
    EXPECT_TRUE(document.TextChange());
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("one\rXYtwo\rthree\rfour\r"));
    activate();
    EXPECT_EQ(platform.dialogs.shown.size(), 5u);
}
