// The windows of the program on the desktop: every top-level window of the main window's class
// whose caption ends with " - Tessaron", in the window manager's order, with the caption less
// that suffix, and which of them is this process's window. Found through
// platform::WindowSystem (xcb in the program, a scripted list in the tests).
#pragma once

#include "platform/Platform.h"

#include <QString>

#include <vector>

namespace tessaron::app {

// The class every main window of the program has (the class part of WM_CLASS).
inline constexpr char16_t kMainWindowClass[] = u"Tessaron";
// What every main window's caption ends with.
inline constexpr char16_t kCaptionSuffix[] = u" - Tessaron";

// A window of the program: the class is the main window's, the caption ends with the suffix
// (letter case aside).
bool isProgramWindow(const platform::WindowInfo& window);

struct ProgramWindow {
    quint32 id = 0;
    QString caption;  // without the suffix
};

struct ProgramWindows {
    std::vector<ProgramWindow> windows;
    int current = -1;  // this window's index, -1 when it is not among them
    bool empty() const { return windows.empty(); }
    int size() const { return int(windows.size()); }
};

// Enumerates the program's windows; `self` is this window's id (0 before it exists), `selfPid`
// this process (a window of it counts as this one when the ids are not known yet).
ProgramWindows EnumerateProgramWindows(platform::WindowSystem* system, quint32 self, qint64 selfPid);

}  // namespace tessaron::app
