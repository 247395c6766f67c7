/*
 * Forwards each UndoEditor call one-to-one to the HSRichEdit method of the same meaning. The
 * adapter holds only a reference, so the control must outlive it.
 */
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

}  // namespace tessaron::editor
