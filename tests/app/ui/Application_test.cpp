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

class ApplicationTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    app::DesktopApplication application;
    app::CommandRegistry& commands = application.application().commands();
    documents::Document& document = application.application().document();
    editor::HSRichEdit& edit = *application.window().textView();

    void SetUp() override { settings::unloadLanguage(); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    const app::MenuItem& item(const char16_t* name, int index = -1) { return *commands.item(commands.find(name, index)); }
    bool trigger(const char16_t* name, int index = -1) { return commands.trigger(commands.find(name, index)); }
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
    settings::WriteIniValue(QStringLiteral("Setup"), QStringLiteral("WrapMode"), QStringLiteral("txt"));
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
