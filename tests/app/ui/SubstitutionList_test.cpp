// The substitution list in the composed window: opened from its key with the Russian layout
// active and from its menu item, entries put into the text (at once, with Enter or Space, with
// the caret marker, the indentation and the macros), its own keys taking Ctrl+S, Delete and
// Escape only while the box has the focus, and the list saved and edited.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/ScriptedServices.h"
#include "textops/SubstitutionList.h"
#include "textops/ui/FindPanel.h"
#include "textops/ui/SubstitutionListBox.h"

#include "app/ui/PhysicalKeys.h"
#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::readFile;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;
namespace vk = platform::vk;

namespace {

constexpr int Shift = editor::ShiftKey, Ctrl = editor::CtrlKey, Alt = editor::AltKey;

class SubstitutionListTest : public tessaron::testing::PhysicalKeysWindowTest {
protected:
    void SetUp() override
    {
        PhysicalKeysWindowTest::SetUp();
        textops::Substitutions().reset();
    }
    void TearDown() override
    {
        textops::Substitutions().reset();
        PhysicalKeysWindowTest::TearDown();
    }
    void startWith(const QByteArray& entries, const QByteArray& text = "")
    {
        writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\n[SubStr]\n" + entries + "[Next]\nKey=1\n");
        writeFile(path("doc.txt"), text);
        ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("doc.txt")}));
        application.window().show();
        list = application.window().findChild<textops::SubstitutionListBox*>();
        ASSERT_NE(list, nullptr);
    }
    void press(QWidget* target, int key, int shift) { keys.send(target, key, shift, "ru"); }
    QString text() { return edit.Text().replace(QStringLiteral("\r\n"), QStringLiteral("\r")); }
    QString current() { return list->currentItem() ? list->currentItem()->text() : QString(); }
    // Types `typed` at the end of the text, as the user would, and presses Ctrl+Space.
    void typeAndOpen(const QString& typed)
    {
        edit.SetSelection(-1, -1);
        edit.SetSelText(editor::SF_TEXT, typed);
        press(&edit, vk::Space, Ctrl);
    }

    textops::SubstitutionListBox* list = nullptr;
};

TEST_F(SubstitutionListTest, OpensFromItsKeyAndMenuAndEscapeClosesOnlyTheList)
{
    startWith("hello\nhelp\n");
    ASSERT_EQ(item(u"mnu_ListSubStringM", 0).caption, QStringLiteral("Открыть\tCtrl+Пробел"));
    EXPECT_FALSE(item(u"mnu_ListSubStringM", 6).enabled);

    typeAndOpen(QStringLiteral("he"));
    ASSERT_TRUE(list->isVisible()) << "two entries begin with he: the list opens";
    EXPECT_EQ(application.window().focusWidget(), list);
    EXPECT_EQ(current(), QStringLiteral("hello"));
    EXPECT_EQ(item(u"mnu_ListSubStringM", 0).caption, QStringLiteral("Закрыть\tEsc"));
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(item(u"mnu_ListSubStringM", i).enabled) << i;
    EXPECT_FALSE(trigger(u"mnu_ReLoadIni")) << "the file is not reopened under the list";

    // Escape in the box closes the list, never the window.
    press(list, vk::Escape, 0);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(application.window().focusWidget(), &edit);
    tessaron::testing::runEvents(250);
    EXPECT_TRUE(application.window().isVisible());
    EXPECT_EQ(item(u"mnu_ListSubStringM", 0).caption, QStringLiteral("Открыть\tCtrl+Пробел"));
    EXPECT_TRUE(item(u"mnu_ReLoadIni").enabled);

    // Opened from the menu; Escape pressed in the text while the list is shown closes the list.
    ASSERT_TRUE(trigger(u"mnu_ListSubStringM", 0));
    ASSERT_TRUE(list->isVisible());
    edit.setFocus();
    press(&edit, vk::Escape, 0);
    EXPECT_FALSE(list->isVisible());
    tessaron::testing::runEvents(250);
    EXPECT_TRUE(application.window().isVisible()) << "the Escape that closed the list closes nothing else";
}

