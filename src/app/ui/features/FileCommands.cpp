#include "app/ui/features/FileCommands.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "documents/ui/DocumentEditorAdapter.h"
#include "documents/ui/FileDialogs.h"
#include "editor/EditorEventHub.h"
#include "encoding/EncodingTable.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

namespace tessaron::app {

using documents::FileDialogAnswer;
using documents::FileDialogRequest;
using documents::SaveDocument;
using documents::ShowFileDialog;

FileCommands::FileCommands(FeatureContext& context)
    : context_(context)
{
    CommandRegistry& r = context_.commands;
    documents::Document& document = context_.document;
    r.setHandler(u"mnu_New", [&document](int) { document.NewCommand(); });
    r.setHandler(u"mnu_Open", [this](int) { openCommand(); });
    r.setHandler(u"mnu_ReLoadIni", [&document](int) { document.ReopenCommand(); });
    r.setHandler(u"mnu_Save", [&document](int) { document.SaveCommand(); });
    r.setHandler(u"mnu_SaveAs", [this](int) { saveAsCommand(SaveDocument); });
    r.setHandler(u"mnu_Quit", [this](int) { context_.window.close(); });
    r.setHandler(u"mnu_Edit", [this](int) {
        context_.document.ToggleMode();
        context_.commands.setChecked(context_.commands.find(u"mnu_Edit"), context_.document.state().EditMode);
    });
    r.setHandler(u"mnu_EdS", [this](int index) {
        if (index == 0)
            insertFileCommand();
        else
            saveAsCommand(index);
    });
    context_.editorEvents.subscribeOwner(this);
}

FileCommands::~FileCommands()
{
    context_.editorEvents.unsubscribeOwner(this);
}

void FileCommands::openCommand()
{
    documents::Document& document = context_.document;
    FileDialogRequest r;
    r.title = settings::GetMessage(u"Msg_6", 4);
    r.initialFile = document.state().FullPath;
    r.extension = document.state().Extension;
    r.encodingRow = settings::ReadIniFlag(QStringLiteral("ScanCode")) ? openDialogRow_ : encoding::Encodings().CurrentEncoding;
    const FileDialogAnswer a = ShowFileDialog(&context_.window, encoding::Encodings(), r, [this, &document](const QString& path, int row) {
        previewing_ = true;
        document.FileOpen(path, row);
        previewing_ = false;
    });
    if (!a.accepted)
        return;
    openDialogRow_ = a.encodingRow;
    document.FileOpenShift(a.path, a.encodingRow);
}

void FileCommands::saveAsCommand(int mode)
{
    documents::Document& document = context_.document;
    if (mode != SaveDocument && !document.PrepareSelection())
        return;
    FileDialogRequest r;
    static const int kTitles[] = {-1, 5, 6, 7};
    r.title = mode == SaveDocument ? settings::GetMessage(u"Msg_9", 9) : settings::GetMessage(u"Msg_11", kTitles[mode]);
    r.initialFile = mode == SaveDocument ? document.state().FullPath : document.selectionFile();
    r.extension = document.state().Extension;
    r.encodingRow = encoding::Encodings().CurrentEncoding;
    r.automaticEntry = false;
    r.previewBox = false;
    r.encodingEnabled = document.state().TextLoaded;
    r.save = true;
    const FileDialogAnswer a = ShowFileDialog(&context_.window, encoding::Encodings(), r);
    if (a.accepted)
        document.SaveAs(a.path, a.encodingRow, mode);
}

void FileCommands::insertFileCommand()
{
    documents::Document& document = context_.document;
    if (!document.state().EditMode)
        return;
    FileDialogRequest r;
    r.title = settings::GetMessage(u"Msg_11", 4);
    r.initialFile = document.selectionFile();
    r.extension = document.state().Extension;
    r.encodingRow = -1;
    // With the preview on, each file chosen in the dialog goes in at once, in place of the
    // text the previous choice put there (the inserted text stays selected).
    documents::DocumentEditorAdapter editor(context_.editor);
    const QString replaced = editor.SelectedText();
    bool previewed = false;
    const FileDialogAnswer a = ShowFileDialog(&context_.window, encoding::Encodings(), r, [&document, &previewed](const QString& path, int row) {
        previewed = document.InsertFile(path, row) || previewed;
    });
    if (!a.accepted) {
        if (previewed)
            editor.ReplaceSelection(replaced, false, false);
        return;
    }
    document.rememberSelectionFile(a.path);
    document.InsertFile(a.path, a.encodingRow);
}

}  // namespace tessaron::app
