// The document in the main window: owns the document and the editor adapter, shows the
// caption, mode label and status text, serves the editor control's owner calls and events
// (changes, the key table), and runs the "Файл" commands of the menu registry.
// Created by the process entry next to the main window.
#pragma once

#include "documents/Document.h"
#include "documents/ui/EditorAdapter.h"
#include "editor/EditorOwner.h"
#include "editor/KeyCommands.h"

#include <memory>

namespace tessaron::app {
class MainWindow;
}

namespace tessaron::documents {

class DocumentWindow final : public DocumentView,
                             public editor::EditorOwner,
                             public editor::EditorEvents,
                             public editor::KeyCommandTarget {
public:
    explicit DocumentWindow(app::MainWindow& window);
    ~DocumentWindow() override;

    Document& document() { return *document_; }

    // ---- commands ----
    void OpenCommand();
    void SaveAsCommand(SaveMode mode);
    void InsertFileCommand();

    // DocumentView
    void refreshCaption() override;
    void setModeLabel(const QString& text, int icon) override;
    void setStatusText(const QString& text) override;
    void setSaveEnabled(bool enabled) override;
    void setEditModeChecked(bool edit) override;
    void setBusy(bool busy) override;

    // EditorOwner
    void ShowLabelPozText() override {}
    void PasteCommand() override;
    void InvertLayoutCommand() override {}
    void Change_FontSize(int) override {}
    void SetFocusCurAll() override;
    bool IsMenuKey(int keyCode, int shift) override;
    bool IsPreviewingFile() override { return previewing_; }

    // EditorEvents
    void KeyDown(int& KeyCode, int& Shift) override;
    void Change() override;

    // KeyCommandTarget
    bool editMode() override;
    bool runKeyCommand(editor::KeyCommand command) override;
    void insertTab() override;

private:
    void registerCommands();

    app::MainWindow& window_;
    std::unique_ptr<EditorAdapter> adapter_;
    std::unique_ptr<Document> document_;
    bool previewing_ = false;
    // The encoding last chosen in the open dialog (-1: automatic).
    int openDialogRow_ = -1;
};

}  // namespace tessaron::documents
