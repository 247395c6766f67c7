// The process-wide encoding state: the encoding table of one language group or of all installed
// code pages, its labels and lookups, the current and default encodings, detection (through
// encoding/Detection) and the DOS+ font. Read freely; changed only through its operations.
// Used by start-up, the document and its file loader, the encoding menus, the recoding commands
// and tessaron-recode.
#pragma once

#include "encoding/Detection.h"
#include "encoding/EncodingTable.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace tessaron::encoding {

// What ApplyDosPlusFont asks of the editor.
struct DosPlusFontAction {
    bool change = false;      // set `family` as the text font
    bool clearText = false;   // clear the text before (the DOS+ row is being entered)
    QString family;
};

// The monospace font with box-drawing characters that shows DOS+ text.
inline constexpr const char* kDosPlusFontFamily = "DejaVu Sans Mono";

// The current encoding as a value, to put back after an operation that failed.
struct EncodingChoice {
    int row = -1;
    qint32 codePage = 0;
};

// The encoding state. Names follow the program's vocabulary.
class EncodingEngine {
public:
    EncodingEngine();
    ~EncodingEngine();
    EncodingEngine(const EncodingEngine&) = delete;
    EncodingEngine& operator=(const EncodingEngine&) = delete;

    // ---- configuration (call before BuildBaseTable; a change needs a rebuild) ----
    void setMultiCode(MultiCodeLookup lookup);
    // The "ScanDOSt" setting: bytes counted for DOS count for DOS+.
    void setScanDosPlus(bool on) { detection_.setScanDosPlus(on); }
    // Folders searched for ScanModel files (default: the data folders of the platform).
    void setModelFolders(const QStringList& folders) { detection_.setModelFolders(folders); }

    // ---- building the table ----
    // Builds LocaleList (system locale, then the "Locales" setting's locales) and rows 0..6.
    void BuildBaseTable(const QString& localesSetting = {});
    // Rows 7.. for the locale at `localeIndex` of LocaleList; false (nothing changed) when the
    // platform gives no ANSI code page for it.
    bool SelectLanguageGroup(int localeIndex);
    // Rows 7.. from the installed code pages.
    void SelectAllCodePages();

    // ---- the table (read) ----
    const std::vector<EncodingEntry>& EncodingTable() const { return table_; }
    const std::vector<qint32>& LocaleList() const { return localeList_; }
    qint32 SystemLocale() const { return systemLocale_; }
    qint32 SystemAnsiCodePage() const { return systemAnsiCodePage_; }
    // -1 in the all-code-pages mode.
    int CurrentLocaleIndex() const { return currentLocaleIndex_; }
    // The locale whose detection settings apply in the all-code-pages mode (-1: none).
    int ScanLocaleIndex() const { return scanLocaleIndex_; }
    bool MacUnavailable() const { return macUnavailable_; }
    quint8 GroupKeyboardLanguage() const { return groupKeyboardLanguage_; }
    int FindEncodingByKind(qint32 kind) const;
    int FindEncodingByCodePage(qint32 codePage) const;
    // The group's locale (the system locale in the all-code-pages mode).
    qint32 groupLocale() const;
    // The locale whose detection settings apply; 0 when none.
    qint32 scanLocale() const;
    // Menu and status label of a row (-1: the current code page); long form with description.
    QString EncodingLabel(int row, bool longForm);
    // A row's entry; a row outside the table (-1) stands for the current code page.
    EncodingEntry rowEntry(int row) const;
    // The code page a row's file bytes are in (FileCodePage of rowEntry).
    int fileCodePage(int row) const;

