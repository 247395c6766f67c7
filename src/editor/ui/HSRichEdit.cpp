#include "editor/ui/HSRichEdit.h"

#include "codepages/CodePageConverter.h"
#include "editor/KeyFilter.h"
#include "editor/ui/WrapLayout.h"
#include "platform/LatinKeys.h"
#include "platform/Platform.h"
#include "platform/ui/QtServices.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPalette>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

namespace tessaron::editor {

namespace vk = platform::vk;

namespace {

constexpr int kLinkIndicator = 8;      // detected and explicit links
constexpr int kStrikeIndicator = 9;    // strike-out
constexpr int kMaxLinkDetectBytes = 999999;

QColor qcolorOf(OleColor c)
{
    if (c & kSystemColorFlag) {
        const QPalette pal = QApplication::palette();
        switch (c & 0xFF) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::Text);
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);
        case 18: return pal.color(QPalette::ButtonText);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(oleRed(c)), int(oleGreen(c)), int(oleBlue(c)));
}

OleColor rgbOf(OleColor c)
{
    if (!(c & kSystemColorFlag))
        return c & 0xFFFFFF;
    const QColor q = qcolorOf(c);
    return oleRgb(uint32_t(q.red()), uint32_t(q.green()), uint32_t(q.blue()));
}

long sciColor(OleColor c) { return long(rgbOf(c)); }

// Paragraph breaks of the buffer are LF; text coming in may hold CR LF, CR or LF.
QString normalizeBreaks(QString text)
{
    if (!text.contains(QChar('\r')))
        return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

// The editing component's own accessibility interface counts characters from the start of the
// text on every caret move (a second per keystroke at the end of a 100 MB text). The control
// offers the plain widget interface instead; it is consulted before the component's.
QAccessibleInterface* editorAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("tessaron::editor::HSRichEdit") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    return nullptr;
}

}  // namespace

HSRichEdit::HSRichEdit(QWidget* parent) : QsciScintillaBase(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(editorAccessible);
        return true;
    }();
    (void)accessibleInstalled;
    setObjectName(QStringLiteral("TextCmd"));
    controlFont_ = font();
    defaultFormat_.face = controlFont_.family();
    defaultFormat_.heightTwips = int(controlFont_.pointSizeF() * 20);
    if (defaultFormat_.heightTwips <= 0)
        defaultFormat_.heightTwips = 200;
    styles_.push_back(defaultFormat_);
    configureDocument();
    clearKeyMap();
    sci(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    for (int m = 0; m < 5; ++m)
        sci(SCI_SETMARGINWIDTHN, uintptr_t(m), 0);
    sci(SCI_SETMARGINLEFT, 0, 4);
    sci(SCI_SETMARGINRIGHT, 0, 4);
    sci(SCI_SETSCROLLWIDTH, 1);
    sci(SCI_SETSCROLLWIDTHTRACKING, 1);
    // Widths of short pieces measured once: laying out and wrapping a large text reuses them.
    sci(SCI_SETPOSITIONCACHE, 65536);
    wrapLayout_ = new WrapLayout(*this);
    sci(SCI_INDICSETSTYLE, kLinkIndicator, INDIC_PLAIN);
    sci(SCI_INDICSETFORE, kLinkIndicator, 0xCC0000);
    sci(SCI_INDICSETSTYLE, kStrikeIndicator, INDIC_STRIKE);
    sci(SCI_SETMOUSEDOWNCAPTURES, 1);
    applyDefaultFormat(defaultFormat_);
    sci(SCI_STYLESETBACK, STYLE_DEFAULT, sciColor(backColor_));

    connect(this, &QsciScintillaBase::SCEN_CHANGE, this, [this] {
        changePending_ = true;
        if (scopeDepth_ == 0)
            flushNotifications();
    });
    connect(this, qOverload<int, int, const char*, int, int, int, int, int, int, int>(&QsciScintillaBase::SCN_MODIFIED),
            this, [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                onModified(position, type, length);
            });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (events_)
            events_->VScroll();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (events_)
            events_->HScroll();
    });
    viewport()->setAcceptDrops(true);
    setAcceptDrops(true);
}

HSRichEdit::~HSRichEdit()
{
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
}

long HSRichEdit::sci(unsigned int msg, uintptr_t wParam, intptr_t lParam) const
{
    return SendScintilla(msg, static_cast<unsigned long>(wParam), static_cast<long>(lParam));
}

