// tessaron-wmctl: finds and closes top-level windows through the program's own xcb layer.
// Used by scripts and end-to-end tests.
//   tessaron-wmctl list
//   tessaron-wmctl find [--class NAME] [--suffix TEXT] [--caption TEXT] [--pid PID]
//                                                   prints matching window ids
//   tessaron-wmctl close ID | activate ID | minimize ID
#include "platform/x11/X11Windows.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace tessaron::platform;

// Exits with 2 for usage errors, with 1 for no X display, a failed window action or a find without
// match, and with 0 otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << "usage: tessaron-wmctl list | find [--class NAME] [--suffix TEXT] [--caption TEXT] [--pid PID] | close ID | activate ID | minimize ID\n";
        return 2;
    }
    X11WindowSystem windows;
    if (!windows.available()) {
        err << "tessaron-wmctl: no X display\n";
        return 1;
    }
    const QString command = args.first();
    if (command == QLatin1String("list") || command == QLatin1String("find")) {
        QString wmClass, suffix, caption;
        bool exactCaption = false;
        qint64 pid = 0;
        // Options are read as name-value pairs. Unknown names are skipped silently, a trailing
        // option without a value is ignored, and list parses them but never applies them.
        for (int i = 1; i + 1 < args.size(); i += 2) {
            if (args[i] == QLatin1String("--class")) wmClass = args[i + 1];
            else if (args[i] == QLatin1String("--suffix")) suffix = args[i + 1];
            else if (args[i] == QLatin1String("--pid")) pid = args[i + 1].toLongLong();
            else if (args[i] == QLatin1String("--caption")) { caption = args[i + 1]; exactCaption = true; }
        }
        int found = 0;
        for (const WindowInfo& w : windows.topLevelWindows()) {
            if (command == QLatin1String("find")) {
                if (!wmClass.isEmpty() && w.wmClass != wmClass) continue;
                if (!suffix.isEmpty() && !w.caption.endsWith(suffix)) continue;
                // A pid of 0 means no pid filter.
                if (pid && w.pid != pid) continue;
                if (exactCaption && w.caption != caption) continue;
                out << "0x" << QString::number(w.id, 16) << "\n";
            } else {
                out << "0x" << QString::number(w.id, 16) << "\t" << w.pid << "\t" << w.wmClass << "\t" << w.caption << "\n";
            }
            ++found;
        }
        // find with no matching window exits with 1, so scripts can test for absence. list always
        // exits with 0.
        return command == QLatin1String("find") && !found ? 1 : 0;
    }
    if (args.size() < 2) {
        err << "tessaron-wmctl: " << command << " needs a window id\n";
        return 2;
    }
    bool ok = false;
    // Base 0 accepts the "0x..." ids printed by list and find, as well as decimal, and octal with
    // a leading 0.
    const quint32 id = args[1].toUInt(&ok, 0);
    if (!ok) {
        err << "tessaron-wmctl: bad window id '" << args[1] << "'\n";
        return 2;
    }
    tessaron::Status status;
    if (command == QLatin1String("close")) status = windows.close(id);
    else if (command == QLatin1String("activate")) status = windows.activate(id);
    else if (command == QLatin1String("minimize")) status = windows.minimize(id);
    else {
        err << "tessaron-wmctl: unknown command '" << command << "'\n";
        return 2;
    }
    if (!status.ok) {
        err << "tessaron-wmctl: " << status.message << "\n";
        return 1;
    }
    return 0;
}
