/*
 * Forwards the editing keys' queries to the HSRichEdit control. Display-line bounds come from the
 * control's LineIndex, LineStart and LineLength. Paragraph bounds come from converting a character
 * position to a byte, asking the editing component for that byte's document line, and converting
 * the line's byte bound back to a character position.
 */
#include "editor/ui/EditorSmartKeyText.h"

#include "editor/ui/HSRichEdit.h"

namespace tessaron::editor {

void EditorSmartKeyText::selection(int64_t& start, int64_t& end) const
{
    edit_.GetSelection(start, end);
}

bool EditorSmartKeyText::selectionBackwards() const
{
    return edit_.SelBack();
}

int64_t EditorSmartKeyText::displayLineStart(int64_t position) const
{
    // The display line holding the position is found first, and its start is returned, so any
    // position inside a line maps to the same start.
    return edit_.LineStart(edit_.LineIndex(position));
}

int64_t EditorSmartKeyText::displayLineEnd(int64_t position) const
{
    const int64_t start = displayLineStart(position);
    // The end is measured from the line's start rather than from the given position, so the result
    // is the same for every position on the line.
    return start + edit_.LineLength(start);
}

int64_t EditorSmartKeyText::paragraphStart(int64_t position) const
{
    // The component counts lines by UTF-8 byte, so the character position is converted to a byte
    // before the lookup and the line start is converted back afterwards.
    const long line = edit_.sci(QsciScintillaBase::SCI_LINEFROMPOSITION, uintptr_t(edit_.byteFromPosition(position)));
    return edit_.positionFromByte(edit_.sci(QsciScintillaBase::SCI_POSITIONFROMLINE, uintptr_t(line)));
}

int64_t EditorSmartKeyText::paragraphEnd(int64_t position) const
{
    const long line = edit_.sci(QsciScintillaBase::SCI_LINEFROMPOSITION, uintptr_t(edit_.byteFromPosition(position)));
    // SCI_GETLINEENDPOSITION gives the byte before the line break, so the paragraph end excludes
    // the break.
    return edit_.positionFromByte(edit_.sci(QsciScintillaBase::SCI_GETLINEENDPOSITION, uintptr_t(line)));
}

int64_t EditorSmartKeyText::textEnd() const
{
    return edit_.textUnits();
}

QString EditorSmartKeyText::textInRange(int64_t from, int64_t to) const
{
    return edit_.TextInRange(from, to);
}

void EditorSmartKeyText::setSelection(int64_t anchor, int64_t active)
{
    edit_.SetSelection(anchor, active);
}

void EditorSmartKeyText::replaceSelection(const QString& text)
{
    // The control keeps its own break (LF) whatever break the text brings.
    edit_.SetSelText(SF_TEXT, text);
}

}  // namespace tessaron::editor
