/*
 * Finds the other file manager's wincmd.ini under a Wine prefix, writes or clears its viewer and
 * editor keys, and maps the Windows paths it hands over back to Linux paths.
 * InstallInTotalCommander uses WinePrefixOf to decide whether ProgramCommand writes a Wine "Z:"
 * path. UnixPathOfWinePath is the reverse direction, for paths that come back from the file
 * manager.
 */
#include "app/TotalCommander.h"

#include "codepages/CodePageConverter.h"
#include "settings/ForeignConfig.h"

#include <QDir>
#include <QFileInfo>

namespace tessaron::app {

QStringList WincmdIniCandidates(const QString& winePrefix, const QString& homeFolder)
{
    const QString prefix = winePrefix.isEmpty() ? homeFolder + QStringLiteral("/.wine") : winePrefix;
    QStringList out;
    const QDir users(prefix + QStringLiteral("/drive_c/users"));
    // Users are taken in name order, and each gives its roaming path before its "Application Data"
    // path.
    for (const QString& user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        out << users.filePath(user + QStringLiteral("/AppData/Roaming/GHISLER/wincmd.ini"));
        out << users.filePath(user + QStringLiteral("/Application Data/GHISLER/wincmd.ini"));
    }
    out << prefix + QStringLiteral("/drive_c/windows/wincmd.ini");
    return out;
}

QString WinePrefixOf(const QString& iniPath)
{
    QString folder = QFileInfo(iniPath).absolutePath();
    // Walks up one parent at a time: "/home/u/.wine/drive_c/windows/wincmd.ini" meets "drive_c"
    // and yields "/home/u/.wine". The walk stops at the root or at an empty path.
    while (!folder.isEmpty() && folder != QStringLiteral("/")) {
        if (QFileInfo(folder).fileName() == QStringLiteral("drive_c"))
            return QFileInfo(folder).absolutePath();
        folder = QFileInfo(folder).absolutePath();
    }
    return {};
}

QString ProgramCommand(const QString& programPath, bool underWine)
{
    QString path = programPath;
    // The explicit replace is needed because toNativeSeparators keeps "/" on Linux. "/opt/my
    // app/t" becomes "Z:\opt\my app\t" and then gets quotes for its blank.
    if (underWine)
        path = QStringLiteral("Z:") + QDir::toNativeSeparators(programPath).replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
}

QString UnixPathOfWinePath(const QString& path, const QString& winePrefix)
{
    // Only paths of the form "<ASCII letter>:\" are converted; anything else, including forms with
    // forward slashes, is returned untouched.
    if (path.size() < 3 || !path.at(0).isLetter() || path.at(0).unicode() >= 128 || path.at(1) != QLatin1Char(':')
        || path.at(2) != QLatin1Char('\\'))
        return path;
    QString rest = path.mid(3);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QChar drive = path.at(0).toLower();
    QString root;
    if (!winePrefix.isEmpty()) {
        // The prefix's dosdevices entry for the drive, such as ".../dosdevices/d:", gives the
        // drive's real folder. A broken link yields an empty canonical path and falls through to
        // the Z: case.
        const QFileInfo device(winePrefix + QStringLiteral("/dosdevices/") + drive + QLatin1Char(':'));
        if (device.isSymLink() || device.isDir())
            root = device.canonicalFilePath();
    }
    // Without a usable dosdevices entry, only Z: is taken as the Linux root, so "Z:\home\a.txt"
    // becomes "/home/a.txt"; other drives stay as given.
    if (root.isEmpty() && drive == QLatin1Char('z'))
        root = QStringLiteral("/");
    if (root.isEmpty())
        return path;
    return QDir::cleanPath(root + QLatin1Char('/') + rest);
}

Status InstallInTotalCommander(TotalCommanderCommand command, const QString& iniPath, const QString& programPath,
                               bool userChose)
{
    // A path the user picked may be created; a guessed candidate must already exist.
    if (!userChose && !QFileInfo::exists(iniPath))
        return Status::failure(QStringLiteral("'%1': file not found").arg(iniPath));
    const QString program = ProgramCommand(programPath, !WinePrefixOf(iniPath).isEmpty());
    const QString section = QStringLiteral("Configuration");
    using C = settings::ForeignKeyChange;
    std::vector<C> changes;
    switch (command) {
    case TotalCommanderCommand::View:
        changes = {C{section, QStringLiteral("Viewer"), program + QStringLiteral(" /list")},
                   C{section, QStringLiteral("Viewertype"), QStringLiteral("2")}};
        break;
    case TotalCommanderCommand::Edit:
        changes = {C{section, QStringLiteral("Editor"), program + QStringLiteral(" /edit")}};
        break;
    case TotalCommanderCommand::Restore:
        // Restore empties both commands and sets the viewer type back to 0.
        changes = {C{section, QStringLiteral("Viewer"), QString()}, C{section, QStringLiteral("Viewertype"), QStringLiteral("0")},
                   C{section, QStringLiteral("Editor"), QString()}};
        break;
    }
    // Its INI is in the ANSI code page of the user's language unless it is UTF-16.
    return settings::changeForeignConfig(iniPath, changes, {codepages::systemAnsiCodePage(), QStringLiteral("\r\n")},
                                         userChose);
}

}  // namespace tessaron::app