void HSRichEdit::configureDocument()
{
    sci(SCI_SETCODEPAGE, SC_CP_UTF8);
    // The component marks each byte that is not UTF-8 with a box, and to find such a byte it
    // looks up every Cyrillic character in a map while laying out (a fifth of the cost of
    // wrapping a Russian text). The text here is always UTF-8: the marks go.
    for (int b = 0x80; b < 0x100; ++b) {
        const char single[2] = {char(b), 0};
        sci(SCI_CLEARREPRESENTATION, reinterpret_cast<uintptr_t>(single));
    }
    sci(SCI_SETEOLMODE, SC_EOL_LF);
    sci(SCI_SETPASTECONVERTENDINGS, 1);
    sci(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
}

// Only the keys of a plain edit control stay bound; everything else belongs to the program.
void HSRichEdit::clearKeyMap()
{
    sci(SCI_CLEARALLCMDKEYS);
    struct Binding {
        int key;
        int mods;
        int command;
    };
    const int S = SCMOD_SHIFT, C = SCMOD_CTRL;
    const Binding bindings[] = {
        {SCK_LEFT, 0, SCI_CHARLEFT}, {SCK_LEFT, S, SCI_CHARLEFTEXTEND}, {SCK_LEFT, C, SCI_WORDLEFT},
        {SCK_LEFT, C | S, SCI_WORDLEFTEXTEND}, {SCK_RIGHT, 0, SCI_CHARRIGHT},
        {SCK_RIGHT, S, SCI_CHARRIGHTEXTEND}, {SCK_RIGHT, C, SCI_WORDRIGHT},
        {SCK_RIGHT, C | S, SCI_WORDRIGHTEXTEND}, {SCK_UP, 0, SCI_LINEUP}, {SCK_UP, S, SCI_LINEUPEXTEND},
        {SCK_UP, C, SCI_PARAUP}, {SCK_UP, C | S, SCI_PARAUPEXTEND}, {SCK_DOWN, 0, SCI_LINEDOWN},
        {SCK_DOWN, S, SCI_LINEDOWNEXTEND}, {SCK_DOWN, C, SCI_PARADOWN},
        {SCK_DOWN, C | S, SCI_PARADOWNEXTEND}, {SCK_HOME, 0, SCI_HOMEDISPLAY},
        {SCK_HOME, S, SCI_HOMEDISPLAYEXTEND}, {SCK_HOME, C, SCI_DOCUMENTSTART},
        {SCK_HOME, C | S, SCI_DOCUMENTSTARTEXTEND}, {SCK_END, 0, SCI_LINEENDDISPLAY},
        {SCK_END, S, SCI_LINEENDDISPLAYEXTEND}, {SCK_END, C, SCI_DOCUMENTEND},
        {SCK_END, C | S, SCI_DOCUMENTENDEXTEND}, {SCK_PRIOR, 0, SCI_PAGEUP},
        {SCK_PRIOR, S, SCI_PAGEUPEXTEND}, {SCK_NEXT, 0, SCI_PAGEDOWN}, {SCK_NEXT, S, SCI_PAGEDOWNEXTEND},
        {SCK_DELETE, 0, SCI_CLEAR}, {SCK_DELETE, C, SCI_DELWORDRIGHT}, {SCK_BACK, 0, SCI_DELETEBACK},
        {SCK_BACK, S, SCI_DELETEBACK}, {SCK_BACK, C, SCI_DELWORDLEFT}, {SCK_RETURN, 0, SCI_NEWLINE},
        {SCK_RETURN, S, SCI_NEWLINE}, {SCK_INSERT, 0, SCI_EDITTOGGLEOVERTYPE},
    };
    for (const Binding& b : bindings)
        sci(SCI_ASSIGNCMDKEY, uintptr_t(b.key | (b.mods << 16)), b.command);
}

// ---- Position mapping -------------------------------------------------------------------------

int64_t HSRichEdit::textUnits() const
{
    const long lines = sci(SCI_GETLINECOUNT);
    return sci(SCI_INDEXPOSITIONFROMLINE, uintptr_t(lines), SC_LINECHARACTERINDEX_UTF16);
}

int64_t HSRichEdit::positionFromByte(int64_t byte) const
{
    const long length = sci(SCI_GETLENGTH);
    byte = std::clamp<int64_t>(byte, 0, length);
    const long line = sci(SCI_LINEFROMPOSITION, uintptr_t(byte));
    const long lineStart = sci(SCI_POSITIONFROMLINE, uintptr_t(line));
    return sci(SCI_INDEXPOSITIONFROMLINE, uintptr_t(line), SC_LINECHARACTERINDEX_UTF16)
           + sci(SCI_COUNTCODEUNITS, uintptr_t(lineStart), intptr_t(byte));
}

int64_t HSRichEdit::byteFromPosition(int64_t position) const
{
    const long length = sci(SCI_GETLENGTH);
    if (position < 0)
        return length;
    if (position == 0)
        return 0;
    const long line = sci(SCI_LINEFROMINDEXPOSITION, uintptr_t(position), SC_LINECHARACTERINDEX_UTF16);
    const long lineStart = sci(SCI_POSITIONFROMLINE, uintptr_t(line));
    const long lineUnits = sci(SCI_INDEXPOSITIONFROMLINE, uintptr_t(line), SC_LINECHARACTERINDEX_UTF16);
    const int64_t offset = position - lineUnits;
    if (offset <= 0)
        return lineStart;
    const long lineEnd = sci(SCI_GETLINEENDPOSITION, uintptr_t(line));
    const long lineEndUnits = lineUnits + sci(SCI_COUNTCODEUNITS, uintptr_t(lineStart), lineEnd);
    if (position >= lineEndUnits) {
        // The break (one unit) and anything past the text.
        const long nextLineStart = sci(SCI_POSITIONFROMLINE, uintptr_t(line + 1));
        if (position == lineEndUnits)
            return lineEnd;
        return nextLineStart < 0 ? length : std::min<long>(nextLineStart, length);
    }
    const long b = sci(SCI_POSITIONRELATIVECODEUNITS, uintptr_t(lineStart), intptr_t(offset));
    return b <= 0 ? lineEnd : b;
}

// ---- Display lines ------------------------------------------------------------------------------

int64_t HSRichEdit::displayLineOfByte(int64_t byte) const
{
    const long docLine = sci(SCI_LINEFROMPOSITION, uintptr_t(byte));
    if (viewMode_ == 0)
        return docLine;
    const long first = sci(SCI_VISIBLEFROMDOCLINE, uintptr_t(docLine));
    const long wraps = sci(SCI_WRAPCOUNT, uintptr_t(docLine));
    if (wraps <= 1)
        return first;
    const long lineStart = sci(SCI_POSITIONFROMLINE, uintptr_t(docLine));
    const long y0 = sci(SCI_POINTYFROMPOSITION, 0, lineStart);
    const long y = sci(SCI_POINTYFROMPOSITION, 0, intptr_t(byte));
    const long h = std::max<long>(1, sci(SCI_TEXTHEIGHT, uintptr_t(docLine)));
    return first + std::clamp<long>((y - y0) / h, 0, wraps - 1);
}

int64_t HSRichEdit::displayLineCount() const
{
    const long lines = sci(SCI_GETLINECOUNT);
    if (viewMode_ == 0)
        return lines;
    return sci(SCI_VISIBLEFROMDOCLINE, uintptr_t(lines - 1)) + std::max<long>(1, sci(SCI_WRAPCOUNT, uintptr_t(lines - 1)));
}

int64_t HSRichEdit::displayLineStartByte(int64_t line, bool* exists) const
{
    *exists = line >= 0 && line < displayLineCount();
    if (!*exists)
        return -1;
    if (viewMode_ == 0)
        return sci(SCI_POSITIONFROMLINE, uintptr_t(line));
    const long docLine = sci(SCI_DOCLINEFROMVISIBLE, uintptr_t(line));
    const long first = sci(SCI_VISIBLEFROMDOCLINE, uintptr_t(docLine));
    const long lineStart = sci(SCI_POSITIONFROMLINE, uintptr_t(docLine));
    const int64_t sub = line - first;
    if (sub <= 0)
        return lineStart;
    // The first byte whose display line is `line`: binary search over the paragraph.
    int64_t lo = lineStart, hi = sci(SCI_GETLINEENDPOSITION, uintptr_t(docLine));
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (displayLineOfByte(mid) < line)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int64_t HSRichEdit::displayLineEndByte(int64_t byte) const
{
    // The end (before the break) of the display line holding `byte`.
    const long docLine = sci(SCI_LINEFROMPOSITION, uintptr_t(byte));
    const long docEnd = sci(SCI_GETLINEENDPOSITION, uintptr_t(docLine));
    if (viewMode_ == 0)
        return docEnd;
    bool exists = false;
    const int64_t next = displayLineStartByte(displayLineOfByte(byte) + 1, &exists);
    if (!exists || next > docEnd)
        return docEnd;
    return next;
}

// ---- Selection ------------------------------------------------------------------------------------

void HSRichEdit::GetSelection(int64_t& lStart, int64_t& lEnd) const
{
    const long a = sci(SCI_GETSELECTIONSTART), b = sci(SCI_GETSELECTIONEND);
    lStart = positionFromByte(a);
    lEnd = a == b ? lStart : positionFromByte(b);
}

void HSRichEdit::SetSelection(int64_t lStart, int64_t lEnd)
{
    EventScope scope(this);
    const int64_t anchor = byteFromPosition(lStart);
    const int64_t caret = byteFromPosition(lEnd);
    sci(SCI_SETSEL, uintptr_t(anchor), intptr_t(caret));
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
    SetSelection(s, s + std::max<int64_t>(0, lLen));
}

bool HSRichEdit::CanCopy() const
{
    return sci(SCI_GETSELECTIONSTART) < sci(SCI_GETSELECTIONEND);
}

int64_t HSRichEdit::CharFromPos(int xPixels, int yPixels) const
{
    return positionFromByte(sci(SCI_POSITIONFROMPOINT, uintptr_t(std::max(0, xPixels)), std::max(0, yPixels)));
}

int HSRichEdit::pixelsToTwipsX(int px) const { return int(int64_t(px) * 1440 / std::max(1, logicalDpiX())); }
int HSRichEdit::pixelsToTwipsY(int px) const { return int(int64_t(px) * 1440 / std::max(1, logicalDpiY())); }

int64_t HSRichEdit::LineFromPos(int X, int Y) const
{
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
    const int64_t b = CharIndex < 0 ? sci(SCI_GETSELECTIONSTART) : byteFromPosition(CharIndex);
    return displayLineOfByte(b);
}

int64_t HSRichEdit::LineStart(int64_t NomLine) const
{
    if (NomLine < 0)
        NomLine = LineIndex(-1);
    bool exists = false;
    const int64_t b = displayLineStartByte(NomLine, &exists);
    return exists ? positionFromByte(b) : -1;
}

int64_t HSRichEdit::LineLength(int64_t CharIndex) const
{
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
    const int64_t start = displayLineStartByte(displayLineOfByte(b), &exists);
    return positionFromByte(displayLineEndByte(b)) - positionFromByte(start);
}

int64_t HSRichEdit::LineCount()
{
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
    const int64_t found = FindText(QStringLiteral("\r"), 0, tStart, -1);
    return found < 0 ? 0 : found + 1;
}

int64_t HSRichEdit::tGet_EndStr(int64_t tStart)
{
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
    lStart = tGet_BeginStr(lStart);
    lEnd = tGet_EndStr(lEnd);
}

QString HSRichEdit::Get_Str()
{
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
    EventScope scope(this);
    sci(SCI_LINESCROLL, 0, intptr_t(yScroll));
}

// ---- Text access ------------------------------------------------------------------------------------

int64_t HSRichEdit::TextLength(bool pRefresh)
{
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
    if (lEnd >= 0 && lEnd <= lStart)
        return {};
    QString text = QString::fromUtf8(bytesInRange(byteFromPosition(lStart), byteFromPosition(lEnd)));
    text.replace(QChar('\n'), QChar('\r'));
    return text;
}

QString HSRichEdit::textForStream(int64_t startByte, int64_t endByte, bool crlf) const
{
    QString text = QString::fromUtf8(bytesInRange(startByte, endByte));
    if (crlf)
        text.replace(QChar('\n'), QStringLiteral("\r\n"));
    return text;
}

QString HSRichEdit::Text(int eType)
{
    if (eType & SFF_SELECTION)
        return SelText(eType & ~SFF_SELECTION);
    const int saved = progressType_;
    progressType_ = 2;
    QString result;
    const long length = sci(SCI_GETLENGTH);
    if (length > 0) {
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
    currentAction_ = UID_UNKNOWN;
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
    sci(SCI_REPLACETARGET, uintptr_t(utf8.size()), reinterpret_cast<intptr_t>(utf8.constData()));
}

void HSRichEdit::replaceSelectionText(const QString& text, int undoKind)
{
    EventScope scope(this);
    const int saved = currentAction_;
    currentAction_ = undoKind;
    const QByteArray utf8 = normalizeBreaks(text).toUtf8();
    const long a = sci(SCI_GETSELECTIONSTART), b = sci(SCI_GETSELECTIONEND);
    sci(SCI_BEGINUNDOACTION);
    replaceRangeBytes(a, b, utf8);
    sci(SCI_ENDUNDOACTION);
    const int64_t caret = a + utf8.size();
    sci(SCI_SETSEL, uintptr_t(caret), intptr_t(caret));
    currentAction_ = saved;
}

void HSRichEdit::RaiseLoadStatus(int64_t lAmount, int64_t lTotalAmount)
{
    if (events_)
        events_->ProgressStatus(lAmount, lTotalAmount);
}

bool HSRichEdit::Modified() const
{
    return forcedModified_ || sci(SCI_GETMODIFY) != 0;
}

void HSRichEdit::SetModified(bool bModified)
{
    forcedModified_ = bModified;
    if (!bModified)
        sci(SCI_SETSAVEPOINT);
}

// ---- Find -------------------------------------------------------------------------------------------

int64_t HSRichEdit::FindText(const QString& sText, int eOptions, int64_t lMin, int64_t lMax)
{
    lastFindText_ = sText;
    lastFindMode_ = eOptions;
    if (sText.isEmpty())
        return -1;
    const QByteArray needle = normalizeBreaks(sText).toUtf8();
    const long length = sci(SCI_GETLENGTH);
    int64_t from, to;
    if (eOptions & FR_DOWN) {
        from = byteFromPosition(lMin < 0 ? 0 : lMin);
        to = lMax < 0 ? length : byteFromPosition(lMax);
        if (to < from)
            return -1;
    } else {
        from = lMin < 0 ? length : byteFromPosition(lMin);
        to = lMax < 0 ? 0 : byteFromPosition(lMax);
        if (to > from)
            std::swap(from, to);
    }
    bool ascii = true;
    for (char c : needle)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii && !(eOptions & FR_MATCHCASE)) {
        // The editing component folds only ASCII letters; Cyrillic and other scripts are
        // compared here.
        const QString hay = QString::fromUtf8(bytesInRange(std::min(from, to), std::max(from, to)));
        const QString n = normalizeBreaks(sText);
        auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QChar('_'); };
        auto wholeWord = [&](qsizetype i) {
            return (i == 0 || !isWord(hay[i - 1])) && (i + n.size() >= hay.size() || !isWord(hay[i + n.size()]));
        };
        qsizetype i = (eOptions & FR_DOWN) ? hay.indexOf(n, 0, Qt::CaseInsensitive)
                                           : (hay.size() < n.size() ? -1 : hay.lastIndexOf(n, hay.size() - n.size(), Qt::CaseInsensitive));
        while (i >= 0 && (eOptions & FR_WHOLEWORD) && !wholeWord(i)) {
            if (eOptions & FR_DOWN)
                i = hay.indexOf(n, i + 1, Qt::CaseInsensitive);
            else
                i = i == 0 ? -1 : hay.lastIndexOf(n, i - 1, Qt::CaseInsensitive);
        }
        return i < 0 ? -1 : positionFromByte(std::min(from, to)) + i;
    }
    sci(SCI_SETSEARCHFLAGS, uintptr_t(eOptions & (FR_WHOLEWORD | FR_MATCHCASE)));
    sci(SCI_SETTARGETRANGE, uintptr_t(from), intptr_t(to));
    const long found = sci(SCI_SEARCHINTARGET, uintptr_t(needle.size()), reinterpret_cast<intptr_t>(needle.constData()));
    return found < 0 ? -1 : positionFromByte(found);
}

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
    undoKinds_.clear();
    redoKinds_.clear();
    stopGroup_ = true;
    lastKind_ = -1;
}

