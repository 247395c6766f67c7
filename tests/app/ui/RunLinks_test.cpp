// Running the document and the selected line, links followed in the text and dropped files, in
// the composed window: each command reached from its menu item and its key with the Russian
// layout active, the "~tmp~" copy of a changed text, failures told, nothing started on bad input.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/ScriptedServices.h"

#include "app/ui/PhysicalKeys.h"
#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::readFile;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;
namespace vk = platform::vk;

namespace {

// The modifier bits as PhysicalKeys::press reads them.
constexpr int Shift = editor::ShiftKey, Ctrl = editor::CtrlKey, Alt = editor::AltKey;

class RunLinksTest : public tessaron::testing::PhysicalKeysWindowTest {
protected:
    void SetUp() override
    {
        PhysicalKeysWindowTest::SetUp();
        // New instances and @dirapp commands resolve under /opt/t, as the launched program paths
        // below show.
        platform.folders.executable = QStringLiteral("/opt/t/tessaron");
    }
    // Every key is sent with the Russian layout active, so commands must be matched by physical
    // key rather than by the letter typed.
    void press(QWidget* target, int key, int shift) { keys.send(target, key, shift, "ru"); }
    // The ini given here becomes the whole settings file; by default it holds only ScanCode=-1.
    void startWith(const char* name, const QByteArray& text, const QByteArray& ini = "[Setup]\nScanCode=-1\n")
    {
        writeFile(path("Tessaron.ini"), ini);
        writeFile(path(name), text);
        ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path(name)}));
    }
    std::vector<platform::ShownMessage>& shown() { return platform.dialogs.shown; }
};

TEST_F(RunLinksTest, DefaultProgramFromItsKeyAndMenuWithTheCopyOfAChangedText)
{
    startWith("отчёт 1.txt", "первая строка\n");
    // The menu caption carries its key after a tab.
    ASSERT_EQ(item(u"mnu_RunFile", 0).caption, QStringLiteral("По умолчанию\tAlt+F8"));
    press(&edit, vk::F8, Alt);
    ASSERT_EQ(platform.launcher.opened, std::vector<QString>{path("отчёт 1.txt")});
    press(&edit, vk::F8, 0);
    EXPECT_EQ(platform.launcher.opened.size(), 2u) << "F8 without configured commands runs the default";
    EXPECT_TRUE(shown().empty());

    platform.launcher.opened.clear();
    edit.SetSelection(0, 0);
    // The edit marks the text changed, so the run goes through a "~tmp~" copy beside the file.
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("новая "));
    ASSERT_TRUE(trigger(u"mnu_RunFile", 0));
    ASSERT_EQ(platform.launcher.opened.size(), 1u);
    const QString copy = platform.launcher.opened[0];
    // The copy's name is "~tmp~" followed by the file's name, and it holds the edited text.
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("~tmp~отчёт 1.txt"));
    EXPECT_EQ(readFile(copy), QByteArray("новая первая строка\n"));
    EXPECT_EQ(readFile(path("отчёт 1.txt")), QByteArray("первая строка\n")) << "the file itself is untouched";

    // A scripted launch failure must give one warning that names the copy and the launcher's
    // message.
    platform.launcher.fail = true;
    ASSERT_TRUE(trigger(u"mnu_RunFile", 0));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Ошибка при запуске '%1'!\n\nscripted failure").arg(copy));
}

// The "~tmp~" copy of a changed text cannot be written (the file's folder has gone since it was
// opened; this fails for root too): the run that needed the copy stops with the error and starts
// nothing, and view mode keeps the text in the editor instead of showing a page without it.
TEST_F(RunLinksTest, AFailedCopyOfTheChangedTextStopsWhatNeededIt)
{
    // The file sits in its own folder, so removing that folder after the edit makes the copy
    // impossible to write.
    const QString folder = path("папка");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\n");
    writeFile(folder + QStringLiteral("/стр.html"), "<html><body>a</body></html>\n");
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), folder + QStringLiteral("/стр.html")}));
    edit.SetSelection(0, 0);
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("<!-- правка -->"));
    ASSERT_TRUE(QDir(folder).removeRecursively());

    struct Case {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"run with the default program (Alt+F8)", [&] { press(&edit, vk::F8, Alt); }},
        {"run from the menu", [&] { ASSERT_TRUE(trigger(u"mnu_RunFile", 0)); }},
        {"view mode of the changed page (Ctrl+E)", [&] { ASSERT_TRUE(trigger(u"mnu_Edit")); }},
    };
    // Every case starts from the same changed text in the removed folder, so each one also checks
    // that the cases before it wrote nothing, showed no browser and kept the edit.
    for (const auto& c : cases) {
        shown().clear();
        c.act();
        // One error about the copy (the notice that the file has gone from the disk may come too).
        QStringList all;
        std::vector<platform::ShownMessage> aboutCopy;
        for (const platform::ShownMessage& m : shown()) {
            all << m.text;
            // Only messages naming the copy count; the rest are gathered for the failure text.
            if (m.text.contains(QStringLiteral("~tmp~стр.html")))
                aboutCopy.push_back(m);
        }
        ASSERT_EQ(aboutCopy.size(), 1u) << c.name << ": " << all.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(aboutCopy[0].icon, platform::MessageIcon::Error) << c.name;
        EXPECT_TRUE(platform.launcher.opened.empty()) << c.name;
        EXPECT_FALSE(document.state().BrowserShown) << c.name;
        EXPECT_TRUE(edit.Text().startsWith(QStringLiteral("<!-- правка -->"))) << c.name;
        // The text is still marked changed.
        EXPECT_TRUE(document.TextChange()) << c.name;
    }
}

