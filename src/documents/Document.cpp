// The document's life outside opening and saving: changes, the caption and the mode label,
// the question about changes, new documents and the view and edit modes.
#include "documents/Document.h"

#include "documents/DocumentMessages.h"
#include "documents/TempCopies.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace tessaron::documents {

Document::Document(DocumentEditor& editor, DocumentView& view, encoding::EncodingEngine& encodings)
    : editor_(editor), view_(view), enc_(encodings), selection_(editor, view, encodings, state_)
{
    // Until a file is opened or saved, the document counts as a new text.
    state_.ChangeState = NewText;
}

bool Document::webShown() const
{
    return web_ && web_->available();
}

// ---- long work -----------------------------------------------------------------------------

void Document::beginLongWork()
{
    // Only the outermost call records Ready and sets the busy display; inner calls just count.
    // Example: begin, begin, end leaves Ready false; the second end restores it.
    if (longWork_++ == 0) {
        readyBeforeWork_ = state_.Ready;
        state_.Ready = false;
        view_.setBusy(true);
    }
}

void Document::endLongWork()
{
    // An unmatched end is ignored, so the counter never drops below zero.
    if (longWork_ > 0 && --longWork_ == 0) {
        state_.Ready = readyBeforeWork_;
        view_.setBusy(false);
    }
}

// ---- changes -------------------------------------------------------------------------------

bool Document::TextChange() const
{
    return TextChanged(state_, editor_.Modified());
}

void Document::SetChangeText()
{
    // A new text stays NewText until it is saved. The caption is refreshed only when the state
    // actually moves to ModifiedText, but Save is enabled on every call.
    if (state_.ChangeState != NewText && state_.ChangeState != ModifiedText) {
        state_.ChangeState = ModifiedText;
        refreshCaption();
    }
    view_.setSaveEnabled(true);
}

void Document::ResetChange()
{
    editor_.SetModified(false);
    view_.setSaveEnabled(false);
    for (DocumentEvents* events : subscribers_)
        events->changesReset();
}

void Document::ClearChanges()
{
    // A new document keeps NewText after its changes are cleared, so the caption still names it as
    // new.
    if (state_.ChangeState != NewText)
        state_.ChangeState = Saved;
    ResetChange();
    refreshCaption();
}

void Document::RefreshText()
{
    // The busy display and the temporary label are touched only when the document was Ready.
    // Inside long work, Ready is already false and the busy state belongs to the caller.
    const bool shown = state_.Ready;
    if (shown) {
        view_.setBusy(true);
        SetLCaption(settings::GetMessage(u"Msg_3", 9));
    }
    editor_.MeasureTextLength();
    if (!TextChange())
        ClearChanges();
    for (DocumentEvents* events : subscribers_)
        events->textRefreshed();
    if (shown) {
        SetLCaption();
        view_.setBusy(false);
    }
}

// ---- caption and label ---------------------------------------------------------------------

QString Document::CaptionName() const
{
    return documents::CaptionName(state_, messages::msg0Item2New(), messages::msg0Item1Changed(),
                                  messages::partlyLoaded(), web_ && state_.BrowserShown ? web_->pageTitle() : QString());
}

void Document::refreshCaption()
{
    view_.refreshCaption();
}

void Document::SetLCaption(const QString& text, int icon)
{
    // An empty text means the label chosen from the state; a negative icon likewise means the
    // state's icon.
    const QString label = text.isEmpty() ? messages::msg0ModeLabel(ModeLabelItem(state_)) : text;
    view_.setModeLabel(label, icon < 0 ? ModeLabelIcon(state_) : icon);
}

QString Document::historyEntry()
{
    // A new document has no file, so it gives no history entry (empty string).
    if (state_.ChangeState == NewText)
        return {};
    return state_.FullPath + state_.Anchor;
}

// ---- the question about changes ------------------------------------------------------------

DiscardAnswer Document::confirmDiscard()
{
    if (!TextChange())
        return DiscardAnswer::No;
    // With the IsAlwaysSave setting, changes are saved without asking.
    if (settings::ReadIniFlag(QStringLiteral("IsAlwaysSave")))
        return DiscardAnswer::Yes;
    const auto answer = settings::ShowMessage(messages::msg3Item1SaveChanges(state_.FullPath),
                                              settings::MessageIcon::Question, settings::MessageButtons::YesNoCancel,
                                              settings::MessageAnswer::Yes);
    if (answer == settings::MessageAnswer::Yes)
        return DiscardAnswer::Yes;
    // Answering No also clears TempPreview before going on without saving.
    if (answer == settings::MessageAnswer::No) {
        state_.TempPreview = false;
        return DiscardAnswer::No;
    }
    return DiscardAnswer::Cancel;
}

