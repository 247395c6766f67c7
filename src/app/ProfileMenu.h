// The settings-profile menu (mnu_CurIni with its items mnu_CurIniM): filled from the profile
// switcher, switching when an item is chosen. Called by the settings-profiles feature.
#pragma once

#include "app/CommandRegistry.h"
#include "settings/Profiles.h"

namespace tessaron::app {

// Makes the menu's items switch profiles (the handler of mnu_CurIniM).
void BindProfileMenu(CommandRegistry& registry, settings::ProfileSwitcher& switcher);

// Binds the items and fills the menu. Call RefreshProfileMenu again after every switch that
// did not come from the menu (ProfileHost::profileChanged).
void InstallProfileMenu(CommandRegistry& registry, settings::ProfileSwitcher& switcher);

// Items, check mark and the caption of mnu_CurIni from the profiles as they are now.
void RefreshProfileMenu(CommandRegistry& registry, const settings::ProfileSwitcher& switcher);

}  // namespace tessaron::app