void HSRichEdit::onModified(int position, int modificationType, int length)
{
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

// ---- Notifications -------------------------------------------------------------------------------

int HSRichEdit::shiftFromModifiers(Qt::KeyboardModifiers m) const
{
    int s = 0;
    if (m & Qt::ShiftModifier) s |= ShiftKey;
    if (m & Qt::ControlModifier) s |= CtrlKey;
    if (m & Qt::AltModifier) s |= AltKey;
    return s;
}

int HSRichEdit::currentShift() const
{
    if (haveInputModifiers_)
        return shiftFromModifiers(inputModifiers_);
    int s = 0;
    if (auto* keys = platform::services().keys) {
        if (keys->isKeyDown(vk::Shift)) s |= ShiftKey;
        if (keys->isKeyDown(vk::Control)) s |= CtrlKey;
        if (keys->isKeyDown(vk::Menu)) s |= AltKey;
    }
    return s;
}

void HSRichEdit::flushNotifications()
{
    if (flushing_)
        return;
    flushing_ = true;
    for (int round = 0; round < 8; ++round) {
        int64_t s, e;
        GetSelection(s, e);
        const bool selectionChanged = s != seenStart_ || e != seenEnd_;
        if (!selectionChanged && !changePending_)
            break;
        if (selectionChanged) {
            selBack_ = nextSelBack(selBack_, seenStart_, seenEnd_, s, e, currentShift());
            seenStart_ = s;
            seenEnd_ = e;
            const int selType = s == e ? 0 : (e - s == 1 ? 1 : 1 | 4);
            if (events_)
                events_->SelectionChange(s, e, selType);
            continue;  // a handler may have moved the selection again
        }
        changePending_ = false;
        if (autoUrlDetect_ && dirtyFrom_ >= 0 && sci(SCI_GETLENGTH) <= kMaxLinkDetectBytes) {
            const long length = sci(SCI_GETLENGTH);
            detectLinks(sci(SCI_LINEFROMPOSITION, uintptr_t(std::min<int64_t>(dirtyFrom_, length))),
                        sci(SCI_LINEFROMPOSITION, uintptr_t(std::min<int64_t>(dirtyTo_, length))));
        }
        dirtyFrom_ = dirtyTo_ = -1;
        if (events_)
            events_->Change();
    }
    flushing_ = false;
}

// ---- Keys -----------------------------------------------------------------------------------------------

int HSRichEdit::virtualKeyOf(const QKeyEvent* e) const
{
    const int key = e->key();
    if (e->modifiers() & Qt::KeypadModifier) {
        switch (key) {
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Slash: return 111;
        case Qt::Key_Period: case Qt::Key_Comma: return 110;
        default:
            if (key >= Qt::Key_0 && key <= Qt::Key_9)
                return 96 + (key - Qt::Key_0);
        }
    }
    int code = platform::virtualKeyFromQtKey(key);
    const bool characterKey = code == 0 || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z');
    if (characterKey && e->nativeScanCode() != 0) {
        const int latin = platform::latinVirtualKey(e->nativeScanCode());
        if (latin)
            return latin;
    }
    if (code)
        return code;
    switch (key) {
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    default: return 0;
    }
}

// Whether the control takes the key before the window's shortcuts see it.
bool HSRichEdit::wouldClaim(const QKeyEvent* e) const
{
    const int code = virtualKeyOf(e);
    const int shift = shiftFromModifiers(e->modifiers());
    if (code == 0 && e->text().isEmpty())
        return false;
    if (owner_ && owner_->IsMenuKey(code, shift))
        return false;
    if (isLayoutInversionKey(code, shift, ReadOnly()))
        return true;
    const KeyVerdict verdict = filterKey(code, shift);
    if (verdict == KeyVerdict::Reject)
        return false;
    if (verdict == KeyVerdict::RejectAndPaste)
        return true;
    if (isForwardedKey(code, true) || code == vk::Delete || code == vk::Back || code == vk::Insert)
        return true;
    if (code == vk::Delete && shift == ShiftKey)
        return true;
    if (code == vk::Insert && shift == CtrlKey)
        return true;
    const QString text = e->text();
    return !(shift & (CtrlKey | AltKey)) && !text.isEmpty() && text.at(0).isPrint();
}

bool HSRichEdit::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (wouldClaim(ke)) {
            ke->accept();
            return true;
        }
        ke->ignore();
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        // Tab reaches the control instead of moving the focus.
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QsciScintillaBase::event(e);
}

