// Saving: the attribute guard, the questions that keep a text from changing silently, the
// backup, the file written through the saver (documents/TextFile), save as and its direct copy.
#include "documents/Document.h"

#include "documents/DocumentMessages.h"
#include "documents/TempCopies.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace tessaron::documents {

namespace {

// Gives the bytes of the file's line ending for a selection save; any kind other than CrLf and Cr
// gives "\n".
QByteArray lineBreakOf(encoding::LineEndKind kind)
{
    switch (kind) {
    case encoding::LineEndKind::CrLf:
        return "\r\n";
    case encoding::LineEndKind::Cr:
        return "\r";
    default:
        return "\n";
    }
}

}  // namespace

// This is a copy of file_ whose encoding row is replaced by the current one, so the save uses an
// encoding chosen after the load (by ChooseEncoding, or the switch to UTF-8 in confirmTextKept)
// and not the one recorded at load.
TextFileFormat Document::fileFormat() const
{
    TextFileFormat format = file_;
    format.encodingRow = enc_.CurrentEncoding();
    return format;
}

// A path that does not exist yet passes at once. Otherwise the question is asked only when
// GuardedAttributeNames names something, which is only for a read-only regular file. A No answer
// sets saveRefused_ and stops the save.
bool Document::CheckAttributes(const QString& path)
{
    auto* files = platform::services().files;
    const platform::FileAttributes a = files->attributes(path);
    if (!a.exists)
        return true;
    const QStringList names = GuardedAttributeNames(a, messages::msgP1Item5ReadOnly());
    if (names.isEmpty())
        return true;
    const QString text = AttributeQuestion(messages::msg9Item2AttributeQuestion(), messages::msg9Item0OneAttribute(),
                                           messages::msg9Item1SeveralAttributes(), path, names);
    if (!settings::AskYesNo(text, true)) {
        saveRefused_ = true;
        return false;
    }
    return true;
}

// Tells what a save would change in the text, before anything is written; false stops.
bool Document::confirmTextKept(const QString& path)
{
    // RTF output needs no code-page check.
    const int row = enc_.CurrentEncoding();
    if (enc_.rowEntry(row).Kind == encoding::KindRtf)
        return true;
    const int codePage = enc_.fileCodePage(row);
    // The text is scanned only when the code page cannot hold every character; the scan goes
    // through the editor's text block by block.
    if (!encoding::HoldsEveryCharacter(codePage)) {
        const TextLossReport loss = CheckTextForCodePage(static_cast<TextSource&>(editor_), codePage);
        if (loss.unencodable > 0) {
            switch (AskAboutUnencodable(enc_.EncodingLabel(row, false), loss)) {
            case UnencodableAnswer::Cancel:
                saveRefused_ = true;
                return false;
            case UnencodableAnswer::SaveAsUtf8:
                // The current encoding changes right away; SaveFile puts rowBefore back if the
                // partial-load question, the backup or the write later stops the save.
                enc_.setCurrentEncoding(encoding::kUtf8Row);
                break;
            case UnencodableAnswer::SaveAsItIs:
                break;
            }
            undefinedBytesTold_ = true;  // they are among the characters just told
        }
    }
    // The undefined-byte and mixed line-end questions apply only when writing over the file the
    // text came from. Each is asked once: a Yes sets its flag, so later saves skip it, and a No
    // sets saveRefused_.
    const bool ownFile = path == state_.FullPath;
    if (ownFile && !undefinedBytesTold_ && undefinedBytes_ > 0) {
        if (!settings::AskYesNo(messages::undefinedBytes(path, undefinedBytes_), false)) {
            saveRefused_ = true;
            return false;
        }
        undefinedBytesTold_ = true;
    }
    if (ownFile && !mixedLineEndsTold_ && mixedLineEnds_) {
        if (!settings::AskYesNo(messages::mixedLineEnds(path), true)) {
            saveRefused_ = true;
            return false;
        }
        mixedLineEndsTold_ = true;
    }
    return true;
}

