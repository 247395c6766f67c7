// Settings profiles: further settings files used in place of the main one, chosen by document
// type or from the profile menu (section IniFiles of the main settings file). Called by
// start-up (choosing the file in force, the menu, LastGroup at close), document opening and
// saving, the report, and the profile menu.
#pragma once

#include "settings/SettingsStore.h"

#include <QString>
#include <vector>

namespace tessaron::settings {

// One name of IniFiles/Groups with its keys as written.
struct Profile {
    QString name;
    QString item;  // name.Item: the caption in the menu
    QString file;  // name.File: its settings file
    QString mask;  // name.Mask: extensions separated by ";"
};

// The names of Groups in order, each with its keys, read from the main settings file.
std::vector<Profile> ReadProfiles(const SettingsStore& store);

// The settings file of a profile's .File value: empty stays empty (the main settings); a
// relative name lies in the program folder (the main settings file's folder).
QString ProfileFilePath(const QString& file, const SettingsStore& store);

// The extension that chooses a profile for a file named on the command line or opened: the
// text after the last "." of the file's name, not of the whole path ("/home/u/v1.2/README" has
// none; neither has ".bashrc").
QString ProfileExtension(const QString& path);

// Which file is in force: 0 and the main settings file, or the 1-based position in Groups and
// the profile's file.
struct ProfileChoice {
    int activeProfile = 0;
    QString path;
};

// What switching needs from the window, implemented by the settings-profiles feature of the
// application. Every step but the reload does nothing by default.
class ProfileHost {
public:
    virtual ~ProfileHost() = default;
    // Runs the settings reload: the settings in force are written to the old file,
    // `newActivePath` becomes the file in force and every setting is applied again.
    virtual void reload(const QString& newActivePath) = 0;
    // Asked before a switch from the menu while the document is modified; false = Cancel.
    virtual bool confirmDiscard() { return true; }
    virtual bool documentModified() { return false; }
    // Puts the document's modified state back after the settings were applied again.
    virtual void setDocumentModified(bool modified) { (void)modified; }
    // Freezes (true) and unfreezes (false) the window's drawing around a switch from the menu.
    virtual void freezeDrawing(bool frozen) { (void)frozen; }
    // Told after every switch, so that the profile menu follows.
    virtual void profileChanged() {}
};

// The profile menu as the window shows it under mnu_CurIni.
struct ProfileMenuEntry {
    QString caption;
    QString path;        // the settings file it selects
    int position = 0;    // 0 the main settings, else the 1-based position in Groups
    bool checked = false;
};
struct ProfileMenu {
    QString caption;     // of mnu_CurIni: Msg_3 item 2, the checked caption, a tab, "Ctrl+F12"
    std::vector<ProfileMenuEntry> entries;
};

class ProfileSwitcher {
public:
    // Without a host (no window) a switch only changes the store's file in force.
    ProfileSwitcher(SettingsStore& store, ProfileHost* host = nullptr);

    // At window load, before any other setting is read: chooses the file in force and makes it
    // the store's active file. With `useLastGroup` (an empty command line or a report) the
    // profile of LastGroup, else the profile whose mask holds the extension of `file`.
    ProfileChoice ChooseProfileAtStart(bool useLastGroup, const QString& file);

    // After start-up, when a document is opened or saved under a new name: switches to the
    // profile of the extension when its file is not the one in force. Returns whether it switched.
    bool ChooseProfileForDocument(const QString& extension);

    // Switches to a file of the profile menu (or another). From the menu a modified document
    // is confirmed first and keeps its modified state. Returns false when nothing switched.
    bool SwitchProfile(const QString& targetPath, int position, bool fromMenu);

    ProfileMenu BuildProfileMenu() const;

    // LastGroup = ActiveProfile in the main settings file when Groups is not empty (at close,
    // and before a report starts another window).
    Status StoreLastGroup();

    int activeProfile() const { return active_.activeProfile; }
    QString activePath() const { return active_.path; }

private:
    ProfileChoice choiceForExtension(const QString& extension) const;
    ProfileChoice choiceForPosition(int position) const;

    SettingsStore& store_;
    ProfileHost* host_;
    ProfileChoice active_;
};

}  // namespace tessaron::settings
