// Process entry of the editor.
#include "app/CommandLine.h"
#include "app/CommandRegistry.h"
#include "app/Startup.h"
#include "app/ui/MainWindow.h"
#include "documents/ui/DocumentWindow.h"
#include "encoding/EncodingTable.h"
#include "platform/Platform.h"
#include "platform/ui/QtServices.h"
#include "settings/LanguageFile.h"
#include "settings/Messages.h"
#include "settings/ui/QtFocusKeeper.h"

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
    settings::installQtFocusKeeper();

    app::MainWindow window;
    documents::DocumentWindow documentWindow(window);
    documents::Document& document = documentWindow.document();

    app::LifecycleHooks hooks;
    hooks.loadLanguage = [](const QString& fileLng) { settings::LoadLanguage(fileLng); };
    hooks.message = [](const QString& list, int index) { return settings::GetMessage(list, index); };
    hooks.applyMenuLanguage = [&window] { app::ApplyMenuLanguage(window.commands()); };
    hooks.applyFeatureSettings = [] { encoding::StartEncodings(encoding::Encodings()); };
    hooks.showError = [](const QString& text) {
        platform::services().dialogs->messageBox(QStringLiteral("Tessaron"), text, platform::MessageIcon::Error,
                                                 platform::MessageButtons::Ok, platform::MessageAnswer::Ok);
    };
    app::Lifecycle lifecycle(window, document, hooks);
    window.onFirstActivation = [&lifecycle, &document] {
        lifecycle.FirstActivation();
        document.setStartupComplete(true);
    };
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
