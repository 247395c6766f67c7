// The text commands in the window: the undo log over the editor control, the line tools
// ("Строки (абзацы)"), "Преобразовать текст" and "Отменить"/"Вернуть" bound to the command
// registry and to their keys, and the document's modified mark after each change they log.
// Installed by the application before the editor's key table, whose keys come after theirs.
#pragma once

#include "app/Feature.h"
#include "documents/DocumentEditor.h"
#include "editor/EditorOwner.h"
#include "editor/UndoGroups.h"
#include "editor/ui/EditorUndoAdapter.h"
#include "textops/LineOperations.h"
#include "textops/TextTransformCommands.h"
#include "textops/ui/EditorTextTarget.h"

#include <QDeadlineTimer>
#include <QObject>

namespace tessaron::editor {
class HSRichEdit;
}

namespace tessaron::app {

class CommandRegistry;
struct FeatureContext;

class TextCommands final : public QObject,
                           public Feature,
                           public editor::EditorOwner,
                           public editor::EditorEvents,
                           public documents::DocumentEvents {
public:
    explicit TextCommands(FeatureContext& context);
    ~TextCommands() override;

    editor::UndoGroups& undoLog() { return undo_; }
    textops::TextTarget& target() { return target_; }

    // ResetChange: a document was opened or saved, or a new text started.
    void resetChanges() { undo_.reset(); }
    // While a document loads, both selections of the pair take every new selection.
    void setLoading(bool loading) { undo_.setLoading(loading); }

    // The commands, as the menus and keys run them; false when nothing ran.
    bool runLineItem(int index);
    bool runTransform(textops::TextTransform kind);
    bool undo();
    bool redo();

    // EditorOwner: the layout inversion (Ctrl+I in the control).
    void InvertLayoutCommand() override;
    // EditorOwner: the undo groups of the other features' commands.
    void Set_mUndoGroup(int mode) override { undo_.Set_mUndoGroup(mode); }

    // EditorEvents: the selection pair, changes and keys.
    void SelectionChange(int64_t lMin, int64_t lMax, int eSelType) override;
    void KeyDown(int& KeyCode, int& Shift) override;
    void Change() override;

    // DocumentEvents
    void changesReset() override { resetChanges(); }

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

    FeatureContext& context_;
    CommandRegistry& registry_;
    editor::HSRichEdit& edit_;
    textops::EditorTextTarget target_;
    editor::EditorUndoAdapter undoEditor_;
    editor::UndoGroups undo_;
    std::vector<LineKey> lineKeys_;
    bool keyAutoRepeat_ = false;
    int lastReleaseKey_ = 0;
    quint64 lastReleaseTime_ = 0;
    QDeadlineTimer escapeSwallow_{0};
};

}  // namespace tessaron::app
