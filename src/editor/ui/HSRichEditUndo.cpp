// The editor control's clipboard and undo: cut, copy, paste, undo kinds and undo grouping.
#include "editor/ui/HSRichEdit.h"

#include "editor/TextSearch.h"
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
    // Only plain text is copied: the selection's UTF-8 bytes, with the buffer's LF breaks
    // unchanged. With no clipboard service nothing happens.
    const QString text = QString::fromUtf8(bytesInRange(sci(SCI_GETSELECTIONSTART), sci(SCI_GETSELECTIONEND)));
    if (auto* cb = platform::services().clipboard)
        cb->setText(text);
}

void HSRichEdit::Cut()
{
    if (!CanCopy() || ReadOnly())
        return;
    Copy();
    // The copy comes first; the selection is then deleted as one undo step of the cut kind.
    replaceSelectionText(QString(), UID_CUT);
}

void HSRichEdit::Paste(int Opt)
{
    auto* cb = platform::services().clipboard;
    if (!cb || ReadOnly())
        return;
    // Only option 0 in a styled document tries rich text first. Clipboard data that does not look
    // like RTF falls through to plain text.
    if (Opt == 0 && styledDocument_) {
        // The richest format the control knows: rich text keeps its formatting.
        const QByteArray rtf = cb->data(QStringLiteral("text/rtf"));
        if (looksLikeRtf(rtf)) {
            SetSelText(SF_RTF, QString::fromLatin1(rtf));
            return;
        }
    }
    if (!cb->hasText())
        return;
    // The pasted text has its breaks turned into LF by replaceSelectionText and is recorded as a
    // paste.
    replaceSelectionText(cb->text(), UID_PASTE);
}

void HSRichEdit::PasteSpecial(const QString& sFmtClip)
{
    (void)sFmtClip;
    // The format name is ignored: this always pastes plain text.
    Paste(1);
}

bool HSRichEdit::CanPaste() const
{
    auto* cb = platform::services().clipboard;
    // Only plain text counts, so a clipboard holding only rich text reports nothing to paste.
    return cb && !ReadOnly() && cb->hasText();
}

bool HSRichEdit::CanUndo() const { return sci(SCI_CANUNDO) != 0; }
bool HSRichEdit::CanRedo() const { return sci(SCI_CANREDO) != 0; }

int HSRichEdit::UndoType() const
{
    // The list of kinds can be shorter than the component's undo stack, because recordUndoStep
    // trims its oldest entries. A step without a kind reports the unknown kind.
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
    // The kind moves between the two lists in step with the component. The group stop makes the
    // next typing start a new entry instead of joining an undone one.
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
    // The flag also stops recordUndoStep from merging the next edit into the last kind.
    stopGroup_ = true;
}

void HSRichEdit::BeginUndoAction()
{
    // Groups nest, and only the outermost call opens a component action. groupStepOpen_ is cleared
    // so that the group's first edit records one kind and later edits add none.
    if (undoGroupDepth_++ == 0) {
        groupStepOpen_ = false;
        sci(SCI_BEGINUNDOACTION);
    }
}

void HSRichEdit::EndUndoAction()
{
    // An End with no open group is ignored, so the depth never goes below zero.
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
    // All the lists kept alongside the component's undo stack are cleared with it. lastKind_ of -1
    // matches no kind, so the next edit cannot merge.
    formatSteps_.clear();
    bulkSteps_.clear();
    undoKinds_.clear();
    redoKinds_.clear();
    stopGroup_ = true;
    lastKind_ = -1;
}