void HSRichEdit::keyPressEvent(QKeyEvent* e)
{
    inputModifiers_ = e->modifiers();
    haveInputModifiers_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{haveInputModifiers_};
    EventScope scope(this);  // ends first: the events see the key's modifiers
    e->accept();

    int code = virtualKeyOf(e);
    int shift = shiftFromModifiers(e->modifiers());
    if (isLayoutInversionKey(code, shift, ReadOnly())) {
        if (owner_)
            owner_->InvertLayoutCommand();
        return;
    }
    const int original = code;
    if (events_)
        events_->KeyDown(code, shift);
    if (code != original)
        return;
    switch (filterKey(code, shift)) {
    case KeyVerdict::Reject:
        return;
    case KeyVerdict::RejectAndPaste:
        if (owner_)
            owner_->PasteCommand();
        return;
    case KeyVerdict::Pass:
        break;
    }
    // The clipboard keys of an edit control.
    if (code == vk::Delete && shift == ShiftKey) { Cut(); return; }
    if (code == vk::Insert && shift == CtrlKey) { Copy(); return; }
    if (code == vk::Back && shift == AltKey) { Undo(); return; }

    const QString text = e->text();
    const bool typing = !text.isEmpty() && text.at(0).isPrint() && !(shift & (CtrlKey | AltKey));
    if (typing || code == vk::Return) {
        QString typed;
        for (QChar ch : text) {
            int ascii = ch.unicode();
            if (filterKey(ascii, shift) != KeyVerdict::Pass)
                continue;
            const int before = ascii;
            if (events_)
                events_->KeyPress(ascii);
            if (ascii != before)
                continue;
            typed += ch;
        }
        if (code == vk::Return && !typing) {
            int ascii = 13;
            if (events_)
                events_->KeyPress(ascii);
            if (ascii != 13)
                return;
        } else if (typed.isEmpty()) {
            return;
        } else if (typed != text) {
            QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                           e->nativeModifiers(), typed, e->isAutoRepeat(), ushort(e->count()));
            currentAction_ = UID_TYPING;
            QsciScintillaBase::keyPressEvent(&copy);
            currentAction_ = UID_UNKNOWN;
            return;
        }
    }
    if (ReadOnly() && typing)
        return;
    currentAction_ = (code == vk::Delete || code == vk::Back) ? UID_DELETE : UID_TYPING;
    QsciScintillaBase::keyPressEvent(e);
    currentAction_ = UID_UNKNOWN;
}

