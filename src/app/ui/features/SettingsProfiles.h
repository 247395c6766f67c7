// Settings profiles in the window: the settings file chosen at start, the switch when a
// document of another profile's type is opened or saved, the profile menu ("mnu_CurIni") with
// its check mark, the question about unsaved changes before a switch from the menu, and the
// active profile written at close. Installed by the application.
#pragma once

#include "app/Feature.h"
#include "documents/DocumentEditor.h"
#include "settings/Profiles.h"

namespace tessaron::app {

struct FeatureContext;

class SettingsProfiles final : public Feature, public documents::DocumentEvents, public settings::ProfileHost {
public:
    explicit SettingsProfiles(FeatureContext& context);

    settings::ProfileSwitcher& switcher() { return switcher_; }

    // Feature
    QString settingsFileForStart(const CommandLineRequest& request, const QString& mainPath) override;
    void firstActivation() override;
    void shutDown() override;
    // DocumentEvents
    void extensionChosen(const QString& extension) override;

    // ProfileHost
    void reload(const QString& newActivePath) override;
    bool confirmDiscard() override;
    bool documentModified() override;
    void setDocumentModified(bool modified) override;
    void freezeDrawing(bool frozen) override;
    void profileChanged() override;

private:
    FeatureContext& context_;
    settings::ProfileSwitcher switcher_;
};

}  // namespace tessaron::app
