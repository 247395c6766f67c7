// Commands and keys that come while long work runs on the document (a load, a save, a sort, a
// replace through the whole text pumps the window's events): the composed application refuses
// every one of them, so nothing changes the document or its names half-way. A probe on the
// editor's events stands for the user: at each progress report and each change it chooses
// "Новый" and types a letter.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "app/ui/features/FindReplace.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/ScriptedServices.h"
#include "settings/LanguageFile.h"
#include "textops/ui/FindPanel.h"

#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::readFile;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

// What a user does while the work runs.
class UserMeanwhile final : public editor::EditorEvents {
public:
    // The probe keeps references to the registry and the editor, so both must outlive it; the
    // fixture builds it from its own members.
    UserMeanwhile(app::CommandRegistry& commands, editor::HSRichEdit& edit) : commands_(commands), edit_(edit) {}
    // Progress reports and text changes both lead to the same act(), so any step of the work that
    // reports either one gives the user a turn.
    void ProgressStatus(int64_t, int64_t) override { act(); }
    void Change() override { act(); }

    // tries counts the turns taken; ran counts the turns in which trigger reported that mnu_New
    // ran, which every test expects to stay 0.
    int tries = 0;
    int ran = 0;

private:
    void act()
    {
        // Typing a letter or running a command can itself raise Change; without this guard act()
        // would call itself again from inside a turn.
        if (acting_)
            return;
        acting_ = true;
        ++tries;
        if (commands_.trigger(commands_.find(u"mnu_New")))
            ++ran;
        // The press and release go straight to the editor through sendEvent, so the key is handled
        // before act() returns, while the work is still running.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::sendEvent(&edit_, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::sendEvent(&edit_, &release);
        acting_ = false;
    }

    app::CommandRegistry& commands_;
    editor::HSRichEdit& edit_;
    bool acting_ = false;
};

class LongWorkTest : public tessaron::testing::ComposedWindowTest {
protected:
    // Built from the registry and editor that the base fixture holds; the base part is constructed
    // before this member, so both exist here.
    UserMeanwhile user{commands, edit};

    // Undoes watch(); AReplaceThroughTheWholeText unsubscribes the probe itself, so there it is
    // unsubscribed a second time.
    void TearDown() override { application.application().editorEvents().unsubscribe(&user); }
    // Each test calls this only after startApplication, so loading the file named on the command
    // line is not probed.
    void watch() { application.application().editorEvents().subscribe(&user); }
    QString text() { return edit.TextInRange(0, -1); }

    static QByteArray lines(int count)
    {
        QByteArray out;
        for (int i = count; i > 0; --i)
            out += "line " + QByteArray::number(i) + "\n";
        return out;
    }
};

}  // namespace

TEST_F(LongWorkTest, ALoad)
{
    const QByteArray bytes = lines(3000);
    writeFile(path("a.txt"), bytes);
    // b.txt is the file the application starts with, so a.txt is loaded into a window that already
    // holds a document.
    writeFile(path("b.txt"), "short\n");
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("b.txt")}));
    // The load's block size; the 3000 lines come to about 29 KB, and the test expects more than
    // three turns of the probe during the load.
    document.setLoadBlockSize(1024);
    watch();
    ASSERT_TRUE(document.OpenDocument(path("a.txt"), -1));
    EXPECT_GT(user.tries, 3);
    EXPECT_EQ(user.ran, 0) << "a command ran during the load";
    EXPECT_EQ(document.state().FullPath, path("a.txt")) << "the loaded text keeps its own name";
    EXPECT_EQ(document.state().ChangeState, documents::Saved);
    EXPECT_FALSE(text().contains(QLatin1Char('z')));
    EXPECT_TRUE(document.state().Ready);
}

TEST_F(LongWorkTest, ASave)
{
    writeFile(path("a.txt"), lines(20000));
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));
    edit.SetSelection(0, 0);
    // Inserting "x" marks the text changed, so mnu_Save has something to write; the file must then
    // be "x" followed by the original lines.
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("x"));
    watch();
    ASSERT_TRUE(trigger(u"mnu_Save"));
    EXPECT_GT(user.tries, 0);
    EXPECT_EQ(user.ran, 0) << "a command ran during the save";
    EXPECT_EQ(readFile(path("a.txt")), "x" + lines(20000));
    EXPECT_EQ(document.state().FullPath, path("a.txt"));
    EXPECT_EQ(document.state().ChangeState, documents::Saved);
    EXPECT_TRUE(document.state().Ready);
}

TEST_F(LongWorkTest, ASort)
{
    writeFile(path("a.txt"), lines(5000));
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));
    edit.SelectAll();
    watch();
    ASSERT_TRUE(trigger(u"mnu_StrEdit", 20));
    EXPECT_GT(user.tries, 0);
    EXPECT_EQ(user.ran, 0) << "a command ran during the sort";
    EXPECT_TRUE(text().startsWith(QStringLiteral("line 1\rline 10\r"))) << text().left(40).toStdString();
    EXPECT_FALSE(text().contains(QLatin1Char('z')));
    EXPECT_EQ(document.state().FullPath, path("a.txt"));
    EXPECT_TRUE(document.state().Ready);
}

TEST_F(LongWorkTest, AReplaceThroughTheWholeText)
{
    writeFile(path("a.txt"), lines(5000));
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));
    auto* find = application.application().feature<app::FindReplace>();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(trigger(u"mnu_ReplFind"));
    // OptAll with "line" in box 0 and "row" in box 1 replaces through the whole text; Ok is queued
    // for any message box the run shows.
    find->panel().setOption(textops::OptAll, true);
    find->panel().setBoxText(0, QStringLiteral("line"));
    find->panel().setBoxText(1, QStringLiteral("row"));
    platform.dialogs.answers = {platform::MessageAnswer::Ok};
    watch();
    find->runFromPanel(true, false, true);
    EXPECT_GT(user.tries, 0);
    EXPECT_EQ(user.ran, 0) << "a command ran during the replace";
    EXPECT_TRUE(text().startsWith(QStringLiteral("row 5000\r"))) << text().left(40).toStdString();
    EXPECT_FALSE(text().contains(QLatin1Char('z')));
    EXPECT_TRUE(document.state().Ready);
    // Once the work is over, the same command runs.
    application.application().editorEvents().unsubscribe(&user);
    // With No queued as the dialog answer, mnu_New must run now that the probe is gone and leave a
    // new text.
    platform.dialogs.answers = {platform::MessageAnswer::No};
    EXPECT_TRUE(trigger(u"mnu_New"));
    EXPECT_EQ(document.state().ChangeState, documents::NewText);
}
