/*
 * Drives the file-properties commands of the started application through its keys and menu items,
 * while the scripted platform answers and records every dialog, message and program launch. Each
 * test writes the settings file and a text file into the fixture's folder and starts the
 * application on that file. It then queues the dialog answers, or schedules a timer, before
 * sending the key or triggering the item. The checks then read what landed on disk, in the
 * settings and in the recorded prompts and messages.
 */
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "app/ui/features/Toolbars.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include "app/ui/PhysicalKeys.h"
#include "app/ui/StartedApplication.h"
#include "app/ui/XdgScope.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::readFile;
using tessaron::testing::runEvents;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;
namespace vk = platform::vk;

namespace {

// Modifier flags for press(); they combine with '|', as Ctrl | Alt for the properties dialog key.
constexpr int Ctrl = editor::CtrlKey, Alt = editor::AltKey;

// Builds on the physical-keys window fixture, whose keys, edit, platform, application, document,
// path(), trigger() and item() the tests use directly.
class FilePropertiesTest : public tessaron::testing::PhysicalKeysWindowTest {
protected:
    // Sends the key to the editor with the layout argument "ru", so the shortcuts are checked with
    // that layout rather than a Latin one.
    void press(int key, int shift) { keys.send(&edit, key, shift, "ru"); }
    // Writes the settings file before the text file and only then starts the application, with the
    // /edit switch and the file's path, so the settings are in place when it reads them; by
    // default they hold only ScanCode=-1.
    void startWith(const char* name, const QByteArray& text, const QByteArray& ini = "[Setup]\nScanCode=-1\n")
    {
        writeFile(path("Tessaron.ini"), ini);
        // Makes the file's folder first so that a name with a folder part, like the docs/ name of
        // the rename test, can be written.
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        writeFile(path(name), text);
        ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path(name)}));
    }
    // The messages the scripted platform recorded, in the order shown; a test clears it to count
    // only the later ones.
    std::vector<platform::ShownMessage>& shown() { return platform.dialogs.shown; }
    QString bookmarksLine(const QString& file)
    {
        const QString body = settings::Settings().ReadListSection(path("Tessaron.ini"), QStringLiteral("Bookmarks"));
        for (const QString& line : body.split(QLatin1Char('\n')))
            if (line.startsWith(file + QLatin1Char('|')))
                return line.mid(file.size() + 1);
        return QStringLiteral("<none>");
    }
};

}  // namespace

TEST_F(FilePropertiesTest, TheBuiltInBoxRenamesTheFileAndItsBookmarksGoAlong)
{
    const QString old = path("docs/старое имя.txt");
    // The settings hold a bookmark for the old path, so the test can see it move with the file.
    startWith("docs/старое имя.txt", "один\nдва\nтри\n",
              "[Setup]\nScanCode=-1\n\n[Bookmarks]\n" + old.toUtf8() + "|5|0\n");
    // The typed name is relative: taken from the docs/ folder it lands in the fixture's moved/
    // folder, as checked below.
    platform.dialogs.inputs.push_back(QStringLiteral("../moved/новое имя.txt"));
    // Yes answers the confirmation that follows the new name.
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    press(vk::F9, Ctrl);
    ASSERT_EQ(platform.dialogs.prompts.size(), 1u);
    const QString prompt = platform.dialogs.prompts[0];
    // For 'один\nдва\nтри\n': 10 letters and 3 breaks make 13 characters, 16 is 13 plus one more
    // per break, and 3 breaks give 4 lines, the last one empty; on disk each Cyrillic letter takes
    // 2 UTF-8 bytes, so 20 + 3 = 23 bytes.
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("Размер текста:    16\nКол-во символов: 13\nКол-во строк (абзацев):  4\n")))
        << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("Размер:    23 bytes"))) << prompt.toStdString();
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("Полное имя файла (доступно переименование):")));

    const QString moved = path("moved/новое имя.txt");
    ASSERT_FALSE(shown().empty());
    EXPECT_TRUE(shown()[0].text.contains(QStringLiteral("Новое значение:  ") + moved)) << shown()[0].text.toStdString();
    // The confirmation's default answer is No; only the queued Yes lets the rename go ahead.
    EXPECT_EQ(shown()[0].defaultAnswer, platform::MessageAnswer::No);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(readFile(moved), QByteArray("один\nдва\nтри\n"));
    EXPECT_EQ(document.state().FullPath, moved) << "the document is opened from its new place";
    EXPECT_TRUE(edit.Text().contains(QStringLiteral("два")));
    // The bookmark's fields '5|0' now sit under the new path, and none is left under the old one.
    EXPECT_EQ(bookmarksLine(moved), QStringLiteral("5|0"));
    EXPECT_EQ(bookmarksLine(old), QStringLiteral("<none>"));
}

TEST_F(FilePropertiesTest, TheSameFileThroughAnotherPathIsLeftAloneAndSaidSo)
{
    startWith("a.txt", "text\n");
    // A symbolic link gives a second path to the same file; if the link can't be made the test
    // ends here.
    ASSERT_TRUE(QFile::link(path("a.txt"), path("link.txt")));
    platform.dialogs.inputs.push_back(QStringLiteral("link.txt"));
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    ASSERT_TRUE(trigger(u"mnu_PropM", 0));
    // Two messages are recorded and the second says both paths name one file; the file, the link
    // and the document's path all stay as they were.
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_TRUE(shown()[1].text.contains(QStringLiteral("один и тот же файл"))) << shown()[1].text.toStdString();
    EXPECT_EQ(readFile(path("a.txt")), QByteArray("text\n"));
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
    EXPECT_EQ(document.state().FullPath, path("a.txt"));
}

