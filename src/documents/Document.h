// The window's document: opening a file into the editor (names, kind, encoding, detection and
// reload), new documents, view and edit mode, the question about unsaved changes, saving with
// the attribute guard, the backup and the check that no text changes silently, save as, the
// selection commands, inserting a file, the caption and the mode label.
// Owned by the main window; the start-up and close sequence reach it as its DocumentHost.
#pragma once

#include "documents/DocumentEditor.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentModes.h"
#include "documents/DocumentNames.h"
#include "documents/SaveRules.h"

#include <QString>
#include <functional>
#include <vector>

namespace tessaron::encoding {
class EncodingEngine;
}

namespace tessaron::documents {

// ConfirmDiscard's answers.
enum DiscardChoice : int { DiscardCancel = 0, DiscardSaveFirst = 1, DiscardGoOn = 2 };

class Document final : public DocumentHost {
public:
    Document(DocumentEditor& editor, DocumentView& view, encoding::EncodingEngine& encodings);

    const DocumentState& state() const { return state_; }
    DocumentState& mutableState() { return state_; }
    void setWebView(WebViewHost* web) { web_ = web; }
    // Set once the first document is shown (profile switch and toolbars follow from then on).
    void setStartupComplete(bool complete) { startupComplete_ = complete; }
    // Adds a listener of the document's events (not owned; it outlives the document's use).
    void subscribe(DocumentEvents* events) { subscribers_.push_back(events); }
    // The backup maker (tests replace it to make it fail).
    std::function<Status(const QString& path)> makeBackup = MakeBackup;

    // ---- opening ----
    // `encodingRow` -1 = automatic. `quiet`: no message for a missing file.
    bool OpenDocument(const QString& name, int encodingRow, bool quiet = false);
    bool FileOpen(const QString& name, int encodingRow);
    // Shift alone held: the file opens in a new window.
    bool FileOpenShift(const QString& name, int encodingRow);
    // Starts this program with "/edit" or "/list" and the path, no shell.
    bool OpenNewFile(const QString& path);
    void NewDocument();
    // "Новый": asks about changes, saves on Yes, then NewDocument.
    void NewCommand();
    // "Переоткрыть": the current file again in the current encoding.
    bool ReopenCommand();
    void SetMode(bool edit);
    // "Редактирование": toggles the mode.
    void ToggleMode();
    int ConfirmDiscard();
    // Asks and saves when asked to; false when whatever asked must stop.
    bool SaveOrDiscard();

    // ---- changes ----
    bool TextChange() const;
    void SetChangeText();
    void ResetChange();
    void ClearChanges();

    // ---- saving ----
    // "Сохранить": a new document goes to the save-as path chooser.
    bool SaveCommand();
    bool SaveFile(const QString& path, int mode, bool fromDialog = false);
    bool CheckAttributes(const QString& path);
    // What "Сохранить как ..." does with the name and encoding chosen in its dialog.
    bool SaveAs(const QString& path, int encodingRow, int mode);
    // Modes 1..3 without a selection: asks whether to use the whole text; false stops.
    bool PrepareSelection();
    // Inserts a file in place of the selection (encoding row -1 = detect, RTF row = raw RTF).
    bool InsertFile(const QString& path, int encodingRow);
    bool saveRefused() const { return saveRefused_; }
    void clearSaveRefused() { saveRefused_ = false; }
    // The file last used by the selection commands.
    QString selectionFile() const;
    void rememberSelectionFile(const QString& path);
    int selectionEncoding() const { return selectionEncoding_; }
    void setSelectionEncoding(int row) { selectionEncoding_ = row; }

    // ---- caption and label ----
    QString CaptionName() const;
    void SetLCaption(const QString& text = {}, int icon = -1);
    void refreshCaption();

    // ---- DocumentHost ----
    OpenOutcome openDocument(const QString& path, bool edit) override;
    void newDocument(const QString& extension, bool edit) override;
    void reapplyMode() override { SetMode(state_.EditMode); }
    QString extension() override { return state_.Extension; }
    QString folder() override { return state_.Folder; }
    QString historyEntry() override;
    bool ready() override { return state_.Ready; }
    DiscardAnswer confirmDiscard() override;
    bool save() override { return SaveCommand(); }
    void deleteTemporaryCopies() override;
    void print() override {}
    void makeReport() override {}
    void pasteClipboard(bool html) override;

private:
    bool loadText(int requestedRow);
    void applyKindAndWrap();
    bool confirmTextKept(const QString& path);
    bool saveSelection(const QString& path, int mode);
    bool showPreviewCopy();
    int currentRow() const;
    bool webShown() const;

    DocumentEditor& editor_;
    DocumentView& view_;
    encoding::EncodingEngine& enc_;
    WebViewHost* web_ = nullptr;
    DocumentState state_;
    ExtensionLists lists_;
    bool startupComplete_ = false;
    bool saveRefused_ = false;
    bool mixedLineEndsTold_ = false;
    bool undefinedBytesTold_ = false;
    QString selectionFile_;
    int selectionEncoding_ = -1;
    int lastOpenFailure_ = 0;  // 1 missing, 2 unreadable
    bool wrapHeldForSize_ = false;  // the type wraps, the file is too large to open wrapped
    std::vector<DocumentEvents*> subscribers_;
};

}  // namespace tessaron::documents
