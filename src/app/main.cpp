// Process entry of the editor.
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "app/ui/DocumentStandIn.h"
#include "app/ui/MainWindow.h"
#include "platform/Platform.h"
#include "platform/ui/QtServices.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <unistd.h>

using namespace tessaron;

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const app::CommandLineRequest early = app::ParseCommandLine(arguments, QDir::currentPath());
    if (early.kind == app::RequestKind::Help) {
        std::fputs(app::commandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (early.kind == app::RequestKind::Version) {
        std::printf("tessaron %s\n", TESSARON_VERSION);
        return 0;
    }
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaron"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARON_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tessaron"));
    platform::installRealServices();

    app::MainWindow window;
    app::DocumentStandIn document(window);
    window.captionText = [&document] { return document.captionText(); };

    app::LifecycleHooks hooks;
    hooks.showError = [](const QString& text) {
        platform::services().dialogs->messageBox(QStringLiteral("Tessaron"), text, platform::MessageIcon::Error,
                                                 platform::MessageButtons::Ok, platform::MessageAnswer::Ok);
    };
    app::Lifecycle lifecycle(window, document, hooks);
    window.onFirstActivation = [&lifecycle] { lifecycle.FirstActivation(); };
    window.onCloseRequest = [&lifecycle] {
        if (!lifecycle.CanClose())
            return false;
        lifecycle.ShutDown();
        return true;
    };
    lifecycle.Load(platform::services().folders->executablePath(), arguments, QDir::currentPath());
    window.show();
    return application.exec();
}
