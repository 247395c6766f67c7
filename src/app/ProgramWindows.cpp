/*
 * Filters the window system's top-level windows down to the program's own, cuts the caption suffix
 * off each one, and marks which of them is this process's window.
 */
#include "app/ProgramWindows.h"

namespace tessaron::app {

bool isProgramWindow(const platform::WindowInfo& window)
{
    return window.wmClass == QStringView(kMainWindowClass)
           && window.caption.endsWith(QStringView(kCaptionSuffix), Qt::CaseInsensitive);
}

ProgramWindows EnumerateProgramWindows(platform::WindowSystem* system, quint32 self, qint64 selfPid)
{
    ProgramWindows found;
    if (!system || !system->available())
        return found;
    const int suffix = int(QStringView(kCaptionSuffix).size());
    for (const platform::WindowInfo& info : system->topLevelWindows()) {
        if (!isProgramWindow(info))
            continue;
        // Matches by window id once the id is known, else by process id; only the first window
        // that matches is marked.
        if (found.current < 0 && ((self != 0 && info.id == self) || (self == 0 && selfPid != 0 && info.pid == selfPid)))
            found.current = found.size();
        found.windows.push_back(ProgramWindow{info.id, info.caption.left(info.caption.size() - suffix)});
    }
    return found;
}

}  // namespace tessaron::app
