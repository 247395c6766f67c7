// Process entry of the editor.
#include "app/ui/MainWindow.h"
#include "platform/ui/QtServices.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaron"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARON_VERSION));
    tessaron::platform::installRealServices();
    tessaron::app::MainWindow window;
    window.show();
    return app.exec();
}
