// The window's document: opening a file into the editor (names, kind, encoding and detection
// through the file loader), new documents, view and edit mode, the question about unsaved
// changes, saving with the attribute guard, the backup and the check that no text changes
// silently, save as, the caption and the mode label. The selection's files are its
// SelectionFiles. Owned by the application (app/Application) over the editor adapter and the
// main window's DocumentView; the start-up and close sequence reach it as its DocumentHost.
#pragma once

#include "documents/DocumentEditor.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentModes.h"
#include "documents/DocumentNames.h"
#include "documents/SaveRules.h"
#include "documents/SelectionFiles.h"
#include "documents/TextFile.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tessaron::encoding {
class EncodingEngine;
}

namespace tessaron::documents {

// Starts this program again with `arguments` in `folder`, without a shell; a failure is told
// (MsgP_1 item 4 with the system's reason) and gives false.
bool StartProgramAgain(const QStringList& arguments, const QString& folder);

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
    // The open dialog's preview: the first block of the file only.
    bool PreviewFile(const QString& name, int encodingRow);
    // Shift alone held: the file opens in a new window.
    bool FileOpenShift(const QString& name, int encodingRow);
    // Starts this program with "/edit" or "/list" and the path, no shell.
    bool OpenNewFile(const QString& path);
    void NewDocument();
    // "Новый": asks about changes, saves on Yes, then NewDocument.
    void NewCommand();
    // "Переоткрыть": the current file again in the current encoding.
    bool ReopenCommand();
    // The current file again, decoded with encoding row `row` (-1: detected); false for a new
    // document or when the load failed or was cancelled.
    bool ReopenWithRow(int row);
    void SetMode(bool edit);
    // "Редактирование": toggles the mode.
    void ToggleMode();
    // Asks and saves when asked to; false when whatever asked must stop.
    bool SaveOrDiscard();
    // The size of the blocks a load reads (tests make them small).
    void setLoadBlockSize(int bytes);

    // ---- long work ----
    // Long work on the text (a save, a sort, a replace through the whole text; a load marks
    // itself) runs between these two: the document is not Ready meanwhile, so that the window
    // refuses every command and key that would change the document or its names while the
    // work pumps the window's events. Calls nest.
    void beginLongWork();
    void endLongWork();
    class LongWork {
    public:
        explicit LongWork(Document& document) : document_(document) { document_.beginLongWork(); }
        ~LongWork() { document_.endLongWork(); }
        LongWork(const LongWork&) = delete;
        LongWork& operator=(const LongWork&) = delete;

    private:
        Document& document_;
    };

    // ---- changes ----
    bool TextChange() const;
    void SetChangeText();
    void ResetChange();
    void ClearChanges();
    // After a command that replaced much text: the whole text measured again, the modified state
    // cleared when there is nothing to save, the position display refreshed.
    void RefreshText();

    // ---- saving ----
    // "Сохранить": a new document goes to the save-as path chooser.
    bool SaveCommand();
    bool SaveFile(const QString& path, SaveMode mode, bool fromDialog = false);
    bool CheckAttributes(const QString& path);
    // What "Сохранить как ..." does with the name and encoding chosen in its dialog.
    bool SaveAs(const QString& path, int encodingRow, SaveMode mode);
    bool saveRefused() const { return saveRefused_; }
    void clearSaveRefused() { saveRefused_ = false; }
    // How the document's file is written: its line ends and UTF-8 mark (the row is the
    // current encoding).
    TextFileFormat fileFormat() const;

    // Writes the text to its "~tmp~" copy beside the file (the same copy again while the
    // document lasts); a failure is told and returned. The web view's preview and the run
    // commands pass the copy instead of the file while the text is new or changed.
    Result<QString> WriteTempCopy();

    // ---- the selection's files ----
    SelectionFiles& selectionFiles() { return selection_; }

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
    // The question about unsaved changes (Yes: save first, No: go on without, Cancel: stop).
    DiscardAnswer confirmDiscard() override;
    bool save() override { return SaveCommand(); }
    void deleteTemporaryCopies() override;
    Status print() override;
    void makeReport() override {}

private:
    // Why the last OpenDocument failed.
    enum class OpenFailure { None, Missing, Unreadable };

    bool loadText(int requestedRow);
    void applyDosPlusFont();
    void applyKindAndWrap();
    bool confirmTextKept(const QString& path);
    bool showPreviewCopy();
    bool webShown() const;

    DocumentEditor& editor_;
    DocumentView& view_;
    encoding::EncodingEngine& enc_;
    WebViewHost* web_ = nullptr;
    DocumentState state_;
    ExtensionLists lists_;
    SelectionFiles selection_;
    bool startupComplete_ = false;
    bool saveRefused_ = false;
    bool previewing_ = false;
    int longWork_ = 0;
    bool readyBeforeWork_ = true;
    int loadBlockSize_ = 4096;
    // Off while the file is read again in an encoding the user chose: a leading FF FE is text.
    bool sniffMark_ = true;
    // On while the encoding is detected again: the code page kept in the history is not taken.
    bool storedCodingSuspended_ = false;
    // Lives as long as the document: a deferred reopen finds out whether it still may run.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    QString loadNotice_;
    bool wrapHeldForSize_ = false;  // the type wraps, the file is too large to open wrapped
    // The file as loaded: its line ends and mark, and what a save must tell about.
    TextFileFormat file_;
    bool mixedLineEnds_ = false;
    bool binary_ = false;        // the file looked binary: its line ends are kept
    bool binaryTold_ = false;
    bool viewForBinary_ = false;  // the binary file took the edit mode away
    int64_t undefinedBytes_ = 0;
    bool mixedLineEndsTold_ = false;
    bool undefinedBytesTold_ = false;
    OpenFailure lastOpenFailure_ = OpenFailure::None;
    std::vector<DocumentEvents*> subscribers_;
};

}  // namespace tessaron::documents
