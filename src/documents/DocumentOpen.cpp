// Opening: a name becomes the document (resolved, classified, loaded through the file loader
// or shown in the web view), with the previous document kept whole when anything fails.
#include "documents/Document.h"

#include "documents/DocumentMessages.h"
#include "documents/FileOpener.h"
#include "documents/StoredHistory.h"
#include "documents/TempCopies.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/SettingsStore.h"

#include <QDir>

namespace tessaron::documents {

bool Document::OpenDocument(const QString& name, int encodingRow, bool quiet)
{
    if (!state_.Ready)
        return false;  // a load or a mode switch is running
    QString folder;
    const Result<DocumentName> resolved = ResolveDocumentName(name, QDir::currentPath(), &folder);
    if (resolved && IsSpecialFile(resolved.value.FullPath)) {
        // A pipe, a device or a socket: a load would wait on it forever or read without end.
        settings::ShowWarning(messages::notRegularFile(resolved.value.FullPath));
        lastOpenFailure_ = OpenFailure::Unreadable;
        return false;
    }
    if (!resolved && !quiet)
        settings::ShowWarning(folder.isEmpty() ? messages::msg6Item1NotFound(name) : messages::isFolder(folder));
    lastOpenFailure_ = resolved ? OpenFailure::None : OpenFailure::Missing;

    if (resolved && state_.TempPreview && resolved.value.FullPath == state_.FullPath) {
        if (!state_.EditMode && IsWebDocument(state_) && web_)
            web_->navigate(PreviewCopies().copyOf(state_.FullPath) + resolved.value.Anchor);
        return true;
    }
    if (!SaveOrDiscard())
        return false;
    if (!resolved)
        return false;
    for (DocumentEvents* events : subscribers_)
        events->leaving();

    lists_ = ReadExtensionLists();
    loadNotice_.clear();
    const DocumentState previous = state_;
    const encoding::EncodingChoice previousEncoding = enc_.currentChoice();
    const QString previousFont = editor_.FontFamily();

    DocumentState next = state_;
    next.FullPath = resolved.value.FullPath;
    next.Folder = resolved.value.Folder;
    next.FileName = resolved.value.FileName;
    next.Extension = resolved.value.Extension;
    next.Anchor = resolved.value.Anchor;
    if (next.FullPath != previous.FullPath)
        next.TextLoaded = false;
    next.ChangeState = Saved;
    next.PartlyLoaded = false;
    next.TempPreview = false;
    state_ = next;
    if (startupComplete_) {
        for (DocumentEvents* events : subscribers_)
            events->extensionChosen(state_.Extension);
    }
    lists_ = ReadExtensionLists();
    state_.Ready = false;
    view_.setBusy(true);
    applyKindAndWrap();

    if (IsWebDocument(state_) && web_) {
        refreshCaption();
        view_.setStatusText(messages::msg0Item0Loading(name));
        web_->navigate(state_.FullPath + state_.Anchor);
        web_->show(true);
        state_.BrowserShown = true;
        state_.TextLoaded = false;
        binary_ = false;
    } else {
        if (web_)
            web_->show(false);
        state_.BrowserShown = false;
        refreshCaption();
        view_.setStatusText(messages::msg0Item0Loading(state_.FullPath));
        if (!loadText(encodingRow)) {
            // The editor still shows the previous text: the previous names and state stay too.
            state_ = previous;
            enc_.restoreChoice(previousEncoding);
            editor_.SetFontFamily(previousFont);
            applyKindAndWrap();
            view_.setBusy(false);
            view_.setStatusText({});
            refreshCaption();
            return false;
        }
    }
    state_.ChangeState = Saved;
    // The mode first: whoever follows the reset of the changes sees the document's mode.
    editor_.SetReadOnly(!state_.EditMode);
    view_.setEditModeChecked(state_.EditMode);
    ResetChange();
    editor_.EmptyUndoBuffer();
    if (state_.TextLoaded || state_.BrowserShown) {
        for (DocumentEvents* events : subscribers_)
            events->textLoaded();
    }
    mixedLineEndsTold_ = false;
    undefinedBytesTold_ = false;
    state_.Ready = true;
    view_.setBusy(false);
    // A notice about the load itself comes first; else the word that wrapping is held back.
    view_.setStatusText(loadNotice_.isEmpty() && wrapHeldForSize_ ? messages::msg8Item14WrapHeldForSize() : loadNotice_);
    // A binary file says so where the mode is shown, until the mode changes.
    SetLCaption(binary_ && !IsWebDocument(state_) ? messages::binaryFile() : QString());
    refreshCaption();
    return true;
}

void Document::applyDosPlusFont()
{
    const encoding::DosPlusFontAction a = enc_.ApplyDosPlusFont(editor_.FontFamily());
    if (a.change)
        editor_.SetFontFamily(a.family);
}

bool Document::loadText(int requestedRow)
{
    if (requestedRow != -1)
        enc_.setCurrentEncoding(requestedRow);
    else if (settings::ReadIniFlag(QStringLiteral("ScanCode")))
        enc_.setCurrentEncoding(-1);
    // "SetLCoding": the code page kept with the file's newest history line, unless an encoding
    // was asked for (a choice of the user is never overridden) or the encoding is detected again.
    if (requestedRow == -1 && !storedCodingSuspended_ && settings::ReadIniFlag(QStringLiteral("SetLCoding"))) {
        if (const qint32 codePage = StoredCodePage(state_.FullPath)) {
            const int row = enc_.FindEncodingByCodePage(codePage);
            if (row >= 0)
                enc_.setCurrentEncoding(row);
            else
                enc_.restoreChoice({-2, codePage});
        }
    }
    const bool rtfExtension = state_.Extension.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    if (rtfExtension && enc_.CurrentEncoding() == -1) {
        enc_.rememberBeforeRtf();
        enc_.setCurrentEncoding(encoding::kRtfRow);
    } else if (!rtfExtension && requestedRow == -1 && enc_.CurrentEncoding() == encoding::kRtfRow
               && enc_.rememberedBeforeRtf() >= 0) {
        // The text after an RTF document, without detection: the encoding in force before it.
        enc_.setCurrentEncoding(enc_.takeRememberedBeforeRtf());
    }

    editor_.SetAutoURLDetect(false);
    applyDosPlusFont();
    TextLoadOptions options;
    options.encodingRow = enc_.CurrentEncoding();
    options.preview = previewing_;
    options.sniffMark = sniffMark_;
    options.blockSize = loadBlockSize_;
    options.progress = [this](int64_t done, int64_t total) { editor_.ReportProgress(done, total); };
    const LoadedText loaded = LoadTextFile(state_.FullPath, enc_, editor_, options);
    if (!loaded.status) {
        editor_.DropLoadedText();
        lastOpenFailure_ = OpenFailure::Unreadable;
        settings::ShowError(settings::WithSystemReason(messages::msg3Item10OpenFailed(state_.FullPath), loaded.status.message));
        return false;
    }
    // The row the file was read in (a byte-order mark or detection may have chosen it).
    enc_.setCurrentEncoding(loaded.format.encodingRow);
    applyDosPlusFont();
    const bool shown = loaded.rich ? editor_.ShowRichText(loaded.richText, loaded.fileSize)
                                   : editor_.ShowLoadedText(loaded.fileSize);
    if (!shown) {
        // Never a success with the old text under the new name.
        editor_.DropLoadedText();
        lastOpenFailure_ = OpenFailure::Unreadable;
        settings::ShowError(settings::WithSystemReason(messages::msg3Item10OpenFailed(state_.FullPath), messages::textRefused()));
        return false;
    }
    file_ = loaded.format;
    binary_ = loaded.binary;
    binaryTold_ = false;
    // A binary file is shown to be looked at (editing it is the user's choice); the next file
    // opens in the mode the user had.
    if (binary_ && state_.EditMode) {
        state_.EditMode = false;
        viewForBinary_ = true;
    } else if (!binary_ && viewForBinary_) {
        state_.EditMode = true;
        viewForBinary_ = false;
    }
    mixedLineEnds_ = loaded.mixedLineEnds;
    undefinedBytes_ = loaded.undefinedBytes;
    state_.PartlyLoaded = loaded.partial;
    state_.TextLoaded = true;
    if (settings::ReadIniFlag(QStringLiteral("LoadTextAll")))
        editor_.MeasureTextLength();
    if (loaded.stopped) {
        settings::ShowMessage(messages::loadStopped(), settings::MessageIcon::Question, settings::MessageButtons::YesNo,
                              settings::MessageAnswer::Yes);
        editor_.Focus();
    }
    // Told in the status line once the document is shown (a cut-off RTF).
    loadNotice_ = state_.PartlyLoaded ? QString() : loaded.notice;
    return true;
}

void Document::setLoadBlockSize(int bytes)
{
    loadBlockSize_ = bytes;
    selection_.setLoadBlockSize(bytes);
}

bool Document::FileOpen(const QString& name, int encodingRow)
{
    return OpenDocument(name, encodingRow);
}

bool Document::PreviewFile(const QString& name, int encodingRow)
{
    previewing_ = true;
    const bool opened = FileOpen(name, encodingRow);
    previewing_ = false;
    return opened;
}

bool Document::FileOpenShift(const QString& name, int encodingRow)
{
    auto* keys = platform::services().keys;
    if (keys && keys->isKeyDown(platform::vk::Shift) && !keys->isKeyDown(platform::vk::Control)
        && !keys->isKeyDown(platform::vk::Menu)) {
        auto* timers = platform::services().timers;
        for (int i = 0; i < 3000 && keys->isKeyDown(platform::vk::Shift); ++i) {
            if (timers)
                timers->yield();
        }
        const Result<DocumentName> resolved = ResolveDocumentName(name, QDir::currentPath());
        return OpenNewFile(resolved ? resolved.value.FullPath + resolved.value.Anchor : name);
    }
    return FileOpen(name, encodingRow);
}

bool StartProgramAgain(const QStringList& arguments, const QString& folder)
{
    auto& s = platform::services();
    const QString program = s.folders ? s.folders->executablePath() : QString();
    const Status st = s.launcher ? s.launcher->startDetached(program, arguments, folder)
                                 : Status::failure(QStringLiteral("No launcher."));
    if (!st) {
        settings::ShowError(settings::WithSystemReason(messages::msgP1Item4StartFailed(program), st.message));
        return false;
    }
    return true;
}

bool Document::OpenNewFile(const QString& path)
{
    return StartProgramAgain({state_.EditMode ? QStringLiteral("/edit") : QStringLiteral("/list"), path},
                             QDir::currentPath());
}

OpenOutcome Document::openDocument(const QString& path, bool edit)
{
    state_.EditMode = edit;
    if (OpenDocument(path, -1))
        return OpenOutcome::Opened;
    switch (lastOpenFailure_) {
    case OpenFailure::Missing:
        return OpenOutcome::NotFound;
    case OpenFailure::Unreadable:
        return OpenOutcome::Unreadable;
    case OpenFailure::None:
        break;
    }
    return OpenOutcome::Failed;
}

bool Document::ReopenCommand()
{
    if (state_.ChangeState == NewText)
        return false;
    return OpenDocument(state_.FullPath + state_.Anchor, enc_.CurrentEncoding());
}

}  // namespace tessaron::documents
