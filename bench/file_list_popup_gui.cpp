// The file list's pop-up (F12) in a folder of many files while the list is current: the time
// from the command to the menu shown and painted, against a plain menu of the same number of
// entries built and shown the same way in the same run.
// Usage: QT_QPA_PLATFORM=offscreen bench_file_list_popup_gui [files] [rounds]
// Prints "key value" lines; "popup_ms" is the median of the rounds.
#include "app/Application.h"
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "platform/ScriptedServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessaron;

namespace {

// Runs events until a pop-up menu is shown, then once more so that it is painted; closes it.
// Returns the entries it holds, or -1 when none showed within a second.
int waitForPopup()
{
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 1000) {
        QApplication::processEvents();
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->repaint();
            const int entries = int(menu->actions().size());
            menu->close();
            QApplication::processEvents();
            return entries;
        }
    }
    return -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform warns at every pop-up that it cannot grab the keyboard.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtWarningMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication qt(argc, argv);
    const int files = argc > 1 ? std::max(2, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 21;
    QTemporaryDir dir;
    platform::ScriptedPlatform platform(dir.path());
    platform.locale.locale = QStringLiteral("ru_RU");

    const QString folder = dir.filePath(QStringLiteral("files"));
    QDir().mkpath(folder);
    for (int i = 0; i < files; ++i) {
        QFile f(QStringLiteral("%1/файл %2.txt").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("текст\n");
    }
    QFile ini(dir.filePath(QStringLiteral("Tessaron.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Setup]\nIsQuickFiles=-1\n");
    ini.close();

    app::DesktopApplication application;
    application.window().resize(800, 600);
    application.window().show();
    const QString opened = QStringLiteral("%1/файл %2.txt").arg(folder).arg(files / 2, 5, 10, QLatin1Char('0'));
    application.start({QStringLiteral("/edit"), opened});
    QElapsedTimer timer;
    timer.start();
    while (!application.window().activated() && timer.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);

    app::CommandRegistry& commands = application.application().commands();
    const auto show = commands.find(u"mnu_FileListShow");
    std::vector<double> ours, plain;
    int entries = 0;
    for (int round = 0; round < rounds; ++round) {
        timer.restart();
        if (!commands.trigger(show))
            return 2;
        entries = waitForPopup();
        if (entries < 0)
            return 3;
        ours.push_back(double(timer.nsecsElapsed()) / 1e6);

        // The peer: a plain menu with as many entries, built and popped up at the same place.
        timer.restart();
        QMenu menu(&application.window());
        for (int i = 0; i < entries; ++i)
            menu.addAction(QStringLiteral("%1 файл %2.txt").arg(i + 1).arg(i, 5, 10, QLatin1Char('0')));
        menu.popup(application.window().mapToGlobal(QPoint(100, 100)));
        waitForPopup();
        plain.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double oursMs = median(ours), plainMs = median(plain);
    std::printf("files %d\nmenu_entries %d\nrounds %d\n", files, entries, rounds);
    std::printf("popup_ms %.1f\nplain_menu_ms %.1f\npopup_plain_ratio %.2f\n", oursMs, plainMs,
                oursMs / std::max(plainMs, 0.001));
    return 0;
}