TEST_F(SubstitutionListTest, EntriesGoIntoTheText)
{
    struct Case {
        const char* name;
        QByteArray entries;
        const char* before;  // the text, the caret at its end
        int selectFrom;      // -1: no selection
        std::vector<std::pair<int, int>> keys;  // pressed in the list after it opened
        const char* after;
        int selStart, selEnd;  // the selection afterwards
    } cases[] = {
        {"a single match goes in at once", "hello\n", "say he", -1, {}, "say hello", 9, 9},
        {"Enter puts in the selected entry", "hello\nhelp\n", "he", -1, {{vk::Return, 0}}, "hello", 5, 5},
        {"Down then Space adds a blank", "hello\nhelp\n", "he", -1, {{vk::Down, 0}, {vk::Space, 0}}, "help ", 5, 5},
        {"a doubled = is one =", "x==y\n", "", -1, {}, "x=y", 3, 3},
        {"an alias with the caret marker at the end", "sig=Best regards|\nzebra\n", "sig", -1, {},
         "Best regards", 12, 12},
        {"the marker places the caret", "tag=<b>|</b>\n", "tag", -1, {}, "<b></b>", 3, 3},
        {"a selection is wrapped and stays selected", "<b>|</b>\nzz\n", "foo", 0, {{vk::Return, 0}},
         "<b>foo</b>", 3, 6},
        {"macros are expanded and breaks keep the indent", "two=one#cr#two#tab#!\n", "  x two", -1, {},
         "  x one\r  two\t!", 15, 15},
        {"a leading [ stored as a code comes back", "#91#Setup]\n", "#9", -1, {}, "[Setup]", 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        textops::Substitutions().reset();
        writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\n[SubStr]\n" + c.entries);
        if (!list) {
            startWith(c.entries);
        }
        edit.SetText(editor::SF_TEXT, QString::fromUtf8(c.before));
        const qint64 end = edit.TextLength(true);
        edit.SetSelection(c.selectFrom >= 0 ? c.selectFrom : end, end);
        press(&edit, vk::Space, Ctrl);
        for (const auto& [key, shift] : c.keys)
            press(list, key, shift);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(text(), QString::fromUtf8(c.after));
        int64_t s = 0, e = 0;
        edit.GetSelection(s, e);
        EXPECT_EQ(s, c.selStart);
        EXPECT_EQ(e, c.selEnd);
    }
}

TEST_F(SubstitutionListTest, TheListFollowsTypingAndClosesWhenTheCaretLeavesTheWord)
{
    startWith("hello\nhelp\nworld\n", "");
    typeAndOpen(QStringLiteral("w"));
    // "w" matches "world" alone: it goes in at once.
    EXPECT_EQ(text(), QStringLiteral("world"));
    edit.SetText(editor::SF_TEXT, QStringLiteral("ab "));
    typeAndOpen(QStringLiteral("x"));
    ASSERT_TRUE(list->isVisible());
    // A character the current entry has no caret marker for goes to the text, in place of the
    // word the list selected.
    press(list, 'H', 0);  // types "р" in the Russian layout
    EXPECT_EQ(application.window().focusWidget(), &edit);
    EXPECT_EQ(text(), QStringLiteral("ab р"));
    EXPECT_TRUE(list->isVisible());
    // Typing "he" in place of the word follows: two entries, the first selected.
    edit.SetSelection(3, -1);
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("he"));  // the word is "he" now
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(current(), QStringLiteral("hello"));
    edit.SetSelection(0, 0);
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("z"));
    EXPECT_FALSE(list->isVisible()) << "the caret went before the word's start";
}

