// Process entry of the editor: the window, its document and the life cycle wired together.
#include "app/CommandLine.h"
#include "app/CommandRegistry.h"
#include "app/ProfileMenu.h"
#include "app/Startup.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WrapCommand.h"
#include "documents/ui/DocumentWindow.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingTable.h"
#include "platform/Platform.h"
#include "platform/ui/QtServices.h"
#include "settings/LanguageFile.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/Profiles.h"
#include "settings/SettingsStore.h"
#include "settings/ui/QtFocusKeeper.h"
#include "textops/ui/TextCommandsWiring.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

using namespace tessaron;

namespace {

// For the start-up benchmark: with TESSARON_EXIT_AFTER_FIRST_PAINT set to the start time
// (CLOCK_REALTIME nanoseconds), the first paint of the editor after the first document is
// shown prints the milliseconds since then and ends the process.
class FirstPaintProbe final : public QObject {
public:
    FirstPaintProbe(qint64 startNs, const bool& documentShown) : startNs_(startNs), shown_(documentShown) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && shown_ && !done_) {
            done_ = true;
            QTimer::singleShot(0, [this] {
                timespec now {};
                clock_gettime(CLOCK_REALTIME, &now);
                const qint64 ns = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
                std::printf("first_paint_ms %.1f\n", double(ns - startNs_) / 1e6);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 startNs_;
    const bool& shown_;
    bool done_ = false;
};

}  // namespace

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
    textops::TextCommandsHost textHost{&documentWindow, &documentWindow, window.menus(), {}, {}};
    textHost.status = [&documentWindow](const QString& text) { documentWindow.setStatusText(text); };
    const auto textCommands = textops::InstallTextCommands(window.commands(), *window.textView(), textHost);
    document.changesReset = [&textCommands] { textCommands->resetChanges(); };
    app::InstallWrapCommand(window.commands(), *window.textView(), document, documentWindow);

    app::Lifecycle* lifecycle = nullptr;
    settings::ProfileHost profileHost;
    profileHost.reload = [&lifecycle](const QString& path) { lifecycle->ReloadSettings(path); };
    profileHost.confirmDiscard = [&document] {
        const app::DiscardAnswer answer = document.confirmDiscard();
        return answer == app::DiscardAnswer::No || (answer == app::DiscardAnswer::Yes && document.save());
    };
    profileHost.freezeDrawing = [&window](bool frozen) { window.freezeDrawing(frozen); };
    profileHost.profileChanged = [&window] { window.refreshCaption(); };
    settings::ProfileSwitcher profiles(settings::Settings(), profileHost);
    document.chooseProfileForExtension = [&profiles](const QString& extension) {
        profiles.ChooseProfileForDocument(extension);
    };

    app::LifecycleHooks hooks;
    hooks.chooseActiveSettings = [&profiles](const app::CommandLineRequest& request, const QString& mainPath) {
        const bool useLastGroup = request.path.isEmpty() || request.kind == app::RequestKind::Report;
        const settings::ProfileChoice choice = profiles.ChooseProfileAtStart(useLastGroup, request.path);
        return choice.path.isEmpty() ? mainPath : choice.path;
    };
    hooks.loadLanguage = [](const QString& fileLng) { settings::LoadLanguage(fileLng); };
    hooks.message = [](const QString& list, int index) { return settings::GetMessage(list, index); };
    hooks.showError = [](const QString& text) { settings::ShowError(text); };
    hooks.buildProfileMenu = [&window, &profiles] { app::InstallProfileMenu(window.commands(), profiles); };
    hooks.applyMenuLanguage = [&window] { app::ApplyMenuLanguage(window.commands()); };
    hooks.writeActiveProfile = [&profiles] { profiles.StoreLastGroup(); };
    hooks.applyFeatureSettings = [] { encoding::StartEncodings(encoding::Encodings()); };

    app::Lifecycle life(window, document, hooks);
    lifecycle = &life;
    bool documentShown = false;
    std::unique_ptr<FirstPaintProbe> probe;
    if (qEnvironmentVariableIsSet("TESSARON_EXIT_AFTER_FIRST_PAINT")) {
        probe = std::make_unique<FirstPaintProbe>(qgetenv("TESSARON_EXIT_AFTER_FIRST_PAINT").toLongLong(), documentShown);
        window.textView()->viewport()->installEventFilter(probe.get());
    }
    window.onFirstActivation = [&life, &document, &documentShown, &window] {
        life.FirstActivation();
        document.setStartupComplete(true);
        documentShown = true;
        window.textView()->viewport()->update();
    };
    window.onCloseRequest = [&life] {
        if (!life.CanClose())
            return false;
        life.ShutDown();
        return true;
    };
    life.Load(platform::services().folders->executablePath(), arguments, QDir::currentPath());
    window.show();
    return application.exec();
}
