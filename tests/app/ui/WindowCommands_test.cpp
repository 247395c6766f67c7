// The menu "Окно" in the composed window: the program's windows listed (found through the
// scripted window system) with this one checked, Ctrl+Tab stepping through them and activating
// the chosen one when Ctrl is let go, closing and minimising the others, the window's options
// and "WinSize" kept across a restart.
#include "app/CommandRegistry.h"
#include "app/WindowPlacement.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "settings/SettingsStore.h"

#include "support/TestFiles.h"
#include "app/ui/StartedApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::runEvents;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

using Actions = std::vector<std::pair<QString, quint32>>;

// Fixture for the window menu tests; `application`, `edit`, `commands`, `platform`, `path`,
// `trigger` and `item` come from the base class. The helpers below prepare the scripted window
// list, open the menu, send keys to the editor and read the status label and stored settings.
class WindowCommandsTest : public tessaron::testing::ComposedWindowTest {
protected:
    // Bound once when the fixture is built, so every helper and test works on the same composed
    // window.
    app::MainWindow& window = application.window();

    // The default settings text is only an empty "[Setup]" section. Focus goes to the editor last,
    // because `key` sends its events there.
    void start(const QByteArray& ini = "[Setup]\n")
    {
        writeFile(path("Tessaron.ini"), ini);
        writeFile(path("a.txt"), "текст\n");
        ASSERT_TRUE(startApplication(application, {path("a.txt")}));
        runEvents(50);
        edit.setFocus();
    }
    // The native id is narrowed to quint32 to match the ids in `platform.windows.windows`, so the
    // scripted list can name this very window.
    quint32 self() { return quint32(window.winId()); }
    // This window and two others of the program, with a window of another program between.
    void threeWindows()
    {
        // Only entries whose second field is "Tessaron" are listed, not every entry whose title
        // ends in " - Tessaron": the tests expect id 30 to be skipped. Captions lose the " -
        // Tessaron" suffix, so "b.txt - Tessaron" becomes "b.txt".
        platform.windows.windows = {
            {self(), QStringLiteral("Tessaron"), QStringLiteral("a.txt - Tessaron"), 0},
            {21, QStringLiteral("Tessaron"), QStringLiteral("b.txt - Tessaron"), 0},
            {30, QStringLiteral("Chat"), QStringLiteral("c.txt - Tessaron"), 0},
            {22, QStringLiteral("Tessaron"), QStringLiteral("Новый - Tessaron"), 0},
        };
    }
    void openWindowMenu()
    {
        // Emitting aboutToShow by hand rebuilds the window list as opening the menu would, without
        // showing a popup.
        QMenu* menu = window.menus()->menu(u"mnu_Window");
        ASSERT_NE(menu, nullptr);
        Q_EMIT menu->aboutToShow();
    }
    std::vector<std::pair<QString, bool>> listed()
    {
        std::vector<std::pair<QString, bool>> items;
        // Hidden elements of the array are skipped, so the result holds only the entries the menu
        // currently shows, after the list has shrunk as well.
        for (int id : commands.arrayElements(u"mnu_ListWind")) {
            const app::MenuItem* i = commands.item(id);
            if (i->visible)
                items.emplace_back(i->caption, i->checked);
        }
        return items;
    }
    void key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods)
    {
        // Native scan code, key and modifiers are left at zero. The event is sent synchronously,
        // so its effects can be checked on the next line.
        QKeyEvent e(type, qtKey, mods, 0, 0, 0);
        QApplication::sendEvent(&edit, &e);
    }
    void ctrlTab() { key(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier); }
    void releaseCtrl() { key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier); }
    // While switching, the label reads "[position:count]  caption"; otherwise it shows its normal
    // text.
    QString label() { return window.modeLabel()->text(); }
    QString stored(const char* key) { return settings::ReadIniValue(QStringLiteral("Setup"), QString::fromLatin1(key)); }
};

