// The editor control's events: the pending SelectionChange and Change notifications, keys and
// input methods, mouse and links, dropped files, and window events.
#include "editor/ui/HSRichEdit.h"

#include "editor/ui/HSRichEditInternal.h"
#include "editor/KeyFilter.h"
#include "platform/LatinKeys.h"
#include "platform/Platform.h"
#include "platform/ui/QtServices.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>

namespace tessaron::editor {

using namespace detail;
namespace vk = platform::vk;

// ---- Notifications -------------------------------------------------------------------------------

int HSRichEdit::shiftFromModifiers(Qt::KeyboardModifiers m) const
{
    // Turns Qt's modifier flags into the control's ShiftKey, CtrlKey and AltKey bits; any other
    // modifier is dropped. For example, Shift+Ctrl gives ShiftKey|CtrlKey.
    int s = 0;
    if (m & Qt::ShiftModifier) s |= ShiftKey;
    if (m & Qt::ControlModifier) s |= CtrlKey;
    if (m & Qt::AltModifier) s |= AltKey;
    return s;
}

int HSRichEdit::currentShift() const
{
    // While a key or mouse handler runs, it has stored its event's own modifiers, so the events
    // raised when its scope ends see that input's state. Otherwise the platform's current key
    // state is asked, and with no key service the result is 0.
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
    // A SelectionChange or Change handler that edits or moves the selection comes back here
    // through its own EventScope. This guard leaves those changes to the rounds of the outer loop.
    if (flushing_)
        return;
    flushing_ = true;
    // Each round raises at most one event, and a selection change comes before Change. The cap of
    // 8 rounds stops handlers that keep moving the selection from looping forever.
    for (int round = 0; round < 8; ++round) {
        int64_t s, e;
        GetSelection(s, e);
        const bool selectionChanged = s != seenStart_ || e != seenEnd_;
        if (!selectionChanged && !changePending_)
            break;
        if (selectionChanged) {
            // nextSelBack works out from the old range, the new range and the modifiers whether
            // the selection now extends backwards; SelBack reports this.
            selBack_ = nextSelBack(selBack_, seenStart_, seenEnd_, s, e, currentShift());
            seenStart_ = s;
            seenEnd_ = e;
            // The selection type is 0 for a caret, 1 for one character and 1|4 for more. For
            // example, s=3 and e=4 give 1, while s=3 and e=10 give 5.
            const int selType = s == e ? 0 : (e - s == 1 ? 1 : 1 | 4);
            if (events_)
                events_->SelectionChange(s, e, selType);
            // The selection is read again in the next round, and a pending Change waits until the
            // selection has settled.
            continue;  // a handler may have moved the selection again
        }
        // The flag is cleared before Change is raised, so an edit made by the Change handler sets
        // it again and is reported in a later round.
        changePending_ = false;
        // Links are looked for only on the lines between the bytes touched since the last Change.
        // Those bytes are clamped to the current length because a deletion may have left the
        // recorded range past the end. Detection is skipped above kMaxLinkDetectBytes.
        if (autoUrlDetect_ && dirtyFrom_ >= 0 && sci(SCI_GETLENGTH) <= kMaxLinkDetectBytes) {
            const long length = sci(SCI_GETLENGTH);
            detectLinks(sci(SCI_LINEFROMPOSITION, uintptr_t(std::min<int64_t>(dirtyFrom_, length))),
                        sci(SCI_LINEFROMPOSITION, uintptr_t(std::min<int64_t>(dirtyTo_, length))));
        }
        // The touched range is reset even when detection was skipped, so the next Change starts a
        // fresh range.
        dirtyFrom_ = dirtyTo_ = -1;
        if (events_)
            events_->Change();
    }
    flushing_ = false;
}

// ---- Keys -----------------------------------------------------------------------------------------------

int HSRichEdit::virtualKeyOf(const QKeyEvent* e)
{
    // Keypad keys come first because Qt reports them with the same key values as the main
    // keyboard. Only the keypad modifier tells them apart, and Period and Comma share one code
    // there.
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
    // For letters, digits and keys Qt cannot map, the key's scan code gives the code of its Latin
    // meaning, so a shortcut letter works under any keyboard layout. Without a scan code, Qt's own
    // mapping stands.
    int code = platform::virtualKeyFromQtKey(key);
    const bool characterKey = code == 0 || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z');
    if (characterKey && e->nativeScanCode() != 0) {
        const int latin = platform::latinVirtualKey(e->nativeScanCode());
        if (latin)
            return latin;
    }
    if (code)
        return code;
    // These are the punctuation keys left unmapped; both characters of one key share a code, for
    // example Minus and Underscore.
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
    // The checks follow keyPressEvent's order. The owner's menu keys go to the window, then layout
    // inversion and the filter's verdict decide, then the editing keys, and last printable text
    // without Ctrl or Alt.
    const int code = virtualKeyOf(e);
    const int shift = shiftFromModifiers(e->modifiers());
    // A key with neither a code nor text, such as a bare modifier, is left to the window's
    // shortcuts.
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
    // Plain printable characters are claimed, so a shortcut bound to a single character cannot
    // take the user's typing.
    return !(shift & (CtrlKey | AltKey)) && !text.isEmpty() && text.at(0).isPrint();
}

bool HSRichEdit::event(QEvent* e)
{
    // Accepting ShortcutOverride makes Qt deliver the key to this widget as a KeyPress instead of
    // running a shortcut; ignoring it lets the shortcut run.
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
        // Tab and Backtab go straight to keyPressEvent, which keeps QWidget's own handling from
        // moving the focus with them.
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QsciScintillaBase::event(e);
}

void HSRichEdit::keyPressEvent(QKeyEvent* e)
{
    // currentShift reads these modifiers while the key is handled. The Reset below clears the flag
    // on every return, and it is destroyed after the scope, so the scope's flush still sees the
    // flag set.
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
    // The layout-inversion key runs the owner's command before KeyDown, so handlers never see it.
    if (isLayoutInversionKey(code, shift, ReadOnly())) {
        if (owner_)
            owner_->InvertLayoutCommand();
        return;
    }
    // A KeyDown handler cancels or replaces a key by changing `code`. Any change ends the handling
    // here, so the control does nothing more for that key.
    const int original = code;
    if (events_)
        events_->KeyDown(code, shift);
    if (code != original)
        return;
    // The filter's verdict: Reject drops the key, and RejectAndPaste runs the owner's paste
    // command in its place.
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
    // Alt with a character is a key of the menus or the commands, never text: the window may
    // take it, the control does not insert it (Ctrl+Alt stays, it is AltGr on some keyboards).
    if ((shift & AltKey) && !(shift & CtrlKey) && !text.isEmpty() && text.at(0).isPrint()) {
        // The event is left unaccepted, so the parent window can act on it.
        e->ignore();
        return;
    }
    // Only typed text and Return go through the check of each character below; every other key
    // falls through to the component.
    const bool typing = !text.isEmpty() && text.at(0).isPrint() && !(shift & (CtrlKey | AltKey));
    if (typing || code == vk::Return) {
        QString typed;
        // Each character of the key's text is filtered and offered to KeyPress. A character the
        // filter refuses, or one the handler changes, is dropped; the rest are kept to be typed.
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
        // Return carries no printable text, so it is offered to KeyPress by itself. If the handler
        // changes its code, the key is dropped; otherwise it goes on to the component below.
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
    // In read-only mode typed text never reaches the component, while navigation and the other
    // keys still do.
    if (ReadOnly() && typing)
        return;
    const bool overwrite = Overwrite();
    // The component's changes while it handles this key take this undo kind: Delete and Back give
    // a deletion and anything else gives typing. The kind is reset afterwards so later program
    // changes are not counted as typing.
    currentAction_ = (code == vk::Delete || code == vk::Back) ? UID_DELETE : UID_TYPING;
    QsciScintillaBase::keyPressEvent(e);
    currentAction_ = UID_UNKNOWN;
    // The component switches overwrite mode on its own Insert key. Comparing the mode before and
    // after raises overwriteChanged for that case too.
    if (Overwrite() != overwrite)
        Q_EMIT overwriteChanged(!overwrite);
}

void HSRichEdit::keyReleaseEvent(QKeyEvent* e)
{
    EventScope scope(this);
    int code = virtualKeyOf(e);
    int shift = shiftFromModifiers(e->modifiers());
    // A key held down repeats its key-down only: the X server's release of each repeat is no
    // key-up (what waits for the key's release waits on).
    if (events_ && !e->isAutoRepeat())
        events_->KeyUp(code, shift);
    QsciScintillaBase::keyReleaseEvent(e);
}

void HSRichEdit::inputMethodEvent(QInputMethodEvent* e)
{
    EventScope scope(this);
    // Text committed by an input method is recorded as typing, like keyed characters.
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
        // The component's caret is a byte offset; positionFromByte turns it into a character
        // position through the line index.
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
        // Moving back one character and forward again snaps the window's start to a character
        // boundary when caret-1000 falls inside a UTF-8 sequence. In that case `from` lies past
        // lineStart and `start` moves back to the start of that character; on a boundary, `start`
        // stays lineStart.
        const long from = sci(SCI_POSITIONAFTER, uintptr_t(sci(SCI_POSITIONBEFORE, uintptr_t(lineStart))));
        const long start = from > lineStart ? sci(SCI_POSITIONBEFORE, uintptr_t(from)) : lineStart;
        const QString before = QString::fromUtf8(bytesInRange(start, caret));
        // Taking the larger of the caret and lineEnd keeps the range from being reversed.
        const QString after = QString::fromUtf8(bytesInRange(caret, std::max(caret, lineEnd)));
        if (query == Qt::ImSurroundingText)
            return before + after;
        if (query == Qt::ImTextBeforeCursor)
            return before;
        if (query == Qt::ImTextAfterCursor)
            return after;
        // The cursor position is counted in UTF-16 units of the text before it, the same units as
        // the surrounding text returned above.
        if (query == Qt::ImCursorPosition)
            return int(before.size());
        // An anchor outside the window is clamped to the window's edge and then measured in UTF-16
        // units from its start.
        const long a = std::clamp(anchor, start, std::max(caret, lineEnd));
        return int(QString::fromUtf8(bytesInRange(start, a)).size());
    }
    default:
        return QsciScintillaBase::inputMethodQuery(query);
    }
}