void HSRichEdit::keyReleaseEvent(QKeyEvent* e)
{
    EventScope scope(this);
    int code = virtualKeyOf(e);
    int shift = shiftFromModifiers(e->modifiers());
    if (events_)
        events_->KeyUp(code, shift);
    QsciScintillaBase::keyReleaseEvent(e);
}

void HSRichEdit::inputMethodEvent(QInputMethodEvent* e)
{
    EventScope scope(this);
    currentAction_ = UID_TYPING;
    QsciScintillaBase::inputMethodEvent(e);
    currentAction_ = UID_UNKNOWN;
}

// The input method asks where the caret is after every change. The editing component answers
// by counting characters from the start of the text, which costs a second at the end of a large
// file; the answers here come from the line index.
QVariant HSRichEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImAbsolutePosition:
        return QVariant(qlonglong(positionFromByte(sci(SCI_GETCURRENTPOS))));
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: {
        const long caret = sci(SCI_GETCURRENTPOS), anchor = sci(SCI_GETANCHOR);
        const long line = sci(SCI_LINEFROMPOSITION, uintptr_t(caret));
        // At most about 1000 bytes on either side of the caret, on its line.
        const long lineStart = std::max<long>(sci(SCI_POSITIONFROMLINE, uintptr_t(line)), caret - 1000);
        const long lineEnd = std::min<long>(sci(SCI_GETLINEENDPOSITION, uintptr_t(line)), caret + 1000);
        const long from = sci(SCI_POSITIONAFTER, uintptr_t(sci(SCI_POSITIONBEFORE, uintptr_t(lineStart))));
        const long start = from > lineStart ? sci(SCI_POSITIONBEFORE, uintptr_t(from)) : lineStart;
        const QString before = QString::fromUtf8(bytesInRange(start, caret));
        const QString after = QString::fromUtf8(bytesInRange(caret, std::max(caret, lineEnd)));
        if (query == Qt::ImSurroundingText)
            return before + after;
        if (query == Qt::ImTextBeforeCursor)
            return before;
        if (query == Qt::ImTextAfterCursor)
            return after;
        if (query == Qt::ImCursorPosition)
            return int(before.size());
        const long a = std::clamp(anchor, start, std::max(caret, lineEnd));
        return int(QString::fromUtf8(bytesInRange(start, a)).size());
    }
    default:
        return QsciScintillaBase::inputMethodQuery(query);
    }
}

// ---- Mouse ---------------------------------------------------------------------------------------------

namespace {

int buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return LeftButton;
    case Qt::RightButton: return RightButton;
    case Qt::MiddleButton: return MiddleButton;
    default: return 0;
    }
}

int buttonsOf(Qt::MouseButtons b)
{
    int m = 0;
    if (b & Qt::LeftButton) m |= LeftButton;
    if (b & Qt::RightButton) m |= RightButton;
    if (b & Qt::MiddleButton) m |= MiddleButton;
    return m;
}

}  // namespace

void HSRichEdit::SetMarkerColumn(bool shown, int rightEdgePixels)
{
    markerShown_ = shown;
    markerRight_ = rightEdgePixels;
}

bool HSRichEdit::inMarkerColumn(const QPoint& p) const
{
    return markerShown_ && p.x() < markerRight_;
}

void HSRichEdit::raiseLinkOver(int message, const QPoint& p)
{
    if (!events_)
        return;
    const long b = sci(SCI_POSITIONFROMPOINTCLOSE, uintptr_t(p.x()), p.y());
    if (b < 0 || !sci(SCI_INDICATORVALUEAT, kLinkIndicator, b)) {
        hoverLinkStart_ = -1;
        return;
    }
    const long s = sci(SCI_INDICATORSTART, kLinkIndicator, b), en = sci(SCI_INDICATOREND, kLinkIndicator, b);
    hoverLinkStart_ = s;
    events_->LinkOver(message, positionFromByte(s), positionFromByte(en));
}

