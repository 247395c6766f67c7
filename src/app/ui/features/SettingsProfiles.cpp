/*
 * Connects the window to a settings::ProfileSwitcher built on the settings store, with this object
 * as its host. The constructor binds the profile menu to the switcher and subscribes to document
 * events. The start request picks the settings file, a chosen extension asks the switcher for that
 * document's profile, and shutdown stores the last group. The ProfileHost methods are how the
 * switcher reaches back into the program: reloading settings, asking about unsaved changes,
 * reading and raising the modified flag, freezing drawing, and refreshing the menu and caption
 * after a switch.
 */
#include "app/ui/features/SettingsProfiles.h"

#include "app/Lifecycle.h"
#include "app/ProfileMenu.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "settings/SettingsStore.h"

namespace tessaron::app {

SettingsProfiles::SettingsProfiles(FeatureContext& context)
    : context_(context)
    , switcher_(settings::Settings(), this)
{
    BindProfileMenu(context_.commands, switcher_);
    context_.document.subscribe(this);
}

QString SettingsProfiles::settingsFileForStart(const CommandLineRequest& request, const QString& mainPath)
{
    (void)mainPath;
    // With no file on the command line, or with a Report request, the switcher is told to use the
    // last group; the request's path is passed in either case.
    const bool useLastGroup = request.path.isEmpty() || request.kind == RequestKind::Report;
    return switcher_.ChooseProfileAtStart(useLastGroup, request.path).path;
}

void SettingsProfiles::firstActivation()
{
    RefreshProfileMenu(context_.commands, switcher_);
}

void SettingsProfiles::shutDown()
{
    settings::ReportSettingsWrite(settings::Settings().mainPath(), switcher_.StoreLastGroup());
}

void SettingsProfiles::extensionChosen(const QString& extension)
{
    switcher_.ChooseProfileForDocument(extension);
}

// ---- ProfileHost ----

void SettingsProfiles::reload(const QString& newActivePath)
{
    context_.lifecycle.ReloadSettings(newActivePath);
}

bool SettingsProfiles::confirmDiscard()
{
    return context_.document.SaveOrDiscard();
}

bool SettingsProfiles::documentModified()
{
    return context_.document.TextChange();
}

void SettingsProfiles::setDocumentModified(bool modified)
{
    // The flag is only ever raised here. A false argument leaves a changed text changed, and
    // SetChangeText is skipped when the text is already marked.
    if (modified && !context_.document.TextChange())
        context_.document.SetChangeText();
}

void SettingsProfiles::freezeDrawing(bool frozen)
{
    context_.window.freezeDrawing(frozen);
}

void SettingsProfiles::profileChanged()
{
    // The check mark in the profile menu and the window caption follow the newly active profile.
    RefreshProfileMenu(context_.commands, switcher_);
    context_.window.refreshCaption();
}

}  // namespace tessaron::app