void HSRichEdit::onModified(int position, int modificationType, int length, int token)
{
    // Container actions added with SCI_ADDUNDOACTION come back only when undone or redone. Tokens
    // from kBulkToken up belong to bulk replacements and lower ones to format steps. They are
    // never text changes, so nothing else runs for them.
    if (modificationType & SC_MOD_CONTAINER) {
        if (modificationType & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO)) {
            if (token >= kBulkToken)
                replayBulkStep(token, modificationType & SC_PERFORMED_UNDO);
            else
                replayFormatStep(token, modificationType & SC_PERFORMED_UNDO);
        }
        return;
    }
    // The listener hears of an insertion after it is made and of a deletion before it, while the
    // deleted text still exists for the position conversion. Nothing is sent while a bulk
    // replacement is being made or replayed.
    if (editListener_ && !bulkQuiet_) {
        if (modificationType & SC_MOD_INSERTTEXT) {
            const int64_t at = positionFromByte(position);
            editListener_->textInserted(at, positionFromByte(int64_t(position) + length) - at);
        } else if (modificationType & SC_MOD_BEFOREDELETE) {
            editListener_->textDeleted(positionFromByte(position), positionFromByte(int64_t(position) + length));
        }
    }
    // Only the before-insert and before-delete notices widen the dirty range and record undo
    // kinds, so each change is counted once.
    if (!(modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
        return;
    const bool insert = modificationType & SC_MOD_BEFOREINSERT;
    // The dirty range is in bytes. An insert of 5 bytes at 100 makes it reach at least 105, while
    // a delete at 100 only reaches 100.
    if (dirtyFrom_ < 0 || position < dirtyFrom_)
        dirtyFrom_ = position;
    dirtyTo_ = std::max<int64_t>(dirtyTo_, int64_t(position) + (insert ? length : 0));
    // Undo and redo replay changes without the user flag, so they record no new kinds.
    if (modificationType & SC_PERFORMED_USER)
        recordUndoStep(currentAction_, position, length, insert);
}

void HSRichEdit::ReplaceBytesByMatches(int64_t start, int64_t end, const QByteArray& text,
                                       const std::vector<std::pair<int64_t, int64_t>>& matches, int64_t replacementUnits)
{
    // Without a listener following edits, or with no matches, this is a plain replacement with no
    // extra undo markers.
    if (!editListener_ || !editListener_->followsEdits() || matches.empty()) {
        sci(SCI_SETTARGETRANGE, uintptr_t(start), intptr_t(end));
        sci(SCI_REPLACETARGET, uintptr_t(text.size()), reinterpret_cast<intptr_t>(text.constData()));
        return;
    }
    // Positions of the matches, counted on from the first one through the bytes between them.
    const auto* data = reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, uintptr_t(start), intptr_t(end - start)));
    if (!data) {
        sci(SCI_SETTARGETRANGE, uintptr_t(start), intptr_t(end));
        sci(SCI_REPLACETARGET, uintptr_t(text.size()), reinterpret_cast<intptr_t>(text.constData()));
        return;
    }
    BulkStep step;
    step.forward.reserve(matches.size());
    int64_t byte = start, position = positionFromByte(start);
    for (const auto& [from, to] : matches) {
        // Each match's byte range becomes UTF-16 positions by counting only the bytes since the
        // last match. In ASCII text with matches at bytes 2–4 and 7–9 and 1 unit of replacement,
        // this records {2,4,1} and {7,9,1}, in positions of the text before the change.
        position += utf16Units(data + (byte - start), from - byte);
        const int64_t length = utf16Units(data + (from - start), to - from);
        step.forward.push_back(Replacement{position, position + length, replacementUnits});
        position += length;
        byte = to;
    }
    // Two container actions bracket the change: the first one replayed (the second on undo, the
    // first on redo) tells the listener and silences the component's notifications until the
    // other one.
    const int token = kBulkToken + 2 * int(bulkSteps_.size());
    bulkSteps_.push_back(std::move(step));
    // The two markers and the replacement make one undo step.
    BeginUndoAction();
    sci(SCI_ADDUNDOACTION, uintptr_t(token), 0);
    // The per-match notices from the replacement are silenced; the listener gets one textReplaced
    // call for the whole step.
    bulkQuiet_ = true;
    sci(SCI_SETTARGETRANGE, uintptr_t(start), intptr_t(end));
    sci(SCI_REPLACETARGET, uintptr_t(text.size()), reinterpret_cast<intptr_t>(text.constData()));
    bulkQuiet_ = false;
    sci(SCI_ADDUNDOACTION, uintptr_t(token + 1), 0);
    EndUndoAction();
    tellBulk(bulkSteps_.back(), true);
}

void HSRichEdit::tellBulk(const BulkStep& step, bool forward)
{
    if (!editListener_)
        return;
    if (forward) {
        editListener_->textReplaced(step.forward);
        return;
    }
    // The way back: each replacement's new range becomes its old text again.
    std::vector<Replacement> back;
    back.reserve(step.forward.size());
    int64_t shift = 0;
    for (const Replacement& r : step.forward) {
        // Each recorded range moves by the length changes of the replacements before it. {2,4,1}
        // and {7,9,1} become {2,3,2} and {6,7,2}: each new range is restored to the old length.
        back.push_back(Replacement{r.from + shift, r.from + shift + r.length, r.to - r.from});
        shift += r.length - (r.to - r.from);
    }
    editListener_->textReplaced(back);
}

void HSRichEdit::replayBulkStep(int token, bool undoing)
{
    // An index beyond the stored steps is ignored.
    const size_t index = size_t(token - kBulkToken) / 2;
    if (index >= bulkSteps_.size())
        return;
    // On undo the odd token comes back first and opens the replay; on redo the even one does. The
    // opening token silences notices and tells the listener the direction, and the other token
    // lets notices through again.
    const bool opening = ((token - kBulkToken) % 2 == 1) == undoing;
    if (opening) {
        bulkQuiet_ = true;
        tellBulk(bulkSteps_[index], !undoing);
    } else {
        bulkQuiet_ = false;
    }
}

void HSRichEdit::recordUndoStep(int kind, int64_t bytePos, int64_t byteLen, bool insert)
{
    // Any new user edit makes the redo kinds obsolete, as the component drops its redo steps.
    redoKinds_.clear();
    // Within an undo group only the first edit records a kind, because the group undoes as one
    // step.
    if (undoGroupDepth_ > 0 && groupStepOpen_)
        return;
    bool merge = false;
    // Typing merges when an insert continues at the last end, or a delete ends or starts at the
    // last position. Deleting merges only deletes by the same rule. Inserting at 10, then 11,
    // keeps one entry; a group stop or a kind change starts a new one.
    if (!stopGroup_ && kind == lastKind_ && !undoKinds_.empty()) {
        if (kind == UID_TYPING)
            merge = insert ? bytePos == lastModEnd_ : bytePos + byteLen == lastModPos_ || bytePos == lastModPos_;
        else if (kind == UID_DELETE && !insert)
            merge = bytePos + byteLen == lastModPos_ || bytePos == lastModPos_;
    }
    if (!merge) {
        undoKinds_.push_back(kind);
        // With a positive limit, the oldest kind is dropped once the count passes the larger of
        // the limit and 1000. A limit of 50 still keeps 1000 kinds.
        if (undoLimit_ > 0 && int(undoKinds_.size()) > std::max(undoLimit_, 1000))
            undoKinds_.erase(undoKinds_.begin());
    }
    if (undoGroupDepth_ > 0)
        groupStepOpen_ = true;
    lastKind_ = kind;
    lastModPos_ = bytePos;
    // For a delete, the end is its position, since no text remains after it.
    lastModEnd_ = insert ? bytePos + byteLen : bytePos;
    stopGroup_ = false;
}

}  // namespace tessaron::editor
