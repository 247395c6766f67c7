#include "textops/ui/EditorTextTarget.h"

#include "editor/ui/HSRichEdit.h"

#include <algorithm>

namespace tessaron::textops {

using editor::SF_TEXT;

qint64 EditorTextTarget::textLength()
{
    return edit_.TextLength(true);
}

SelectionRange EditorTextTarget::selection()
{
    int64_t s = 0, e = 0;
    edit_.GetSelection(s, e);
    return {s, e};
}

void EditorTextTarget::setSelection(qint64 anchor, qint64 caret)
{
    edit_.SetSelection(anchor, caret);
}

QString EditorTextTarget::textInRange(qint64 start, qint64 end)
{
    QString text = edit_.TextInRange(start, end);
    // The control keeps one-character breaks; a CR LF pair would count twice.
    if (text.contains(QLatin1Char('\n')))
        text = StringTarget::toPositionForm(text);
    return text;
}

qint64 EditorTextTarget::paragraphCount()
{
    (void)edit_.LineCount();  // a partly loaded text counts as whole from here on
    return edit_.sci(QsciScintillaBase::SCI_GETLINECOUNT);
}

qint64 EditorTextTarget::paragraphFromPosition(qint64 position)
{
    return edit_.sci(QsciScintillaBase::SCI_LINEFROMPOSITION, uintptr_t(edit_.byteFromPosition(position)));
}

qint64 EditorTextTarget::paragraphStart(qint64 paragraph)
{
    const long lines = edit_.sci(QsciScintillaBase::SCI_GETLINECOUNT);
    if (paragraph >= lines)
        return edit_.TextLength(true);
    const long byte = edit_.sci(QsciScintillaBase::SCI_POSITIONFROMLINE, uintptr_t(std::max<qint64>(0, paragraph)));
    return edit_.positionFromByte(byte);
}

void EditorTextTarget::replaceSelection(const QString& text, bool selectInserted)
{
    int64_t s = 0, e = 0;
    edit_.GetSelection(s, e);
    edit_.SetSelText(SF_TEXT, text);
    if (selectInserted) {
        // CR, LF and CR LF each make one break.
        qint64 length = text.size();
        for (qsizetype i = 0; i + 1 < text.size(); ++i)
            if (text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n'))
                --length;
        edit_.SetSelection(s, s + length);
    }
}

void EditorTextTarget::setLocked(bool locked)
{
    edit_.SetLocked(locked);
}

}  // namespace tessaron::textops
