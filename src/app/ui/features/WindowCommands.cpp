/*
 * Binds the window menu's commands to the shared FeatureContext. The handlers registered in the
 * constructor act on the main window, on the command registry's items and check marks, and on the
 * platform's window system. enumerate() refreshes the cached list of the program's windows each
 * time the window menu or its list opens. Activating, minimising, closing and the switcher all
 * index into that last enumeration, so an index only has meaning for the list it came from.
 * placeWindow is installed as the window's placer and applies the stored "WinSize"; the position
 * is then written either at once or, through storePending_, on the first activation. While the
 * Ctrl+Tab switcher runs, an application-wide event filter watches for the release of Ctrl, and
 * ending or cancelling the switch removes it.
 */
#include "app/ui/features/WindowCommands.h"

#include "app/CommandRegistry.h"
#include "app/Feature.h"
#include "app/WindowPlacement.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

namespace tessaron::app {

namespace {

// Section and entry names in the settings store that the window options read and write.
const QString kSetup = QStringLiteral("Setup");
const QString kWinSize = QStringLiteral("WinSize");
const QString kOnTop = QStringLiteral("IsWinOnTop");
const QString kSame = QStringLiteral("IsWinSame");
const QString kStoreOnClose = QStringLiteral("IsWinStClose");

// The elements of "Настройка" (mnu_WinAppSet).
enum Option : int { FullScreen = 0, OnTop = 1, Same = 2, StoreOnClose = 3, StoreNow = 5, Defaults = 6 };

}  // namespace

WindowCommands::WindowCommands(FeatureContext& context)
    : context_(context)
{
    // Every handler ignores its int argument, except those of the list and option arrays, where it
    // is the element's index.
    CommandRegistry& r = context_.commands;
    r.setHandler(u"mnu_NewWindow", [this](int) { startNewWindow(); });
    r.setHandler(u"mnu_OpenNew", [this](int) { openInNewWindow(); });
    r.setHandler(u"mnu_WinIconic", [this](int) { context_.window.showMinimized(); });
    r.setHandler(u"mnu_WinIconicAll", [this](int) { minimizeAll(); });
    r.setHandler(u"mnu_WinClose", [this](int) { closeOthers(); });
    // The other windows are asked to close first; only then does this window close, through
    // closeSoon.
    r.setHandler(u"mnu_WinCloseAll", [this](int) {
        closeOthers();
        context_.window.closeSoon();
    });
    r.setHandler(u"mnu_WinCase", [](int) { settings::ShowInformation(settings::GetMessage(u"Msg_8", 0)); });
    r.setHandler(u"mnu_ListWind", [this](int index) { activate(index); });
    r.setHandler(u"mnu_WinAppSet", [this](int index) { setOption(index); });

    // menus() can be null, and then no aboutToShow refresh is connected.
    if (MenuBuilder* menus = context_.window.menus()) {
        // Opening the menu "Окно" (or its list) finds the windows anew.
        for (const char16_t* name : {u"mnu_Window", u"mnu_ListWin"}) {
            if (QMenu* menu = menus->menu(name))
                connect(menu, &QMenu::aboutToShow, this, [this] { enumerate(); });
        }
    }
    // windows_ is still empty here, so one list element is left in place, hidden.
    fillWindowList();
    // The destructor clears this placer, so the window never calls a lambda whose captured this is
    // gone.
    context_.window.setPlacer([this](double scale) { placeWindow(scale); });
    context_.window.installEventFilter(this);
    context_.editorEvents.subscribe(static_cast<editor::EditorEvents*>(this));
}

WindowCommands::~WindowCommands()
{
    // The filter is also on the application if the object dies mid-switch, so it is removed from
    // both places.
    qApp->removeEventFilter(this);
    context_.window.removeEventFilter(this);
    context_.window.setPlacer({});
    context_.editorEvents.unsubscribe(static_cast<editor::EditorEvents*>(this));
}

quint32 WindowCommands::selfId() const
{
    // The native id, cut to 32 bits, is passed to EnumerateProgramWindows as this window's id.
    return quint32(context_.window.internalWinId());
}

// ---- placement ----

void WindowCommands::placeWindow(double displayScale)
{
    // Kept so that storeWindowPlacement and restoreDefault use the scale of the last placement.
    scale_ = displayScale;
    MainWindow& window = context_.window;
    // Falls back to the primary screen, and to 1024×768 when there is no screen at all.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    PlacementInput input;
    input.winSize = settings::ReadIniValue(kSetup, kWinSize);
    input.isWinSame = settings::ReadIniFlag(kSame);
    input.platformTopLeft = window.pos();
    input.screen = screen ? screen->geometry().size() : QSize(1024, 768);
    input.displayScale = displayScale;
    // The search runs only with "IsWinSame" off. Any entry besides the current one sets
    // otherWindowOpen: with 3 found and current 0 it becomes true; with 1 found it stays false.
    if (!input.isWinSame) {
        const ProgramWindows found = EnumerateProgramWindows(platform::services().windows, selfId(),
                                                             QCoreApplication::applicationPid());
        for (int i = 0; i < found.size(); ++i) {
            if (i != found.current)
                input.otherWindowOpen = true;
        }
    }
    const Placement placement = PlaceWindow(input);
    // On top from the start: set before the window is first shown, it needs no re-show.
    if (!window.isVisible())
        applyOnTop(settings::ReadIniFlag(kOnTop));
    // Maximising also clears the minimised state. The normal branch clears both states, so that
    // resize acts on a normal window.
    if (placement.maximized) {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else {
        window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        window.resize(placement.size);
        if (placement.move)
            window.move(placement.topLeft);
    }
    // The position is stored once the window stands where the platform put it.
    storePending_ = placement.storeNow;
    // A visible window (a settings reload) is stored at once; a window not yet shown is stored
    // later, by firstActivation.
    if (storePending_ && window.isVisible()) {
        storePending_ = false;
        storeWindowPlacement(true);
    }
}

void WindowCommands::storeWindowPlacement(bool withPosition)
{
    MainWindow& window = context_.window;
    // Minimised takes precedence over maximised.
    const int state = window.isMinimized() ? MinimizedWindow : window.isMaximized() ? MaximizedWindow : NormalWindow;
    const std::optional<QPoint> position = withPosition ? std::optional<QPoint>(window.pos()) : std::nullopt;
    settings::SaveIniValue(kSetup, kWinSize, FormatWinSize(state, window.size(), position, scale_));
}

void WindowCommands::restoreDefault()
{
    MainWindow& window = context_.window;
    // Leaves any maximised or minimised state so the default size becomes the normal size, and
    // stores it without a position.
    window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window.resize(defaultWindowSize(scale_));
    storeWindowPlacement(false);
}

// ---- settings ----

void WindowCommands::applySettings()
{
    // applyOnTop does nothing if the flag already matches, so a reload does not hide and re-show
    // the window.
    onTop_ = settings::ReadIniFlag(kOnTop);
    same_ = settings::ReadIniFlag(kSame);
    storeOnClose_ = settings::ReadIniFlag(kStoreOnClose);
    applyOnTop(onTop_);
    refreshChecks();
}

void WindowCommands::firstActivation()
{
    if (storePending_) {
        storePending_ = false;
        storeWindowPlacement(true);
    }
}

void WindowCommands::storeState()
{
    // Stored on close only when the option is on.
    if (storeOnClose_)
        storeWindowPlacement(true);
}

void WindowCommands::refreshChecks()
{
    CommandRegistry& r = context_.commands;
    // The check mark follows the window's real state, not a stored flag.
    r.setChecked(r.find(u"mnu_WinAppSet", FullScreen), context_.window.isMaximized());
    r.setChecked(r.find(u"mnu_WinAppSet", OnTop), onTop_);
    r.setChecked(r.find(u"mnu_WinAppSet", Same), same_);
    r.setChecked(r.find(u"mnu_WinAppSet", StoreOnClose), storeOnClose_);
}

void WindowCommands::setOption(int index)
{
    // Each toggle flips its cached flag and writes it back as text; Same also stores the placement
    // with its position. An index outside the enum, such as 4, changes nothing, but the marks are
    // still refreshed.
    switch (index) {
    case FullScreen:
        toggleMaximized();
        break;
    case OnTop:
        onTop_ = !onTop_;
        settings::SaveIniValue(kSetup, kOnTop, settings::flagText(onTop_));
        applyOnTop(onTop_);
        break;
    case Same:
        same_ = !same_;
        settings::SaveIniValue(kSetup, kSame, settings::flagText(same_));
        storeWindowPlacement(true);
        break;
    case StoreOnClose:
        storeOnClose_ = !storeOnClose_;
        settings::SaveIniValue(kSetup, kStoreOnClose, settings::flagText(storeOnClose_));
        break;
    case StoreNow:
        storeWindowPlacement(true);
        break;
    case Defaults:
        restoreDefault();
        break;
    default:
        break;
    }
    refreshChecks();
}

void WindowCommands::toggleMaximized()
{
    MainWindow& window = context_.window;
    if (window.isMaximized())
        window.showNormal();
    else
        window.showMaximized();
}

void WindowCommands::applyOnTop(bool on)
{
    MainWindow& window = context_.window;
    // Returning early here avoids the hide and re-show that changing the flag causes.
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Visibility, geometry and state are captured before setWindowFlag, which resets them.
    const bool visible = window.isVisible();
    const QPoint position = window.pos();
    const QSize size = window.size();
    const Qt::WindowStates state = window.windowState();
    // Changing the flags hides the window: it is shown again where it stood.
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // A hidden window stays hidden; placeWindow relies on this to set the flag before the first
    // show.
    if (!visible)
        return;
    window.move(position);
    window.resize(size);
    window.setWindowState(state);
    window.show();
    window.activateWindow();
}

// ---- the program's windows ----

const ProgramWindows& WindowCommands::enumerate()
{
    // Replaces the cached list, so indices from earlier enumerations may now point to other
    // windows.
    windows_ = EnumerateProgramWindows(platform::services().windows, selfId(), QCoreApplication::applicationPid());
    fillWindowList();
    return windows_;
}

void WindowCommands::fillWindowList()
{
    CommandRegistry& r = context_.commands;
    // At least one element is kept so the array stays in the menu. With 3 windows, every element
    // from index 3 on is removed.
    r.removeArrayElementsFrom(u"mnu_ListWind", std::max(windows_.size(), 1));
    for (int i = 0; i < windows_.size(); ++i) {
        int id = r.find(u"mnu_ListWind", i);
        // A negative id means the element is missing; addArrayElement returns the new index, which
        // is then looked up again for its id.
        if (id < 0)
            id = r.find(u"mnu_ListWind", r.addArrayElement(u"mnu_ListWind", windows_.windows[size_t(i)].caption));
        r.setCaption(id, windows_.windows[size_t(i)].caption);
        r.setVisible(id, true);
        r.setChecked(id, i == windows_.current);
    }
    if (windows_.empty())
        r.setVisible(r.find(u"mnu_ListWind", 0), false);
}

void WindowCommands::activate(int index)
{
    // Indices outside the last enumeration are ignored.
    if (index < 0 || index >= windows_.size())
        return;
    // The current window is restored and raised through Qt instead of the platform.
    if (index == windows_.current) {
        MainWindow& window = context_.window;
        if (window.isMinimized())
            window.showNormal();
        window.raise();
        window.activateWindow();
        return;
    }
    // Without a window system, other windows cannot be activated.
    if (platform::WindowSystem* system = platform::services().windows)
        system->activate(windows_.windows[size_t(index)].id);
}

void WindowCommands::minimizeAll()
{
    // Enumerates afresh so that current is accurate; this window is minimised last, through Qt.
    enumerate();
    platform::WindowSystem* system = platform::services().windows;
    for (int i = 0; i < windows_.size(); ++i) {
        if (i != windows_.current && system)
            system->minimize(windows_.windows[size_t(i)].id);
    }
    context_.window.showMinimized();
}

void WindowCommands::closeOthers()
{
    enumerate();
    platform::WindowSystem* system = platform::services().windows;
    // Without a window system, nothing is closed, this window included.
    if (!system)
        return;
    // Each window asks its own question about unsaved changes.
    for (int i = 0; i < windows_.size(); ++i) {
        if (i != windows_.current)
            system->close(windows_.windows[size_t(i)].id);
    }
}

void WindowCommands::startNewWindow()
{
    // Starts the program again with no files, in the current directory.
    documents::StartProgramAgain({}, QDir::currentPath());
}

void WindowCommands::openInNewWindow()
{
    // A document with no path (never saved) opens a blank new window; otherwise the path goes to
    // OpenNewFile.
    const QString path = context_.document.state().FullPath;
    if (path.isEmpty())
        startNewWindow();
    else
        context_.document.OpenNewFile(path);
}

// ---- the switcher ----

void WindowCommands::switchWindowStep()
{
    // The first step enumerates, starts from the current window and filters the whole application,
    // so that the release of Ctrl is seen wherever the focus is.
    if (!switching_) {
        enumerate();
        if (windows_.empty())
            return;
        switching_ = true;
        switchIndex_ = windows_.current;
        qApp->installEventFilter(this);
    }
    // Wraps around: with 3 windows and current 2, the first step shows index 0 as "[1:3]".
    switchIndex_ = (switchIndex_ + 1) % windows_.size();
    const QString text = QStringLiteral("[%1:%2]  %3")
                             .arg(switchIndex_ + 1)
                             .arg(windows_.size())
                             .arg(windows_.windows[size_t(switchIndex_)].caption);
    // A status text would cover the mode label: it goes.
    context_.status.showStatus(QString());
    // The second argument differs when the entry shown is this window itself.
    context_.document.SetLCaption(text, switchIndex_ == windows_.current ? 7 : 6);
}

void WindowCommands::switchWindowEnd()
{
    if (!switching_)
        return;
    // Saved first, because cancelSwitching resets switchIndex_ to -1.
    const int chosen = switchIndex_;
    cancelSwitching();
    activate(chosen);
}

void WindowCommands::cancelSwitching()
{
    if (!switching_)
        return;
    switching_ = false;
    switchIndex_ = -1;
    qApp->removeEventFilter(this);
    context_.document.SetLCaption();
}

void WindowCommands::KeyDown(int& KeyCode, int& Shift)
{
    CommandRegistry& r = context_.commands;
    // Only Ctrl alone with Tab qualifies, and only while mnu_WinCase can act. Zeroing KeyCode and
    // Shift consumes the key.
    if (KeyCode == platform::vk::Tab && Shift == editor::CtrlKey) {
        if (!r.isActionable(r.find(u"mnu_WinCase")))
            return;
        KeyCode = 0;
        Shift = 0;
        switchWindowStep();
    } else if (KeyCode == platform::vk::F9 && Shift == 0) {
        const int id = r.find(u"mnu_ListWin");
        MenuBuilder* menus = context_.window.menus();
        QMenu* menu = menus ? menus->menu(id) : nullptr;
        if (!menu || !r.item(id)->enabled)
            return;
        KeyCode = 0;
        Shift = 0;
        enumerate();
        // An empty enumeration shows no popup, although the key is still consumed.
        if (!windows_.empty())
            context_.window.popUpAtCaret(menu);
    }
}

void WindowCommands::LostFormFocus()
{
    cancelSwitching();
}

bool WindowCommands::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The filter on the window keeps the FullScreen check in step with maximising done outside the
    // menu.
    if (watched == &context_.window && type == QEvent::WindowStateChange) {
        context_.commands.setChecked(context_.commands.find(u"mnu_WinAppSet", FullScreen), context_.window.isMaximized());
        return false;
    }
    // Every other event matters only while switching.
    if (!switching_)
        return false;
    if (type == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat releases are skipped, so only the real release of Ctrl ends the switch.
        if (key->key() == Qt::Key_Control && !key->isAutoRepeat())
            switchWindowEnd();
    } else if ((type == QEvent::WindowDeactivate && watched == &context_.window)
               || type == QEvent::ApplicationDeactivate) {
        cancelSwitching();
    }
    // Events are never consumed; they always continue to their targets.
    return false;
}

}  // namespace tessaron::app