    // ---- the current and default encodings ----
    // The row of the document's encoding; -1 = detect on the next load.
    int CurrentEncoding() const { return currentEncoding_; }
    qint32 CurrentCodePage() const { return currentCodePage_; }
    // The row of the "TextCode" setting: new texts, and loads when detection is off.
    int DefaultEncoding() const { return defaultEncoding_; }
    // Makes a row current (CurrentEncoding and CurrentCodePage); -1 = detect on the next load.
    void setCurrentEncoding(int row);
    // The user's (or a group change's) choice of an encoding: makes the row current and
    // remembers it as the last encoding set.
    void SetTextCode(int row);
    // The row last made current by SetTextCode; 0 before any.
    int LastSetEncoding() const { return lastSetEncoding_; }
    // The row a load that is to detect takes while detection is impossible: the row last set
    // by SetTextCode (row 0 before any), not the stored default.
    int UndetectedEncoding() const;
    // The current encoding as a value, and putting such a value back.
    EncodingChoice currentChoice() const { return {currentEncoding_, currentCodePage_}; }
    void restoreChoice(const EncodingChoice& choice);
    void setDefaultEncoding(int row) { defaultEncoding_ = row; }
    // In the all-code-pages mode: the locale of LocaleList whose detection settings apply
    // (-1: no detection).
    void setScanLocaleIndex(int index);
    // False only when the document's bytes are already in the system ANSI code page.
    bool NeedsConversion() const;

    // ---- detection ----
    // Reads the detection settings for the table as it is now.
    void PrepareDetection() { detection_.prepare(); }
    // The row for a file whose first block is `sample`. Never fails.
    int DetectEncoding(QByteArrayView sample) { return detection_.detect(sample); }
    // Whether any detection is possible with this table (a language group, or a scan locale).
    bool DetectionPossible() const { return !(currentLocaleIndex_ == -1 && scanLocaleIndex_ == -1); }
    const EncodingDetection& detection() const { return detection_; }

    // What the editor must do with its font after a load or a change of encoding.
    DosPlusFontAction ApplyDosPlusFont(const QString& currentFamily);

private:
    friend class EncodingDetection;  // reads the configuration, adds the DOS+ row, marks rows

    QString multiCodeValue(const QString& section, const QString& key) const;
    void cutToFixedRows();
    void tableRebuilt();

    std::vector<EncodingEntry> table_;
    std::vector<qint32> localeList_;
    qint32 systemLocale_ = 0;
    qint32 systemAnsiCodePage_ = 1252;
    int currentLocaleIndex_ = 0;
    int scanLocaleIndex_ = 0;
    int currentEncoding_ = -1;
    qint32 currentCodePage_ = 0;
    int defaultEncoding_ = 0;
    int lastSetEncoding_ = 0;
    bool macUnavailable_ = false;
    quint8 groupKeyboardLanguage_ = 0;

    MultiCodeLookup multiCode_;
    EncodingDetection detection_;
    std::optional<QString> rememberedFont_;
    mutable std::vector<std::pair<qint32, QString>> labelCache_;
};

// The process's encoding state.
EncodingEngine& Encodings();

// The process-wide operations by their usual names.
inline bool NeedsConversion() { return Encodings().NeedsConversion(); }
inline int DetectEncoding(QByteArrayView sample) { return Encodings().DetectEncoding(sample); }
inline QString EncodingLabel(int row, bool longForm) { return Encodings().EncodingLabel(row, longForm); }

// Start-up of the encoding state from the settings (section "Setup": Locales, TextLoc, ScanLoc,
// TextCode, ScanCode, ScanDOSt) and the shipped or user's MultiCode.ini; repairs and writes back
// TextLoc, ScanLoc and TextCode where they are absent or out of range.
void StartEncodings(EncodingEngine& engine);

// A whole file read as text in the encoding of a row, for inserting files and reading lists.
// `encodingRow` -1 (or fromInsertDialog): a file starting with FF FE is UTF-16 and the row
// becomes 7; otherwise `utf16` asks for UTF-16. Other files: row -1 becomes the WIN row, and the
// bytes are decoded from the row's code page. A failure carries the message to show.
struct TextFileContent {
    QString text;
    bool utf16 = false;
};
Result<TextFileContent> ReadTextFile(const QString& path, int& encodingRow, bool utf16,
                                     bool fromInsertDialog = false, EncodingEngine* engine = nullptr);

}  // namespace tessaron::encoding
