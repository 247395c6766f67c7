// The encoding table (rows of code pages for one language group or for all installed code
// pages), its labels and lookups, the detection of a file's encoding from its first block,
// and the byte-string recoding. Used by start-up, the document opener, the editor's streams,
// the encoding menus, the recoding commands and tessaron-recode.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace tessaron::encoding {

class BigramModel;

// The kind of a row. Rows 0..6 are always the first seven kinds, in this order.
enum EncodingKind : qint32 {
    KindSystem = 0,      // the system's ANSI code page
    KindRtf = 1,         // rich text, passed on unconverted (pseudo code page 1)
    KindUtf7 = 2,        // 65000
    KindUtf8 = 3,        // 65001, no byte-order mark
    KindUnicode = 4,     // UTF-16LE without byte-order mark (pseudo code page 4)
    KindUnicodeBom = 5,  // UTF-16LE after FF FE (pseudo code page 5)
    KindSeparator = 6,   // a menu separator, never an encoding (code page -1)
    KindWin = 7,         // the group's ANSI code page
    KindDos = 8,         // the group's OEM code page
    KindDosPlus = 9,     // the OEM code page shown with pseudographics
    KindMac = 10,        // the group's Macintosh code page; saved with CR line ends
    KindNumbered = 11,   // any other code page
};

// How many leading bytes of a file detection is given (the first block a load reads); the
// editor's stream, the file insertion and tessaron-recode all read this much, so that they
// detect alike. "ScanLen" may only lower it.
inline constexpr qsizetype kDetectionSampleBytes = 4096;

// Pseudo code pages of the fixed rows; never passed to a converter.
constexpr qint32 kRtfCodePage = 1;
constexpr qint32 kUnicodeCodePage = 4;
constexpr qint32 kUnicodeBomCodePage = 5;

// Fixed row indexes.
constexpr int kSystemRow = 0, kRtfRow = 1, kUtf7Row = 2, kUtf8Row = 3, kUnicodeRow = 4,
              kUnicodeBomRow = 5, kSeparatorRow = 6, kFirstGroupRow = 7;

struct EncodingEntry {
    qint32 CodePage = 0;
    qint32 Kind = KindNumbered;
    // Detection: -1 never configured; 1 takes part in byte counting; other values configured
    // but not counted.
    qint32 ScanMode = 0;
    bool Unavailable = false;
};

// Reads one value of the code-page configuration file ("MultiCode.ini"): the value of `key` in
// `section`, empty when absent. An empty function stands for a missing file.
using MultiCodeLookup = std::function<QString(const QString& section, const QString& key)>;

// A MultiCode.ini lookup over the file at `path`, read once (the table is rebuilt when the
// settings are reloaded). A missing file reads as empty; an unreadable or oversized one fails.
Result<MultiCodeLookup> loadMultiCode(const QString& path);
// The same, a failure reading as a missing file.
MultiCodeLookup multiCodeFromFile(const QString& path);
// An in-memory configuration record (tests, tools): section → key → value; names match without
// regard to letter case.
using MultiCodeValues = std::vector<std::tuple<QString, QString, QString>>;
MultiCodeLookup multiCodeFromValues(const MultiCodeValues& values);
// Where the shipped or the user's MultiCode.ini lies (program folder first); empty when nowhere.
QString findMultiCodeFile();

// A value of MultiCode.ini as a number: blanks trimmed; empty or not a number → -1.
qint64 multiCodeNumber(const QString& value);

// What ApplyDosPlusFont asks of the editor.
struct DosPlusFontAction {
    bool change = false;      // set `family` as the text font
    bool clearText = false;   // clear the text before (the DOS+ row is being entered)
    QString family;
};

// The monospace font with box-drawing characters that shows DOS+ text.
inline constexpr const char* kDosPlusFontFamily = "DejaVu Sans Mono";

// The process-wide encoding state. Names follow the program's vocabulary.
class EncodingEngine {
public:
    EncodingEngine();
    ~EncodingEngine();

    // ---- configuration (call before BuildBaseTable; a change needs a rebuild) ----
    void setMultiCode(MultiCodeLookup lookup);
    // The "ScanDOSt" setting: bytes counted for DOS count for DOS+.
    void setScanDosPlus(bool on) { scanDosPlus_ = on; }
    // Folders searched for ScanModel files (default: the data folders of the platform).
    void setModelFolders(const QStringList& folders);

    // ---- the table ----
    // Builds LocaleList (system locale, then the "Locales" setting's locales) and rows 0..6.
    void BuildBaseTable(const QString& localesSetting = {});
    // Rows 7.. for the locale at `localeIndex` of LocaleList; false (nothing changed) when the
    // platform gives no ANSI code page for it.
    bool SelectLanguageGroup(int localeIndex);
    // Rows 7.. from the installed code pages.
    void SelectAllCodePages();

