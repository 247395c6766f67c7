// The editor control's clipboard and undo: cut, copy, paste, undo kinds and undo grouping.
#include "editor/ui/HSRichEdit.h"

#include "editor/ui/HSRichEditInternal.h"
#include "platform/Platform.h"


#include <algorithm>

namespace tessaron::editor {

using namespace detail;

// ---- Clipboard and undo -------------------------------------------------------------------------------

void HSRichEdit::Copy()
{
    if (!CanCopy())
        return;
    const QString text = QString::fromUtf8(bytesInRange(sci(SCI_GETSELECTIONSTART), sci(SCI_GETSELECTIONEND)));
    if (auto* cb = platform::services().clipboard)
        cb->setText(text);
}

void HSRichEdit::Cut()
{
    if (!CanCopy() || ReadOnly())
        return;
    Copy();
    replaceSelectionText(QString(), UID_CUT);
}

void HSRichEdit::Paste(int Opt)
{
    (void)Opt;  // plain text is the only clipboard format the editor takes
    auto* cb = platform::services().clipboard;
    if (!cb || ReadOnly() || !cb->hasText())
        return;
    replaceSelectionText(cb->text(), UID_PASTE);
}

void HSRichEdit::PasteSpecial(const QString& sFmtClip)
{
    (void)sFmtClip;
    Paste(1);
}

bool HSRichEdit::CanPaste() const
{
    auto* cb = platform::services().clipboard;
    return cb && !ReadOnly() && cb->hasText();
}

bool HSRichEdit::CanUndo() const { return sci(SCI_CANUNDO) != 0; }
bool HSRichEdit::CanRedo() const { return sci(SCI_CANREDO) != 0; }

int HSRichEdit::UndoType() const
{
    if (!CanUndo() || undoKinds_.empty())
        return UID_UNKNOWN;
    return undoKinds_.back();
}

int HSRichEdit::RedoType() const
{
    if (!CanRedo() || redoKinds_.empty())
        return UID_UNKNOWN;
    return redoKinds_.back();
}

void HSRichEdit::Undo()
{
    if (!CanUndo())
        return;
    EventScope scope(this);
    sci(SCI_UNDO);
    if (!undoKinds_.empty()) {
        redoKinds_.push_back(undoKinds_.back());
        undoKinds_.pop_back();
    }
    stopGroup_ = true;
}

void HSRichEdit::Redo()
{
    if (!CanRedo())
        return;
    EventScope scope(this);
    sci(SCI_REDO);
    if (!redoKinds_.empty()) {
        undoKinds_.push_back(redoKinds_.back());
        redoKinds_.pop_back();
    }
    stopGroup_ = true;
}

void HSRichEdit::StopGroupUndo()
{
    // An empty undo action is a boundary that typing does not coalesce across.
    sci(SCI_BEGINUNDOACTION);
    sci(SCI_ENDUNDOACTION);
    stopGroup_ = true;
}

void HSRichEdit::BeginUndoAction()
{
    if (undoGroupDepth_++ == 0) {
        groupStepOpen_ = false;
        sci(SCI_BEGINUNDOACTION);
    }
}

void HSRichEdit::EndUndoAction()
{
    if (undoGroupDepth_ == 0)
        return;
    if (--undoGroupDepth_ == 0) {
        sci(SCI_ENDUNDOACTION);
        stopGroup_ = true;
    }
}

void HSRichEdit::EmptyUndoBuffer()
{
    sci(SCI_EMPTYUNDOBUFFER);
    formatSteps_.clear();
    undoKinds_.clear();
    redoKinds_.clear();
    stopGroup_ = true;
    lastKind_ = -1;
}

void HSRichEdit::onModified(int position, int modificationType, int length, int token)
{
    if (modificationType & SC_MOD_CONTAINER) {
        if (modificationType & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO))
            replayFormatStep(token, modificationType & SC_PERFORMED_UNDO);
        return;
    }
    if (editListener_) {
        if (modificationType & SC_MOD_INSERTTEXT) {
            const int64_t at = positionFromByte(position);
            editListener_->textInserted(at, positionFromByte(int64_t(position) + length) - at);
        } else if (modificationType & SC_MOD_BEFOREDELETE) {
            editListener_->textDeleted(positionFromByte(position), positionFromByte(int64_t(position) + length));
        }
    }
    if (!(modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
        return;
    const bool insert = modificationType & SC_MOD_BEFOREINSERT;
    if (dirtyFrom_ < 0 || position < dirtyFrom_)
        dirtyFrom_ = position;
    dirtyTo_ = std::max<int64_t>(dirtyTo_, int64_t(position) + (insert ? length : 0));
    if (modificationType & SC_PERFORMED_USER)
        recordUndoStep(currentAction_, position, length, insert);
}

void HSRichEdit::recordUndoStep(int kind, int64_t bytePos, int64_t byteLen, bool insert)
{
    redoKinds_.clear();
    if (undoGroupDepth_ > 0 && groupStepOpen_)
        return;
    bool merge = false;
    if (!stopGroup_ && kind == lastKind_ && !undoKinds_.empty()) {
        if (kind == UID_TYPING)
            merge = insert ? bytePos == lastModEnd_ : bytePos + byteLen == lastModPos_ || bytePos == lastModPos_;
        else if (kind == UID_DELETE && !insert)
            merge = bytePos + byteLen == lastModPos_ || bytePos == lastModPos_;
    }
    if (!merge) {
        undoKinds_.push_back(kind);
        if (undoLimit_ > 0 && int(undoKinds_.size()) > std::max(undoLimit_, 1000))
            undoKinds_.erase(undoKinds_.begin());
    }
    if (undoGroupDepth_ > 0)
        groupStepOpen_ = true;
    lastKind_ = kind;
    lastModPos_ = bytePos;
    lastModEnd_ = insert ? bytePos + byteLen : bytePos;
    stopGroup_ = false;
}

}  // namespace tessaron::editor
