/*
 * Keeps the settings-profile menu's array of items in step with the switcher's list of profiles.
 * RefreshProfileMenu keeps only the array's first element, then reuses or adds one element per
 * entry and sets its caption, enabled state and check mark. The bound handler rebuilds the list
 * when an item is clicked, switches only to an unchecked entry, and then refreshes.
 * InstallProfileMenu binds the handler before it fills the menu.
 */
#include "app/ProfileMenu.h"

namespace tessaron::app {

namespace {
const QString kItems = QStringLiteral("mnu_CurIniM");
}  // namespace

void RefreshProfileMenu(CommandRegistry& registry, const settings::ProfileSwitcher& switcher)
{
    const settings::ProfileMenu menu = switcher.BuildProfileMenu();
    // Elements from index 1 on are dropped, so on later refreshes `find` gives a negative id for
    // those indexes and they are added again below.
    registry.removeArrayElementsFrom(kItems, 1);
    for (size_t i = 0; i < menu.entries.size(); ++i) {
        const settings::ProfileMenuEntry& entry = menu.entries[i];
        int id = registry.find(kItems, static_cast<int>(i));
        if (id < 0)
            id = registry.addArrayElement(kItems, entry.caption);
        registry.setCaption(id, entry.caption);
        registry.setEnabled(id, true);
        registry.setChecked(id, entry.checked);
    }
    registry.setCaption(registry.find(u"mnu_CurIni"), menu.caption);
}

void BindProfileMenu(CommandRegistry& registry, settings::ProfileSwitcher& switcher)
{
    registry.setHandler(kItems, [&registry, &switcher](int index) {
        // The files as they are now: another window may have changed IniFiles meanwhile.
        const settings::ProfileMenu menu = switcher.BuildProfileMenu();
        if (index >= 0 && index < static_cast<int>(menu.entries.size())) {
            const settings::ProfileMenuEntry& entry = menu.entries[static_cast<size_t>(index)];
            // Choosing the checked entry, the profile already in force, only refreshes the menu.
            if (!entry.checked)
                switcher.SwitchProfile(entry.path, entry.position, true);
        }
        RefreshProfileMenu(registry, switcher);
    });
}

void InstallProfileMenu(CommandRegistry& registry, settings::ProfileSwitcher& switcher)
{
    BindProfileMenu(registry, switcher);
    RefreshProfileMenu(registry, switcher);
}

}  // namespace tessaron::app
