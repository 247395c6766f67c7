#include "editor/ui/EditorUndoAdapter.h"

#include "editor/ui/HSRichEdit.h"

namespace tessaron::editor {

bool EditorUndoAdapter::canUndo() { return edit_.CanUndo(); }
bool EditorUndoAdapter::canRedo() { return edit_.CanRedo(); }
void EditorUndoAdapter::undo() { edit_.Undo(); }
void EditorUndoAdapter::redo() { edit_.Redo(); }
void EditorUndoAdapter::beginUndoAction() { edit_.BeginUndoAction(); }
void EditorUndoAdapter::endUndoAction() { edit_.EndUndoAction(); }
void EditorUndoAdapter::stopGroupUndo() { edit_.StopGroupUndo(); }
void EditorUndoAdapter::setSelection(qint64 anchor, qint64 caret) { edit_.SetSelection(anchor, caret); }
void EditorUndoAdapter::setLocked(bool locked) { edit_.SetLocked(locked); }
qint64 EditorUndoAdapter::lineFromPosition(qint64 position) { return edit_.LineIndex(position); }

bool EditorUndoAdapter::isLineStart(qint64 position)
{
    // The change log adds one position to a change whose replaced selection ended at a line
    // start. This control reports such a selection exactly (the break before the line start is
    // inside it), so the extra position would move every later mark one too far: no correction.
    (void)position;
    return false;
}

}  // namespace tessaron::editor
