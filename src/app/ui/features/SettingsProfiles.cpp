#include "app/ui/features/SettingsProfiles.h"

#include "app/Lifecycle.h"
#include "app/ProfileMenu.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"

namespace tessaron::app {

SettingsProfiles::SettingsProfiles(FeatureContext& context)
    : context_(context)
    , switcher_(settings::Settings(), host())
{
    BindProfileMenu(context_.commands, switcher_);
    context_.document.subscribe(this);
}

settings::ProfileHost SettingsProfiles::host()
{
    settings::ProfileHost h;
    h.reload = [this](const QString& path) { context_.lifecycle.ReloadSettings(path); };
    h.confirmDiscard = [this] { return context_.document.SaveOrDiscard(); };
    h.documentModified = [this] { return context_.document.TextChange(); };
    h.setDocumentModified = [this](bool modified) {
        if (modified && !context_.document.TextChange())
            context_.document.SetChangeText();
    };
    h.freezeDrawing = [this](bool frozen) { context_.window.freezeDrawing(frozen); };
    h.profileChanged = [this] {
        RefreshProfileMenu(context_.commands, switcher_);
        context_.window.refreshCaption();
    };
    return h;
}

QString SettingsProfiles::settingsFileForStart(const CommandLineRequest& request, const QString& mainPath)
{
    (void)mainPath;
    const bool useLastGroup = request.path.isEmpty() || request.kind == RequestKind::Report;
    return switcher_.ChooseProfileAtStart(useLastGroup, request.path).path;
}

void SettingsProfiles::firstActivation()
{
    RefreshProfileMenu(context_.commands, switcher_);
}

void SettingsProfiles::shutDown()
{
    switcher_.StoreLastGroup();
}

void SettingsProfiles::extensionChosen(const QString& extension)
{
    switcher_.ChooseProfileForDocument(extension);
}

}  // namespace tessaron::app
