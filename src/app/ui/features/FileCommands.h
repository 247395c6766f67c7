// The "Файл" commands and the mode: new, open (with the preview), reopen, save, save as, the
// selection commands and inserting a file ("mnu_EdS"), the edit-mode switch and quit.
// Installed by the application.
#pragma once

#include "app/Feature.h"
#include "editor/EditorOwner.h"

namespace tessaron::app {

struct FeatureContext;

class FileCommands final : public Feature, public editor::EditorOwner {
public:
    explicit FileCommands(FeatureContext& context);
    ~FileCommands() override;

    void openCommand();
    // `mode`: 0 the document, 1 to 3 the selection commands.
    void saveAsCommand(int mode);
    void insertFileCommand();

    // EditorOwner: a load runs for the open dialog's preview (it stops after its first block).
    bool IsPreviewingFile() override { return previewing_; }

private:
    FeatureContext& context_;
    bool previewing_ = false;
    // The encoding last chosen in the open dialog (-1: automatic).
    int openDialogRow_ = -1;
};

}  // namespace tessaron::app