void HSRichEdit::mousePressEvent(QMouseEvent* e)
{
    EventScope scope(this);
    inputModifiers_ = e->modifiers();
    haveInputModifiers_ = true;
    const QPoint p = e->position().toPoint();
    const int button = buttonOf(e->button());
    const int shift = shiftFromModifiers(e->modifiers());
    bool swallow = false;
    if (button == LeftButton && inMarkerColumn(p)) {
        const int64_t pos = CharFromPos(std::max(p.x(), markerRight_), p.y());
        const int64_t b = byteFromPosition(pos);
        const long line = sci(SCI_LINEFROMPOSITION, uintptr_t(b));
        const long start = sci(SCI_POSITIONFROMLINE, uintptr_t(line));
        sci(SCI_SETSEL, uintptr_t(start), start);
        setFocus();
        swallow = true;
    }
    if (!swallow && button == LeftButton) {
        raiseLinkOver(0x0201, p);
        currentAction_ = UID_DRAGDROP;
        QsciScintillaBase::mousePressEvent(e);
        currentAction_ = UID_UNKNOWN;
    } else if (!swallow && button != LeftButton) {
        if (button == RightButton)
            raiseLinkOver(0x0204, p);
        QsciScintillaBase::mousePressEvent(e);
    }
    flushNotifications();
    if (events_ && button)
        events_->MouseDown(button, shift, pixelsToTwipsX(p.x()), pixelsToTwipsY(p.y()));
    haveInputModifiers_ = false;
}

void HSRichEdit::mouseReleaseEvent(QMouseEvent* e)
{
    EventScope scope(this);
    inputModifiers_ = e->modifiers();
    haveInputModifiers_ = true;
    const QPoint p = e->position().toPoint();
    currentAction_ = UID_DRAGDROP;
    QsciScintillaBase::mouseReleaseEvent(e);
    currentAction_ = UID_UNKNOWN;
    const int button = buttonOf(e->button());
    if (button == LeftButton)
        raiseLinkOver(0x0202, p);
    else if (button == RightButton)
        raiseLinkOver(0x0205, p);
    flushNotifications();
    if (events_ && button)
        events_->MouseUp(button, shiftFromModifiers(e->modifiers()), pixelsToTwipsX(p.x()), pixelsToTwipsY(p.y()));
    haveInputModifiers_ = false;
}

void HSRichEdit::mouseMoveEvent(QMouseEvent* e)
{
    EventScope scope(this);
    inputModifiers_ = e->modifiers();
    haveInputModifiers_ = true;
    const QPoint p = e->position().toPoint();
    if (events_)
        events_->MouseMove(buttonsOf(e->buttons()), shiftFromModifiers(e->modifiers()), pixelsToTwipsX(p.x()),
                           pixelsToTwipsY(p.y()));
    if (autoUrlDetect_ || styledDocument_) {
        raiseLinkOver(0x0020, p);
        if (hoverLinkStart_ >= 0) {
            raiseLinkOver(0x0200, p);
            viewport()->setCursor(Qt::PointingHandCursor);
        } else {
            viewport()->setCursor(Qt::IBeamCursor);
        }
    }
    QsciScintillaBase::mouseMoveEvent(e);
    flushNotifications();
    haveInputModifiers_ = false;
}

void HSRichEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    EventScope scope(this);
    const QPoint p = e->position().toPoint();
    const int button = buttonOf(e->button());
    if (button == LeftButton || button == RightButton) {
        if (events_)
            events_->DblClick(pixelsToTwipsX(p.x()), pixelsToTwipsY(p.y()));
        if (inMarkerColumn(p))
            return;
        if (button == LeftButton)
            raiseLinkOver(0x0203, p);
    }
    QsciScintillaBase::mouseDoubleClickEvent(e);
}

void HSRichEdit::wheelEvent(QWheelEvent* e)
{
    EventScope scope(this);
    if (e->modifiers() & Qt::ControlModifier) {
        const int delta = e->angleDelta().y();
        if (delta != 0 && owner_)
            owner_->Change_FontSize(delta < 0 ? +1 : -1);
        e->accept();
        return;
    }
    QsciScintillaBase::wheelEvent(e);
}

void HSRichEdit::focusInEvent(QFocusEvent* e)
{
    QsciScintillaBase::focusInEvent(e);
    if (events_)
        events_->GotMyFocus();
}

void HSRichEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The program shows its own menu on MouseUp of the right button.
    e->accept();
}

namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& u : data->urls())
        if (u.isLocalFile())
            paths << u.toLocalFile();
    return paths;
}

}  // namespace

void HSRichEdit::dragEnterEvent(QDragEnterEvent* e)
{
    if (!localFiles(e->mimeData()).isEmpty()) {
        if (border_)
            e->acceptProposedAction();
        else
            e->ignore();
        return;
    }
    QsciScintillaBase::dragEnterEvent(e);
}

void HSRichEdit::dragMoveEvent(QDragMoveEvent* e)
{
    if (!localFiles(e->mimeData()).isEmpty()) {
        if (border_)
            e->acceptProposedAction();
        else
            e->ignore();
        return;
    }
    QsciScintillaBase::dragMoveEvent(e);
}

void HSRichEdit::dropEvent(QDropEvent* e)
{
    EventScope scope(this);
    const QStringList files = localFiles(e->mimeData());
    if (!files.isEmpty()) {
        if (!border_) {
            e->ignore();
            return;
        }
        e->acceptProposedAction();
        if (events_)
            events_->DropFile(files);
        return;
    }
    currentAction_ = UID_DRAGDROP;
    QsciScintillaBase::dropEvent(e);
    currentAction_ = UID_UNKNOWN;
}

// ---- Window events ----------------------------------------------------------------------------------

void HSRichEdit::showEvent(QShowEvent* e)
{
    QsciScintillaBase::showEvent(e);
    QWidget* w = window();
    if (w && w != this && w != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = w;
        w->installEventFilter(this);
    }
}

bool HSRichEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == watchedWindow_ && (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate)) {
        const bool wasOn = formToggle_;
        formToggle_ = !formToggle_;
        if (events_) {
            if (!wasOn)
                events_->GotFormFocus();
            else
                events_->LostFormFocus();
        }
    }
    return QsciScintillaBase::eventFilter(watched, e);
}

void HSRichEdit::resizeEvent(QResizeEvent* e)
{
    QsciScintillaBase::resizeEvent(e);
    if (viewMode_ == 2)
        applyWrap();
}