TEST_F(SubstitutionListTest, ListKeysActOnlyWhileTheBoxHasTheFocus)
{
    startWith("beta\nalpha\n", "text");
    edit.SetSelection(0, 4);
    press(&edit, vk::Space, Ctrl);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(current(), QStringLiteral("alpha"));

    // Insert adds the selection; Delete removes the current entry after the question.
    press(list, vk::Insert, 0);
    EXPECT_EQ(textops::Substitutions().entries().entries(), (QStringList{"alpha", "beta", "text"}));
    EXPECT_EQ(current(), QStringLiteral("text"));
    platform.dialogs.answers = {platform::MessageAnswer::Yes};
    press(list, vk::Delete, 0);
    EXPECT_EQ(platform.dialogs.shown.back().text, QStringLiteral("Удалить текущую строку списка?"));
    EXPECT_EQ(textops::Substitutions().entries().entries(), (QStringList{"alpha", "beta"}));
    EXPECT_EQ(text(), QStringLiteral("text")) << "Delete in the list leaves the text alone";

    // Ctrl+S (Russian layout: the key of "ы") saves the list, not the document.
    platform.dialogs.answers = {platform::MessageAnswer::Yes};
    press(list, 'S', Ctrl);
    EXPECT_EQ(platform.dialogs.shown.back().text, QStringLiteral("Сохранить список подстановок?"));
    const QByteArray ini = readFile(path("Tessaron.ini"));
    EXPECT_TRUE(ini.contains("[SubStr]\nalpha\nbeta\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("Key=1")) << "the next section stays";

    // Ctrl+Insert edits the current entry; blanks at the ends are stored as codes.
    platform.dialogs.inputs = {QStringLiteral("gamma ")};
    press(list, vk::Insert, Ctrl);
    EXPECT_EQ(platform.dialogs.prompts.back(), QStringLiteral("Содержимое текущей строки списка"));
    EXPECT_EQ(textops::Substitutions().entries().entries(), (QStringList{"alpha", "gamma#32#"}));

    // Ctrl+R reloads what was saved.
    press(list, 'R', Ctrl);
    EXPECT_EQ(textops::Substitutions().entries().entries(), (QStringList{"alpha", "beta"}));
    press(list, vk::Escape, 0);
    ASSERT_FALSE(list->isVisible());

    // With the list closed the same keys are the window's and the editor's again.
    edit.SetSelection(0, 1);
    press(&edit, vk::Delete, 0);
    EXPECT_EQ(text(), QStringLiteral("ext"));
    const size_t asked = platform.dialogs.shown.size();
    press(&edit, 'S', Ctrl);
    EXPECT_EQ(readFile(path("doc.txt")), QByteArray("ext"));
    EXPECT_EQ(platform.dialogs.shown.size(), asked);
}

TEST_F(SubstitutionListTest, SearchBoxesTakeAliasesAsMacros)
{
    startWith("sig=Best regards\nplain text\n", "Best regards");
    press(&edit, 'F', Ctrl);
    auto* panel = application.window().findChild<textops::FindPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    panel->setBoxText(0, QStringLiteral("si"));
    panel->focusBox(0);
    press(application.window().focusWidget(), vk::Space, Ctrl);
    ASSERT_TRUE(list->isVisible()) << "Ctrl+Space in the search box opens the list";
    EXPECT_EQ(current(), QStringLiteral("sig=Best regards"));
    press(list, vk::Return, 0);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(panel->boxText(0), QStringLiteral("#sig#"));
    EXPECT_EQ(text(), QStringLiteral("Best regards")) << "the text is left alone";
}

TEST_F(SubstitutionListTest, TooLongSelectionsAreRefusedWithBothLengths)
{
    startWith("alpha\n", "");
    edit.SetText(editor::SF_TEXT, QString(1024, QLatin1Char('a')));
    edit.SetSelection(0, -1);
    press(&edit, vk::Space, Ctrl);
    ASSERT_TRUE(list->isVisible());
    press(list, vk::Insert, 0);
    ASSERT_FALSE(platform.dialogs.shown.empty());
    EXPECT_EQ(platform.dialogs.shown.back().icon, platform::MessageIcon::Warning);
    EXPECT_TRUE(platform.dialogs.shown.back().text.startsWith(QStringLiteral("Длина вставляемого текста (1024)")));
    EXPECT_TRUE(platform.dialogs.shown.back().text.contains(QStringLiteral("(1023)")));
    EXPECT_EQ(textops::Substitutions().entries().count(), 1);
}

TEST_F(SubstitutionListTest, StoredSizeIsTheBoxSize)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\nSubStrSize=3000;2000\n[SubStr]\nalpha\nbeta\n");
    writeFile(path("doc.txt"), "");
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("doc.txt")}));
    application.window().resize(900, 700);
    application.window().show();
    list = application.window().findChild<textops::SubstitutionListBox*>();
    press(&edit, vk::Space, Ctrl);
    ASSERT_TRUE(list->isVisible());
    const int dpi = list->logicalDpiY();
    EXPECT_EQ(list->width(), 3000 * dpi / 1440);
    EXPECT_EQ(list->height(), 2000 * dpi / 1440);
}

}  // namespace
