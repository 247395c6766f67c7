// The status fields while the caret moves through a large document: Ctrl+End, then key presses
// of the cursor keys, timed with the position and character-code display on and off in the same
// window; and reopening the file in another encoding against opening it.
// Usage: QT_QPA_PLATFORM=offscreen bench_status_display_gui [MB] [presses]
// Prints "key value" lines; "status_ms_per_update" is the extra time per key press.
#include "app/Application.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "app/ui/features/EncodingMenus.h"
#include "app/ui/features/PositionDisplay.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tessaron;

namespace {

void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &up);
}

double timedPresses(editor::HSRichEdit& edit, int presses)
{
    press(&edit, Qt::Key_End, Qt::ControlModifier);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < presses; ++i)
        press(&edit, i % 2 ? Qt::Key_Left : Qt::Key_Up);
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int presses = argc > 2 ? std::max(10, atoi(argv[2])) : 1000;
    QTemporaryDir dir;
    platform::ScriptedPlatform platform(dir.path());
    platform.locale.locale = QStringLiteral("ru_RU");

    const QString path = dir.filePath(QStringLiteral("big.txt"));
    {
        static const char* words[] = {"дом", "река", "солнце", "книга", "дорога", "ветер", "город", "поле"};
        QRandomGenerator random(20261213);
        QByteArray line;
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        const qint64 target = qint64(megabytes) * 1000 * 1000;
        qint64 written = 0;
        while (written < target) {
            line.clear();
            for (int w = 0, n = 5 + random.bounded(8); w < n; ++w) {
                line += QByteArray(words[random.bounded(8)]);
                line += ' ';
            }
            line += '\n';
            written += out.write(line);
        }
    }
    QFile ini(dir.filePath(QStringLiteral("Tessaron.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Setup]\nTextCode=3\nShowCodeCur=2\n");
    ini.close();

    app::DesktopApplication application;
    application.window().resize(800, 600);
    QElapsedTimer timer;
    timer.start();
    application.start({QStringLiteral("/edit"), path});
    while (!application.window().activated() && timer.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    const double openMs = double(timer.nsecsElapsed()) / 1e6;
    editor::HSRichEdit& edit = *application.window().textView();
    auto* display = application.application().feature<app::PositionDisplay>();
    if (!display)
        return 1;

    // Alternate rounds, display on and off, and take the medians.
    std::vector<double> on, off;
    for (int round = 0; round < 3; ++round) {
        display->setEnabled(true);
        on.push_back(timedPresses(edit, presses));
        display->setEnabled(false);
        off.push_back(timedPresses(edit, presses));
    }
    display->setEnabled(true);
    std::sort(on.begin(), on.end());
    std::sort(off.begin(), off.end());
    const double onMs = on[1], offMs = off[1];
    std::printf("file_mb %d\npresses %d\n", megabytes, presses);
    std::printf("status_on_ms %.1f\nstatus_off_ms %.1f\n", onMs, offMs);
    std::printf("status_ms_per_update %.3f\n", (onMs - offMs) / presses);
    std::printf("status_on_off_ratio %.2f\n", onMs / std::max(offMs, 0.001));

    // Reopening in another encoding (the UTF-8 file as Windows-1251) against the first open.
    auto* menus = application.application().feature<app::EncodingMenus>();
    if (!menus)
        return 1;
    timer.restart();
    menus->chooseEncoding(encoding::kFirstGroupRow);
    const double reopenMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("open_ms %.0f\nreopen_ms %.0f\nreopen_open_ratio %.2f\n", openMs, reopenMs, reopenMs / openMs);
    return 0;
}
