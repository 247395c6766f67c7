// Construction of the editor control and its mapping between character positions and the
// buffer's UTF-8 bytes, display lines included. The other concerns: HSRichEditText.cpp
// (selection, lines, text, find), HSRichEditUndo.cpp (clipboard, undo), HSRichEditEvents.cpp
// (keys, mouse, drops, window events), HSRichEditFormats.cpp (modes, links, formats, colours,
// RTF), HSRichEditStreams.cpp (loading), HSRichEditStyleStorage.cpp (style storage for wrapping).
#include "editor/ui/HSRichEdit.h"

#include "editor/TextSearch.h"
#include "editor/ui/HSRichEditInternal.h"
#include "editor/ui/WrapLayout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <algorithm>

namespace tessaron::editor {

using namespace detail;

namespace {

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
    sci(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_INSERTTEXT | SC_MOD_BEFOREDELETE | SC_MOD_CONTAINER);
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
            this, [this](int position, int type, const char*, int length, int, int, int, int, int token, int) {
                onModified(position, type, length, token);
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
    DropLoadedText();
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

}  // namespace tessaron::editor