void HSRichEdit::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void HSRichEdit::RefreshMe()
{
    sci(SCI_SETMARGINLEFT, 0, 4);
    if (viewMode_ != 2)
        sci(SCI_SETMARGINRIGHT, 0, 4);
    update();
}

int HSRichEdit::HeightTwips() const { return pixelsToTwipsY(height()); }
int HSRichEdit::TopTwips() const { return pixelsToTwipsY(y()); }

// ---- Modes --------------------------------------------------------------------------------------------

bool HSRichEdit::ReadOnly() const
{
    return sci(SCI_GETREADONLY) != 0;
}

void HSRichEdit::SetReadOnly(bool bState)
{
    sci(SCI_SETREADONLY, bState ? 1 : 0);
}

void HSRichEdit::SetTextOnly(bool bTextOnly)
{
    textOnly_ = bTextOnly;
}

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
    if (sci(SCI_GETLENGTH) > kMaxLinkDetectBytes)
        return;
    detectLinks(0, sci(SCI_GETLINECOUNT) - 1);
}

void HSRichEdit::detectLinks(int64_t fromLine, int64_t toLine)
{
    static const QRegularExpression url(
        QStringLiteral(R"((?:(?:https?|ftp|file|mailto|news|nntp|telnet|gopher|wais|prospero):(?://)?|www\.)[^\s<>"'{}|\\^`\[\]]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const long startByte = sci(SCI_POSITIONFROMLINE, uintptr_t(std::max<int64_t>(0, fromLine)));
    const long endByte = sci(SCI_GETLINEENDPOSITION, uintptr_t(std::max<int64_t>(fromLine, toLine)));
    if (endByte < startByte)
        return;
    sci(SCI_SETINDICATORCURRENT, kLinkIndicator);
    sci(SCI_INDICATORCLEARRANGE, uintptr_t(startByte), endByte - startByte);
    const QByteArray bytes = bytesInRange(startByte, endByte);
    const QString text = QString::fromUtf8(bytes);
    auto it = url.globalMatch(text);
    int64_t unitPos = 0, bytePos = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString link = m.captured(0);
        while (!link.isEmpty() && QStringLiteral(".,;:!?)").contains(link.back()))
            link.chop(1);
        const int64_t s = m.capturedStart(0);
        bytePos += text.mid(unitPos, s - unitPos).toUtf8().size();
        unitPos = s;
        const int64_t len = link.toUtf8().size();
        sci(SCI_INDICATORFILLRANGE, uintptr_t(startByte + bytePos), intptr_t(len));
    }
}

void HSRichEdit::applyWrap()
{
    if (viewMode_ == 0) {
        sci(SCI_SETWRAPMODE, SC_WRAP_NONE);
        sci(SCI_SETMARGINRIGHT, 0, 4);
        return;
    }
    // Plain text breaks after blanks; its measuring pieces (two styles of one look) must not
    // count as word ends. Rich text also breaks where the format changes.
    sci(SCI_SETWRAPMODE, styledDocument_ ? SC_WRAP_WORD : SC_WRAP_WHITESPACE);
    int right = 4;
    if (viewMode_ == 2) {
        // Wrap where the printed page would: the paper width less the page margins.
        QPrinter printer;
        const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Inch);
        const double widthTwips = paper.width() * 1440.0 - margins_[0] - margins_[2];
        if (widthTwips > 0) {
            const int widthPx = int(widthTwips * logicalDpiX() / 1440.0);
            int marginsPx = 0;
            for (int m = 0; m < 5; ++m)
                marginsPx += int(sci(SCI_GETMARGINWIDTHN, uintptr_t(m)));
            const int available = viewport()->width() - marginsPx - 4;
            if (available > widthPx)
                right = available - widthPx;
        }
    }
    sci(SCI_SETMARGINRIGHT, 0, right);
}

void HSRichEdit::SetViewMode(int eViewMode)
{
    if (eViewMode < 0 || eViewMode > 2 || eViewMode == viewMode_)
        return;
    viewMode_ = eViewMode;
    applyWrap();
}

void HSRichEdit::SetLocked(bool IsLock)
{
    locked_ = IsLock;
    viewport()->setUpdatesEnabled(!IsLock);
    if (!IsLock)
        viewport()->repaint();
}

void HSRichEdit::SetRichEditOption(uint32_t eOption, bool bState)
{
    options_ = bState ? (options_ | eOption) : (options_ & ~eOption);
}

// ---- Formatting -------------------------------------------------------------------------------------

void HSRichEdit::setStyleAttributes(int style, const CharFormat& f)
{
    const QByteArray face = f.face.toUtf8();
    sci(SCI_STYLESETFONT, uintptr_t(style), reinterpret_cast<intptr_t>(face.constData()));
    sci(SCI_STYLESETSIZEFRACTIONAL, uintptr_t(style), f.heightTwips * 5);  // points × 100
    sci(SCI_STYLESETBOLD, uintptr_t(style), f.bold);
    sci(SCI_STYLESETITALIC, uintptr_t(style), f.italic);
    sci(SCI_STYLESETUNDERLINE, uintptr_t(style), f.underline);
    sci(SCI_STYLESETFORE, uintptr_t(style), f.autoColor ? sciColor(foreColor_) : sciColor(f.color));
    sci(SCI_STYLESETBACK, uintptr_t(style), f.autoBackColor ? sciColor(backColor_) : sciColor(f.backColor));
    sci(SCI_STYLESETCHARACTERSET, uintptr_t(style), f.charset == 204 ? SC_CHARSET_CYRILLIC : SC_CHARSET_DEFAULT);
}

void HSRichEdit::applyDefaultFormat(const CharFormat& f)
{
    defaultFormat_ = f;
    defaultFormat_.strike = false;
    defaultFormat_.link = false;
    setStyleAttributes(STYLE_DEFAULT, defaultFormat_);
    sci(SCI_STYLECLEARALL);
    styles_.assign(1, defaultFormat_);
    if (styledDocument_ && sci(SCI_GETLENGTH) > 0) {
        sci(SCI_STARTSTYLING, 0);
        sci(SCI_SETSTYLING, uintptr_t(sci(SCI_GETLENGTH)), 0);
    }
    const long length = sci(SCI_GETLENGTH);
    sci(SCI_SETINDICATORCURRENT, kStrikeIndicator);
    if (f.strike)
        sci(SCI_INDICATORFILLRANGE, 0, length);
    else
        sci(SCI_INDICATORCLEARRANGE, 0, length);
}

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
        const int index = style < 32 ? style : style - 8;
        if (index >= 0 && size_t(index) < styles_.size())
            f = styles_[size_t(index)];
    }
    f.strike = sci(SCI_INDICATORVALUEAT, kStrikeIndicator, intptr_t(byte)) != 0;
    f.link = styledDocument_ && sci(SCI_INDICATORVALUEAT, kLinkIndicator, intptr_t(byte)) != 0;
    return f;
}