// The guards run in a fixed order. For the whole document they are: unchanged text, web picture,
// attributes, write permission, the subscribers' veto, the text-loss questions, the partial-load
// question, the backup, and then the write. Selection modes leave after the permission check.
bool Document::SaveFile(const QString& path, SaveMode mode, bool fromDialog)
{
    if (mode == SaveDocument) {
        // An unchanged text saved over its own file, not from the save-as dialog, returns false
        // without setting saveRefused_, so callers can tell "nothing to do" apart from a refusal.
        if (path == state_.FullPath && !TextChange() && state_.ChangeState != NewText && !fromDialog)
            return false;
        if (state_.WebPicture) {
            settings::ShowWarning(messages::msg9Item4WebPicture(path));
            saveRefused_ = true;
            return false;
        }
    }
    if (!CheckAttributes(path))
        return false;
    const QString forbidden = ForbiddenWriteReason(path);
    if (!forbidden.isEmpty()) {
        settings::ShowError(settings::WithSystemReason(messages::msg3Item11SaveFailed(path), forbidden));
        return false;
    }
    // Selection saves skip the subscribers, the text checks, the backup and the change state. They
    // write with the line ending of the loaded file.
    if (mode != SaveDocument)
        return selection_.save(path, mode, lineBreakOf(file_.lineEnds), saveRefused_);

    // A subscriber returning false stops the save before any question is asked.
    for (DocumentEvents* events : subscribers_) {
        if (!events->maySaveOver(path)) {
            saveRefused_ = true;
            return false;
        }
    }
    // The row is remembered because confirmTextKept may switch to UTF-8. Each later exit that
    // gives up restores it.
    const int rowBefore = enc_.CurrentEncoding();
    if (!confirmTextKept(path))
        return false;
    // A text whose load was stopped holds only part of its file: saving it over that file
    // would cut the file.
    if (state_.PartlyLoaded && path == state_.FullPath && !settings::AskYesNo(messages::savePartlyLoaded(path), false)) {
        enc_.setCurrentEncoding(rowBefore);
        saveRefused_ = true;
        return false;
    }
    view_.setStatusText(messages::msg8Item8Saving(path));
    // A backup is made only when the IsSaveBak flag is set and the file already exists. If it
    // fails, a Yes answer cancels the save (encoding and status text restored) and a No writes
    // without a backup.
    if (settings::ReadIniFlag(QStringLiteral("IsSaveBak")) && platform::services().files->attributes(path).exists) {
        const Status backup = makeBackup(path);
        if (!backup) {
            const bool cancel = settings::ShowMessage(messages::msg9Item5NoBackup(path, backup.message),
                                                      settings::MessageIcon::Question, settings::MessageButtons::YesNo,
                                                      settings::MessageAnswer::Yes)
                                == settings::MessageAnswer::Yes;
            if (cancel) {
                enc_.setCurrentEncoding(rowBefore);
                view_.setStatusText({});
                return false;
            }
        }
    }
    // The editor's progress display is fed during the write.
    const Status written = SaveTextFile(path, editor_, enc_, fileFormat(),
                                        [this](int64_t done, int64_t total) { editor_.ReportProgress(done, total); });
    if (!written) {
        enc_.setCurrentEncoding(rowBefore);
        view_.setStatusText({});
        settings::ShowError(settings::WithSystemReason(messages::msg3Item11SaveFailed(path), written.message));
        return false;
    }
    // This runs under the old FullPath; SaveAs renames the document only after this returns.
    if (state_.TempPreview) {
        PreviewCopies().forget(state_.FullPath);
        state_.TempPreview = false;
    }
    // Only a save over its own file clears the partial flag here; SaveAs clears it for a new name.
    if (path == state_.FullPath)
        state_.PartlyLoaded = false;
    // The change tracking is reset before the subscribers hear fileSaved, so they see a saved
    // document.
    ResetChange();
    state_.ChangeState = Saved;
    for (DocumentEvents* events : subscribers_)
        events->fileSaved(path);
    refreshCaption();
    SetLCaption();
    view_.setStatusText({});
    return true;
}

// saveRefused_ is cleared first, so after the call it tells about this command only. A new text,
// or one not loaded, goes through the path dialog and SaveAs with the chosen row; otherwise the
// text is saved over its own path.
bool Document::SaveCommand()
{
    saveRefused_ = false;
    if (state_.ChangeState == NewText || !state_.TextLoaded) {
        QString path = state_.FullPath;
        int row = enc_.CurrentEncoding();
        if (!view_.chooseSavePath(path, row)) {
            saveRefused_ = true;
            return false;
        }
        return SaveAs(path, row, SaveDocument);
    }
    return SaveFile(state_.FullPath, SaveDocument);
}

