// What the document needs of the editor control and of the window around it, as small
// interfaces: the window implements DocumentView, an adapter over the editor control
// implements DocumentEditor (documents/ui/DocumentEditorAdapter), the web view implements
// WebViewHost, the application's features implement DocumentEvents. The unit tests implement
// DocumentEditor in memory.
#pragma once

#include "documents/TextFile.h"
#include "editor/Rtf.h"

#include <QString>
#include <cstdint>

namespace tessaron::documents {

// The editor's text as the document's files see it. As a TextSink it takes a load's text into a
// new buffer that replaces the shown text only when the document shows it; as a TextSource it
// gives the shown text to a save (UTF-8 with LF breaks, and with its formats for RTF).
class DocumentEditor : public TextSink, public TextSource {
public:
    // ---- the text of a load ----
    // Shows the text the load just gave in place of the old one: the caret at the start, no
    // undo history, unchanged. `fileSize` is the file's size in bytes. False when the text
    // shown is not the load's (the document then keeps its old names).
    virtual bool ShowLoadedText(int64_t fileSize) = 0;
    // Forgets the text of a load that failed; the shown text stays.
    virtual void DropLoadedText() = 0;
    // Shows a rich text (an RTF load) in place of the old one; false as ShowLoadedText.
    virtual bool ShowRichText(const editor::RtfDocument& document, int64_t fileSize) = 0;
    // Tells the progress of a load or a save (the editor's ProgressStatus event).
    virtual void ReportProgress(int64_t done, int64_t total) = 0;

    // ---- the text ----
    // The text with LF line breaks.
    virtual QString PlainText() = 0;
    // Replaces the whole text (no undo step, unchanged); false when the text shown is not
    // `text` afterwards.
    virtual bool SetPlainText(const QString& text) = 0;
    // Replaces the whole text with `utf8` (its breaks as they are) as one step the user can
    // undo, the caret staying where it was as far as the new text reaches (a save shows the
    // text as it was written).
    virtual void ReplaceAllText(const QByteArray& utf8) = 0;
    // The selection with LF line breaks; empty when nothing is selected.
    virtual QString SelectedText() = 0;
    virtual QString SelectedRtf() = 0;
    virtual void ReplaceSelection(const QString& text, bool rtf, bool selectInserted) = 0;
    virtual bool HasSelection() = 0;
    virtual void SelectAll() = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool modified) = 0;
    virtual void EmptyUndoBuffer() = 0;
    virtual void BeginUndoAction() = 0;
    virtual void EndUndoAction() = 0;

    // ---- the view ----
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetWrap(bool wrap) = 0;
    virtual void SetAutoURLDetect(bool on) = 0;
    virtual QString FontFamily() const = 0;
    virtual void SetFontFamily(const QString& family) = 0;
    virtual void Focus() = 0;
    // The whole text's length measured now (the line count and the text end become known).
    virtual int64_t MeasureTextLength() { return 0; }
    // A plain text becoming RTF: every character takes the automatic text colour and no
    // background of its own, and the editor's background turns white.
    virtual void ResetColoursForRtf() {}
    // Prints the text on the shared printer without a dialog (the print switch of the command
    // line); the failure says why, ready to show. An empty text prints nothing and succeeds.
    virtual Status PrintWithoutDialog(const QString& title)
    {
        (void)title;
        return Status::failure(QString());
    }
};

class DocumentView {
public:
    virtual ~DocumentView() = default;
    virtual void refreshCaption() = 0;
    virtual void setModeLabel(const QString& text, int icon) = 0;
    virtual void setStatusText(const QString& text) = 0;
    virtual void setSaveEnabled(bool enabled) = 0;
    virtual void setEditModeChecked(bool edit) = 0;
    virtual void setBusy(bool busy) = 0;
    // Asks for the name and encoding of a new document's save (the save dialog); false when
    // cancelled.
    virtual bool chooseSavePath(QString& path, int& encodingRow) { (void)path; (void)encodingRow; return false; }
};

// What the document tells the features around it, synchronously. Every handler does nothing
// by default.
class DocumentEvents {
public:
    virtual ~DocumentEvents() = default;
    // The modified state was cleared: a document was opened, saved or started (the undo log
    // starts over).
    virtual void changesReset() {}
    // The document took a name with this extension: opened once start-up is complete, or saved
    // under a new name (the settings profile of the extension may take over).
    virtual void extensionChosen(const QString& extension) { (void)extension; }
    // The document set the editor's wrapping for its type (opened, started or renamed).
    virtual void wrapApplied(bool wrapped) { (void)wrapped; }
    // The document is about to write its text to `path`; false stops the save (the subscriber
    // has said why or asked).
    virtual bool maySaveOver(const QString& path) { (void)path; return true; }
    // The document wrote its text to `path` and is now that file's.
    virtual void fileSaved(const QString& path) { (void)path; }
    // After a command that replaced much text, the text was measured again (the position
    // display shows the new totals).
    virtual void textRefreshed() {}
    // The text shown is about to give way to another (an open, a reload, a new text), its unsaved
    // changes already dealt with, while the document still has its old names: where it was left
    // can still be read from the editor, and what belongs to the old text is stored now.
    virtual void leaving() {}
    // The document's text was read from its file, or a new text was started, and its encoding
    // is the current one (the RTF mode follows it; a text that looks garbled gets the repair offered).
    // Web documents included: see `state().BrowserShown`.
    virtual void textLoaded() {}
};

// The browser view. Until it exists, a stand-in reports it unavailable and web types open
// as text.
class WebViewHost {
public:
    virtual ~WebViewHost() = default;
    virtual bool available() = 0;
    virtual void navigate(const QString& pathWithAnchor) = 0;
    virtual void show(bool shown) = 0;
    // The title of the page shown (for the caption); empty when there is none.
    virtual QString pageTitle() { return {}; }
    // Prints the page shown, once it has loaded, on the shared printer without a dialog, and
    // returns when the job has ended; the failure says why, ready to show.
    virtual Status printPage() = 0;
};

}  // namespace tessaron::documents
