/*
 * Adapts the editor control to TextTarget. Positions are turned into the component's byte offsets
 * with byteFromPosition before Scintilla messages, and offsets are turned back with
 * positionFromByte. Text read back is normalised so each paragraph break is one position.
 * replaceAll works straight on the component's UTF-8 buffer: it reads the range in place, lets
 * replaceAllUtf8 build the new bytes and the match list, hands both to the control as one change
 * and places the caret after the last replacement.
 */
#include "textops/ui/EditorTextTarget.h"

#include "editor/TextSearch.h"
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
    // After the call above, the count comes straight from the component.
    return edit_.sci(QsciScintillaBase::SCI_GETLINECOUNT);
}

qint64 EditorTextTarget::paragraphFromPosition(qint64 position)
{
    // SCI_LINEFROMPOSITION takes a byte offset, so the position is converted first.
    return edit_.sci(QsciScintillaBase::SCI_LINEFROMPOSITION, uintptr_t(edit_.byteFromPosition(position)));
}

qint64 EditorTextTarget::paragraphStart(qint64 paragraph)
{
    const long lines = edit_.sci(QsciScintillaBase::SCI_GETLINECOUNT);
    // A paragraph at or past the count maps to the text end; with 3 lines, paragraph 3 gives
    // TextLength.
    if (paragraph >= lines)
        return edit_.TextLength(true);
    const long byte = edit_.sci(QsciScintillaBase::SCI_POSITIONFROMLINE, uintptr_t(std::max<qint64>(0, paragraph)));
    return edit_.positionFromByte(byte);
}

void EditorTextTarget::replaceSelection(const QString& text, bool selectInserted)
{
    // The start is read before the replacement because the inserted text begins there.
    int64_t s = 0, e = 0;
    edit_.GetSelection(s, e);
    edit_.SetSelText(SF_TEXT, text);
    if (selectInserted) {
        // CR, LF and CR LF each make one break.
        qint64 length = text.size();
        // Each CR LF pair counts as one position; "a\r\nb" is 4 characters but selects s to s + 3.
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

qint64 EditorTextTarget::findText(const QString& text, int flags, qint64 from, qint64 to)
{
    return edit_.FindText(text, flags, from, to);
}

std::optional<ReplaceAllResult> EditorTextTarget::replaceAll(const ReplaceAllRequest& request)
{
    // A document that is not plain text declines, and the caller then replaces match by match.
    if (!edit_.TextOnly())
        return std::nullopt;
    const editor::Utf8Pattern pattern(request.find, request.matchCase, request.wholeWord);
    // The range is taken as byte offsets, with a negative start clamped to 0.
    const int64_t from = edit_.byteFromPosition(std::max<qint64>(0, request.start));
    const int64_t to = edit_.byteFromPosition(request.end);
    const int64_t length = edit_.sci(QsciScintillaBase::SCI_GETLENGTH);
    // The part replaced (and a character either side, for whole words) is made contiguous in the
    // component's buffer and read in place.
    const int64_t low = std::max<int64_t>(0, from - 4), high = std::min<int64_t>(length, to + 4);
    const auto* data = reinterpret_cast<const char*>(
        edit_.sci(QsciScintillaBase::SCI_GETRANGEPOINTER, uintptr_t(low), intptr_t(high - low)));
    ReplaceAllResult result;
    // With no pointer or an empty pattern the result is a zero count rather than nullopt, so the
    // caller does not fall back.
    if (!data || pattern.empty())
        return result;
    QString replacement = request.replacement;
    // Breaks in any of the three forms become a single LF: "a\r\nb" becomes "a\nb" and "a\rb"
    // becomes "a\nb".
    replacement.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    replacement.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The fraction is bytes done over the byte span, and max(1) avoids a division by zero on an
    // empty range; for example, 500 of 2000 bytes gives 0.25.
    const auto interrupt = [&](int64_t done) {
        return request.interrupt && request.interrupt(double(done) / double(std::max<int64_t>(1, to - from)));
    };
    const QByteArray replacementBytes = replacement.toUtf8();
    std::vector<std::pair<int64_t, int64_t>> matches;
    const editor::Utf8ReplaceResult bytes = editor::replaceAllUtf8(editor::Utf8Span{data, low, high}, from, to, pattern,
                                                                   replacementBytes, request.adjacent, interrupt, &matches);
    result.interrupted = bytes.interrupted;
    // With no matches nothing is edited, and the result carries only the interrupted flag.
    if (bytes.count == 0)
        return result;
    // Each match is told to what follows the edits (bookmarks move rather than vanish).
    edit_.ReplaceBytesByMatches(bytes.firstStart, bytes.lastEnd, bytes.text, matches, replacement.size());
    // lastReplacementEnd is counted from firstStart, so it is added to get the absolute byte
    // offset.
    const int64_t caret = bytes.firstStart + bytes.lastReplacementEnd;
    edit_.sci(QsciScintillaBase::SCI_SETSEL, uintptr_t(caret), intptr_t(caret));
    result.count = bytes.count;
    result.lengthDelta = bytes.unitDelta;
    // Returned in positions, converted from the caret's byte offset.
    result.lastReplacementEnd = edit_.positionFromByte(caret);
    return result;
}

}  // namespace tessaron::textops
