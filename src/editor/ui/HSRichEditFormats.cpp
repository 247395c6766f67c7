// The editor control's modes (read-only, text-only, wrapping, lock, options), link detection,
// character formats and colours, and the rich document for RTF.
#include "editor/ui/HSRichEdit.h"

#include "editor/LinkDetection.h"
#include "editor/ui/HSRichEditInternal.h"
#include "platform/Platform.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <functional>

namespace tessaron::editor {

using namespace detail;

// ---- Modes --------------------------------------------------------------------------------------------

bool HSRichEdit::ReadOnly() const
{
    return readOnly_;
}

// Stores the control's own lock. While a ProgramChange is open (programChanges_ > 0), the
// component stays writable. The last ProgramChange to close then applies readOnly_, so a change
// made here during a program edit takes effect at that point.
void HSRichEdit::SetReadOnly(bool bState)
{
    readOnly_ = bState;
    if (programChanges_ == 0)
        sci(SCI_SETREADONLY, bState ? 1 : 0);
}

bool HSRichEdit::Overwrite() const
{
    return sci(SCI_GETOVERTYPE) != 0;
}

// Emits overwriteChanged only when the mode actually flips. Setting the current mode again is a
// no-op with no signal.
void HSRichEdit::SetOverwrite(bool bState)
{
    if (Overwrite() == bState)
        return;
    sci(SCI_SETOVERTYPE, bState ? 1 : 0);
    Q_EMIT overwriteChanged(bState);
}

// Nesting counter. Only the outermost ProgramChange unlocks the component, so the program's own
// edits go through even when the control is read-only. Nested scopes only raise the count.
HSRichEdit::ProgramChange::ProgramChange(HSRichEdit* e) : e_(e)
{
    if (e_->programChanges_++ == 0)
        e_->sci(SCI_SETREADONLY, 0);
}

// Only when the last scope closes is the component's lock restored from readOnly_. Inner scopes
// leave the component writable.
HSRichEdit::ProgramChange::~ProgramChange()
{
    if (--e_->programChanges_ == 0)
        e_->sci(SCI_SETREADONLY, e_->readOnly_ ? 1 : 0);
}

void HSRichEdit::SetTextOnly(bool bTextOnly)
{
    textOnly_ = bTextOnly;
}

// Turning detection off clears the link indicator only in plain documents. In styled documents
// that indicator also holds links set through the format, which clearing would erase.
void HSRichEdit::SetAutoURLDetect(bool bState)
{
    autoUrlDetect_ = bState;
    if (bState)
        detectAllLinks();
    else if (!styledDocument_)
        sci(SCI_SETINDICATORCURRENT, kLinkIndicator), sci(SCI_INDICATORCLEARRANGE, 0, sci(SCI_GETLENGTH));
}

void HSRichEdit::detectAllLinks()
{
    // Texts longer than kMaxLinkDetectBytes get no link scan at all. Any links already marked stay
    // as they are.
    if (sci(SCI_GETLENGTH) > kMaxLinkDetectBytes)
        return;
    detectLinks(0, sci(SCI_GETLINECOUNT) - 1);
}

void HSRichEdit::detectLinks(int64_t fromLine, int64_t toLine)
{
    const long startByte = sci(SCI_POSITIONFROMLINE, uintptr_t(std::max<int64_t>(0, fromLine)));
    const long endByte = sci(SCI_GETLINEENDPOSITION, uintptr_t(std::max<int64_t>(fromLine, toLine)));
    if (endByte < startByte)
        return;
    sci(SCI_SETINDICATORCURRENT, kLinkIndicator);
    // The old indicator is cleared over the whole scanned span first, so text that no longer forms
    // a link loses its mark.
    sci(SCI_INDICATORCLEARRANGE, uintptr_t(startByte), endByte - startByte);
    const QByteArray bytes = bytesInRange(startByte, endByte);
    const QString text = QString::fromUtf8(bytes);
    // FindLinks counts UTF-16 units, while indicators need byte offsets. bytePos adds the UTF-8
    // size of the text between the previous link start and this one. For example, in "é x.com" the
    // link starts at unit 2 but at byte 3, because "é" takes two bytes.
    int64_t unitPos = 0, bytePos = 0;
    for (const LinkSpan& link : FindLinks(text)) {
        bytePos += QStringView(text).mid(unitPos, link.start - unitPos).toUtf8().size();
        unitPos = link.start;
        const int64_t len = QStringView(text).mid(link.start, link.length).toUtf8().size();
        sci(SCI_INDICATORFILLRANGE, uintptr_t(startByte + bytePos), intptr_t(len));
    }
}

// Mode 0 turns wrapping off. Mode 1 wraps at the window edge. Mode 2 also widens the right margin
// so lines break where the printed page would.
void HSRichEdit::applyWrap()
{
    if (viewMode_ == 0) {
        sci(SCI_SETWRAPMODE, SC_WRAP_NONE);
        sci(SCI_SETMARGINRIGHT, 0, 4);
        return;
    }
    // Plain text breaks after blanks; its measuring pieces (styles of one look) must not
    // count as word ends. Rich text also breaks where the format changes.
    sci(SCI_SETWRAPMODE, styledDocument_ ? SC_WRAP_WORD : SC_WRAP_WHITESPACE);
    int right = 4;
    if (viewMode_ == 2) {
        // Wrap where the printed page would: the paper width less the page margins.
        const QRectF paper = printedPaperInches();
        // A page is measured at 1440 twips per inch, less the left (margins_[0]) and right
        // (margins_[2]) margins. For example, 8.5 in paper with 1440-twip margins gives 12240 −
        // 2880 = 9360 twips, which is 624 px at 96 dpi.
        const double widthTwips = paper.width() * 1440.0 - margins_[0] - margins_[2];
        if (widthTwips > 0) {
            const int widthPx = int(widthTwips * logicalDpiX() / 1440.0);
            int marginsPx = 0;
            // Adds up the widths of the component's margins 0 to 4, which take room left of the
            // text.
            for (int m = 0; m < 5; ++m)
                marginsPx += int(sci(SCI_GETMARGINWIDTHN, uintptr_t(m)));
            // For example, a 1000 px viewport with 40 px of margins leaves 956. With a 624 px page
            // width, right becomes 332. If the window is narrower than the page, right stays 4 and
            // the text wraps at the window.
            const int available = viewport()->width() - marginsPx - 4;
            if (available > widthPx)
                right = available - widthPx;
        }
    }
    sci(SCI_SETMARGINRIGHT, 0, right);
}

void HSRichEdit::SetViewMode(int eViewMode)
{
    // Modes outside 0..2, or the current mode, are ignored without telling the listener.
    if (eViewMode < 0 || eViewMode > 2 || eViewMode == viewMode_)
        return;
    viewMode_ = eViewMode;
    applyWrap();
    if (editListener_)
        editListener_->layoutChanged();
}

void HSRichEdit::SetLocked(bool IsLock)
{
    locked_ = IsLock;
    // While locked, the viewport does not paint. Unlocking repaints at once instead of waiting for
    // the next update.
    viewport()->setUpdatesEnabled(!IsLock);
    if (!IsLock)
        viewport()->repaint();
}

void HSRichEdit::SetRichEditOption(uint32_t eOption, bool bState)
{
    // eOption is a bit mask, so one call can set or clear several options.
    options_ = bState ? (options_ | eOption) : (options_ & ~eOption);
}

// ---- Formatting -------------------------------------------------------------------------------------

void HSRichEdit::setStyleAttributes(int style, const CharFormat& f)
{
    // The component receives only a pointer to the face name. The local QByteArray keeps those
    // bytes alive for the call.
    const QByteArray face = f.face.toUtf8();
    sci(SCI_STYLESETFONT, uintptr_t(style), reinterpret_cast<intptr_t>(face.constData()));
    // There are 20 twips per point, so multiplying by 5 gives hundredths of a point. For example,
    // 240 twips becomes 1200, which is 12 pt.
    sci(SCI_STYLESETSIZEFRACTIONAL, uintptr_t(style), f.heightTwips * 5);  // points × 100
    sci(SCI_STYLESETBOLD, uintptr_t(style), f.bold);
    sci(SCI_STYLESETITALIC, uintptr_t(style), f.italic);
    sci(SCI_STYLESETUNDERLINE, uintptr_t(style), f.underline);
    // Automatic colours resolve to foreColor_ and backColor_ at this moment. SetBackColor
    // therefore calls this again for every style.
    sci(SCI_STYLESETFORE, uintptr_t(style), f.autoColor ? sciColor(foreColor_) : sciColor(f.color));
    sci(SCI_STYLESETBACK, uintptr_t(style), f.autoBackColor ? sciColor(backColor_) : sciColor(f.backColor));
    // Only charset 204 is passed on as Cyrillic; every other value uses the default character set.
    sci(SCI_STYLESETCHARACTERSET, uintptr_t(style), f.charset == 204 ? SC_CHARSET_CYRILLIC : SC_CHARSET_DEFAULT);
}

void HSRichEdit::applyDefaultFormat(const CharFormat& f)
{
    // Strike and link live in indicators, not in styles, so the stored default leaves them false.
    defaultFormat_ = f;
    defaultFormat_.strike = false;
    defaultFormat_.link = false;
    setStyleAttributes(STYLE_DEFAULT, defaultFormat_);
    // Every style is reset to the default. styles_ shrinks to the single entry for style 0, so any
    // style number handed out earlier no longer means anything. That is why styled text is
    // restyled to 0 just below.
    sci(SCI_STYLECLEARALL);
    styles_.assign(1, defaultFormat_);
    if (styledDocument_ && sci(SCI_GETLENGTH) > 0) {
        sci(SCI_STARTSTYLING, 0);
        sci(SCI_SETSTYLING, uintptr_t(sci(SCI_GETLENGTH)), 0);
    }
    // The default format's strike-out covers the whole text through the indicator, in plain and
    // styled documents alike.
    const long length = sci(SCI_GETLENGTH);
    sci(SCI_SETINDICATORCURRENT, kStrikeIndicator);
    if (f.strike)
        sci(SCI_INDICATORFILLRANGE, 0, length);
    else
        sci(SCI_INDICATORCLEARRANGE, 0, length);
}

// Each distinct format, with strike and link ignored, gets one style. Index i maps to style i,
// except that from 32 on it maps to i + 8, skipping styles 32..39; index 32 becomes style 40. A
// repeated format reuses its style. Once style 255 would be passed, the call returns 0 without
// adding the format.
int HSRichEdit::styleFor(const CharFormat& f)
{
    CharFormat key = f;
    key.strike = false;
    key.link = false;
    for (size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i] == key)
            return int(i < 32 ? i : i + 8);
    size_t next = styles_.size();
    const int style = int(next < 32 ? next : next + 8);
    if (style > 255)
        return 0;
    styles_.push_back(key);
    setStyleAttributes(style, key);
    return style;
}

