// The editor control as the undo log sees it: an UndoEditor over HSRichEdit. Created by the
// text commands of the window; tests use it on a bare control.
#pragma once

#include "editor/UndoGroups.h"

namespace tessaron::editor {

class HSRichEdit;

class EditorUndoAdapter final : public UndoEditor {
public:
    explicit EditorUndoAdapter(HSRichEdit& edit) : edit_(edit) {}

    bool canUndo() override;
    bool canRedo() override;
    void undo() override;
    void redo() override;
    void beginUndoAction() override;
    void endUndoAction() override;
    void stopGroupUndo() override;
    void setSelection(qint64 anchor, qint64 caret) override;
    void setLocked(bool locked) override;

private:
    HSRichEdit& edit_;
};

}  // namespace tessaron::editor