TEST_F(FilePropertiesTest, OpenWithListsOurBoxFirstThenTheRegisteredPrograms)
{
    // Puts the fixture's folder ahead of /usr/share in the desktop-entry search, so the entries
    // written below are listed before the system's.
    tessaron::testing::XdgScope xdg(dir.path(), QStringLiteral("/usr/share"));
    writeFile(path("data/applications/viewer.desktop"),
              "[Desktop Entry]\nType=Application\nName=Viewer\nName[ru]=Просмотрщик\nExec=/bin/true --view %f\n"
              "MimeType=text/plain;\n");
    // This entry also handles text/plain but has Hidden=true, so it must not appear in the menu.
    writeFile(path("data/applications/hidden.desktop"),
              "[Desktop Entry]\nType=Application\nName=Hidden\nExec=/bin/true %f\nHidden=true\nMimeType=text/plain;\n");
    // The space in the name checks that %f becomes one argument holding the whole path.
    startWith("b c.txt", "text\n");
    ASSERT_EQ(item(u"mnu_PropM", 2).caption, QStringLiteral("Открыть с помощью\tAlt+F9"));
    ASSERT_EQ(item(u"mnu_PropM", 1).caption, QStringLiteral("Свойства файла\tCtrl+Alt+F9"));

    // Alt+F9 opens the menu, which is then found by its object name among the window's children.
    press(vk::F9, Alt);
    auto* menu = application.window().findChild<QMenu*>(QStringLiteral("OpenWithMenu"));
    ASSERT_TRUE(menu);
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    ASSERT_GE(captions.size(), 2);
    // The application's own properties box comes first; the viewer is listed by its Name[ru]
    // value, not Name.
    EXPECT_EQ(captions[0], QStringLiteral("Свойства (Tessaron)"));
    EXPECT_EQ(captions[1], QStringLiteral("Просмотрщик")) << "the programs of this test's folders come first";
    EXPECT_FALSE(captions.contains(QStringLiteral("Hidden")));
    menu->close();
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Просмотрщик"))
            a->trigger();
    ASSERT_EQ(platform.launcher.started.size(), 1u);
    EXPECT_EQ(platform.launcher.started[0].program, QStringLiteral("/bin/true"));
    // Exec's %f was replaced by the file's full path, and '--view' stays an argument of its own.
    EXPECT_EQ(platform.launcher.started[0].arguments, (QStringList{QStringLiteral("--view"), path("b c.txt")}));

    // The status line's field has the same menu on a right click.
    auto* toolbars = application.application().feature<app::Toolbars>();
    QStatusBar* status = toolbars->status();
    ASSERT_TRUE(status);
    // A context-menu event at (3,3) inside the status bar, with the matching global point, plays
    // the part of a right click.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3), status->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(status, &click);
    menu = application.window().findChild<QMenu*>(QStringLiteral("OpenWithMenu"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST_F(FilePropertiesTest, ThePropertiesDialogShowsTheFileAndAMissingFileIsSaid)
{
    // 2560 bytes, so the size field shows the thousands separator as '2,560'.
    startWith("props.txt", QByteArray(2560, 'x'));
    // Owner read/write plus group read is rw-r----- (640) as the dialog writes it.
    QFile::setPermissions(path("props.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    QMap<QString, QString> fields;
    // The zero timer is queued before the key opens the modal dialog, so it fires inside the
    // dialog's own event loop. It copies each line edit's text by object name and then rejects the
    // dialog; with no modal dialog it does nothing and the field checks fail.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (auto* field : dialog->findChildren<QLineEdit*>())
            fields[field->objectName()] = field->text();
        dialog->reject();
    });
    press(vk::F9, Ctrl | Alt);
    EXPECT_EQ(fields.value(QStringLiteral("name")), QStringLiteral("props.txt"));
    EXPECT_EQ(fields.value(QStringLiteral("folder")), dir.path());
    EXPECT_TRUE(fields.value(QStringLiteral("size")).contains(QStringLiteral("2,560 bytes")))
        << fields.value(QStringLiteral("size")).toStdString();
    EXPECT_EQ(fields.value(QStringLiteral("permissions")), QStringLiteral("rw-r----- (640)"));
    EXPECT_TRUE(fields.value(QStringLiteral("mimeType")).startsWith(QStringLiteral("text/plain")));
    EXPECT_FALSE(fields.value(QStringLiteral("owner")).isEmpty());

    // With the file gone, the same command only reports it: exactly one message, with the full
    // path and the command's title and key.
    QFile::remove(path("props.txt"));
    shown().clear();
    // Index 1 of the mnu_PropM items is the 'Свойства файла' item, as the open-with test checks by
    // its caption.
    ASSERT_TRUE(trigger(u"mnu_PropM", 1));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Файл '") + path("props.txt") + QStringLiteral("' не найден!"));
    EXPECT_EQ(shown()[0].title, QStringLiteral("Свойства файла    Ctrl+Alt+F9"));
}