CharFormat HSRichEdit::formatAtByte(int64_t byte) const
{
    CharFormat f = defaultFormat_;
    if (styledDocument_) {
        const int style = int(sci(SCI_GETSTYLEAT, uintptr_t(byte)));
        // This is the inverse of styleFor's mapping. An unknown number, such as one from 32..39,
        // falls back to the default format.
        const int index = style < 32 ? style : style - 8;
        if (index >= 0 && size_t(index) < styles_.size())
            f = styles_[size_t(index)];
    }
    f.strike = sci(SCI_INDICATORVALUEAT, kStrikeIndicator, intptr_t(byte)) != 0;
    // Strike is read from its indicator in every document. Link is read only in styled documents,
    // so plain text never reports a link.
    f.link = styledDocument_ && sci(SCI_INDICATORVALUEAT, kLinkIndicator, intptr_t(byte)) != 0;
    return f;
}

void HSRichEdit::applyFormat(int64_t startByte, int64_t endByte, const std::function<void(CharFormat&)>& change)
{
    // In a plain document, or with an empty range, the change goes to the default format and so to
    // the whole text.
    if (!styledDocument_ || startByte >= endByte) {
        CharFormat f = defaultFormat_;
        change(f);
        applyDefaultFormat(f);
        return;
    }
    // The change is applied run by run, so each run keeps its other attributes. For example,
    // making a bold-and-plain selection italic keeps the bold part bold.
    for (FormatRun run : formatRuns(startByte, endByte)) {
        change(run.format);
        setRangeFormat(run.start, run.start + run.length, run.format);
    }
}

