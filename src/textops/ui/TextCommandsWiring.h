// The text commands in the window: the undo log over the editor control, the line tools
// ("Строки (абзацы)"), "Преобразовать текст" and "Отменить"/"Вернуть" bound to the command
// registry and to their keys. Created once by the process entry next to the main window.
#pragma once

#include "editor/ChangeLogMarks.h"
#include "editor/EditorOwner.h"
#include "editor/UndoGroups.h"
#include "editor/ui/EditorAdapters.h"
#include "textops/LineOperations.h"
#include "textops/TextTransformCommands.h"

#include <QDeadlineTimer>
#include <QObject>
#include <functional>
#include <memory>

namespace tessaron::app {
class CommandRegistry;
class MenuBuilder;
}  // namespace tessaron::app

namespace tessaron::editor {
class HSRichEdit;
}

namespace tessaron::textops {

// What the window gives the text commands. The control's owner and event handlers installed
// before keep being served: the text commands stand in front of them and pass every call on.
struct TextCommandsHost {
    editor::EditorOwner* owner = nullptr;
    editor::EditorEvents* events = nullptr;
    app::MenuBuilder* menus = nullptr;               // the Ctrl+I action fires once per press
    std::function<void(const QString&)> status;      // status line; empty clears it
    std::function<void()> changed;                   // the text changed (modified mark)
};

class TextCommands final : public QObject, public editor::EditorOwner, public editor::EditorEvents {
public:
    TextCommands(app::CommandRegistry& registry, editor::HSRichEdit& edit, TextCommandsHost host = {});
    ~TextCommands() override;

    editor::UndoGroups& undoLog() { return undo_; }
    editor::MarkList& marks() { return marks_; }
    TextTarget& target() { return target_; }

    // ResetChange: a document was opened or saved, or a new text started.
    void resetChanges() { undo_.reset(); }
    // While a document loads, both selections of the pair take every new selection.
    void setLoading(bool loading) { undo_.setLoading(loading); }

    // The commands, as the menus and keys run them; false when nothing ran.
    bool runLineItem(int index);
    bool runTransform(TextTransform kind);
    bool undo();
    bool redo();

    // EditorOwner
    void ShowLabelPozText() override;
    void PasteCommand() override;
    void InvertLayoutCommand() override;
    void Change_FontSize(int delta) override;
    void SetFocusCurAll() override;
    bool IsMenuKey(int keyCode, int shift) override;
    bool IsPreviewingFile() override;
    bool NoLinkDetection() override;

    // EditorEvents
    void SelectionChange(int64_t lMin, int64_t lMax, int eSelType) override;
    void LinkOver(int iType, int64_t lMin, int64_t lMax) override;
    void KeyDown(int& KeyCode, int& Shift) override;
    void KeyPress(int& KeyAscii) override;
    void KeyUp(int& KeyCode, int& Shift) override;
    void DblClick(int X, int Y) override;
    void MouseDown(int Button, int Shift, int X, int Y) override;
    void MouseMove(int Button, int Shift, int X, int Y) override;
    void MouseUp(int Button, int Shift, int X, int Y) override;
    void ProgressStatus(int64_t lAmount, int64_t lTotal) override;
    void ModifyProtected(int64_t lMin, int64_t lMax, bool& bDoIt) override;
    void VScroll() override;
    void HScroll() override;
    void Change() override;
    void GotMyFocus() override;
    void LostMyFocus() override;
    void GotFormFocus() override;
    void LostFormFocus() override;
    void DropFile(const QStringList& paths) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LineKey {
        int keyCode;
        int shift;
        int index;  // element of mnu_StrEdit
    };

    bool editable() const;
    void registerHandlers();
    void refreshUndoRedo(bool canUndo, bool canRedo);
    // Runs the line tool of a key; false when the key is not one or the tool declined it.
    bool runLineKey(int keyCode, int shift);
    QString lineCaption(int index) const;
    void showStatus(const QString& text);

    app::CommandRegistry& registry_;
    editor::HSRichEdit& edit_;
    TextCommandsHost host_;
    editor::EditorTextTarget target_;
    editor::EditorUndoAdapter undoEditor_;
    editor::MarkList marks_;
    editor::UndoGroups undo_;
    std::vector<LineKey> lineKeys_;
    bool keyAutoRepeat_ = false;
    int lastReleaseKey_ = 0;
    quint64 lastReleaseTime_ = 0;
    QDeadlineTimer escapeSwallow_{0};
};

// Puts the text commands in front of the control's owner and event handlers named in `host`
// and binds their menu items. The returned object must live as long as the control uses it.
std::unique_ptr<TextCommands> InstallTextCommands(app::CommandRegistry& registry, editor::HSRichEdit& edit,
                                                  TextCommandsHost host = {});

}  // namespace tessaron::textops
