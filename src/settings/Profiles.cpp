/*
 * Profiles are read afresh from the IniFiles section of the main settings file on every call.
 * ProfileSwitcher keeps the choice in force in active_ and mirrors its path into the store's
 * active file. ChooseProfileAtStart makes the first choice; later, ChooseProfileForDocument and
 * the menu call SwitchProfile, which has the host reload the settings before active_ changes.
 * Positions are 1-based indexes into Groups, with 0 for the main settings file, and every lookup
 * that fails falls back to 0 and the main file.
 */
#include "settings/Profiles.h"

#include "settings/Messages.h"

#include <QDir>
#include <QFileInfo>

namespace tessaron::settings {

namespace {

const QString kSection = QStringLiteral("IniFiles");

}  // namespace

std::vector<Profile> ReadProfiles(const SettingsStore& store)
{
    std::vector<Profile> profiles;
    const QString main = store.mainPath();
    const QString groups = store.ReadIniValueFrom(main, kSection, QStringLiteral("Groups"));
    if (groups.trimmed().isEmpty())
        return profiles;
    for (const QString& part : groups.split(QLatin1Char(';'))) {
        // Every name keeps its position, so that LastGroup and ActiveProfile count all of them.
        Profile p;
        p.name = part.trimmed();
        if (!p.name.isEmpty()) {
            p.item = store.ReadIniValueFrom(main, kSection, p.name + QStringLiteral(".Item"));
            p.file = store.ReadIniValueFrom(main, kSection, p.name + QStringLiteral(".File")).trimmed();
            p.mask = store.ReadIniValueFrom(main, kSection, p.name + QStringLiteral(".Mask"));
        }
        // Empty names are pushed too, with empty keys, so positions match the text of Groups:
        // "A;;B" gives B position 3.
        profiles.push_back(p);
    }
    return profiles;
}

QString ProfileFilePath(const QString& file, const SettingsStore& store)
{
    if (file.isEmpty())
        return {};
    if (QDir::isAbsolutePath(file))
        return QDir::cleanPath(file);
    const QString folder = QFileInfo(store.mainPath()).absolutePath();
    return QDir::cleanPath(QDir(folder).filePath(file));
}

QString ProfileExtension(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Example: "notes.txt" gives "txt", while "file." gives an empty extension because nothing
    // follows the dot.
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

ProfileSwitcher::ProfileSwitcher(SettingsStore& store, ProfileHost* host)
    : store_(store)
    , host_(host)
{
    active_.path = store_.mainPath();
}

ProfileChoice ProfileSwitcher::choiceForPosition(int position) const
{
    const std::vector<Profile> profiles = ReadProfiles(store_);
    ProfileChoice choice{0, store_.mainPath()};
    // An unreadable or missing LastGroup arrives here as -1 or 0 and so chooses the main settings.
    if (position < 1 || position > static_cast<int>(profiles.size()))
        return choice;
    const QString path = ProfileFilePath(profiles[static_cast<size_t>(position - 1)].file, store_);
    // A profile without a file counts as the main settings.
    if (path.isEmpty())
        return choice;
    return {position, path};
}

ProfileChoice ProfileSwitcher::choiceForExtension(const QString& extension) const
{
    const std::vector<Profile> profiles = ReadProfiles(store_);
    for (size_t i = 0; i < profiles.size(); ++i) {
        // The first profile in Groups order whose mask holds the extension wins. An empty
        // extension matches no mask, so a file without one keeps the main settings.
        if (!profiles[i].name.isEmpty() && IsInList(profiles[i].mask, extension))
            return choiceForPosition(static_cast<int>(i) + 1);
    }
    return {0, store_.mainPath()};
}

ProfileChoice ProfileSwitcher::ChooseProfileAtStart(bool useLastGroup, const QString& file)
{
    const QString groups = store_.ReadIniValueFrom(store_.mainPath(), kSection, QStringLiteral("Groups"));
    ProfileChoice choice{0, store_.mainPath()};
    if (!groups.trimmed().isEmpty()) {
        if (useLastGroup) {
            const int last = smallIntFromText(
                store_.ReadIniValueFrom(store_.mainPath(), kSection, QStringLiteral("LastGroup")));
            choice = choiceForPosition(last);
        } else {
            choice = choiceForExtension(ProfileExtension(file));
        }
    }
    // The store's active file is set here so that every setting read after this comes from the
    // chosen file.
    active_ = choice;
    store_.setActivePath(choice.path);
    return choice;
}

bool ProfileSwitcher::ChooseProfileForDocument(const QString& extension)
{
    const ProfileChoice choice = choiceForExtension(extension);
    // Paths compare as the file system does: with regard to case.
    if (choice.path == active_.path)
        return false;
    return SwitchProfile(choice.path, choice.activeProfile, false);
}

bool ProfileSwitcher::SwitchProfile(const QString& targetPath, int position, bool fromMenu)
{
    if (targetPath.isEmpty())
        return false;
    // Without a host no reload runs and nothing is confirmed; only the store's file in force and
    // active_ change.
    if (!host_) {
        store_.setActivePath(targetPath);
        active_ = {position, targetPath};
        return true;
    }
    bool modified = false;
    if (fromMenu) {
        if (host_->documentModified() && !host_->confirmDiscard())
            return false;
        modified = host_->documentModified();  // the question may have saved it
        host_->freezeDrawing(true);
    }
    host_->reload(targetPath);
    active_ = {position, targetPath};
    if (fromMenu) {
        // The reload applies every setting again, which may change the modified state, so the
        // state read after the question is put back.
        host_->setDocumentModified(modified);
        host_->freezeDrawing(false);
    }
    host_->profileChanged();
    return true;
}

ProfileMenu ProfileSwitcher::BuildProfileMenu() const
{
    ProfileMenu menu;
    const QString mainName = QFileInfo(store_.mainPath()).fileName();
    menu.entries.push_back({FormatMessage(GetMessage(u"Msg_3", 3), mainName), store_.mainPath(), 0,
                            active_.activeProfile == 0});
    const std::vector<Profile> profiles = ReadProfiles(store_);
    // The checked caption follows the active position even when that profile has no menu entry,
    // and it uses the profile's name when its Item is empty.
    QString checkedCaption = active_.activeProfile == 0 ? menu.entries.front().caption : QString();
    for (size_t i = 0; i < profiles.size(); ++i) {
        const Profile& p = profiles[i];
        const int position = static_cast<int>(i) + 1;
        if (position == active_.activeProfile)
            checkedCaption = p.item.isEmpty() ? p.name : p.item;
        // A profile missing an Item or a File gets no entry but still counts, so each entry's
        // position matches ActiveProfile.
        if (p.item.isEmpty() || p.file.isEmpty())
            continue;
        menu.entries.push_back({p.item, ProfileFilePath(p.file, store_), position,
                                position == active_.activeProfile});
    }
    menu.caption = GetMessage(u"Msg_3", 2) + checkedCaption + QStringLiteral("\tCtrl+F12");
    return menu;
}

Status ProfileSwitcher::StoreLastGroup()
{
    const QString groups = store_.ReadIniValueFrom(store_.mainPath(), kSection, QStringLiteral("Groups"));
    // With no Groups there is nothing to remember, and nothing is written.
    if (groups.trimmed().isEmpty())
        return Status::success();
    return store_.WriteIniValueTo(store_.mainPath(), kSection, QStringLiteral("LastGroup"),
                                  QString::number(active_.activeProfile));
}

}  // namespace tessaron::settings