// Splits the range into maximal runs that share a style number, a strike value and a link value.
std::vector<FormatRun> HSRichEdit::formatRuns(int64_t startByte, int64_t endByte) const
{
    std::vector<FormatRun> runs;
    int64_t b = startByte;
    while (b < endByte) {
        const CharFormat f = formatAtByte(b);
        const int style = int(sci(SCI_GETSTYLEAT, uintptr_t(b)));
        int64_t e = b + 1;
        while (e < endByte && sci(SCI_GETSTYLEAT, uintptr_t(e)) == style
               && (sci(SCI_INDICATORVALUEAT, kStrikeIndicator, intptr_t(e)) != 0) == f.strike
               && (sci(SCI_INDICATORVALUEAT, kLinkIndicator, intptr_t(e)) != 0) == f.link)
            ++e;
        runs.push_back({b, e - b, f});
        b = e;
    }
    return runs;
}

void HSRichEdit::setRangeFormat(int64_t startByte, int64_t endByte, const CharFormat& f)
{
    const int64_t length = endByte - startByte;
    sci(SCI_STARTSTYLING, uintptr_t(startByte));
    sci(SCI_SETSTYLING, uintptr_t(length), styleFor(f));
    // Each indicator is cleared when its flag is off, so an earlier strike or link over this range
    // is removed.
    sci(SCI_SETINDICATORCURRENT, kStrikeIndicator);
    if (f.strike) sci(SCI_INDICATORFILLRANGE, uintptr_t(startByte), intptr_t(length));
    else sci(SCI_INDICATORCLEARRANGE, uintptr_t(startByte), intptr_t(length));
    sci(SCI_SETINDICATORCURRENT, kLinkIndicator);
    if (f.link) sci(SCI_INDICATORFILLRANGE, uintptr_t(startByte), intptr_t(length));
    else sci(SCI_INDICATORCLEARRANGE, uintptr_t(startByte), intptr_t(length));
}