// ---- Mouse ---------------------------------------------------------------------------------------------

namespace {

// Only the left, right and middle buttons map to a value; any other button gives 0, which raises
// no MouseDown or MouseUp.
int buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return LeftButton;
    case Qt::RightButton: return RightButton;
    case Qt::MiddleButton: return MiddleButton;
    default: return 0;
    }
}

// Builds the set of held buttons that MouseMove reports.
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
    // The point lies near no text (a negative byte) or on no link, so the hover is cleared and no
    // LinkOver is raised.
    const long b = sci(SCI_POSITIONFROMPOINTCLOSE, uintptr_t(p.x()), p.y());
    if (b < 0 || !sci(SCI_INDICATORVALUEAT, kLinkIndicator, b)) {
        hoverLinkStart_ = -1;
        return;
    }
    // The link's extent is taken from its indicator around the byte and reported in character
    // positions. hoverLinkStart_ keeps the start byte for mouseMoveEvent's choice of cursor.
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
    // A left click in the marker column puts the caret at the start of the line at that height and
    // is not passed to the component, so no selection drag begins. x is clamped to the column's
    // right edge so the position comes from the text area.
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
        // A left press may start dragging the selection, so changes made while the component
        // handles it count as drag-and-drop.
        currentAction_ = UID_DRAGDROP;
        QsciScintillaBase::mousePressEvent(e);
        currentAction_ = UID_UNKNOWN;
    } else if (!swallow && button != LeftButton) {
        if (button == RightButton)
            raiseLinkOver(0x0204, p);
        QsciScintillaBase::mousePressEvent(e);
    }
    // The selection events are raised before MouseDown and while the modifiers are still recorded;
    // the scope's own flush on return finds nothing left to raise.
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
    // Link hover is tracked only when links can exist: with automatic detection or in a rich
    // document. A second LinkOver follows only when the first one found a link, and the cursor
    // shows whether one is under the mouse.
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
    // DblClick is raised for the left and right buttons even in the marker column. There the
    // component never gets the click, so it selects no word.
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
    // Ctrl with the wheel changes the font size through the owner: turning towards the user
    // (negative delta) gives +1. A zero vertical delta changes nothing, but the event is still
    // accepted so the component does not zoom.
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
    // GotMyFocus is raised after the component's own focus handling has run.
    if (events_)
        events_->GotMyFocus();
}

void HSRichEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The program shows its own menu on MouseUp of the right button.
    e->accept();
}

namespace {

// Only local-file URLs become paths; other URLs are skipped, and a drag with no data or no URLs
// gives an empty list.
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

// Files dragged over the control: taken while the control has its border, refused otherwise;
// false when the drag carries no local files.
bool answeredFileDrag(QDragMoveEvent* e, bool border)
{
    if (localFiles(e->mimeData()).isEmpty())
        return false;
    if (border)
        e->acceptProposedAction();
    else
        e->ignore();
    return true;
}

}  // namespace

void HSRichEdit::dragEnterEvent(QDragEnterEvent* e)
{
    // Drags without local files, such as text, are left to the component.
    if (!answeredFileDrag(e, border_))
        QsciScintillaBase::dragEnterEvent(e);
}

void HSRichEdit::dragMoveEvent(QDragMoveEvent* e)
{
    if (!answeredFileDrag(e, border_))
        QsciScintillaBase::dragMoveEvent(e);
}

void HSRichEdit::dropEvent(QDropEvent* e)
{
    EventScope scope(this);
    const QStringList files = localFiles(e->mimeData());
    // Dropped files follow the drag's answer: they are refused without the border, and otherwise
    // they are handed to DropFile and not inserted as text.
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
    // Any other drop is text that the component inserts, and it is recorded as drag-and-drop.
    currentAction_ = UID_DRAGDROP;
    QsciScintillaBase::dropEvent(e);
    currentAction_ = UID_UNKNOWN;
}

