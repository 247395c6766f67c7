// The "Файл" commands and the mode: new, open (with the preview), reopen, save, save as, the
// selection commands and inserting a file ("mnu_EdS"), the edit-mode switch and quit.
// Installed by the application.
#pragma once

#include "app/Feature.h"
#include "documents/SaveRules.h"

namespace tessaron::app {

struct FeatureContext;

class FileCommands final : public Feature {
public:
    explicit FileCommands(FeatureContext& context);

    void openCommand();
    void saveAsCommand(documents::SaveMode mode);
    void insertFileCommand();

private:
    FeatureContext& context_;
    // The encoding last chosen in the open dialog (-1: automatic).
    int openDialogRow_ = -1;
};

}  // namespace tessaron::app