template <typename Change>
void HSRichEdit::applyUndoableFormat(Change change)
{
    // The text's own history has no step for a change of format: the control adds one of its
    // own, so that undo gives the colours back and never takes an earlier edit instead.
    FormatStep step;
    const int64_t b = sci(SCI_GETSELECTIONSTART), e = sci(SCI_GETSELECTIONEND);
    // The whole-text case uses the same tests as applySelectionFormat plus those applyFormat adds.
    // This way the before and after snapshots cover exactly what the change touched.
    step.wholeText = charFormatRange_ == 4 || textOnly_ || !styledDocument_ || b >= e;
    if (step.wholeText) {
        step.defaultBefore = defaultFormat_;
    } else {
        step.start = b;
        step.end = e;
        step.before = formatRuns(b, e);
    }
    applySelectionFormat(change);
    if (step.wholeText)
        step.defaultAfter = defaultFormat_;
    else
        step.after = formatRuns(b, e);
    // With undo collection off, no step is kept, and the format change simply stays.
    if (sci(SCI_GETUNDOCOLLECTION) == 0)
        return;
    formatSteps_.push_back(std::move(step));
    // The token is the step's 1-based index in formatSteps_. replayFormatStep maps it back to the
    // step.
    sci(SCI_ADDUNDOACTION, uintptr_t(formatSteps_.size()), 0);
    stopGroup_ = true;
    recordUndoStep(UID_UNKNOWN, b, 0, true);
    stopGroup_ = true;
}