// ---- Window events ----------------------------------------------------------------------------------

void HSRichEdit::showEvent(QShowEvent* e)
{
    QsciScintillaBase::showEvent(e);
    QWidget* w = window();
    // The filter sits on the top-level window and moves with the control to a new window, leaving
    // the old one. watchedWindow_ is a QPointer, so it becomes null if that window is destroyed.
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
        // The flag alternates on each activate or deactivate, whatever the event's type. The first
        // event raises GotFormFocus, the next LostFormFocus, and so on. The event is never
        // consumed.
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
    // In ViewMode 2 the text wraps again on every resize. In the other non-zero modes the listener
    // hears of a new layout only when the width changes, since only the width moves the line
    // breaks.
    if (viewMode_ == 2)
        applyWrap();
    if (editListener_ && viewMode_ != 0 && e->size().width() != e->oldSize().width())
        editListener_->layoutChanged();
}

void HSRichEdit::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void HSRichEdit::RefreshMe()
{
    // The left text margin is reset to 4 pixels, and the right one too except in ViewMode 2, where
    // it is left as it stands.
    sci(SCI_SETMARGINLEFT, 0, 4);
    if (viewMode_ != 2)
        sci(SCI_SETMARGINRIGHT, 0, 4);
    update();
}

// Height and top are converted to twips with this screen's pixel ratio.
int HSRichEdit::HeightTwips() const { return pixelsToTwipsY(height()); }
int HSRichEdit::TopTwips() const { return pixelsToTwipsY(y()); }

}  // namespace tessaron::editor
