// Process entry of the editor.
#include "app/CommandRegistry.h"
#include "app/ui/MainWindow.h"
#include "platform/ui/QtServices.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "settings/ui/QtFocusKeeper.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaron"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARON_VERSION));
    tessaron::platform::installRealServices();
    tessaron::settings::installQtFocusKeeper();
    // The language file named by the settings (until start-up proper takes this over).
    auto& store = tessaron::settings::Settings();
    const QString mainPath = QDir(tessaron::platform::services().folders->programFolder())
                                 .filePath(QStringLiteral("Tessaron.ini"));
    store.setMainPath(mainPath);
    store.setActivePath(mainPath);
    tessaron::settings::LoadLanguage(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("FileLng")));
    tessaron::app::MainWindow window;
    tessaron::app::ApplyMenuLanguage(window.commands());
    window.show();
    return app.exec();
}
