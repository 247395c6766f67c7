// The editor control: a text-and-selection interface in character positions (a paragraph
// break is one position, -1 is the end) over the Scintilla editing component, with its events,
// key filter, formatting, find, undo kinds and the memory streams. Files are read and written
// by the document (documents/TextFile); the control takes a load's text in pieces and gives its
// buffer's bytes to a save. The main window holds one instance (TextCmd); every text command
// works through its members. The members are defined by concern in HSRichEdit*.cpp.
#pragma once

#include "editor/BookmarkList.h"
#include "editor/CharFormat.h"
#include "editor/EditorOwner.h"
#include "editor/PositionDisplay.h"
#include "editor/Rtf.h"

// The editing component's headers use the Qt keywords that the build switches off.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintillabase.h>
#undef signals
#undef slots
#include <QFont>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace tessaron::encoding {
class EncodingEngine;
}

namespace tessaron::editor {

class Utf8Pattern;
class WrapLayout;

// Stream formats of Text and SelText.
enum StreamFormat : int { SF_TEXT = 1, SF_RTF = 2, SF_UNICODE = 16, SFF_SELECTION = 32768 };

// Options of FindText.
enum FindOption : int { FR_DOWN = 1, FR_WHOLEWORD = 2, FR_MATCHCASE = 4 };

// Undo kinds of UndoType / RedoType.
enum UndoKind : int { UID_UNKNOWN = 0, UID_TYPING = 1, UID_DELETE = 2, UID_DRAGDROP = 3, UID_CUT = 4, UID_PASTE = 5 };



class HSRichEdit : public QsciScintillaBase {
    Q_OBJECT
public:
    explicit HSRichEdit(QWidget* parent = nullptr);
    ~HSRichEdit() override;

    void setOwner(EditorOwner* owner) { owner_ = owner; }
    void setEvents(EditorEvents* events) { events_ = events; }
    // Told of every insertion and deletion of text (typing, commands, undo and redo), in
    // positions, and of every change of the layout of lines (wrap, font, width).
    class TextEditListener {
    public:
        virtual ~TextEditListener() = default;
        virtual void textInserted(int64_t at, int64_t length) = 0;
        virtual void textDeleted(int64_t from, int64_t to) = 0;
        virtual void layoutChanged() = 0;
        // Many replacements made in one change (ascending, in the old text's positions).
        virtual void textReplaced(const std::vector<Replacement>& replacements) = 0;
        // Whether anything follows the edits now (a bulk replacement skips the bookkeeping when not).
        virtual bool followsEdits() const { return true; }
    };
    void setTextEditListener(TextEditListener* listener) { editListener_ = listener; }
    // Replaces the bytes [start, end) with `text` in one change of the component that stands for
    // many replacements (a replace-all): the listener is told of each match (byte ranges of the
    // old text) replaced by `replacementUnits` UTF-16 units, after the change and on its undo
    // and redo, instead of one deletion of the whole range.
    void ReplaceBytesByMatches(int64_t start, int64_t end, const QByteArray& text,
                               const std::vector<std::pair<int64_t, int64_t>>& matches, int64_t replacementUnits);

    // ---- Selection and positions ----
    void GetSelection(int64_t& lStart, int64_t& lEnd) const;
    void SetSelection(int64_t lStart, int64_t lEnd);
    void SelectAll() { SetSelection(0, -1); }
    int64_t SelStart() const;
    void SetSelStart(int64_t lStart);
    int64_t SelLength() const;
    void SetSelLength(int64_t lLen);
    bool CanCopy() const;
    bool SelBack() const { return selBack_; }
    int64_t CharFromPos(int xPixels, int yPixels) const;
    int64_t LineFromPos(int X, int Y) const;  // twips
    void GetPosFromChar(int64_t lIndex, int& xPixels, int& yPixels) const;

    // ---- Lines and paragraphs ----
    int64_t LineIndex(int64_t CharIndex) const;
    int64_t LineStart(int64_t NomLine) const;
    int64_t LineLength(int64_t CharIndex) const;
    int64_t LineCount();
    // The number of display lines as laid out now (no side effect on the load state).
    int64_t DisplayLineCount() const { return displayLineCount(); }
    int64_t FirstVisibleLine() const;
    int64_t CurrentLine() const;
    int64_t CurrentLines() const;
    int64_t Get_EndLine() const;
    int64_t tGet_BeginStr(int64_t tStart);
    int64_t tGet_EndStr(int64_t tStart);
    int64_t Get_BeginStr();
    int64_t Get_EndStr();
    void Get_MinMaxStr(int64_t& lStart, int64_t& lEnd);
    QString Get_Str();
    QString Get_Line(int64_t Index) const;
    int64_t LinesScroll() const { return FirstVisibleLine(); }
    void SetLinesScroll(int64_t yScroll);

