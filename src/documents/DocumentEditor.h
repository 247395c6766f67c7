// What the document needs of the editor control and of the window around it, as small
// interfaces: the window implements DocumentView, an adapter over the editor control
// implements DocumentEditor (documents/ui/DocumentEditorAdapter), the web view implements
// WebViewHost, the application's features implement DocumentEvents.
#pragma once

#include <QString>
#include <cstdint>

namespace tessaron::documents {

// Stream formats (as the editor control numbers them).
constexpr int kStreamText = 1;
constexpr int kStreamRtf = 2;

class DocumentEditor {
public:
    virtual ~DocumentEditor() = default;
    // Loads the file into a separate buffer that replaces the shown text only on success.
    virtual bool LoadFromFile(const QString& path, int format) = 0;
    // Writes the whole text to the file in the current encoding, atomically.
    virtual bool SaveToFile(const QString& path, int format) = 0;
    // Why the last load or save failed (empty: nothing to tell).
    virtual QString LastStreamMessage() const = 0;
    virtual bool ReloadFlag() const = 0;
    virtual void ClearReloadFlag() = 0;
    virtual bool IsIncompleteLoad() const = 0;
    virtual bool HadMixedLineEnds() const = 0;
    virtual int64_t UndefinedBytesLoaded() const = 0;
    // The text with LF line breaks.
    virtual QString PlainText() = 0;
    virtual void SetPlainText(const QString& text) = 0;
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
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetWrap(bool wrap) = 0;
    virtual void SetAutoURLDetect(bool on) = 0;
    virtual QString FontFamily() const = 0;
    virtual void SetFontFamily(const QString& family) = 0;
    // New texts are written with LF line ends.
    virtual void UseLfLineEnds() = 0;
    // "\r\n", "\n" or "\r": the line end the loaded file used.
    virtual QByteArray LineBreak() const = 0;
    virtual void Focus() = 0;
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
};

// The browser view. Until it exists, a stand-in reports it unavailable and web types open
// as text.
class WebViewHost {
public:
    virtual ~WebViewHost() = default;
    virtual bool available() = 0;
    virtual void navigate(const QString& pathWithAnchor) = 0;
    virtual void show(bool shown) = 0;
};

}  // namespace tessaron::documents
