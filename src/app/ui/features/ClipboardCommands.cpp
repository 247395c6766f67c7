/*
 * The handlers of the clipboard commands. The constructor binds cut, copy, paste and the
 * "Специальная вставка" items in the command registry and subscribes to the editor's events, so
 * that each selection change brings the enabling of cut and copy up to date. Cut, copy and paste
 * act on the focused text box inside the window when there is one, else on the editor, each under
 * a status text that is cleared when the command returns. Automatic pasting is a chain of 50 ms
 * single-shot timers: each tick arms the next one, then compares the clipboard's sequence number
 * with the last one seen.
 */
#include "app/ui/features/ClipboardCommands.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/ClipboardHtml.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"

#include <QApplication>
#include <QLineEdit>

namespace tessaron::app {

namespace {

// The delay of each single-shot poll. Every tick arms the next one, so while automatic pasting is
// on the clipboard is looked at roughly this often.
constexpr int kPollMs = 50;

// The focused text box of the window (the find panel's), if the focus is in one.
QLineEdit* focusedTextBox(QWidget& window)
{
    // qobject_cast gives null when the focus widget is not a QLineEdit or when nothing has the
    // focus. isAncestorOf keeps out line edits of other top-level windows.
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return box && window.isAncestorOf(box) ? box : nullptr;
}

// Shows a status text while a command runs and clears it afterwards.
class StatusWhile {
public:
    // The item picks the Msg_11 text: copy uses 0, cut 1, and both pastes 2. The destructor shows
    // an empty text, so the status is cleared on every return path. Copying is deleted, so only
    // one object ever clears it.
    StatusWhile(StatusLine& status, int item) : status_(status) { status_.showStatus(settings::GetMessage(u"Msg_11", item)); }
    ~StatusWhile() { status_.showStatus({}); }
    StatusWhile(const StatusWhile&) = delete;
    StatusWhile& operator=(const StatusWhile&) = delete;

private:
    StatusLine& status_;
};

}  // namespace

ClipboardCommands::ClipboardCommands(FeatureContext& context)
    : context_(context)
{
    CommandRegistry& r = context_.commands;
    r.setHandler(u"mnu_Cut", [this](int) { cut(); });
    r.setHandler(u"mnu_copy", [this](int) { copy(); });
    r.setHandler(u"mnu_Paste", [this](int) { paste(); });
    // The index is the element's position in the mnu_PasteAuto array. Index 2 and any other index
    // not listed do nothing. Index 3 inserts the HTML source only in edit mode.
    r.setHandler(u"mnu_PasteAuto", [this](int index) {
        switch (index) {
        case 0: toggleAutoPaste(); break;
        case 1: toggleHtml(); break;
        case 3:
            if (editMode())
                insertHtml();
            break;
        case 4: pasteIntoNewWindow(); break;
        case 5: pasteVeryLarge(); break;
        default: break;
        }
    });
    // The destructor unsubscribes with the same cast, so the pointer it removes is the one added
    // here.
    context_.editorEvents.subscribe(static_cast<editor::EditorEvents*>(this));
}

ClipboardCommands::~ClipboardCommands()
{
    context_.editorEvents.unsubscribe(static_cast<editor::EditorEvents*>(this));
    // Cancels a poll that is still pending, because its callback captures this.
    if (pollTimer_ && platform::services().timers)
        platform::services().timers->cancel(pollTimer_);
}

bool ClipboardCommands::editMode() const
{
    return context_.document.state().EditMode;
}

void ClipboardCommands::refreshItems()
{
    CommandRegistry& r = context_.commands;
    const bool canCopy = context_.editor.CanCopy();
    r.setEnabled(r.find(u"mnu_copy"), canCopy);
    // Cut needs a writable editor as well as something to copy; copy needs only CanCopy.
    r.setEnabled(r.find(u"mnu_Cut"), canCopy && !context_.editor.ReadOnly());
}

void ClipboardCommands::SelectionChange(int64_t, int64_t, int)
{
    refreshItems();
}

void ClipboardCommands::cut()
{
    StatusWhile status(context_.status, 1);
    // Cut works on the editor only in edit mode; copy, which leaves the text as it is, works on
    // the editor in any mode.
    if (QLineEdit* box = focusedTextBox(context_.window))
        box->cut();
    else if (editMode())
        context_.editor.Cut();
    refreshItems();
}

void ClipboardCommands::copy()
{
    StatusWhile status(context_.status, 0);
    if (QLineEdit* box = focusedTextBox(context_.window))
        box->copy();
    else
        context_.editor.Copy();
    refreshItems();
}

void ClipboardCommands::paste()
{
    StatusWhile status(context_.status, 2);
    if (QLineEdit* box = focusedTextBox(context_.window)) {
        box->paste();
        return;
    }
    if (!editMode())
        return;
    editor::HSRichEdit& e = context_.editor;
    // In a rich document without the HTML option, the paste keeps the clipboard's formatting and
    // skips the lock below.
    if (e.IsRichDocument() && !html_) {
        e.Paste(0);  // the clipboard's own formatting, RTF included
        return;
    }
    // The lock is held only around the insertion; both branches run while it is set.
    e.SetLocked(true);
    if (html_)
        insertHtml();
    else
        e.Paste(1);  // the text as the clipboard holds it, its final line break included
    e.SetLocked(false);
}

void ClipboardCommands::insertHtml()
{
    platform::Clipboard* clipboard = platform::services().clipboard;
    if (!clipboard)
        return;
    const QByteArray raw = clipboard->data(QStringLiteral("text/html"));
    editor::HSRichEdit& e = context_.editor;
    if (raw.isEmpty()) {
        // No HTML: the text itself, without a line break.
        if (clipboard->hasText())
            e.Paste(1);
        return;
    }
    const editor::HtmlFragment fragment = editor::htmlFragment(raw);
    // Undo group 1 is set before the insertion and 0 after it, with the fragment's text followed
    // by one line break.
    context_.editorEvents.Set_mUndoGroup(1);
    e.SetSelText(editor::SF_TEXT, fragment.text + QLatin1Char('\n'));
    context_.editorEvents.Set_mUndoGroup(0);
}

void ClipboardCommands::toggleAutoPaste()
{
    CommandRegistry& r = context_.commands;
    autoPaste_ = !autoPaste_;
    r.setChecked(r.find(u"mnu_PasteAuto", 0), autoPaste_);
    platform::Clipboard* clipboard = platform::services().clipboard;
    if (autoPaste_) {
        // The sequence number at switch-on is taken as seen, so what the clipboard already holds
        // is not pasted. It is 0 when there is no clipboard service.
        seenSequence_ = clipboard ? clipboard->sequenceNumber() : 0;
        armPoll();
        settings::ShowInformation(settings::GetMessage(u"MsgP_1", 14));
    } else if (pollTimer_ && platform::services().timers) {
        platform::services().timers->cancel(pollTimer_);
        pollTimer_ = 0;
    }
}

void ClipboardCommands::armPoll()
{
    if (platform::Timers* timers = platform::services().timers)
        pollTimer_ = timers->startSingleShot(kPollMs, [this] {
            // Zeroed first, because a single-shot that has fired has nothing left to cancel.
            pollTimer_ = 0;
            autoPasteTick();
        });
}

void ClipboardCommands::autoPasteTick()
{
    if (!autoPaste_)
        return;
    // Armed before every check, so polling goes on through each early return below.
    armPoll();
    platform::Clipboard* clipboard = platform::services().clipboard;
    if (!clipboard)
        return;
    const quint64 sequence = clipboard->sequenceNumber();
    const documents::DocumentState& state = context_.document.state();
    // Only what is copied while the user works in another program is collected.
    if (QApplication::activeWindow() == &context_.window || !state.EditMode || state.BrowserShown) {
        seenSequence_ = sequence;
        return;
    }
    // seenSequence_ is left unchanged while the document is not ready, so the same change is tried
    // again at the next tick.
    if (sequence == seenSequence_ || !state.Ready)
        return;  // nothing new, or long work runs: the change waits for the next tick
    seenSequence_ = sequence;
    // Example: seen 7, the clipboard is now 8 with text from another program, the window is
    // inactive and in edit mode, and the document is ready. Seen becomes 8 and paste runs once.
    // The next tick finds 8 == 8 and returns. Content this program owns, and content with no text,
    // is marked seen but never pasted.
    if (clipboard->ownsContent() || !clipboard->hasText())
        return;
    paste();
}

void ClipboardCommands::toggleHtml()
{
    CommandRegistry& r = context_.commands;
    html_ = !html_;
    r.setChecked(r.find(u"mnu_PasteAuto", 1), html_);
}

void ClipboardCommands::pasteIntoNewWindow()
{
    documents::StartProgramAgain({html_ ? QStringLiteral("/cHTML") : QStringLiteral("/c")}, QString());
}

void ClipboardCommands::pasteVeryLarge()
{
    if (!editMode())
        return;
    StatusWhile status(context_.status, 2);
    // The paste is done without the lock and ignores the HTML option: formatted (0) in rich
    // documents, plain (1) otherwise.
    context_.editor.Paste(context_.editor.IsRichDocument() ? 0 : 1);
}

void ClipboardCommands::shutDown()
{
    // Only the flag is cleared. A timer that is pending fires once more, and its tick returns
    // without arming another.
    autoPaste_ = false;
}

}  // namespace tessaron::app