    // ---- Text access ----
    int64_t TextLength(bool pRefresh);
    QString TextInRange(int64_t lStart, int64_t lEnd) const;
    QString Text(int eType = SF_TEXT);
    void SetText(int eType, const QString& sContents);
    QString SelText(int eType = SF_TEXT);
    void SetSelText(int eType, const QString& sText);
    // Replaces the whole text with `utf8` as it is (its breaks not converted) in one undo step.
    void ReplaceAllUtf8(const QByteArray& utf8);
    void RaiseLoadStatus(int64_t lAmount, int64_t lTotalAmount);
    bool Modified() const;
    void SetModified(bool bModified);
    int64_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int64_t lMax) { maxLength_ = lMax; }

    // ---- Find ----
    int64_t FindText(const QString& sText, int eOptions, int64_t lMin, int64_t lMax);
    QString LastFindText() const { return lastFindText_; }
    int LastFindMode() const { return lastFindMode_; }

    // ---- Clipboard and undo ----
    void Cut();
    void Copy();
    void Paste(int Opt = 0);
    void PasteSpecial(const QString& sFmtClip);
    bool CanPaste() const;
    bool CanUndo() const;
    bool CanRedo() const;
    int UndoType() const;
    int RedoType() const;
    void Undo();
    void Redo();
    void SetUNDOLIMIT(int MaxUndo) { undoLimit_ = MaxUndo; }
    void StopGroupUndo();
    // One undo step around several changes (the undo grouping of the commands).
    void BeginUndoAction();
    void EndUndoAction();
    // Forgets the undo history (a new text).
    void EmptyUndoBuffer();

    // ---- Formatting and colours ----
    int CharFormatRange() const { return charFormatRange_; }
    void SetCharFormatRange(int eRange) { charFormatRange_ = eRange == 4 ? 4 : 1; }
    void SetFont(const QFont& fntThis, OleColor oColor, int eType, bool bHyperLink, int eRange);
    QFont GetFont(bool bForSelection, OleColor& oColor, bool& bHyperLink, int eType = 0) const;
    QFont Font() const;
    void SetFont(const QFont& sFnt);
    OleColor ForeColor() const { return foreColor_; }
    void SetForeColor(OleColor oColor);
    OleColor BackColor() const { return backColor_; }
    void SetBackColor(OleColor oColor);
    OleColor SelColor() const;
    void SetSelColor(OleColor oColour);
    OleColor SelBackColor() const;
    void SetSelBackColor(OleColor oColor);
    void Set_TextColor(bool IsSel, uint32_t dwMask, OleColor ForeColor, bool DefColor);
    // Set by SetSelColor; read and cleared by the change log at the next Change event.
    bool TakeColorChangeMark();

    // ---- Modes and view ----
    // Read-only stops the user's edits (typing, the component's own paste and drop); the
    // program's changes through the members (loads, clears, replacements) always take effect.
    bool ReadOnly() const;
    void SetReadOnly(bool bState);
    bool TextOnly() const { return textOnly_; }
    void SetTextOnly(bool bTextOnly);
    // Overwrite mode: typed characters replace the ones after the caret. Off in a new control.
    bool Overwrite() const;
    void SetOverwrite(bool bState);
    bool AutoURLDetect() const { return autoUrlDetect_; }
    void SetAutoURLDetect(bool bState);
    int ViewMode() const { return viewMode_; }
    void SetViewMode(int eViewMode);
    bool Border() const { return border_; }
    void SetBorder(bool b) { border_ = b; }
    bool IsLoadAllText() const { return isLoadAllText_; }
    void SetIsLoadAllText(bool bState) { isLoadAllText_ = bState; }
    bool Locked() const { return locked_; }
    void SetLocked(bool IsLock);
    // Laying out and wrapping the text (cheap measuring, wrapping with progress).
    WrapLayout& wrapLayout() const { return *wrapLayout_; }
    // The text carries formats in its styles (RTF), not just the default look.
    bool IsRichDocument() const { return styledDocument_; }
    // Whether the text keeps a style per byte (plain text may do without, to save memory).
    bool HasStyleStorage() const;
    // Gives a plain text without style storage a copy with it (the undo history cannot be
    // carried over: refused while there is one). `step` hears how far the copy is and stops it
    // by answering false. Returns whether the text has style storage.
    bool AddStyleStorage(const std::function<bool(int64_t done, int64_t total)>& step = {});
    // Plain texts up to this size (bytes of UTF-8) keep style storage even when not wrapped.
    static constexpr int64_t kStyledPlainTextLimit = 8 * 1024 * 1024;
    bool RichEditOption(uint32_t eOption) const { return (options_ & eOption) == eOption; }
    void SetRichEditOption(uint32_t eOption, bool bState);
    int UseVersion() const { return 1; }
    int ProgressType() const { return progressType_; }

