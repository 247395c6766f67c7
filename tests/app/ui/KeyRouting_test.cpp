// The window's keys as the program composes them, sent as the X server delivers the physical
// keys with the "us" or the "ru" layout active: a bound menu key fires its item once from the
// editor and from the find panel, a disabled item does not run from its key, the find box keeps
// its own editing keys, F2 saves, F10 and Ctrl+F12 pop up their menus.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "app/ui/features/FindReplace.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"
#include "textops/ui/FindPanel.h"

#include "app/ui/PhysicalKeys.h"
#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::readFile;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;
namespace vk = platform::vk;

namespace {

constexpr int Shift = editor::ShiftKey, Ctrl = editor::CtrlKey;

class KeyRoutingTest : public tessaron::testing::PhysicalKeysWindowTest {
protected:
    void press(QWidget* target, int key, int shift, const char* layout) { keys.send(target, key, shift, layout); }
    void startWith(const QByteArray& text)
    {
        writeFile(path("a.txt"), text);
        ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));
        edit.SetFocus();
    }
    QLineEdit* findBox()
    {
        auto* find = application.application().feature<app::FindReplace>();
        auto* box = find ? find->panel().findChild<QComboBox*>(QStringLiteral("FindString0")) : nullptr;
        return box ? box->lineEdit() : nullptr;
    }
    QMenu* menu(const char16_t* name) { return application.window().menus()->menu(name); }
};

}  // namespace

// Ctrl+S is the S key whatever the active layout types on it; Ctrl+J (case inversion) runs once
// per press, which shows that no second matcher fires it again.
TEST_F(KeyRoutingTest, BoundKeysFireOnceByThePhysicalKeyFromTheEditorAndTheFindPanel)
{
    startWith("abc\n");
    for (const char* layout : {"us", "ru"}) {
        SCOPED_TRACE(layout);
        edit.SetFocus();
        press(&edit, 'A', Ctrl, layout);
        press(&edit, 'J', Ctrl, layout);
        EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("ABC\r")) << "Ctrl+J ran other than once";
        ASSERT_TRUE(document.TextChange());
        press(&edit, 'S', Ctrl, layout);
        EXPECT_FALSE(document.TextChange()) << "Ctrl+S did not save";
        EXPECT_EQ(readFile(path("a.txt")), QByteArray("ABC\n"));
        press(&edit, 'J', Ctrl, layout);
        ASSERT_EQ(edit.TextInRange(0, -1), QStringLiteral("abc\r"));

        // The same keys from the find panel's box.
        press(&edit, 'F', Ctrl, layout);
        QLineEdit* box = findBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible()) << "Ctrl+F did not open the find panel";
        press(box, 'S', Ctrl, layout);
        EXPECT_FALSE(document.TextChange()) << "Ctrl+S in the find box did not save";
        EXPECT_EQ(readFile(path("a.txt")), QByteArray("abc\n"));
        // F2 (a key of the editor's table) saves from the box as well.
        edit.SetSelection(0, 0);
        edit.SetSelText(editor::SF_TEXT, QStringLiteral("x"));
        press(box, vk::F2, 0, layout);
        EXPECT_FALSE(document.TextChange()) << "F2 in the find box did not save";
        EXPECT_EQ(readFile(path("a.txt")), QByteArray("xabc\n"));
        edit.SetSelection(0, 1);
        edit.SetSelText(editor::SF_TEXT, QString());
        press(&edit, vk::F2, 0, layout);
        EXPECT_EQ(readFile(path("a.txt")), QByteArray("abc\n")) << "F2 in the editor did not save";
    }
}

// Inside a line edit Ctrl+A/C/V/X/Z act on the line edit, also where the layout types Cyrillic
// letters on those keys.
TEST_F(KeyRoutingTest, TheFindBoxKeepsItsEditingKeysInBothLayouts)
{
    startWith("editor text\n");
    press(&edit, 'F', Ctrl, "us");
    QLineEdit* box = findBox();
    ASSERT_NE(box, nullptr);
    for (const char* layout : {"us", "ru"}) {
        SCOPED_TRACE(layout);
        box->setText(QStringLiteral("needle"));
        box->setFocus();
        edit.SetSelection(0, 0);
        press(box, 'A', Ctrl, layout);
        EXPECT_EQ(box->selectedText(), QStringLiteral("needle"));
        int64_t s = -1, e = -1;
        edit.GetSelection(s, e);
        EXPECT_EQ(e, 0) << "Ctrl+A selected the editor's text";
        press(box, 'C', Ctrl, layout);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("needle"));
        press(box, 'X', Ctrl, layout);
        EXPECT_EQ(box->text(), QString());
        press(box, 'V', Ctrl, layout);
        EXPECT_EQ(box->text(), QStringLiteral("needle"));
        EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("editor text\r")) << "a box key reached the text";
    }
}

TEST_F(KeyRoutingTest, ADisabledItemDoesNotRunFromItsKey)
{
    startWith("abc\n");
    press(&edit, 'A', Ctrl, "ru");
    commands.setEnabled(commands.find(u"mnu_OtherS", 3), false);
    press(&edit, 'J', Ctrl, "ru");
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("abc\r"));
    EXPECT_FALSE(document.TextChange());
    commands.setEnabled(commands.find(u"mnu_OtherS", 3), true);
    press(&edit, 'J', Ctrl, "ru");
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("ABC\r"));
}

TEST_F(KeyRoutingTest, F10PopsUpTheBookmarksMenu)
{
    startWith("abc\n");
    press(&edit, vk::F10, 0, "ru");
    EXPECT_EQ(QApplication::activePopupWidget(), menu(u"mnu_Bookmarks"));
}

// Ctrl+F12 shows the profile menu; its check mark follows a switch made by opening a file of
// another profile's type.
TEST_F(KeyRoutingTest, CtrlF12PopsUpTheProfileMenuWithTheProfileInForceChecked)
{
    writeFile(path("Tessaron.ini"), "[IniFiles]\nGroups=web;text\n"
                                    "web.Item=Web\nweb.File=web.ini\nweb.Mask=htm\n"
                                    "text.Item=Text\ntext.File=text.ini\ntext.Mask=txt\n");
    writeFile(path("a.log"), "log\n");
    writeFile(path("b.txt"), "text\n");
    ASSERT_TRUE(startApplication(application, {path("a.log")}));
    auto checkedCaption = [&]() {
        QMenu* profiles = menu(u"mnu_CurIni");
        QString checked;
        for (QAction* action : profiles->actions())
            if (action->isChecked())
                checked += action->text();
        return checked;
    };
    edit.SetFocus();
    press(&edit, vk::F12, Ctrl, "ru");
    ASSERT_EQ(QApplication::activePopupWidget(), menu(u"mnu_CurIni"));
    EXPECT_TRUE(checkedCaption().startsWith(QStringLiteral("По умолчанию"))) << checkedCaption().toStdString();
    QApplication::activePopupWidget()->close();

    ASSERT_TRUE(document.OpenDocument(path("b.txt"), -1));
    edit.SetFocus();
    press(&edit, vk::F12, Ctrl, "us");
    ASSERT_EQ(QApplication::activePopupWidget(), menu(u"mnu_CurIni"));
    EXPECT_EQ(checkedCaption(), QStringLiteral("Text"));
}
