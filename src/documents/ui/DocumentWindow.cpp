/*
 * Connects the document controller to the main window and its editor control. The constructor
 * builds the adapter over the window's text view, then the Document over that adapter, with this
 * object as the Document's view. It makes itself the control's owner and event receiver, supplies
 * the caption and save-path callbacks, and binds the menu commands. After that it serves four
 * roles: the file dialogs for open, save-as and insert; the DocumentView updates; the control's
 * key and change events; and the edit commands, most of which are refused outside edit mode. The
 * destructor unhooks every callback that points back at this object.
 */
#include "documents/ui/DocumentWindow.h"

#include "app/ui/MainWindow.h"
#include "documents/ui/FileDialogs.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QStatusBar>

namespace tessaron::documents {

namespace {

// The Qt key of a virtual-key code, for comparing with the menu's keys.
int qtKeyOf(int code)
{
    namespace vk = platform::vk;
    // Letters and digits are left unchanged, since Qt's keys for upper-case letters and digits use
    // the same codes.
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return code;
    // Function keys keep their offset from F1: F5 gives Key_F1 + 4.
    if (code >= vk::F1 && code <= vk::F12)
        return Qt::Key_F1 + (code - vk::F1);
    switch (code) {
    case vk::Tab: return Qt::Key_Tab;
    case vk::Return: return Qt::Key_Return;
    case vk::Escape: return Qt::Key_Escape;
    case vk::Space: return Qt::Key_Space;
    case vk::Prior: return Qt::Key_PageUp;
    case vk::Next: return Qt::Key_PageDown;
    case vk::End: return Qt::Key_End;
    case vk::Home: return Qt::Key_Home;
    case vk::Left: return Qt::Key_Left;
    case vk::Up: return Qt::Key_Up;
    case vk::Right: return Qt::Key_Right;
    case vk::Down: return Qt::Key_Down;
    case vk::Insert: return Qt::Key_Insert;
    case vk::Delete: return Qt::Key_Delete;
    // Unlisted codes give 0, which IsMenuKey treats as no menu key.
    default: return 0;
    }
}

}  // namespace

DocumentWindow::DocumentWindow(app::MainWindow& window)
    : window_(window)
{
    editor::HSRichEdit* edit = window_.textView();
    // The adapter is built first because the Document keeps a reference to it.
    adapter_ = std::make_unique<EditorAdapter>(*edit);
    document_ = std::make_unique<Document>(*adapter_, *this, encoding::Encodings());
    edit->setOwner(this);
    edit->setEvents(this);
    window_.captionText = [this] { return document_->CaptionName(); };
    // The save mode is ignored: the dialog is the same for every mode. Returning false means the
    // user cancelled, and path and row are then left untouched.
    document_->chooseSavePath = [this](int mode, QString& path, int& row) {
        FileDialogRequest r;
        r.title = settings::GetMessage(u"Msg_9", 9);
        r.initialFile = path;
        r.extension = document_->state().Extension;
        r.encodingRow = row;
        r.automaticEntry = false;
        r.previewBox = false;
        r.save = true;
        (void)mode;
        const FileDialogAnswer a = ShowFileDialog(&window_, encoding::Encodings(), r);
        if (!a.accepted)
            return false;
        path = a.path;
        row = a.encodingRow;
        return true;
    };
    registerCommands();
}

DocumentWindow::~DocumentWindow()
{
    // Clears every callback that refers to this object, so the window and the control cannot call
    // into it after it is gone.
    window_.captionText = nullptr;
    window_.textView()->setOwner(nullptr);
    window_.textView()->setEvents(nullptr);
}

void DocumentWindow::registerCommands()
{
    app::CommandRegistry& r = window_.commands();
    r.setHandler(u"mnu_New", [this](int) { document_->NewCommand(); });
    r.setHandler(u"mnu_Open", [this](int) { OpenCommand(); });
    r.setHandler(u"mnu_ReLoadIni", [this](int) { document_->ReopenCommand(); });
    r.setHandler(u"mnu_Save", [this](int) { document_->SaveCommand(); });
    r.setHandler(u"mnu_SaveAs", [this](int) { SaveAsCommand(SaveDocument); });
    r.setHandler(u"mnu_Quit", [this](int) { window_.close(); });
    r.setHandler(u"mnu_Edit", [this](int) {
        document_->ToggleMode();
        window_.commands().setChecked(window_.commands().find(u"mnu_Edit"), document_->state().EditMode);
    });
    // Index 0 of this menu inserts a file; every other index is a save-as mode.
    r.setHandler(u"mnu_EdS", [this](int index) {
        if (index == 0)
            InsertFileCommand();
        else
            SaveAsCommand(SaveMode(index));
    });
    r.setHandler(u"mnu_Undo", [this](int) { runKeyCommand(editor::KeyCommand::Undo); });
    r.setHandler(u"mnu_Redo", [this](int) { runKeyCommand(editor::KeyCommand::Redo); });
    r.setHandler(u"mnu_Cut", [this](int) { runKeyCommand(editor::KeyCommand::Cut); });
    r.setHandler(u"mnu_copy", [this](int) { runKeyCommand(editor::KeyCommand::Copy); });
    r.setHandler(u"mnu_Paste", [this](int) { runKeyCommand(editor::KeyCommand::Paste); });
    r.setHandler(u"mnu_SelectAll", [this](int) { runKeyCommand(editor::KeyCommand::SelectAll); });
}

void DocumentWindow::OpenCommand()
{
    FileDialogRequest r;
    r.title = settings::GetMessage(u"Msg_6", 4);
    r.initialFile = document_->state().FullPath;
    r.extension = document_->state().Extension;
    // With the ScanCode flag set, the dialog starts on the row last chosen in it; otherwise on the
    // current encoding.
    r.encodingRow = settings::ReadIniFlag(QStringLiteral("ScanCode")) ? openDialogRow_ : encoding::Encodings().CurrentEncoding();
    const FileDialogAnswer a = ShowFileDialog(&window_, encoding::Encodings(), r, [this](const QString& path, int row) {
        // previewing_ is set only while the preview load runs.
        previewing_ = true;
        document_->PreviewFile(path, row);
        previewing_ = false;
    });
    if (!a.accepted)
        return;
    openDialogRow_ = a.encodingRow;
    document_->FileOpenShift(a.path, a.encodingRow);
}

void DocumentWindow::SaveAsCommand(SaveMode mode)
{
    // Every mode other than saving the whole document first needs the selection prepared; if that
    // fails, no dialog is shown.
    if (mode != SaveDocument && !document_->selectionFiles().PrepareSelection())
        return;
    FileDialogRequest r;
    static const int kTitles[] = {-1, 5, 6, 7};
    r.title = mode == SaveDocument ? settings::GetMessage(u"Msg_9", 9) : settings::GetMessage(u"Msg_11", kTitles[mode]);
    r.initialFile = mode == SaveDocument ? document_->state().FullPath : document_->selectionFiles().selectionFile();
    r.extension = document_->state().Extension;
    r.encodingRow = encoding::Encodings().CurrentEncoding();
    r.automaticEntry = false;
    r.previewBox = false;
    // The encoding can be chosen only when a text is loaded.
    r.encodingEnabled = document_->state().TextLoaded;
    r.save = true;
    const FileDialogAnswer a = ShowFileDialog(&window_, encoding::Encodings(), r);
    if (a.accepted)
        document_->SaveAs(a.path, a.encodingRow, mode);
}

void DocumentWindow::InsertFileCommand()
{
    if (!document_->state().EditMode)
        return;
    FileDialogRequest r;
    r.title = settings::GetMessage(u"Msg_11", 4);
    r.initialFile = document_->selectionFiles().selectionFile();
    r.extension = document_->state().Extension;
    r.encodingRow = -1;
    // With the preview on, each file chosen in the dialog goes in at once, in place of the
    // text the previous choice put there (the inserted text stays selected).
    const QString replaced = adapter_->SelectedText();
    bool previewed = false;
    const FileDialogAnswer a = ShowFileDialog(&window_, encoding::Encodings(), r, [this, &previewed](const QString& path, int row) {
        // Once any preview has inserted text, previewed stays true.
        previewed = document_->selectionFiles().InsertFile(path, row) || previewed;
    });
    if (!a.accepted) {
        if (previewed)
            adapter_->ReplaceSelection(replaced, false, false);
        return;
    }
    document_->selectionFiles().rememberSelectionFile(a.path);
    // On acceptance the chosen file replaces what a preview left selected, so it goes in exactly
    // once.
    document_->selectionFiles().InsertFile(a.path, a.encodingRow);
}

// ---- DocumentView ----

void DocumentWindow::refreshCaption()
{
    window_.refreshCaption();
}

void DocumentWindow::setModeLabel(const QString& text, int icon)
{
    (void)icon;
    window_.modeLabel()->setText(text);
    // The tooltip shows the full path, with a fixed message on the next line.
    window_.modeLabel()->setToolTip(document_->state().FullPath + QStringLiteral("\n") + settings::GetMessage(u"Msg_7", 9));
}

void DocumentWindow::setStatusText(const QString& text)
{
    if (text.isEmpty())
        window_.statusBar()->clearMessage();
    else
        window_.statusBar()->showMessage(text);
}

void DocumentWindow::setSaveEnabled(bool enabled)
{
    (void)enabled;  // Save stays available: F2 and Ctrl+S on an unchanged text do nothing.
}

void DocumentWindow::setEditModeChecked(bool edit)
{
    app::CommandRegistry& r = window_.commands();
    r.setChecked(r.find(u"mnu_Edit"), edit);
}

void DocumentWindow::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// ---- EditorOwner ----

void DocumentWindow::PasteCommand()
{
    if (document_->state().EditMode)
        window_.textView()->Paste();
}

void DocumentWindow::SetFocusCurAll()
{
    window_.textView()->SetFocus();
}

bool DocumentWindow::IsMenuKey(int keyCode, int shift)
{
    const int key = qtKeyOf(keyCode);
    if (key == 0)
        return false;
    // Example: Ctrl+S gives 'S' | ControlModifier, which equals the sequence parsed from "Ctrl+S".
    int combined = key;
    if (shift & editor::ShiftKey)
        combined |= Qt::ShiftModifier;
    if (shift & editor::CtrlKey)
        combined |= Qt::ControlModifier;
    if (shift & editor::AltKey)
        combined |= Qt::AltModifier;
    const QKeySequence pressed(combined);
    const app::CommandRegistry& r = window_.commands();
    for (int id : r.allInMenuOrder()) {
        const app::MenuItem* item = r.item(id);
        // Only bound, non-empty, actionable items count, so a key of a disabled command goes to
        // the editor instead.
        if (!item || item->keyKind != app::KeyKind::Bound || item->key.isEmpty() || !r.isActionable(id))
            continue;
        if (QKeySequence(item->key, QKeySequence::PortableText) == pressed)
            return true;
    }
    return false;
}

// ---- EditorEvents ----

void DocumentWindow::KeyDown(int& KeyCode, int& Shift)
{
    editor::DispatchKeyDown(KeyCode, Shift, *this);
}

void DocumentWindow::Change()
{
    // Only a change that leaves the control marked as modified marks the document as changed.
    if (window_.textView()->Modified())
        document_->SetChangeText();
}

// ---- KeyCommandTarget ----

bool DocumentWindow::editMode()
{
    return document_->state().EditMode;
}

bool DocumentWindow::runKeyCommand(editor::KeyCommand command)
{
    editor::HSRichEdit* e = window_.textView();
    const bool edit = document_->state().EditMode;
    // A false return means the command did nothing: editing outside edit mode, nothing to undo or
    // redo, or a command not handled here. Copy and Select All also work outside edit mode.
    switch (command) {
    case editor::KeyCommand::Save:
        return document_->SaveCommand();
    case editor::KeyCommand::Minimize:
        window_.showMinimized();
        return true;
    case editor::KeyCommand::CloseWindow:
        window_.closeSoon();
        return true;
    case editor::KeyCommand::Undo:
        if (!edit || !e->CanUndo())
            return false;
        e->Undo();
        return true;
    case editor::KeyCommand::Redo:
        if (!edit || !e->CanRedo())
            return false;
        e->Redo();
        return true;
    case editor::KeyCommand::SelectAll:
        e->SelectAll();
        return true;
    case editor::KeyCommand::Cut:
        if (!edit)
            return false;
        e->Cut();
        return true;
    case editor::KeyCommand::Copy:
        e->Copy();
        return true;
    case editor::KeyCommand::Paste:
        if (!edit)
            return false;
        e->Paste();
        return true;
    case editor::KeyCommand::IndentMore:
    case editor::KeyCommand::IndentLess:
        return false;  // the line operations come with the line tools
    default:
        return false;
    }
}

void DocumentWindow::insertTab()
{
    if (document_->state().EditMode)
        window_.textView()->SetSelText(editor::SF_TEXT, QStringLiteral("\t"));
}

}  // namespace tessaron::documents