bool Document::SaveOrDiscard()
{
    switch (confirmDiscard()) {
    case DiscardAnswer::Cancel:
        return false;
    case DiscardAnswer::Yes:
        // A failed or refused save stops whatever asked: the edits stay.
        return SaveCommand();
    case DiscardAnswer::No:
        break;
    }
    return true;
}

// ---- new documents -------------------------------------------------------------------------

void Document::NewDocument()
{
    // The extension lists are read again for every new document, so its kind and wrapping follow
    // the current settings.
    lists_ = ReadExtensionLists();
    // Listeners hear `leaving` before the text is replaced, while the document still has its old
    // names.
    for (DocumentEvents* events : subscribers_)
        events->leaving();
    if (!editor_.SetPlainText(QString())) {
        // The old text stays: so do its names.
        settings::ShowError(messages::textRefused());
        return;
    }
    state_.Ready = false;
    file_ = TextFileFormat();  // new texts are written with LF line ends
    binary_ = binaryTold_ = false;
    editor_.SetAutoURLDetect(!settings::ReadIniFlag(QStringLiteral("NotHLinks")));
    state_.ChangeState = NewText;
    state_.EditMode = true;
    state_.PartlyLoaded = false;
    state_.TempPreview = false;
    state_.Anchor.clear();
    // An empty extension becomes "txt". The name is the untitled text plus the extension, placed
    // in the current working folder.
    if (state_.Extension.isEmpty())
        state_.Extension = QStringLiteral("txt");
    state_.FileName = messages::msg3Item5Untitled() + state_.Extension;
    state_.Folder = QDir::currentPath();
    state_.FullPath = QDir(state_.Folder).filePath(state_.FileName);
    applyKindAndWrap();
    // An "rtf" extension selects the RTF row. Otherwise only an unset row (-1) or a leftover RTF
    // row falls back to the default encoding; any other current encoding is kept.
    if (state_.Extension.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0)
        enc_.setCurrentEncoding(encoding::kRtfRow);
    else if (enc_.CurrentEncoding() == -1 || enc_.CurrentEncoding() == encoding::kRtfRow)
        enc_.setCurrentEncoding(enc_.DefaultEncoding());
    state_.BrowserShown = false;
    if (web_)
        web_->show(false);
    state_.TextLoaded = true;
    mixedLineEnds_ = false;
    undefinedBytes_ = 0;
    mixedLineEndsTold_ = undefinedBytesTold_ = false;
    // Ready was set false above, so SetMode restores false; the document becomes Ready only after
    // the listeners have run.
    SetMode(true);
    ResetChange();
    editor_.EmptyUndoBuffer();
    for (DocumentEvents* events : subscribers_)
        events->textLoaded();
    editor_.Focus();
    state_.Ready = true;
    SetLCaption();
    refreshCaption();
}

void Document::newDocument(const QString& extension, bool edit)
{
    // The extension is set before NewDocument so the untitled name and the kind use it; view mode,
    // when asked for, is applied afterwards.
    state_.Extension = extension;
    NewDocument();
    if (!edit)
        SetMode(false);
}

void Document::NewCommand()
{
    if (!SaveOrDiscard())
        return;
    NewDocument();
}

// ---- modes ---------------------------------------------------------------------------------

void Document::applyKindAndWrap()
{
    ClassifyDocument(state_, lists_);
    if (!webShown()) {
        // No browser view in this build: every document is text.
        state_.WebInView = state_.WebInEdit = state_.WebPicture = false;
    }
    const bool wraps = WrapsByType(lists_, state_.Extension);
    // The size is read from a path that may not exist; for a new document QFileInfo then gives 0.
    wrapHeldForSize_ = wraps && WrapHeldForSize(lists_, QFileInfo(state_.FullPath).size());
    const bool wrap = wraps && !wrapHeldForSize_;
    editor_.SetWrap(wrap);
    for (DocumentEvents* events : subscribers_)
        events->wrapApplied(wrap);
}

bool Document::ReopenWithRow(int row)
{
    if (state_.ChangeState == NewText || state_.FullPath.isEmpty())
        return false;
    // Row -1 means detect again: the byte-order mark is sniffed and the stored code page is
    // skipped. Both flags are restored whatever the load returns.
    sniffMark_ = row == -1;
    // Detecting again: the encoding kept with the file's history is not taken meanwhile.
    storedCodingSuspended_ = row == -1;
    const bool opened = OpenDocument(state_.FullPath + state_.Anchor, row);
    storedCodingSuspended_ = false;
    sniffMark_ = true;
    return opened;
}

