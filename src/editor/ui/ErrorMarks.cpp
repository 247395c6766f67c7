/*
 * Draws spelling errors with a component indicator of its own. Callers pass UTF-16 character
 * positions, which are converted to the component's UTF-8 byte offsets before each fill or lookup.
 */
#include "editor/ui/ErrorMarks.h"

#include "editor/ui/HSRichEdit.h"

#include <Qsci/qsciscintillabase.h>
#include <algorithm>

namespace tessaron::editor {

namespace {

// The control draws links with indicator 8 and strike-out with 9; the marks take the next one.
constexpr int kSpellIndicator = 10;
constexpr int kRed = 0x0000FF;  // 0xBBGGRR

// SCI_INDICATORFILLRANGE and SCI_INDICATORCLEARRANGE act on the current indicator. The style,
// colour and current indicator are therefore set again before each fill or clear, in case
// something else has made another indicator current.
void prepare(HSRichEdit& edit)
{
    edit.SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, static_cast<unsigned long>(kSpellIndicator), long(QsciScintillaBase::INDIC_TEXTFORE));
    edit.SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, static_cast<unsigned long>(kSpellIndicator), long(kRed));
    edit.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(kSpellIndicator));
}

}  // namespace

void MarkSpellingError(HSRichEdit& edit, int64_t start, int64_t end)
{
    const int64_t units = edit.textUnits();
    // Clamping makes bad ranges harmless: with 10 units, [-5, 3) becomes [0, 3). A reversed [7, 4)
    // becomes [7, 7), which is empty and returns before anything is drawn.
    start = std::clamp<int64_t>(start, 0, units);
    end = std::clamp<int64_t>(end, start, units);
    if (end <= start)
        return;
    prepare(edit);
    const int64_t from = edit.byteFromPosition(start);
    // Both bounds are converted separately, because a character can take up to four bytes, so the
    // byte length can differ from end - start.
    const int64_t to = edit.byteFromPosition(end);
    edit.SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), long(to - from));
}

void ClearSpellingMarks(HSRichEdit& edit)
{
    prepare(edit);
    // SCI_GETLENGTH is in bytes, so this range covers the whole buffer whatever characters it
    // holds.
    const long length = edit.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    edit.SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, length);
}

bool HasSpellingMark(const HSRichEdit& edit, int64_t position)
{
    // No prepare is needed here: SCI_INDICATORVALUEAT names the indicator itself, and any nonzero
    // value at the byte counts as marked.
    const int64_t byte = edit.byteFromPosition(position);
    return edit.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, static_cast<unsigned long>(kSpellIndicator), long(byte)) != 0;
}

}  // namespace tessaron::editor
