// Process entry of the editor: the help and version switches, else the application.
#include "app/CommandLine.h"
#include "app/ui/DesktopApplication.h"

#include <QDir>
#include <QStringList>

#include <cstdio>

using namespace tessaron;

int main(int argc, char** argv)
{
    QStringList arguments;
    // Skips the program name and decodes each argument with the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Help and version are answered before any application exists; both print to standard output
    // and exit with 0.
    const app::CommandLineRequest early = app::ParseCommandLine(arguments, QDir::currentPath());
    if (early.kind == app::RequestKind::Help) {
        std::fputs(app::commandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (early.kind == app::RequestKind::Version) {
        std::printf("tessaron %s\n", TESSARON_VERSION);
        return 0;
    }
    // Any other request goes on with both the raw argv and the decoded arguments.
    return app::DesktopApplication::exec(argc, argv, arguments);
}