void HSRichEdit::replayFormatStep(int token, bool undoing)
{
    // Tokens outside 1..formatSteps_.size() are ignored.
    if (token < 1 || size_t(token) > formatSteps_.size())
        return;
    const FormatStep& step = formatSteps_[size_t(token) - 1];
    if (step.wholeText) {
        applyDefaultFormat(undoing ? step.defaultBefore : step.defaultAfter);
        return;
    }
    // Runs hold byte offsets. If the text has become shorter than the step's end, the step is
    // skipped rather than styled past the end.
    if (step.end > sci(SCI_GETLENGTH))
        return;
    for (const FormatRun& run : undoing ? step.before : step.after)
        setRangeFormat(run.start, run.start + run.length, run.format);
}

void HSRichEdit::SetFont(const QFont& fntThis, OleColor oColor, int eType, bool bHyperLink, int eRange)
{
    (void)eType;  // sub- and superscript have no equivalent in the editing component
    EventScope scope(this);
    auto change = [&](CharFormat& f) {
        f.face = fntThis.family();
        // There are 20 twips per point. A non-positive result, for example from a font sized in
        // pixels where pointSizeF gives −1, falls back to 200 twips, which is 10 pt.
        f.heightTwips = int(fntThis.pointSizeF() * 20);
        if (f.heightTwips <= 0)
            f.heightTwips = 200;
        f.bold = fntThis.bold();
        f.italic = fntThis.italic();
        f.underline = fntThis.underline();
        f.strike = fntThis.strikeOut();
        f.link = bHyperLink;
        // kWindowText means automatic colour, which follows foreColor_. Any other colour is stored
        // resolved to RGB.
        f.autoColor = oColor == kWindowText;
        f.color = rgbOf(oColor);
    };
    if (eRange == 4 || textOnly_ || !styledDocument_)
        applyFormat(0, 0, change);
    else
        applyFormat(sci(SCI_GETSELECTIONSTART), sci(SCI_GETSELECTIONEND), change);
}

QFont HSRichEdit::GetFont(bool bForSelection, OleColor& oColor, bool& bHyperLink, int eType) const
{
    (void)eType;
    // Only the format at the selection start is reported, even if the selection mixes formats.
    const CharFormat f = bForSelection ? formatAtByte(sci(SCI_GETSELECTIONSTART)) : defaultFormat_;
    QFont font(f.face);
    font.setPointSizeF(f.heightTwips / 20.0);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strike);
    oColor = f.autoColor ? rgbOf(foreColor_) : f.color;
    bHyperLink = f.link;
    return font;
}

QFont HSRichEdit::Font() const
{
    // With range 4, the stored control font is returned rather than the font read from the text.
    if (charFormatRange_ == 4)
        return controlFont_;
    OleColor c;
    bool link;
    return GetFont(true, c, link);
}

void HSRichEdit::SetFont(const QFont& sFnt)
{
    controlFont_ = sFnt;
    // The control font is always applied with automatic colour, no link and the current format
    // range.
    SetFont(controlFont_, kWindowText, 0, false, charFormatRange_);
    if (editListener_)
        editListener_->layoutChanged();
}

void HSRichEdit::SetForeColor(OleColor oColor)
{
    foreColor_ = oColor;
    // The default format takes controlFont_ together with the colour, so its face and size are
    // reset to the control font as well.
    SetFont(controlFont_, oColor, 0, false, 4);
}

void HSRichEdit::SetBackColor(OleColor oColor)
{
    backColor_ = oColor;
    sci(SCI_STYLESETBACK, STYLE_DEFAULT, sciColor(oColor));
    // Re-applies every style with the same index-to-style mapping as styleFor, so those with
    // automatic background pick up the new colour.
    for (size_t i = 0; i < styles_.size(); ++i)
        setStyleAttributes(int(i < 32 ? i : i + 8), styles_[i]);
}