    // ---- Window and layout ----
    void SetFocus();
    void RefreshMe();
    int HeightTwips() const;
    int TopTwips() const;
    int LeftMargin() const { return margins_[0]; }
    int TopMargin() const { return margins_[1]; }
    int RightMargin() const { return margins_[2]; }
    int BottomMargin() const { return margins_[3]; }
    void SetLeftMargin(int v) { SetPageMargins(v, margins_[1], margins_[2], margins_[3]); }
    void SetTopMargin(int v) { SetPageMargins(margins_[0], v, margins_[2], margins_[3]); }
    void SetRightMargin(int v) { SetPageMargins(margins_[0], margins_[1], v, margins_[3]); }
    void SetBottomMargin(int v) { SetPageMargins(margins_[0], margins_[1], margins_[2], v); }
    // The page margins (twips); setting them while the text wraps as on the printed page
    // (ViewMode 2) wraps it again at once.
    void SetPageMargins(int lLeftMargin, int lTopMargin, int lRightMargin, int lBottomMargin);
    void GetPageMargins(int& lLeftMargin, int& lTopMargin, int& lRightMargin, int& lBottomMargin) const;

    // ---- Printing (on the shared printer, platform/ui/Printing) ----
    struct PrintResult {
        enum Kind { Printed, Cancelled, NothingToPrint, Stopped, NoPrinter, Failed };
        Kind kind = Printed;
        int pages = 0;   // pages printed
        QString reason;  // Failed: why, in the toolkit's words
    };
    // Called before each printed page (1-based, of `pages`); false stops the job.
    using PrintStep = std::function<bool(int page, int pages)>;
    // Prints the selection, or the whole text when nothing is selected, with the page margins;
    // with bShow the print dialog comes first (its page range and choice of the selection are
    // honoured). An empty text starts no job. The text, its colours, the modified state and the
    // undo history stay as they were: plain text prints black on white, rich text in its colours.
    PrintResult PrintDoc(bool bShow, const QString& sDocTitle, const PrintStep& step = {});
    // Paginates [startByte, endByte) on the printer and prints the pages nStartPage..nEndPage
    // (1-based; 0 and 0 for all).
    PrintResult PrintDocDC(QPrinter& printer, const QString& sDocTitle, int nStartPage, int nEndPage,
                           int64_t startByte, int64_t endByte, const PrintStep& step = {});
    // The printer-setup dialog; true on OK.
    bool PrintSetup();
    // What the user is told of a print job's end (empty when it printed or was cancelled).
    static QString PrintResultMessage(const PrintResult& result);
    // The marker column of the gutter: clicks left of its right edge (pixels) only move the caret.
    void SetMarkerColumn(bool shown, int rightEdgePixels);
    // Twips per pixel conversions of this screen.
    int pixelsToTwipsX(int px) const;
    int pixelsToTwipsY(int px) const;

    // ---- Position display ----
    TextCmdAtr GetTextCmdAtr();
    // The code text of the character before the caret (with a selection: of its first two
    // characters) in the document's encoding; reads at most two characters and leaves the
    // selection alone.
    QString Get_CurCode(CodeDisplay mode);

