/*
 * Connects the file commands to the command registry and runs the three dialog-driven ones: open,
 * save as (also used for the selection save modes) and insert file. Each builds a
 * FileDialogRequest from the document's state and the shared filter state, shows the file dialog,
 * and hands an accepted answer back to the document. The open dialog's chosen encoding row is kept
 * in openDialogRow_ between calls. The constructor subscribes this object as an editor-event
 * owner, and the destructor removes that subscription.
 */
#include "app/ui/features/FileCommands.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "documents/DocumentMessages.h"
#include "documents/ui/DocumentEditorAdapter.h"
#include "documents/ui/FileDialogs.h"
#include "editor/EditorEventHub.h"
#include "encoding/EncodingEngine.h"
#include "filelist/FilterState.h"
#include "settings/SettingsStore.h"

namespace tessaron::app {

using documents::FileDialogAnswer;
using documents::FileDialogRequest;
using documents::SaveDocument;
using documents::ShowFileDialog;

FileCommands::FileCommands(FeatureContext& context)
    : context_(context)
{
    // Each handler receives the menu item's index, but only mnu_EdS uses it.
    CommandRegistry& r = context_.commands;
    documents::Document& document = context_.document;
    r.setHandler(u"mnu_New", [&document](int) { document.NewCommand(); });
    r.setHandler(u"mnu_Open", [this](int) { openCommand(); });
    r.setHandler(u"mnu_ReLoadIni", [&document](int) { document.ReopenCommand(); });
    r.setHandler(u"mnu_Save", [&document](int) { document.SaveCommand(); });
    r.setHandler(u"mnu_SaveAs", [this](int) { saveAsCommand(SaveDocument); });
    r.setHandler(u"mnu_Quit", [this](int) { context_.window.close(); });
    // After toggling, the check mark is set from the document's EditMode, so it always matches the
    // real mode rather than being flipped on its own.
    r.setHandler(u"mnu_Edit", [this](int) {
        context_.document.ToggleMode();
        context_.commands.setChecked(context_.commands.find(u"mnu_Edit"), context_.document.state().EditMode);
    });
    r.setHandler(u"mnu_EdS", [this](int index) {
        // Index 0 is "insert file". Any other index is cast straight to a SaveMode, so the order
        // of the menu's items has to match that enum's values.
        if (index == 0)
            insertFileCommand();
        else
            saveAsCommand(documents::SaveMode(index));
    });
    context_.editorEvents.subscribeOwner(this);
}

FileCommands::~FileCommands()
{
    context_.editorEvents.unsubscribeOwner(this);
}

void FileCommands::applySettings()
{
    noLinks_ = settings::ReadIniFlag(QStringLiteral("NotHLinks"));
}

void FileCommands::openCommand()
{
    documents::Document& document = context_.document;
    FileDialogRequest r;
    r.title = documents::messages::msg6Item4OpenTitle();
    r.initialFile = document.state().FullPath;
    r.extension = document.state().Extension;
    // When ScanCode is set, the dialog reopens at the encoding last chosen in it, which starts at
    // -1. Otherwise it starts at the document's current encoding.
    r.encodingRow = settings::ReadIniFlag(QStringLiteral("ScanCode")) ? openDialogRow_ : encoding::Encodings().CurrentEncoding();
    r.nameFilters = filelist::Filters().DialogFilters();
    r.initialFilter = filelist::Filters().current();
    // The callback previews each file the dialog selects, using the encoding row selected in the
    // dialog at that moment.
    const FileDialogAnswer a = ShowFileDialog(&context_.window, encoding::Encodings(), r, [&document](const QString& path, int row) {
        document.PreviewFile(path, row);
    });
    // The filter index is stored before the accepted check, so a file type picked in a cancelled
    // dialog still becomes the current filter.
    filelist::Filters().setCurrent(a.filterIndex);
    if (!a.accepted)
        return;
    // Only an accepted answer updates the remembered row.
    openDialogRow_ = a.encodingRow;
    document.FileOpenShift(a.path, a.encodingRow);
}

void FileCommands::saveAsCommand(documents::SaveMode mode)
{
    documents::Document& document = context_.document;
    // The selection modes need PrepareSelection to succeed first; if it fails, no dialog is shown.
    if (mode != SaveDocument && !document.selectionFiles().PrepareSelection())
        return;
    FileDialogRequest r;
    r.title = mode == SaveDocument ? documents::messages::msg9Item9SaveAsTitle() : documents::messages::msg11SelectionTitle(mode);
    r.initialFile = mode == SaveDocument ? document.state().FullPath : document.selectionFiles().selectionFile();
    r.extension = document.state().Extension;
    r.encodingRow = encoding::Encodings().CurrentEncoding();
    // A save dialog has no automatic-encoding entry and no preview. Its encoding choice is enabled
    // only once a text has been loaded.
    r.automaticEntry = false;
    r.previewBox = false;
    r.encodingEnabled = document.state().TextLoaded;
    r.save = true;
    r.nameFilters = filelist::Filters().DialogFilters();
    r.initialFilter = filelist::Filters().current();
    const FileDialogAnswer a = ShowFileDialog(&context_.window, encoding::Encodings(), r);
    if (a.accepted)
        document.SaveAs(a.path, a.encodingRow, mode);
}

void FileCommands::insertFileCommand()
{
    documents::Document& document = context_.document;
    // Inserting a file is possible only in edit mode; otherwise the command returns quietly.
    if (!document.state().EditMode)
        return;
    FileDialogRequest r;
    r.title = documents::messages::msg11Item4InsertFileTitle();
    r.initialFile = document.selectionFiles().selectionFile();
    r.extension = document.state().Extension;
    r.encodingRow = -1;
    // With the preview on, each file chosen in the dialog goes in at once, in place of the
    // text the previous choice put there (the inserted text stays selected).
    documents::DocumentEditorAdapter editor(context_.editor);
    // The selection is captured before any preview replaces it, so a cancel can put it back.
    const QString replaced = editor.SelectedText();
    bool previewed = false;
    const FileDialogAnswer a = ShowFileDialog(&context_.window, encoding::Encodings(), r, [&document, &previewed](const QString& path, int row) {
        // InsertFile is written before the "||" so it runs on every preview. Once any call returns
        // true, previewed stays true.
        previewed = document.selectionFiles().InsertFile(path, row) || previewed;
    });
    if (!a.accepted) {
        // On cancel, the original selected text goes back over the last previewed insertion, which
        // is still selected.
        if (previewed)
            editor.ReplaceSelection(replaced, false, false);
        return;
    }
    // On accept, the path is remembered and the file is inserted once more with the final encoding
    // row, over the selection that holds any previewed text.
    document.selectionFiles().rememberSelectionFile(a.path);
    document.selectionFiles().InsertFile(a.path, a.encodingRow);
}

}  // namespace tessaron::app