template <typename Change>
void HSRichEdit::applySelectionFormat(Change change)
{
    // The default format when the format range says so or the text is plain, else the selection.
    if (charFormatRange_ == 4 || textOnly_)
        applyFormat(0, 0, change);
    else
        applyFormat(sci(SCI_GETSELECTIONSTART), sci(SCI_GETSELECTIONEND), change);
}

OleColor HSRichEdit::SelColor() const
{
    const CharFormat f = charFormatRange_ == 4 ? defaultFormat_ : formatAtByte(sci(SCI_GETSELECTIONSTART));
    return f.autoColor ? rgbOf(foreColor_) : f.color;
}

void HSRichEdit::SetSelColor(OleColor oColour)
{
    EventScope scope(this);
    auto change = [&](CharFormat& f) {
        f.autoColor = false;
        f.color = rgbOf(oColour);
    };
    // colorChangeMark_ stays set until TakeColorChangeMark reads and clears it.
    applyUndoableFormat(change);
    colorChangeMark_ = true;
    changePending_ = true;
}

OleColor HSRichEdit::SelBackColor() const
{
    const CharFormat f = charFormatRange_ == 4 ? defaultFormat_ : formatAtByte(sci(SCI_GETSELECTIONSTART));
    return f.autoBackColor ? rgbOf(backColor_) : f.backColor;
}

void HSRichEdit::SetSelBackColor(OleColor oColor)
{
    EventScope scope(this);
    auto change = [&](CharFormat& f) {
        f.autoBackColor = false;
        f.backColor = rgbOf(oColor);
    };
    applyUndoableFormat(change);
    colorChangeMark_ = true;
    changePending_ = true;
}

void HSRichEdit::Set_TextColor(bool IsSel, uint32_t dwMask, OleColor ForeColor, bool DefColor)
{
    EventScope scope(this);
    auto change = [&](CharFormat& f) {
        // A zero dwMask leaves the foreground untouched. The background becomes automatic either
        // way. This path records no format step of its own.
        if (dwMask != 0) {
            f.autoColor = DefColor;
            if (!DefColor)
                f.color = rgbOf(ForeColor);
        }
        f.autoBackColor = true;
    };
    if (IsSel && !textOnly_)
        applyFormat(sci(SCI_GETSELECTIONSTART), sci(SCI_GETSELECTIONEND), change);
    else
        applyFormat(0, 0, change);
    // After the call the format range is 1, whatever it was before.
    charFormatRange_ = 1;
}

bool HSRichEdit::TakeColorChangeMark()
{
    const bool mark = colorChangeMark_;
    colorChangeMark_ = false;
    return mark;
}

RtfDocument HSRichEdit::richDocument(int64_t start, int64_t end) const
{
    RtfDocument doc;
    doc.defaultFormat = defaultFormat_;
    const long length = sci(SCI_GETLENGTH);
    // start and end are converted by byteFromPosition. A negative end means the end of the text.
    const int64_t a = byteFromPosition(start), b = end < 0 ? length : byteFromPosition(end);
    if (!styledDocument_) {
        // A plain document becomes a single run with the format found at its first byte.
        appendRun(doc, QString::fromUtf8(bytesInRange(a, b)), formatAtByte(a));
        return doc;
    }
    int64_t p = a;
    while (p < b) {
        const CharFormat f = formatAtByte(p);
        const int style = int(sci(SCI_GETSTYLEAT, uintptr_t(p)));
        int64_t e = p + 1;
        // A run ends where the style number or any part of formatAtByte, including strike and
        // link, changes.
        while (e < b && sci(SCI_GETSTYLEAT, uintptr_t(e)) == style && formatAtByte(e) == f)
            ++e;
        appendRun(doc, QString::fromUtf8(bytesInRange(p, e)), f);
        p = e;
    }
    return doc;
}