    // ---- Loading: the document's loader decodes a file, the control only takes the text ----
    // A new buffer for about `utf8Bytes` of text, not shown until ShowLoadedText; false when
    // there is no memory for it.
    bool BeginLoadedText(int64_t utf8Bytes);
    // The next piece of the text: UTF-8 with LF breaks. False when there is no memory for it.
    bool AppendLoadedText(QByteArrayView utf8);
    // Shows the new buffer in place of the old one: the caret at the start, no undo history,
    // unchanged. `fileSize` (bytes) stands for the text's length until a command counts it.
    // False when no load's buffer was waiting (nothing changed).
    bool ShowLoadedText(int64_t fileSize);
    // Forgets the new buffer of a load that failed; the shown text stays.
    void DropLoadedText();
    // Shows a rich document (an RTF load) in place of the old text.
    void ShowRichText(const RtfDocument& doc, int64_t fileSize);
    // Above this size the text's length and line count are not computed until a command needs them.
    static constexpr int64_t kFullyKnownLimit = 999999;

    // ---- The buffer as a save reads it: UTF-8 with LF breaks ----
    int64_t BufferLength() const;
    // The bytes [from, to) in place (no copy); valid until the text changes.
    QByteArrayView BufferBytes(int64_t from, int64_t to) const;

    // ---- The document's encoding ----
    // The encoding state the character-code display reads (the process's one by default).
    void setEncodingEngine(encoding::EncodingEngine* engine) { engine_ = engine; }
    encoding::EncodingEngine& encodingEngine() const;
    // The selection's bytes in the document's encoding (the character-code display).
    QByteArray SelTextInDocumentEncoding();
    // The formats of a range, for RTF output.
    RtfDocument richDocument(int64_t start, int64_t end) const;

    // ---- Position mapping (character positions ↔ the buffer's UTF-8 bytes) ----
    int64_t positionFromByte(int64_t byte) const;
    int64_t byteFromPosition(int64_t position) const;
    int64_t textUnits() const;

    // The virtual-key code of a key event (letters and digits by the key's Latin meaning), as
    // KeyDown reports it; also used by widgets beside the editor that pass keys on to it.
    static int virtualKeyOf(const QKeyEvent* e);

    // Direct access to the editing component for the gutter and printing.
    long sci(unsigned int msg, uintptr_t wParam = 0, intptr_t lParam = 0) const;

Q_SIGNALS:
    // The overwrite mode was switched (by SetOverwrite or the edit area's own Insert key).
    void overwriteChanged(bool on);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Counts nested event handling and member calls; the outermost raises the pending
    // SelectionChange and Change events when it ends.
    class EventScope {
    public:
        explicit EventScope(HSRichEdit* e) : e_(e) { ++e_->scopeDepth_; }
        ~EventScope()
        {
            if (--e_->scopeDepth_ == 0)
                e_->flushNotifications();
        }
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;

    private:
        HSRichEdit* e_;
    };

    // The program changes the text: the component's read-only lock is lifted meanwhile and put
    // back (on the document then shown) when the outermost scope ends.
    class ProgramChange {
    public:
        explicit ProgramChange(HSRichEdit* e);
        ~ProgramChange();
        ProgramChange(const ProgramChange&) = delete;
        ProgramChange& operator=(const ProgramChange&) = delete;

    private:
        HSRichEdit* e_;
    };

    void configureDocument();
    void clearKeyMap();
    void flushNotifications();
    void onModified(int position, int modificationType, int length, int token);
    void recordUndoStep(int kind, int64_t bytePos, int64_t byteLen, bool insert);
    int currentShift() const;
    int shiftFromModifiers(Qt::KeyboardModifiers m) const;
    bool wouldClaim(const QKeyEvent* e) const;
    void raiseLinkOver(int message, const QPoint& p);
    bool inMarkerColumn(const QPoint& p) const;
    void replaceSelectionText(const QString& text, int undoKind);
    void replaceRangeBytes(int64_t startByte, int64_t endByte, const QByteArray& utf8);
    void applyTextMode();
    void applyWrap();
    // The paper of the shared printer (A4 when there is none), in inches.
    QRectF printedPaperInches() const;
    void detectLinks(int64_t fromLine, int64_t toLine);
    void detectAllLinks();
    int64_t displayLineOfByte(int64_t byte) const;
    int64_t displayLineStartByte(int64_t line, bool* exists) const;
    int64_t displayLineEndByte(int64_t byte) const;
    int64_t displayLineCount() const;
    QByteArray bytesInRange(int64_t startByte, int64_t endByte) const;
    int styleFor(const CharFormat& f);
    CharFormat formatAtByte(int64_t byte) const;
    void applyFormat(int64_t startByte, int64_t endByte, const std::function<void(CharFormat&)>& change);
    // The byte range as runs of one format each (byte positions), and one format set on a range.
    std::vector<FormatRun> formatRuns(int64_t startByte, int64_t endByte) const;
    void setRangeFormat(int64_t startByte, int64_t endByte, const CharFormat& f);
    // A colour change of the user as one step of the editing component's undo history.
    template <typename Change>
    void applyUndoableFormat(Change change);
    void replayFormatStep(int token, bool undoing);
    template <typename Change>
    void applySelectionFormat(Change change);
    void applyDefaultFormat(const CharFormat& f);
    void setStyleAttributes(int style, const CharFormat& f);
    void loadRichDocument(const RtfDocument& doc, bool replaceAll);
    QString textForStream(int64_t startByte, int64_t endByte, bool crlf) const;