void HSRichEdit::applyFormat(int64_t startByte, int64_t endByte, const std::function<void(CharFormat&)>& change)
{
    if (!styledDocument_ || startByte >= endByte) {
        CharFormat f = defaultFormat_;
        change(f);
        applyDefaultFormat(f);
        return;
    }
    int64_t b = startByte;
    while (b < endByte) {
        CharFormat f = formatAtByte(b);
        const int oldStyle = int(sci(SCI_GETSTYLEAT, uintptr_t(b)));
        const bool oldStrike = f.strike, oldLink = f.link;
        int64_t e = b + 1;
        while (e < endByte && sci(SCI_GETSTYLEAT, uintptr_t(e)) == oldStyle
               && (sci(SCI_INDICATORVALUEAT, kStrikeIndicator, intptr_t(e)) != 0) == oldStrike
               && (sci(SCI_INDICATORVALUEAT, kLinkIndicator, intptr_t(e)) != 0) == oldLink)
            ++e;
        change(f);
        sci(SCI_STARTSTYLING, uintptr_t(b));
        sci(SCI_SETSTYLING, uintptr_t(e - b), styleFor(f));
        sci(SCI_SETINDICATORCURRENT, kStrikeIndicator);
        if (f.strike) sci(SCI_INDICATORFILLRANGE, uintptr_t(b), intptr_t(e - b));
        else sci(SCI_INDICATORCLEARRANGE, uintptr_t(b), intptr_t(e - b));
        sci(SCI_SETINDICATORCURRENT, kLinkIndicator);
        if (f.link) sci(SCI_INDICATORFILLRANGE, uintptr_t(b), intptr_t(e - b));
        else sci(SCI_INDICATORCLEARRANGE, uintptr_t(b), intptr_t(e - b));
        b = e;
    }
}

void HSRichEdit::SetFont(const QFont& fntThis, OleColor oColor, int eType, bool bHyperLink, int eRange)
{
    (void)eType;  // sub- and superscript have no equivalent in the editing component
    EventScope scope(this);
    auto change = [&](CharFormat& f) {
        f.face = fntThis.family();
        f.heightTwips = int(fntThis.pointSizeF() * 20);
        if (f.heightTwips <= 0)
            f.heightTwips = 200;
        f.bold = fntThis.bold();
        f.italic = fntThis.italic();
        f.underline = fntThis.underline();
        f.strike = fntThis.strikeOut();
        f.link = bHyperLink;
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
    if (charFormatRange_ == 4)
        return controlFont_;
    OleColor c;
    bool link;
    return GetFont(true, c, link);
}

void HSRichEdit::SetFont(const QFont& sFnt)
{
    controlFont_ = sFnt;
    SetFont(controlFont_, kWindowText, 0, false, charFormatRange_);
}

void HSRichEdit::SetForeColor(OleColor oColor)
{
    foreColor_ = oColor;
    SetFont(controlFont_, oColor, 0, false, 4);
}

void HSRichEdit::SetBackColor(OleColor oColor)
{
    backColor_ = oColor;
    sci(SCI_STYLESETBACK, STYLE_DEFAULT, sciColor(oColor));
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
    applySelectionFormat(change);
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
    applySelectionFormat(change);
}

void HSRichEdit::Set_TextColor(bool IsSel, uint32_t dwMask, OleColor ForeColor, bool DefColor)
{
    EventScope scope(this);
    auto change = [&](CharFormat& f) {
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
    const int64_t a = byteFromPosition(start), b = end < 0 ? length : byteFromPosition(end);
    if (!styledDocument_) {
        appendRun(doc, QString::fromUtf8(bytesInRange(a, b)), formatAtByte(a));
        return doc;
    }
    int64_t p = a;
    while (p < b) {
        const CharFormat f = formatAtByte(p);
        const int style = int(sci(SCI_GETSTYLEAT, uintptr_t(p)));
        int64_t e = p + 1;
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
    if (replaceAll) {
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
    const int saved = currentAction_;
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
    const int64_t caret = replaceAll ? 0 : base + utf8.size();
    sci(SCI_SETSEL, uintptr_t(caret), intptr_t(caret));
    if (replaceAll)
        EmptyUndoBuffer();
}

void HSRichEdit::installDocument(void* doc, bool styled)
{
    sci(SCI_SETDOCPOINTER, 0, reinterpret_cast<intptr_t>(doc));
    sci(SCI_RELEASEDOCUMENT, 0, reinterpret_cast<intptr_t>(doc));
    // A document made by the loader starts with undo collection off: without it an edit
    // neither moves the save point (Modified stays false) nor can be undone.
    sci(SCI_SETUNDOCOLLECTION, 1);
    styledDocument_ = styled;
    configureDocument();
    if (viewMode_ != 0)
        applyWrap();  // plain and rich text wrap differently
    undoKinds_.clear();
    redoKinds_.clear();
    stopGroup_ = true;
    lastKind_ = -1;
    seenStart_ = seenEnd_ = -1;  // the next flush reports the new document's selection
}

// ---- Position display --------------------------------------------------------------------------------

TextCmdAtr HSRichEdit::GetTextCmdAtr()
{
    TextCmdAtr a;
    int64_t s, e;
    GetSelection(s, e);
    a.selStart = s;
    a.line = LineIndex(s) + 1;
    const int64_t lines = displayLineCount();
    a.lineCount = isLoadAllText_ ? lines : -1;
    if (a.lineCount >= 0) {
        const int64_t lastStart = LineStart(lines - 1);
        a.textEnd = lastStart + LineLength(lastStart);
    }
    a.selLength = e - s;
    if (a.lineCount >= 0 && e > a.textEnd)
        a.selLength -= 1;
    a.column = s - LineStart(-1);
    a.lineLength = LineLength(-1) + a.selLength;
    a.selectedLines = CurrentLines();
    a.previousEndsAtLineStart = previousEndsAtLineStart_;
    a.endsAtLineStart = s != e && LineStart(LineIndex(e)) == e;
    previousEndsAtLineStart_ = a.endsAtLineStart;
    return a;
}

}  // namespace tessaron::editor