void HSRichEdit::loadRichDocument(const RtfDocument& doc, bool replaceAll)
{
    EventScope scope(this);
    ProgramChange change(this);
    if (replaceAll) {
        // Replacing a plain document installs a new styled one, so the loaded runs can carry
        // styles. A styled document is simply emptied.
        if (!styledDocument_) {
            void* fresh = reinterpret_cast<void*>(sci(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_DEFAULT));
            installDocument(fresh, true);
        } else {
            sci(SCI_CLEARALL);
        }
        applyDefaultFormat(doc.defaultFormat);
    }
    const long a = sci(SCI_GETSELECTIONSTART), b = sci(SCI_GETSELECTIONEND);
    const QByteArray utf8 = doc.text.toUtf8();
    // currentAction_ is saved and put back so that the replacement leaves it as it was.
    const int saved = currentAction_;
    // An insertion at the selection undoes as one step. A full replacement gets no group, because
    // its undo history is emptied at the end.
    if (!replaceAll)
        sci(SCI_BEGINUNDOACTION);
    replaceRangeBytes(replaceAll ? 0 : a, replaceAll ? sci(SCI_GETLENGTH) : b, utf8);
    if (!replaceAll)
        sci(SCI_ENDUNDOACTION);
    currentAction_ = saved;
    const int64_t base = replaceAll ? 0 : a;
    if (styledDocument_) {
        int64_t bytePos = base;
        for (const FormatRun& run : doc.runs) {
            // Run bounds are UTF-16 indices into doc.text and are converted to bytes. bytePos
            // advances by each run's length, so the runs are taken as consecutive from the start
            // of the text.
            const int64_t len = doc.text.mid(run.start, run.length).toUtf8().size();
            sci(SCI_STARTSTYLING, uintptr_t(bytePos));
            sci(SCI_SETSTYLING, uintptr_t(len), styleFor(run.format));
            sci(SCI_SETINDICATORCURRENT, kStrikeIndicator);
            if (run.format.strike) sci(SCI_INDICATORFILLRANGE, uintptr_t(bytePos), intptr_t(len));
            sci(SCI_SETINDICATORCURRENT, kLinkIndicator);
            if (run.format.link) sci(SCI_INDICATORFILLRANGE, uintptr_t(bytePos), intptr_t(len));
            bytePos += len;
        }
    }
    // After an insertion the caret sits after the new text. After a full replacement it sits at 0.
    const int64_t caret = replaceAll ? 0 : base + utf8.size();
    sci(SCI_SETSEL, uintptr_t(caret), intptr_t(caret));
    if (replaceAll)
        EmptyUndoBuffer();
}

void HSRichEdit::installDocument(void* doc, bool styled)
{
    // Setting the pointer adds the view's reference, and releasing drops the creation reference.
    // The view then holds the document's only reference.
    sci(SCI_SETDOCPOINTER, 0, reinterpret_cast<intptr_t>(doc));
    sci(SCI_RELEASEDOCUMENT, 0, reinterpret_cast<intptr_t>(doc));
    // The lock belongs to the component's document: the new one takes the control's.
    sci(SCI_SETREADONLY, readOnly_ && programChanges_ == 0 ? 1 : 0);
    // A document made by the loader starts with undo collection off: without it an edit
    // neither moves the save point (Modified stays false) nor can be undone.
    sci(SCI_SETUNDOCOLLECTION, 1);
    styledDocument_ = styled;
    configureDocument();
    if (viewMode_ != 0)
        applyWrap();  // plain and rich text wrap differently
    // The undo and redo kind lists described the old document, so they start empty with the new
    // one.
    undoKinds_.clear();
    redoKinds_.clear();
    stopGroup_ = true;
    lastKind_ = -1;
    seenStart_ = seenEnd_ = -1;  // the next flush reports the new document's selection
}

}  // namespace tessaron::editor