    // Loading (HSRichEditStreams.cpp).
    void installDocument(void* doc, bool styled);
    void loadedTextShown(int64_t fileSize);

    EditorOwner* owner_ = nullptr;
    EditorEvents* events_ = nullptr;
    TextEditListener* editListener_ = nullptr;
    // The replacements of each bulk change, in positions: old and new range of every match.
    struct BulkStep {
        std::vector<Replacement> forward;  // old ranges and the new lengths
    };
    std::vector<BulkStep> bulkSteps_;
    bool bulkQuiet_ = false;  // the component's own notifications of a bulk change are not passed on
    void replayBulkStep(int token, bool undoing);
    void tellBulk(const BulkStep& step, bool forward);
    WrapLayout* wrapLayout_ = nullptr;

    // Selection tracking and pending notifications.
    int64_t seenStart_ = 0, seenEnd_ = 0;
    bool selBack_ = false;
    bool changePending_ = false;
    int scopeDepth_ = 0;
    bool flushing_ = false;
    Qt::KeyboardModifiers inputModifiers_ = Qt::NoModifier;
    bool haveInputModifiers_ = false;

    // Undo kinds.
    int currentAction_ = UID_UNKNOWN;
    std::vector<int> undoKinds_, redoKinds_;
    int lastKind_ = -1;
    int64_t lastModPos_ = -1, lastModEnd_ = -1;
    bool stopGroup_ = true;
    int undoGroupDepth_ = 0;
    bool groupStepOpen_ = false;
    int undoLimit_ = 100;
    // The formats before and after each colour change in the undo history (token = index + 1):
    // the format runs of a byte range, or the default format.
    struct FormatStep {
        int64_t start = 0, end = 0;
        std::vector<FormatRun> before, after;
        bool wholeText = false;
        CharFormat defaultBefore, defaultAfter;
    };
    std::vector<FormatStep> formatSteps_;

    // Links: dirty byte range awaiting detection.
    int64_t dirtyFrom_ = -1, dirtyTo_ = -1;
    int64_t hoverLinkStart_ = -1;

    // Fields.
    bool border_ = true;
    bool textOnly_ = true;
    bool autoUrlDetect_ = false;
    bool isLoadAllText_ = true;
    int64_t cachedLength_ = 0;
    int viewMode_ = 0;
    int charFormatRange_ = 1;
    int progressType_ = 0;
    QString lastFindText_;
    int lastFindMode_ = 0;
    // The search string compiled for a series of FindText calls with the same text and options.
    std::unique_ptr<Utf8Pattern> findPattern_;
    int margins_[4] = {1134, 850, 850, 850};
    bool locked_ = false;
    uint32_t options_ = 0;
    bool formToggle_ = false;
    QPointer<QWidget> watchedWindow_;
    int64_t maxLength_ = -1;
    bool forcedModified_ = false;
    bool readOnly_ = false;
    int programChanges_ = 0;  // open ProgramChange scopes
    bool colorChangeMark_ = false;
    bool markerShown_ = false;
    int markerRight_ = 0;
    bool previousEndsAtLineStart_ = false;
    QFont controlFont_;
    OleColor foreColor_ = kWindowText;
    OleColor backColor_ = kWindowBackground;
    CharFormat defaultFormat_;
    std::vector<CharFormat> styles_;  // style number → format (0 is the default format)
    bool styledDocument_ = false;

    // Loading state.
    class DocumentLoader* pendingLoad_ = nullptr;  // the buffer a load is filling
    encoding::EncodingEngine* engine_ = nullptr;
    int64_t streamTotal_ = 0;
};

}  // namespace tessaron::editor