void Document::SetMode(bool edit)
{
    const bool wasReady = state_.Ready;
    const bool browserWasShown = state_.BrowserShown;
    bool reloaded = false;
    // Ready is false during the switch and restored to its earlier value at the end.
    state_.Ready = false;
    state_.EditMode = edit;
    viewForBinary_ = false;  // the mode is the user's again
    view_.setEditModeChecked(edit);
    if (edit) {
        // The browser is left only when the web kind may not be edited there. If only the browser
        // had the file, the text is opened quietly, with Ready true just for that call. EditMode
        // is then set again, since the load may have changed it.
        if (startupComplete_ && state_.BrowserShown && !state_.WebInEdit) {
            if (web_)
                web_->show(false);
            state_.BrowserShown = false;
            if (!state_.TextLoaded) {
                state_.Ready = true;
                reloaded = OpenDocument(state_.FullPath + state_.Anchor, -1, true);
                state_.Ready = false;
                state_.EditMode = true;
            }
            state_.TextLoaded = true;
        }
        editor_.SetReadOnly(false);
    } else {
        if (startupComplete_ && !state_.BrowserShown && state_.WebInView && web_) {
            // Changed text that is not a picture is shown through a preview copy rather than the
            // file on disk, so the browser shows the edits.
            if (TextChange() && !state_.WebPicture) {
                showPreviewCopy();
            } else {
                web_->navigate(state_.FullPath + state_.Anchor);
                web_->show(true);
                state_.BrowserShown = true;
            }
        }
        editor_.SetReadOnly(true);
    }
    state_.Ready = wasReady;
    SetLCaption();
    refreshCaption();
    // Listeners hear `textLoaded` only when the view kind changed and the text was not just
    // reopened by OpenDocument.
    if (startupComplete_ && !reloaded && browserWasShown != state_.BrowserShown) {
        // The same document in the other view: what follows the kind of view (the toolbars) follows.
        for (DocumentEvents* events : subscribers_)
            events->textLoaded();
    }
}

void Document::ToggleMode()
{
    // The mode switch is wrapped in one undo action.
    editor_.BeginUndoAction();
    SetMode(!state_.EditMode);
    editor_.EndUndoAction();
}

// ---- the web view's preview copy -----------------------------------------------------------

Result<QString> Document::WriteTempCopy()
{
    // A copy already made for this path is reused. Otherwise "~tmp~" plus the file name in the
    // document's folder is shown in the status line, and is named in the error when creation
    // fails.
    const QString existing = PreviewCopies().copyOf(state_.FullPath);
    const QString target = existing.isEmpty() ? QDir(state_.Folder).filePath(QStringLiteral("~tmp~") + state_.FileName) : existing;
    view_.setStatusText(messages::msg8Item8Saving(target));
    const QByteArray bytes = EncodeTextFile(editor_, enc_, fileFormat(),
                                            [this](int64_t done, int64_t total) { editor_.ReportProgress(done, total); });
    QString copy = existing;
    Status written;
    if (copy.isEmpty()) {
        const Result<QString> made = PreviewCopies().create(state_.FullPath, bytes);
        written = made.status;
        // When creation fails, the planned name stands in for the copy so the error message can
        // name a file.
        copy = made ? made.value : target;
    } else {
        written = PreviewCopies().rewrite(copy, bytes);
    }
    view_.setStatusText({});
    if (!written) {
        settings::ShowError(settings::WithSystemReason(messages::msg3Item11SaveFailed(copy), written.message));
        return Result<QString>::failure(written.message);
    }
    return Result<QString>::success(copy);
}

bool Document::showPreviewCopy()
{
    const Result<QString> copy = WriteTempCopy();
    if (!copy)
        return false;
    state_.TempPreview = true;
    web_->navigate(copy.value + state_.Anchor);
    web_->show(true);
    state_.BrowserShown = true;
    return true;
}

void Document::deleteTemporaryCopies()
{
    PreviewCopies().deleteAll();
}

Status Document::print()
{
    // While the browser shows the page, the page is printed instead of the editor text.
    if (state_.BrowserShown && web_)
        return web_->printPage();
    return editor_.PrintWithoutDialog(CaptionName());
}

}  // namespace tessaron::documents