TEST_F(RunLinksTest, ConfiguredCommandsOfTheTypeWithTheirMacros)
{
    // The Texts group's mask matches the .txt file and brings the conv command; the Web group's
    // htm mask does not, so browser gets no menu item.
    startWith("a b.txt", "text\n",
              "[Setup]\nScanCode=-1\n[Execute]\nGroups=Web;Texts\nWeb.Mask=htm\nWeb.Menu=browser\n"
              "Texts.Mask=txt;md\nTexts.Menu=conv\nconv.Item=Преобразовать\n"
              "conv.Cmd=\"@dirapp/conv tool\" \"$HOME\" --in=@file @name.pdf\nconv.Dir=/tmp\n"
              "browser.Item=Browser\nbrowser.Cmd=firefox @file\n");
    ASSERT_GE(commands.find(u"mnu_RunFile", 1), 0) << "the command of the type is in the menu";
    EXPECT_EQ(item(u"mnu_RunFile", 1).caption, QStringLiteral("Преобразовать"));
    // There is no element 2: exactly one configured command applies to this file.
    EXPECT_LT(commands.find(u"mnu_RunFile", 2), 0);
    ASSERT_TRUE(trigger(u"mnu_RunFile", 1));
    ASSERT_EQ(platform.launcher.started.size(), 1u);
    // @dirapp became the executable's folder /opt/t, and the quotes keep "conv tool" as one
    // program name.
    EXPECT_EQ(platform.launcher.started[0].program, QStringLiteral("/opt/t/conv tool"));
    // "$HOME" stays literal, @file becomes the full path, and @name the name without its
    // extension, "a b", before ".pdf".
    EXPECT_EQ(platform.launcher.started[0].arguments,
              (QStringList{QStringLiteral("$HOME"), QStringLiteral("--in=") + path("a b.txt"), QStringLiteral("a b.pdf")}));
    EXPECT_EQ(platform.launcher.started[0].workingFolder, QStringLiteral("/tmp"));

    press(&edit, vk::F8, 0);
    EXPECT_TRUE(platform.launcher.opened.empty()) << "with configured commands F8 pops the menu up";
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // Closed here so no pop-up stays open for the rest of the test.
    popup->close();

    platform.launcher.fail = true;
    ASSERT_TRUE(trigger(u"mnu_RunFile", 1));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("Ошибка при запуске '/opt/t/conv tool'!"))) << shown()[0].text.toStdString();
}

