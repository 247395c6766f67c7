// The other file manager's viewer (F3) and editor (F4) entries: its INI file found in a Wine
// prefix or chosen by the user, the keys written with the program's command, and the Windows
// paths that file manager passes under Wine mapped back. Used by the settings' buttons and by
// the command line.
#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

namespace tessaron::app {

// The INI files a file manager under Wine would use, most likely first: the prefix of
// WINEPREFIX (else ~/.wine), the user's roaming folder, then the Windows folder.
QStringList WincmdIniCandidates(const QString& winePrefix, const QString& homeFolder);

// The Wine prefix an INI file lies in (the folder above "drive_c"); empty outside Wine.
QString WinePrefixOf(const QString& iniPath);

// The program command written into the INI: the program's path in its real case, as Wine sees
// it ("Z:\..." inside a prefix), in double quotes when it holds a blank.
QString ProgramCommand(const QString& programPath, bool underWine);

// A path the file manager passed under Wine ("Z:\home\a.txt", or a drive of the prefix's
// dosdevices) as a Linux path; other paths as given.
QString UnixPathOfWinePath(const QString& path, const QString& winePrefix);

enum class TotalCommanderCommand { View = 0, Edit = 1, Restore = 2 };

// Writes the keys of the command into section "Configuration" of the INI, every other byte
// kept. A missing INI is created only when `userChose` says the user picked it.
Status InstallInTotalCommander(TotalCommanderCommand command, const QString& iniPath, const QString& programPath,
                               bool userChose);

}  // namespace tessaron::app
