// The desktop's application entries (.desktop files): reading them, the applications
// registered for a MIME type, and the command an entry's Exec line makes for files, expanded
// without a shell. Used by the properties feature's "open with" menu and by the associations.
#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tessaron::app {

// The XDG base folders in force (from the environment, with the standard defaults).
struct XdgFolders {
    QString configHome;      // $XDG_CONFIG_HOME or ~/.config
    QStringList configDirs;  // $XDG_CONFIG_DIRS or /etc/xdg
    QString dataHome;        // $XDG_DATA_HOME or ~/.local/share
    QStringList dataDirs;    // $XDG_DATA_DIRS or /usr/local/share:/usr/share
    QStringList desktops;    // $XDG_CURRENT_DESKTOP, lower case, in order
    static XdgFolders fromEnvironment();
    // The "applications" folders, most important first.
    QStringList applicationFolders() const;
};

struct DesktopEntry {
    QString id;        // "org.gnome.gedit.desktop"
    QString path;      // the file
    QString name;      // Name, translated to `language` when the entry has it
    QString exec;
    QString icon;
    QString tryExec;
    QStringList mimeTypes;
    bool hidden = false;
    bool noDisplay = false;
    bool application = true;
};

// Reads the [Desktop Entry] group of a file; nullopt when it has none.
std::optional<DesktopEntry> ReadDesktopEntry(const QString& path, const QString& id, const QString& language);

// The file of a desktop-file id in the applications folders ("a-b.desktop" may also be
// "a/b.desktop"); empty when none.
QString FindDesktopFile(const XdgFolders& folders, const QString& id);

// The applications for a MIME type: the defaults of the mimeapps.list files first, then the
// added associations, then every entry that names the type, each once; removed associations,
// Hidden entries and entries whose program is missing are left out.
std::vector<DesktopEntry> ApplicationsForType(const XdgFolders& folders, const QString& mimeType,
                                              const QString& language);

// The program and its arguments for opening `files` with an Exec line, by the Desktop Entry
// rules: quoted arguments unquoted, %f %F %u %U %i %c %k expanded, %% a percent sign, the
// deprecated codes dropped. A malformed line (unbalanced quote, reserved character outside
// quotes) is refused with the reason.
Result<QStringList> ExpandExec(const QString& exec, const QStringList& files, const DesktopEntry& entry);

// The Exec program word for a path: as it is, unless it holds a reserved character; then in
// double quotes with `"`, `` ` ``, `$` and `\` escaped.
QString ExecProgramWord(const QString& path);

}  // namespace tessaron::app