TEST_F(RunLinksTest, SelectedLineRunAsCommandOrOpenedInANewWindow)
{
    startWith("a.txt", "gedit \"b c.txt\" $USER ; /srv\r\nсписок.txt;" + QFile::encodeName(dir.path()) + "\r\n\r\nx\r\n");
    edit.SetSelection(3, 3);  // no selection: the caret's line
    // Alt+Shift+Return runs the caret's line as a command: the quoted argument stays whole and
    // $USER is not expanded.
    press(&edit, vk::Return, Alt | Shift);
    ASSERT_EQ(platform.launcher.started.size(), 1u);
    EXPECT_EQ(platform.launcher.started[0].program, QStringLiteral("gedit"));
    EXPECT_EQ(platform.launcher.started[0].arguments, (QStringList{QStringLiteral("b c.txt"), QStringLiteral("$USER")}));
    EXPECT_EQ(platform.launcher.started[0].workingFolder, QStringLiteral("/srv"));

    writeFile(path("список.txt"), "x\n");
    const int64_t second = edit.LineStart(1);
    edit.SetSelection(second + 2, second + 2);
    // Alt+Return opens the named file, taken in the folder after ";", in a new instance started as
    // /opt/t/tessaron with /edit.
    press(&edit, vk::Return, Alt);
    ASSERT_EQ(platform.launcher.started.size(), 2u);
    EXPECT_EQ(platform.launcher.started[1].program, QStringLiteral("/opt/t/tessaron"));
    EXPECT_EQ(platform.launcher.started[1].arguments, (QStringList{QStringLiteral("/edit"), path("список.txt")}));

    // Each refusal goes through its own element of mnu_ExecSel; the message box is titled with
    // that element's caption without the key text.
    struct Case {
        const char* name;
        int64_t from, to;
        int index;
        const char* message;
    } refusals[] = {
        {"two lines", 0, edit.LineStart(2), 0, "Указано более одной строки для выполнения операции!"},
        {"empty line", edit.LineStart(2), edit.LineStart(2), 1, "Указана пустая строка для выполнения операции!"},
    };
    for (const Case& c : refusals) {
        shown().clear();
        edit.SetSelection(c.from, c.to);
        ASSERT_TRUE(trigger(u"mnu_ExecSel", c.index)) << c.name;
        ASSERT_EQ(shown().size(), 1u) << c.name;
        EXPECT_EQ(shown()[0].text, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(shown()[0].title, item(u"mnu_ExecSel", c.index).caption.section(u'\t', 0, 0)) << c.name;
    }
    // Both refusals leave the count at the two starts made above.
    EXPECT_EQ(platform.launcher.started.size(), 2u) << "nothing started for a refused line";
}

TEST_F(RunLinksTest, DroppedFilesOpenHereAndInNewWindows)
{
    startWith("a.txt", "a\n");
    writeFile(path("b.txt"), "b\n");
    writeFile(path("c.txt"), "c\n");
    QMimeData data;
    // A folder and two files dropped together.
    data.setUrls({QUrl::fromLocalFile(dir.path()), QUrl::fromLocalFile(path("b.txt")), QUrl::fromLocalFile(path("c.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &drop);
    // The first file opens in this window, the second in a new instance, and the folder gives one
    // information notice.
    EXPECT_EQ(document.state().FullPath, path("b.txt"));
    ASSERT_EQ(platform.launcher.started.size(), 1u);
    EXPECT_EQ(platform.launcher.started[0].arguments, (QStringList{QStringLiteral("/edit"), path("c.txt")}));
    ASSERT_EQ(shown().size(), 1u) << "one notice for the folder";
    EXPECT_EQ(shown()[0].icon, platform::MessageIcon::Information);

    // A toolbar takes files as the text does.
    QToolBar* bar = application.window().findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    QMimeData one;
    one.setUrls({QUrl::fromLocalFile(path("a.txt"))});
    QDragEnterEvent enterBar(QPoint(5, 5), Qt::CopyAction, &one, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &enterBar);
    // The toolbar must accept the drag entering it; the drop then opens a.txt in this window.
    EXPECT_TRUE(enterBar.isAccepted());
    QDropEvent dropOnBar(QPointF(5, 5), Qt::CopyAction, &one, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &dropOnBar);
    EXPECT_EQ(document.state().FullPath, path("a.txt"));
}

class LinkFollowTest : public RunLinksTest {
protected:
    // A double-click on the character `at` as the mouse gives it: move, press, release,
    // double-click, release.
    void doubleClick(int64_t at, Qt::KeyboardModifiers modifiers)
    {
        int x = 0, y = 0;
        edit.GetPosFromChar(at, x, y);
        // A point a few pixels inside the character's cell rather than exactly at its top-left
        // position.
        const QPoint p(x + 2, y + 4);
        QWidget* v = edit.viewport();
        const QPoint g = v->mapToGlobal(p);
        // The move comes first, with the same modifiers held, as a real mouse reaches the spot
        // before clicking.
        QMouseEvent move(QEvent::MouseMove, p, g, Qt::NoButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(v, &move);
        // Qt's order for a double-click: the second press arrives as MouseButtonDblClick.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // Only the release events carry no held button.
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent e(type, p, g, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, modifiers);
            QApplication::sendEvent(v, &e);
        }
        QApplication::processEvents();
    }
};

TEST_F(LinkFollowTest, FileLinksOpenHereWebAddressesGoToTheDesktop)
{
    writeFile(path("b.txt"), "b\n");
    const QByteArray fileLink = "file://" + QFile::encodeName(path("b.txt"));
    startWith("a.txt", "see " + fileLink + " and www.example.org now\n");
    const int64_t onFile = 8, onWeb = 4 + fileLink.size() + 7;

    doubleClick(onWeb, Qt::NoModifier);
    EXPECT_EQ(platform.launcher.opened, std::vector<QString>{QStringLiteral("http://www.example.org")});
    EXPECT_EQ(document.state().FullPath, path("a.txt"));

    doubleClick(onFile, Qt::ControlModifier);
    ASSERT_EQ(platform.launcher.opened.size(), 2u);
    EXPECT_EQ(platform.launcher.opened[1], path("b.txt")) << "Ctrl hands a file to the desktop";

    doubleClick(onFile, Qt::ShiftModifier);
    // With Shift, the new instance starts only when Shift is released.
    EXPECT_TRUE(platform.launcher.started.empty()) << "nothing until Shift is let go";
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(&edit, &shiftUp);
    ASSERT_EQ(platform.launcher.started.size(), 1u);
    EXPECT_EQ(platform.launcher.started[0].arguments, (QStringList{QStringLiteral("/edit"), path("b.txt")}));

    // A plain double-click on a file link opens the file in this window, with no message.
    doubleClick(onFile, Qt::NoModifier);
    EXPECT_EQ(document.state().FullPath, path("b.txt"));
    EXPECT_TRUE(shown().empty());
}

}  // namespace