    int FindEncodingByKind(qint32 kind) const;
    int FindEncodingByCodePage(qint32 codePage) const;
    // Menu and status label of a row (-1: the current code page); long form with description.
    QString EncodingLabel(int row, bool longForm);
    // False only when the document's bytes are already in the system ANSI code page.
    bool NeedsConversion() const;
    // Makes a row current (CurrentEncoding and CurrentCodePage); -1 = detect on the next load.
    void setCurrentEncoding(int row);
    // The user's (or a group change's) choice of an encoding: makes the row current and
    // remembers it as the last encoding set.
    void SetTextCode(int row);
    // The all-code-pages mode without a locale for detection.
    bool DetectionImpossible() const;
    // For a load that is to detect while detection is impossible: the row last set by
    // SetTextCode (row 0 before any) becomes current. Does nothing otherwise.
    void ChooseUndetectedEncoding();
    // The group's locale (the system locale in the all-code-pages mode).
    qint32 groupLocale() const;
    // The locale whose detection settings apply; 0 when none.
    qint32 scanLocale() const;

    // ---- detection ----
    // Reads the detection settings for the table as it is now.
    void PrepareDetection();
    // The row for a file whose first block is `sample`. Never fails.
    int DetectEncoding(QByteArrayView sample);

    // What the editor must do with its font after a load or a change of encoding.
    DosPlusFontAction ApplyDosPlusFont(const QString& currentFamily);

    // ---- state (process-wide; read freely, change through the operations) ----
    std::vector<EncodingEntry> EncodingTable;
    std::vector<qint32> LocaleList;
    qint32 SystemLocale = 0;
    qint32 SystemAnsiCodePage = 1252;
    int CurrentLocaleIndex = 0;
    int ScanLocaleIndex = 0;
    int CurrentEncoding = -1;
    qint32 CurrentCodePage = 0;
    int DefaultEncoding = 0;
    // The row last made current by SetTextCode; 0 before any.
    int LastSetEncoding = 0;
    bool MacUnavailable = false;
    quint8 GroupKeyboardLanguage = 0;

    bool DetectionPrepared = false;
    qint32 ScanLength = 400;
    qint32 ScanCountPerRow = 4;
    // One line per row: column 0 the count, columns 1..ScanCountPerRow the bytes (0 = empty).
    std::vector<std::vector<qint32>> CharacteristicBytes;
    int DosRow = -1;

    // Caps on configured values that would otherwise exhaust memory or time.
    static constexpr qint32 kMaxScanLength = 1 << 24;
    static constexpr qint32 kMaxScanCount = 1024;
    // Fewer letters than this leave the decision to byte counting even with a model.
    static constexpr int kMinModelLetters = 6;
    // How much better (in the model's score, 100 × ln P) another code page must read than the
    // MAC row's before CR line ends stop deciding for the MAC row: the cost of one byte that
    // reads as no letter at all. Chosen on bench/detection_accuracy.py: of 1, 500, 1000 and
    // 2000, the smallest that keeps every Mac Cyrillic file with CR line ends that the CR test
    // alone got right.
    static constexpr qint64 kClearModelMargin = 1000;

private:
    QString multiCodeValue(const QString& section, const QString& key) const;
    void cutToFixedRows();
    void tableRebuilt();
    int chooseByModel(QByteArrayView sample, int countingWinner);
    // The model's score of each single-byte row that takes part in counting (one per code page).
    struct ModelScore {
        int row;
        qint64 total;
        int highBytes;
    };
    std::vector<ModelScore> modelScores(QByteArrayView sample) const;
    bool modelClearlyPrefersOtherThan(QByteArrayView sample, int row) const;

    MultiCodeLookup multiCode_;
    bool scanDosPlus_ = false;
    QStringList modelFolders_;
    bool modelFoldersSet_ = false;
    std::shared_ptr<const BigramModel> model_;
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

// ---- free operations ----

// True for the pseudo code pages 1, 4, 5; otherwise whether ICU opens the code page.
bool IsCodePageUsable(qint32 codePage);
// The description of a code page without its number; empty when there is none.
QString CodePageDescription(qint32 codePage);

// Byte-string recoding: the text's characters, taken as bytes of `systemAnsi` (default: the
// system's ANSI code page), are bytes in code page `from`; the result holds the same text's
// bytes in code page `to`, again as characters of `systemAnsi`. Sized for the target code page
// (double-byte and UTF-8 results are never cut).
QString RecodeText(const QString& byteString, qint32 from, qint32 to, qint32 systemAnsi = 0);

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
