// The "Файл" commands and the mode: new, open (with the preview), reopen, save, save as, the
// selection commands and inserting a file ("mnu_EdS"), the edit-mode switch and quit; and
// whether links are marked in loaded texts ("NotHLinks"). Installed by the application.
#pragma once

#include "app/Feature.h"
#include "documents/SaveRules.h"
#include "editor/EditorOwner.h"

namespace tessaron::app {

struct FeatureContext;

class FileCommands final : public Feature, public editor::EditorOwner {
public:
    explicit FileCommands(FeatureContext& context);
    ~FileCommands() override;

    void applySettings() override;
    // EditorOwner: "NotHLinks" on, the editor marks no links in the texts it loads.
    bool NoLinkDetection() override { return noLinks_; }

    void openCommand();
    void saveAsCommand(documents::SaveMode mode);
    void insertFileCommand();

private:
    FeatureContext& context_;
    // The encoding last chosen in the open dialog (-1: automatic).
    int openDialogRow_ = -1;
    bool noLinks_ = false;
};

}  // namespace tessaron::app
