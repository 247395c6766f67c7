// The editor control's selection, lines and paragraphs, text access, find and the position display.
#include "editor/ui/HSRichEdit.h"

#include "editor/ui/HSRichEditInternal.h"
#include "editor/TextSearch.h"
#include "editor/KeyFilter.h"
#include "codepages/CodePageConverter.h"

#include <algorithm>
#include <memory>

namespace tessaron::editor {

using namespace detail;

namespace {

// Paragraph breaks of the buffer are LF; text coming in may hold CR LF, CR or LF.
QString normalizeBreaks(QString text)
{
    // Text without any CR is returned unchanged, so the common case does no replacing.
    if (!text.contains(QChar('\r')))
        return text;
    // CR LF must be replaced before a lone CR; in the other order each CR LF would become two LFs
    // and add an empty paragraph.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

}  // namespace

// ---- Selection ------------------------------------------------------------------------------------

void HSRichEdit::GetSelection(int64_t& lStart, int64_t& lEnd) const
{
    // The component's selection is in bytes, while callers get positions. An empty selection
    // reuses the converted start and skips a second conversion.
    const long a = sci(SCI_GETSELECTIONSTART), b = sci(SCI_GETSELECTIONEND);
    lStart = positionFromByte(a);
    lEnd = a == b ? lStart : positionFromByte(b);
}

void HSRichEdit::SetSelection(int64_t lStart, int64_t lEnd)
{
    // The byte offsets are handed to the component as anchor then caret, so a start after the end
    // gives a selection made backwards.
    EventScope scope(this);
    const int64_t anchor = byteFromPosition(lStart);
    const int64_t caret = byteFromPosition(lEnd);
    sci(SCI_SETSEL, uintptr_t(anchor), intptr_t(caret));
    // A -1 on either side also marks the whole text as known, flushes pending notifications and
    // has the owner redraw its position label.
    if (lStart == -1 || lEnd == -1) {
        isLoadAllText_ = true;
        flushNotifications();
        if (owner_)
            owner_->ShowLabelPozText();
    }
}

int64_t HSRichEdit::SelStart() const
{
    int64_t s, e;
    GetSelection(s, e);
    return s;
}

void HSRichEdit::SetSelStart(int64_t lStart)
{
    SetSelection(lStart, lStart);
}

int64_t HSRichEdit::SelLength() const
{
    int64_t s, e;
    GetSelection(s, e);
    return e - s;
}

void HSRichEdit::SetSelLength(int64_t lLen)
{
    const int64_t s = SelStart();
    // A negative length is clamped to 0, which collapses the selection at its start.
    SetSelection(s, s + std::max<int64_t>(0, lLen));
}

bool HSRichEdit::CanCopy() const
{
    // Byte offsets order the same way as positions, so no conversion is needed here.
    return sci(SCI_GETSELECTIONSTART) < sci(SCI_GETSELECTIONEND);
}

int64_t HSRichEdit::CharFromPos(int xPixels, int yPixels) const
{
    // Negative pixel coordinates are clamped to 0 before the component looks up the character.
    return positionFromByte(sci(SCI_POSITIONFROMPOINT, uintptr_t(std::max(0, xPixels)), std::max(0, yPixels)));
}

// There are 1440 twips per inch: 48 px at 96 dpi gives 48*1440/96 = 720 twips. The 64-bit product
// avoids overflow, and the max(1, …) keeps a zero dpi from dividing by zero.
int HSRichEdit::pixelsToTwipsX(int px) const { return int(int64_t(px) * 1440 / std::max(1, logicalDpiX())); }
int HSRichEdit::pixelsToTwipsY(int px) const { return int(int64_t(px) * 1440 / std::max(1, logicalDpiY())); }

int64_t HSRichEdit::LineFromPos(int X, int Y) const
{
    // Takes twips, not pixels: at 96 dpi, 720 twips becomes 48 px before the character under that
    // point is looked up.
    const int px = int(int64_t(X) * logicalDpiX() / 1440), py = int(int64_t(Y) * logicalDpiY() / 1440);
    return LineIndex(CharFromPos(px, py));
}

void HSRichEdit::GetPosFromChar(int64_t lIndex, int& xPixels, int& yPixels) const
{
    const int64_t b = byteFromPosition(lIndex);
    xPixels = int(sci(SCI_POINTXFROMPOSITION, 0, intptr_t(b)));
    yPixels = int(sci(SCI_POINTYFROMPOSITION, 0, intptr_t(b)));
}

// ---- Lines ------------------------------------------------------------------------------------------

int64_t HSRichEdit::LineIndex(int64_t CharIndex) const
{
    // A negative index means the selection start, taken in bytes directly. Lines here are display
    // lines, not paragraphs.
    const int64_t b = CharIndex < 0 ? sci(SCI_GETSELECTIONSTART) : byteFromPosition(CharIndex);
    return displayLineOfByte(b);
}

int64_t HSRichEdit::LineStart(int64_t NomLine) const
{
    // A negative line number means the line holding the selection start. A line that does not
    // exist gives -1, which callers such as Get_Line test for.
    if (NomLine < 0)
        NomLine = LineIndex(-1);
    bool exists = false;
    const int64_t b = displayLineStartByte(NomLine, &exists);
    return exists ? positionFromByte(b) : -1;
}

int64_t HSRichEdit::LineLength(int64_t CharIndex) const
{
    // With a negative index, the result is the part of the selected lines outside the selection.
    // For a line "abcdef" with "cd" selected, that is 2 before plus 2 after, giving 4.
    // GetTextCmdAtr adds the selection length back to get the whole span.
    if (CharIndex < 0) {
        const long a = sci(SCI_GETSELECTIONSTART), b = sci(SCI_GETSELECTIONEND);
        bool exists = false;
        const int64_t firstStart = displayLineStartByte(displayLineOfByte(a), &exists);
        const int64_t lastEnd = displayLineEndByte(b);
        const int64_t before = positionFromByte(a) - positionFromByte(firstStart);
        const int64_t after = std::max<int64_t>(0, positionFromByte(lastEnd) - positionFromByte(b));
        return before + after;
    }
    const int64_t b = byteFromPosition(CharIndex);
    bool exists = false;
    // The existence flag is ignored here: the line is found from a byte inside the text, so it
    // exists.
    const int64_t start = displayLineStartByte(displayLineOfByte(b), &exists);
    return positionFromByte(displayLineEndByte(b)) - positionFromByte(start);
}

int64_t HSRichEdit::LineCount()
{
    // Counting the lines counts as having seen the whole text, so GetTextCmdAtr reports a line
    // count from then on.
    isLoadAllText_ = true;
    return displayLineCount();
}

int64_t HSRichEdit::FirstVisibleLine() const
{
    return sci(SCI_GETFIRSTVISIBLELINE);
}

int64_t HSRichEdit::CurrentLine() const
{
    return LineIndex(SelStart());
}

int64_t HSRichEdit::CurrentLines() const
{
    int64_t s, e;
    GetSelection(s, e);
    // An empty selection covers no lines. Otherwise the count is left to selectedLineCount, which
    // gets both ends, their lines and the end of the text.
    if (s == e)
        return 0;
    LineSpan span;
    span.start = s;
    span.end = e;
    span.startLine = LineIndex(s);
    span.endLine = LineIndex(e);
    span.lastLine = displayLineCount() - 1;
    span.lastLineStart = LineStart(span.lastLine);
    span.textEnd = textUnits();
    return selectedLineCount(span);
}

int64_t HSRichEdit::Get_EndLine() const
{
    const int64_t line = CurrentLine();
    return LineStart(line + 1) + line - 1;
}

int64_t HSRichEdit::tGet_BeginStr(int64_t tStart)
{
    // "\r" stands for a paragraph break, since the pattern keeps its needle in LF form. The search
    // runs upward from tStart to the text start. The result is the first position after the break,
    // or 0 when no break comes before.
    const int64_t found = FindText(QStringLiteral("\r"), 0, tStart, -1);
    return found < 0 ? 0 : found + 1;
}

int64_t HSRichEdit::tGet_EndStr(int64_t tStart)
{
    // Searching downward, the result lies just past the next break, so it includes the break. With
    // no break after tStart, tStart itself is returned.
    const int64_t found = FindText(QStringLiteral("\r"), FR_DOWN, tStart, -1);
    return found < 0 ? tStart : found + 1;
}

int64_t HSRichEdit::Get_BeginStr()
{
    return tGet_BeginStr(SelStart());
}

int64_t HSRichEdit::Get_EndStr()
{
    int64_t s, e;
    GetSelection(s, e);
    return tGet_EndStr(e);
}

void HSRichEdit::Get_MinMaxStr(int64_t& lStart, int64_t& lEnd)
{
    // Widens each end to the paragraph boundaries around it: lStart goes back to its paragraph's
    // start, and lEnd goes forward past its paragraph's break.
    lStart = tGet_BeginStr(lStart);
    lEnd = tGet_EndStr(lEnd);
}

QString HSRichEdit::Get_Str()
{
    // The paragraph holding the selection start, including its closing break if it has one.
    int64_t s = SelStart(), e = s;
    Get_MinMaxStr(s, e);
    return TextInRange(s, e);
}

QString HSRichEdit::Get_Line(int64_t Index) const
{
    const int64_t s = LineStart(Index);
    if (s < 0)
        return {};
    return TextInRange(s, s + LineLength(s));
}

void HSRichEdit::SetLinesScroll(int64_t yScroll)
{
    // Scrolls by yScroll lines relative to the current view; negative values scroll up.
    EventScope scope(this);
    sci(SCI_LINESCROLL, 0, intptr_t(yScroll));
}

// ---- Text access ------------------------------------------------------------------------------------

int64_t HSRichEdit::TextLength(bool pRefresh)
{
    // Without a refresh the cached value is returned, which may be the file size set by a load. A
    // refresh recounts the text and marks it as fully known.
    if (pRefresh) {
        cachedLength_ = textUnits();
        streamTotal_ = cachedLength_;
        isLoadAllText_ = true;
    }
    return cachedLength_;
}

QByteArray HSRichEdit::bytesInRange(int64_t startByte, int64_t endByte) const
{
    const long length = sci(SCI_GETLENGTH);
    // Offsets are clamped into the buffer, and an empty range returns before the component is
    // asked for a pointer. The bytes are copied because the component's range pointer is only good
    // until the next change to the text.
    startByte = std::clamp<int64_t>(startByte, 0, length);
    endByte = std::clamp<int64_t>(endByte, startByte, length);
    if (endByte == startByte)
        return {};
    const char* p = reinterpret_cast<const char*>(
        sci(SCI_GETRANGEPOINTER, uintptr_t(startByte), intptr_t(endByte - startByte)));
    return QByteArray(p, qsizetype(endByte - startByte));
}

QString HSRichEdit::TextInRange(int64_t lStart, int64_t lEnd) const
{
    // A negative lEnd passes this test and goes on to byteFromPosition. Only an end at or before
    // lStart gives an empty string.
    if (lEnd >= 0 && lEnd <= lStart)
        return {};
    QString text = QString::fromUtf8(bytesInRange(byteFromPosition(lStart), byteFromPosition(lEnd)));
    // Returned text marks paragraph breaks with CR, the reverse of normalizeBreaks.
    // TextInRange(0,…) of "a\nb" gives "a\rb".
    text.replace(QChar('\n'), QChar('\r'));
    return text;
}

QString HSRichEdit::textForStream(int64_t startByte, int64_t endByte, bool crlf) const
{
    QString text = QString::fromUtf8(bytesInRange(startByte, endByte));
    // For streaming, each LF becomes CR LF, so "a\nb" gives "a\r\nb".
    if (crlf)
        text.replace(QChar('\n'), QStringLiteral("\r\n"));
    return text;
}

QString HSRichEdit::Text(int eType)
{
    // The selection flag sends the call to SelText, with the flag removed from the format.
    if (eType & SFF_SELECTION)
        return SelText(eType & ~SFF_SELECTION);
    // The prior progress type is restored only if it was 2. Any other value, including 1 during a
    // load, becomes 0 afterwards.
    const int saved = progressType_;
    progressType_ = 2;
    QString result;
    const long length = sci(SCI_GETLENGTH);
    if (length > 0) {
        // The low two bits choose the format. Rich text is written for the whole document in the
        // system ANSI code page, and read as Latin-1 so that each byte becomes one QChar.
        if ((eType & 3) == SF_RTF)
            result = QString::fromLatin1(writeRtf(richDocument(0, -1), codepages::systemAnsiCodePage()));
        else
            result = textForStream(0, length, true);
    }
    progressType_ = saved == 2 ? 2 : 0;
    return result;
}

QString HSRichEdit::SelText(int eType)
{
    const long a = sci(SCI_GETSELECTIONSTART), b = sci(SCI_GETSELECTIONEND);
    if (a == b)
        return {};
    // The progress type is set to 0 afterwards whatever it was before, unlike Text, which restores
    // a prior 2.
    progressType_ = 2;
    QString result;
    if ((eType & 3) == SF_RTF)
        result = QString::fromLatin1(writeRtf(richDocument(positionFromByte(a), positionFromByte(b)),
                                              codepages::systemAnsiCodePage()));
    else
        result = textForStream(a, b, true);
    progressType_ = 0;
    return result;
}

void HSRichEdit::SetText(int eType, const QString& sContents)
{
    if (eType & SFF_SELECTION) {
        SetSelText(eType & ~SFF_SELECTION, sContents);
        return;
    }
    EventScope scope(this);
    progressType_ = 1;
    const int saved = currentAction_;
    // While the text is replaced, any change notified is tagged with the unknown kind instead of
    // the current action. The saved kind is put back afterwards.
    currentAction_ = UID_UNKNOWN;
    // SF_RTF content that does not look like RTF is loaded as plain text.
    if ((eType & 3) == SF_RTF && looksLikeRtf(sContents.toLatin1())) {
        const QByteArray bytes = sContents.toLatin1();
        loadRichDocument(readRtf(bytes, codepages::systemAnsiCodePage()).document, true);
    } else {
        const QByteArray utf8 = normalizeBreaks(sContents).toUtf8();
        sci(SCI_SETTEXT, 0, reinterpret_cast<intptr_t>(utf8.constData()));
        // SCI_SETTEXT stops at a NUL byte; a text holding NULs goes in through a target.
        if (utf8.contains('\0'))
            replaceRangeBytes(0, sci(SCI_GETLENGTH), utf8);
    }
    currentAction_ = saved;
    // A new text starts unmodified and fully known, and its length is recounted rather than taken
    // from the caller.
    SetModified(false);
    isLoadAllText_ = true;
    cachedLength_ = textUnits();
    progressType_ = 0;
    if (autoUrlDetect_)
        detectAllLinks();
}

void HSRichEdit::SetSelText(int eType, const QString& sText)
{
    EventScope scope(this);
    // Rich text is merged into the document by loadRichDocument with false, instead of replacing
    // the whole document as SetText does. Anything else replaces the selection as plain text under
    // the unknown undo kind.
    if ((eType & 3) == SF_RTF && looksLikeRtf(sText.toLatin1())) {
        const RtfDocument doc = readRtf(sText.toLatin1(), codepages::systemAnsiCodePage()).document;
        loadRichDocument(doc, false);
        return;
    }
    replaceSelectionText(sText, UID_UNKNOWN);
}

void HSRichEdit::replaceRangeBytes(int64_t startByte, int64_t endByte, const QByteArray& utf8)
{
    sci(SCI_SETTARGETRANGE, uintptr_t(startByte), intptr_t(endByte));
    // The explicit byte count keeps NUL bytes, which SCI_SETTEXT would stop at.
    sci(SCI_REPLACETARGET, uintptr_t(utf8.size()), reinterpret_cast<intptr_t>(utf8.constData()));
}

void HSRichEdit::replaceSelectionText(const QString& text, int undoKind)
{
    EventScope scope(this);
    const int saved = currentAction_;
    // The kind is set before the change so that onModified records this edit under it. It is put
    // back afterwards.
    currentAction_ = undoKind;
    const QByteArray utf8 = normalizeBreaks(text).toUtf8();
    const long a = sci(SCI_GETSELECTIONSTART), b = sci(SCI_GETSELECTIONEND);
    // Deleting the selection and inserting the new text make a single undo step.
    sci(SCI_BEGINUNDOACTION);
    replaceRangeBytes(a, b, utf8);
    sci(SCI_ENDUNDOACTION);
    // The caret goes after the inserted bytes: replacing bytes 10–14 with "abc" puts it at 13.
    const int64_t caret = a + utf8.size();
    sci(SCI_SETSEL, uintptr_t(caret), intptr_t(caret));
    currentAction_ = saved;
}

void HSRichEdit::RaiseLoadStatus(int64_t lAmount, int64_t lTotalAmount)
{
    // Progress is only reported when an event sink is attached.
    if (events_)
        events_->ProgressStatus(lAmount, lTotalAmount);
}

bool HSRichEdit::Modified() const
{
    // A forced flag set through SetModified(true) counts as modified even when the component is at
    // its save point.
    return forcedModified_ || sci(SCI_GETMODIFY) != 0;
}

void HSRichEdit::SetModified(bool bModified)
{
    forcedModified_ = bModified;
    // Clearing sets the component's save point, so later edits, or undoing back past this point,
    // mark the text modified again.
    if (!bModified)
        sci(SCI_SETSAVEPOINT);
}

// ---- Find -------------------------------------------------------------------------------------------

int64_t HSRichEdit::FindText(const QString& sText, int eOptions, int64_t lMin, int64_t lMax)
{
    // The text and options are remembered even when the text is empty, and an empty text finds
    // nothing.
    lastFindText_ = sText;
    lastFindMode_ = eOptions;
    if (sText.isEmpty())
        return -1;
    // The search string is compiled once for a series of calls with the same text and options.
    static std::unique_ptr<Utf8Pattern> pattern;
    const bool matchCase = eOptions & FR_MATCHCASE, wholeWord = eOptions & FR_WHOLEWORD;
    if (!pattern || pattern->needle() != normalizeBreaks(sText) || pattern->matchCase() != matchCase ||
        pattern->wholeWord() != wholeWord)
        pattern = std::make_unique<Utf8Pattern>(sText, matchCase, wholeWord);
    const int64_t length = sci(SCI_GETLENGTH);
    // Downwards the range runs from lMin to lMax; upwards from lMin back to lMax (the start of
    // the part searched), and a match ends at lMin or before.
    const bool down = eOptions & FR_DOWN;
    // Downward, a negative lMin is clamped to 0. Upward, a negative lMax means searching back to
    // byte 0.
    int64_t from = down ? byteFromPosition(std::max<int64_t>(lMin, 0)) : byteFromPosition(lMin);
    int64_t to = down ? byteFromPosition(lMax) : (lMax < 0 ? 0 : byteFromPosition(lMax));
    // A range reversed for its direction finds nothing.
    if (down ? to < from : from < to)
        return -1;
    // Only the part searched (and a character either side, for whole words) is made contiguous
    // in the component's buffer: nothing is copied.
    const int64_t low = std::max<int64_t>(0, std::min(from, to) - 4);
    const int64_t high = std::min<int64_t>(length, std::max(from, to) + 4);
    const auto* data = reinterpret_cast<const char*>(
        sci(SCI_GETRANGEPOINTER, uintptr_t(low), intptr_t(high - low)));
    if (!data)
        return -1;
    // The span records its buffer offsets, so the match comes back in buffer bytes and is
    // converted to a position.
    const Utf8Span span{data, low, high};
    const Utf8Match match = down ? pattern->findForward(span, from, to) : pattern->findBackward(span, from, to);
    return match.found() ? positionFromByte(match.start) : -1;
}

// ---- Position display --------------------------------------------------------------------------------

TextCmdAtr HSRichEdit::GetTextCmdAtr()
{
    TextCmdAtr a;
    int64_t s, e;
    GetSelection(s, e);
    a.selStart = s;
    // Lines are reported counting from 1.
    a.line = LineIndex(s) + 1;
    const int64_t lines = displayLineCount();
    // Until the whole text is known, the line count is -1, and the text end and its selection
    // correction are skipped.
    a.lineCount = isLoadAllText_ ? lines : -1;
    if (a.lineCount >= 0) {
        const int64_t lastStart = LineStart(lines - 1);
        a.textEnd = lastStart + LineLength(lastStart);
    }
    a.selLength = e - s;
    // A selection reaching past the end of the last line, for example to the end of the text, is
    // reported one shorter.
    if (a.lineCount >= 0 && e > a.textEnd)
        a.selLength -= 1;
    // The column is the distance from the start of the selection's first line.
    a.column = s - LineStart(-1);
    // The unselected parts of the selected lines plus the selection give the length of all the
    // lines it touches.
    a.lineLength = LineLength(-1) + a.selLength;
    a.selectedLines = CurrentLines();
    a.previousEndsAtLineStart = previousEndsAtLineStart_;
    // True for a non-empty selection that ends exactly at a line start. The value is kept so that
    // the next call can report it as the previous one.
    a.endsAtLineStart = s != e && LineStart(LineIndex(e)) == e;
    previousEndsAtLineStart_ = a.endsAtLineStart;
    return a;
}

}  // namespace tessaron::editor
