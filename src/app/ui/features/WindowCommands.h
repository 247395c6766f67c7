// The menu "Окно": new windows, minimising and closing this and the program's other windows,
// the list of the program's windows (F9) with this one checked, the Ctrl+Tab switcher, and the
// window's options — maximised ("Во весь экран", F4), on top ("IsWinOnTop"), the stored place
// ("WinSize", "IsWinSame", "IsWinStClose"). Places the window at start and after a settings
// reload (app/WindowPlacement); the other windows are found and driven through
// platform::WindowSystem (app/ProgramWindows). Installed by the application.
#pragma once

#include "app/Feature.h"
#include "app/ProgramWindows.h"
#include "editor/EditorOwner.h"

#include <QObject>

namespace tessaron::app {

struct FeatureContext;

class WindowCommands final : public QObject, public Feature, public editor::EditorEvents {
public:
    explicit WindowCommands(FeatureContext& context);
    ~WindowCommands() override;

    // Start-up placement from "WinSize" (also after a settings reload).
    void placeWindow(double displayScale);
    // Writes "WinSize": the state, the client size, with `withPosition` the frame's top-left.
    void storeWindowPlacement(bool withPosition);
    // Enumerates the program's windows and fills the list of "Список окон".
    const ProgramWindows& enumerate();
    const ProgramWindows& lastEnumeration() const { return windows_; }

    // The switcher: one step per Ctrl+Tab, the end at the release of Ctrl, cancelled when the
    // window loses the focus meanwhile.
    void switchWindowStep();
    void switchWindowEnd();
    void cancelSwitching();
    bool switching() const { return switching_; }

    // Feature
    void applySettings() override;
    void firstActivation() override;
    void storeState() override;

    // EditorEvents: Ctrl+Tab and F9.
    void KeyDown(int& KeyCode, int& Shift) override;
    void LostFormFocus() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillWindowList();
    void activate(int index);
    void minimizeAll();
    void closeOthers();
    void startNewWindow();
    void openInNewWindow();
    void setOption(int index);
    void toggleMaximized();
    void applyOnTop(bool on);
    void restoreDefault();
    void refreshChecks();
    quint32 selfId() const;

    FeatureContext& context_;
    ProgramWindows windows_;
    bool onTop_ = false;
    bool same_ = false;
    bool storeOnClose_ = false;
    bool storePending_ = false;
    bool switching_ = false;
    int switchIndex_ = -1;
    double scale_ = 1.0;
};

}  // namespace tessaron::app