bool Document::SaveAs(const QString& chosen, int encodingRow, SaveMode mode)
{
    saveRefused_ = false;
    QString path = chosen;
    // A relative name is taken from the document's folder, or from the process's current folder
    // when the document has none. For example, "notes.txt" with Folder "/home/a" becomes
    // "/home/a/notes.txt".
    if (QDir::isRelativePath(path))
        path = QDir(state_.Folder.isEmpty() ? QDir::currentPath() : state_.Folder).filePath(path);
    auto* files = platform::services().files;
    const bool sameName = path == state_.FullPath;
    // Saving the whole document under its own name is refused in view mode.
    if (mode == SaveDocument && !state_.EditMode && sameName) {
        settings::ShowWarning(messages::msg9Item6ViewModeSave());
        return false;
    }
    // Only a different existing name asks before it is overwritten; the document's own name is
    // written over without a question.
    if (!sameName && files->attributes(path).exists) {
        if (!settings::AskYesNo(messages::msg9Item7Exists(path), true))
            return false;
    }
    // For a selection, the chosen encoding goes to selection_, and the path is remembered only
    // after a successful write.
    if (mode != SaveDocument) {
        selection_.setSelectionEncoding(encodingRow);
        if (!SaveFile(path, mode))
            return false;
        selection_.rememberSelectionFile(path);
        return true;
    }
    // Direct copy of a file whose text is not in the editor.
    if ((!TextChange() && state_.WebPicture) || !state_.TextLoaded) {
        // A copy onto itself is refused whether the names match or both names reach the same
        // device and inode.
        if (sameName || SameFile(path, state_.FullPath)) {
            settings::ShowWarning(messages::msg9Item8CopyOntoItself(state_.FullPath));
            return false;
        }
        if (!CheckAttributes(path))
            return false;
        if (!files->attributes(state_.FullPath).exists) {
            settings::ShowWarning(messages::msg9Item3NoSource(state_.FullPath, path));
            return false;
        }
        // After the copy, the new file is opened in this window with detection (-1), and the
        // result of that open is returned.
        const Status copied = CopyFileAtomically(state_.FullPath, path);
        if (!copied) {
            settings::ShowError(messages::msg3Item11SaveFailed(path) + QStringLiteral("\n\n") + copied.message);
            return false;
        }
        return OpenDocument(path, -1);
    }
    const int oldRow = enc_.CurrentEncoding();
    // A negative row, the separator, or the current row leaves the encoding as it is.
    if (encodingRow >= 0 && encodingRow != encoding::kSeparatorRow && encodingRow != oldRow)
        enc_.setCurrentEncoding(encodingRow);
    const QString newExtension = QFileInfo(path).suffix();
    // The extension decides RTF. Saving to .rtf forces the RTF row. Leaving .rtf with the RTF row
    // current falls back to the system row: "a.rtf" saved as "a.txt" switches from kRtfRow to
    // kSystemRow.
    const bool toRtf = newExtension.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    const bool fromRtf = state_.Extension.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    if (toRtf && enc_.CurrentEncoding() != encoding::kRtfRow)
        enc_.setCurrentEncoding(encoding::kRtfRow);
    else if (fromRtf && !toRtf && enc_.CurrentEncoding() == encoding::kRtfRow)
        enc_.setCurrentEncoding(encoding::kSystemRow);
    // fromDialog is true so that an unchanged text is still written under the new name.
    if (!SaveFile(path, SaveDocument, true)) {
        enc_.setCurrentEncoding(oldRow);
        return false;
    }
    // Only after a successful write does the document take the new name; the anchor is cleared
    // because it belonged to the old address.
    const DocumentName n = SplitDocumentPath(path);
    state_.FullPath = n.FullPath;
    state_.Folder = n.Folder;
    state_.FileName = n.FileName;
    state_.Extension = n.Extension;
    state_.Anchor.clear();
    state_.ChangeState = Saved;
    state_.PartlyLoaded = false;  // the new file holds the whole text shown
    for (DocumentEvents* events : subscribers_)
        events->extensionChosen(state_.Extension);
    // The extension lists are read again and the kind and wrap applied again, since the new
    // extension may call for others.
    lists_ = ReadExtensionLists();
    applyKindAndWrap();
    SetLCaption();
    refreshCaption();
    return true;
}

}  // namespace tessaron::documents
