/*
 * Checks that the menu builder mirrors the command registry in Qt actions: each registry item gets
 * an action in menu order, its text is the caption plus any bound key after a tab, it never gets a
 * Qt shortcut, and its visibility, enabling and check mark follow the registry. Run-time array
 * elements are added to and removed from their menu as the registry changes. A Window bundles a
 * main window, a registry and a builder over its menu bar. A key bound under a hidden menu is
 * found only while that menu is visible, and ampersands in a caption are shown literally.
 */
#include "app/ui/MenuBuilder.h"
#include "app/ui/MenuKeys.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace tessaron::app;

namespace {

struct Window {
    QMainWindow window;
    CommandRegistry registry;
    // Members are initialised in declaration order, so the window and the registry exist before
    // the builder is constructed over them.
    MenuBuilder* builder = new MenuBuilder(registry, window.menuBar());
};

}  // namespace

TEST(MenuBuilder, EveryItemOfTheRegistryHasItsAction)
{
    Window w;
    int bound = 0;
    for (int id : w.registry.allInMenuOrder()) {
        const MenuItem* item = w.registry.item(id);
        QAction* action = w.builder->action(id);
        ASSERT_NE(action, nullptr) << item->languageKey().toStdString();
        // An item that is both a separator and a submenu gets an ordinary action, not a separator.
        EXPECT_EQ(action->isSeparator(), item->separator && !item->submenu) << item->languageKey().toStdString();
        // A bound key is shown after a tab (the menu draws it at the right), never registered as
        // Qt's own shortcut, which would match the typed character instead of the physical key.
        const QString keyText = item->keyKind == KeyKind::Bound && !item->submenu
                                    ? QStringLiteral("\t") + QKeySequence(item->key).toString(QKeySequence::NativeText)
                                    : QString();
        EXPECT_EQ(action->text(), item->separator && !item->submenu ? QString() : item->caption + keyText)
            << item->languageKey().toStdString();
        EXPECT_TRUE(action->shortcut().isEmpty()) << item->languageKey().toStdString();
        // A row without a caption (a run-time list's placeholder) is never shown as a blank row.
        const bool blank = !item->separator && item->caption.trimmed().isEmpty();
        EXPECT_EQ(action->isVisible(), item->visible && !blank) << item->languageKey().toStdString();
        if (item->keyKind == KeyKind::Bound) {
            ++bound;
        }
        // No handler is set in this test, so every plain command item must start disabled.
        if (!item->submenu && !item->separator) {
            EXPECT_FALSE(action->isEnabled()) << item->languageKey().toStdString() << " has no handler yet";
        }
    }
    // Makes sure the bound-key branch of the text check ran for at least one item.
    EXPECT_GT(bound, 0);
    // The menu bar: four menus, the help menu, three hidden ones.
    QStringList visibleTitles;
    for (QAction* a : w.window.menuBar()->actions()) {
        if (a->isVisible())
            visibleTitles << a->text();
    }
    EXPECT_EQ(visibleTitles, (QStringList{"Файл", "Правка", "Вид", "Окно", "?"}));
    // A menu kept hidden on the menu bar is still built and can be looked up by its key.
    ASSERT_NE(w.builder->menu(u"mnu_GotoMenu"), nullptr);
}

TEST(MenuBuilder, ActionsFollowTheRegistry)
{
    Window w;
    const int wrap = w.registry.find(u"mnu_WrapText");
    int calls = 0;
    w.registry.setHandler(u"mnu_WrapText", [&](int) {
        ++calls;
        // The handler flips the registry's check mark itself; the assertion below shows the
        // action's check state follows the registry.
        w.registry.setChecked(wrap, !w.registry.item(wrap)->checked);
    });
    QAction* action = w.builder->action(wrap);
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(action->isChecked());
    w.registry.setCaption(wrap, QStringLiteral("Word wrap"));
    // The key text after the tab is kept when the caption changes.
    EXPECT_EQ(action->text(), QStringLiteral("Word wrap\tCtrl+W")) << "the caption with its bound key";

    // Run-time elements appear after the last element, in the registry's order.
    const int a = w.registry.addArrayElement(u"mnu_CurIniM", QStringLiteral("web"));
    const int b = w.registry.addArrayElement(u"mnu_CurIniM", QStringLiteral("text"));
    QMenu* profiles = w.builder->menu(u"mnu_CurIni");
    ASSERT_NE(profiles, nullptr);
    QStringList texts;
    for (QAction* x : profiles->actions())
        texts << x->text();
    // The first, empty entry is the menu's own row; the two elements follow in the order they were
    // added.
    EXPECT_EQ(texts, (QStringList{"", "web", "text"}));
    EXPECT_NE(w.builder->action(a), nullptr);
    // Removing from index 1 drops both added elements, leaving one action, and the removed
    // element's action can no longer be found.
    w.registry.removeArrayElementsFrom(u"mnu_CurIniM", 1);
    EXPECT_EQ(profiles->actions().size(), 1);
    EXPECT_EQ(w.builder->action(b), nullptr);
}

TEST(MenuBuilder, KeysUnderAHiddenMenuFireOnlyWhileItIsShownAndCaptionsShowAmpersands)
{
    Window w;
    const int fileManagerMenu = w.registry.find(u"mnu_ListFiles");
    const int report = w.registry.find(u"mnu_MakeRpt");
    const KeyChord key = keyChordOf(QStringLiteral("Ctrl+Shift+F12"));
    // While the file-manager menu is hidden the key finds no item (-1); making it visible makes
    // the same key reach the report item.
    EXPECT_EQ(boundItemForKey(w.registry, key), -1);
    w.registry.setVisible(fileManagerMenu, true);
    EXPECT_EQ(boundItemForKey(w.registry, key), report);
    w.registry.setVisible(fileManagerMenu, false);
    EXPECT_EQ(boundItemForKey(w.registry, key), -1);
    EXPECT_TRUE(w.builder->action(report)->text().endsWith(QStringLiteral("\tCtrl+Shift+F12")));

    const int recent = w.registry.addArrayElement(u"mnu_FileLasted", QStringLiteral("/home/u/R&D.txt"));
    // The ampersand is doubled so Qt shows it literally instead of taking it as a mnemonic marker.
    EXPECT_EQ(w.builder->action(recent)->text(), QStringLiteral("/home/u/R&&D.txt"));
}