TEST_F(WindowCommandsTest, TheWindowMenuListsTheProgramsWindowsWithThisOneChecked)
{
    start();
    threeWindows();
    openWindowMenu();
    using Item = std::pair<QString, bool>;
    // The order follows the scripted list. Id 30 is absent, and only this window is checked.
    EXPECT_EQ(listed(), (std::vector<Item>{{QStringLiteral("a.txt"), true},
                                           {QStringLiteral("b.txt"), false},
                                           {QStringLiteral("Новый"), false}}));
    // Element 2 is the third entry, "Новый", so the only action is activating id 22.
    ASSERT_TRUE(trigger(u"mnu_ListWind", 2));
    EXPECT_EQ(platform.windows.actions, (Actions{{QStringLiteral("activate"), 22}}));

    // One window fewer the next time the menu opens.
    platform.windows.windows.erase(platform.windows.windows.begin() + 1);
    // With b.txt erased, reopening rebuilds the list from the current windows.
    openWindowMenu();
    EXPECT_EQ(listed(), (std::vector<Item>{{QStringLiteral("a.txt"), true}, {QStringLiteral("Новый"), false}}));

    // F9 pops the list up.
    key(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    // F9 must open "mnu_ListWin" as the active popup. It is closed afterwards so it stays open for
    // no later step.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup, window.menus()->menu(u"mnu_ListWin"));
    popup->close();
}

TEST_F(WindowCommandsTest, CtrlTabStepsThroughTheWindowsAndActivatesOnCtrlRelease)
{
    start();
    threeWindows();
    // Captured before switching, to show that the label returns to it.
    const QString normal = label();
    // The count is 3 because id 30 is not counted. The first press moves from position 1 (this
    // window) to 2.
    ctrlTab();
    EXPECT_EQ(label(), QStringLiteral("[2:3]  b.txt"));
    ctrlTab();
    EXPECT_EQ(label(), QStringLiteral("[3:3]  Новый"));
    // Letting Ctrl go ends the switch: the label is restored and only the chosen window, id 22, is
    // activated.
    releaseCtrl();
    EXPECT_EQ(label(), normal);
    EXPECT_EQ(platform.windows.actions, (Actions{{QStringLiteral("activate"), 22}}));

    // Three presses with three windows come back to this one: nothing else is activated.
    platform.windows.actions.clear();
    // Three presses step through 2, 3 and back to 1, which is this window, so releasing Ctrl
    // activates nothing.
    ctrlTab();
    ctrlTab();
    ctrlTab();
    EXPECT_EQ(label(), QStringLiteral("[1:3]  a.txt"));
    releaseCtrl();
    EXPECT_TRUE(platform.windows.actions.empty());

    // The window losing the focus meanwhile cancels the switch.
    ctrlTab();
    // A deactivation during the switch restores the label at once, and the later release finds no
    // switch to finish.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    EXPECT_EQ(label(), normal);
    releaseCtrl();
    EXPECT_TRUE(platform.windows.actions.empty());
    // Ctrl+Tab must be consumed by the switch and never reach the text as a tab character.
    EXPECT_FALSE(edit.Text().contains(QLatin1Char('\t'))) << "no Tab typed";
}

TEST_F(WindowCommandsTest, ClosingAndMinimisingTheOthersAsksOnlyThem)
{
    start();
    threeWindows();
    // Only the other program windows are closed, in list order. Id 30 and this window get no
    // action, and this window stays visible.
    ASSERT_TRUE(trigger(u"mnu_WinClose"));
    EXPECT_EQ(platform.windows.actions, (Actions{{QStringLiteral("close"), 21}, {QStringLiteral("close"), 22}}));
    EXPECT_TRUE(window.isVisible());

    platform.windows.actions.clear();
    // The others are minimised through the platform, while this window is minimised itself without
    // an entry in `platform.windows.actions`.
    ASSERT_TRUE(trigger(u"mnu_WinIconicAll"));
    EXPECT_EQ(platform.windows.actions, (Actions{{QStringLiteral("minimize"), 21}, {QStringLiteral("minimize"), 22}}));
    EXPECT_TRUE(window.isMinimized());
}

TEST_F(WindowCommandsTest, OptionsAreWrittenAndApplied)
{
    start();
    // Element 0 toggles maximising. The events are run so the window state settles before it is
    // checked, and the menu check mark follows the state.
    ASSERT_TRUE(trigger(u"mnu_WinAppSet", 0));
    runEvents(50);
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(item(u"mnu_WinAppSet", 0).checked);
    ASSERT_TRUE(trigger(u"mnu_WinAppSet", 0));
    runEvents(50);
    EXPECT_FALSE(window.isMaximized());
    EXPECT_FALSE(item(u"mnu_WinAppSet", 0).checked);

    // On top: the flag is written, and the window, hidden by the change of its flags, is back.
    window.move(70, 60);
    runEvents(50);
    const QRect before = window.geometry();
    // Changing the window flags hides the window. The checks below require it to be shown again at
    // the same geometry, with "-1" stored as the flag.
    ASSERT_TRUE(trigger(u"mnu_WinAppSet", 1));
    runEvents(50);
    EXPECT_EQ(stored("IsWinOnTop"), QStringLiteral("-1"));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
    EXPECT_TRUE(item(u"mnu_WinAppSet", 1).checked);

    ASSERT_TRUE(trigger(u"mnu_WinAppSet", 3));
    EXPECT_EQ(stored("IsWinStClose"), QStringLiteral("-1"));

    // "Точно над другим" stores the place with the flag.
    ASSERT_TRUE(trigger(u"mnu_WinAppSet", 2));
    EXPECT_EQ(stored("IsWinSame"), QStringLiteral("-1"));
    EXPECT_EQ(app::ParseWinSize(stored("WinSize"))->topLeft.has_value(), true);

    // The defaults: normal, 600 × 400 at this scale, stored without a position.
    window.resize(900, 700);
    ASSERT_TRUE(trigger(u"mnu_WinAppSet", 6));
    const double scale = window.displayScale();
    EXPECT_EQ(window.size(), app::defaultWindowSize(scale));
    EXPECT_EQ(stored("WinSize"), app::FormatWinSize(app::NormalWindow, app::defaultWindowSize(scale), std::nullopt, scale));
}

TEST_F(WindowCommandsTest, AWindowStoredOnTopOrMaximisedStartsSo)
{
    // The stored settings alone must produce the on-top flag and a maximised start, with both menu
    // items already checked.
    start("[Setup]\nIsWinOnTop=-1\nWinSize=2 9000 6000 750 1500\n");
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(item(u"mnu_WinAppSet", 0).checked);
    EXPECT_TRUE(item(u"mnu_WinAppSet", 1).checked);
}

TEST_F(WindowCommandsTest, StoredPlaceSurvivesARestartUnchanged)
{
    start();
    window.move(120, 90);
    window.resize(640, 410);
    runEvents(50);
    // Element 5 stores the current place. The stored width must equal the width that FormatWinSize
    // gives for 640 × 410 at this scale.
    ASSERT_TRUE(trigger(u"mnu_WinAppSet", 5));
    const QString first = stored("WinSize");
    ASSERT_EQ(app::ParseWinSize(first)->width, app::ParseWinSize(app::FormatWinSize(0, {640, 410}, {}, window.displayScale()))->width);

    // A second application reads the same settings. Its window must come up at 640 × 410, and
    // storing again must give exactly the first string, so nothing drifts across the round trip.
    app::DesktopApplication again;
    ASSERT_TRUE(startApplication(again, {path("a.txt")}));
    runEvents(50);
    EXPECT_EQ(again.window().size(), QSize(640, 410));
    app::CommandRegistry& r = again.application().commands();
    ASSERT_TRUE(r.trigger(r.find(u"mnu_WinAppSet", 5)));
    EXPECT_EQ(stored("WinSize"), first);
}

}  // namespace
