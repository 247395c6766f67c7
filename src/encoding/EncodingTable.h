// The rows of the encoding table (their kinds, the fixed rows, the code page a row's file bytes
// are in), the code-page configuration file MultiCode.ini, and the byte-string recoding. The
// table itself is built and held by the encoding engine (encoding/EncodingEngine). Used by the
// engine, the document's file codec, the encoding menus, the recoding commands and tessaron-recode.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <tuple>
#include <vector>

namespace tessaron::encoding {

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

// UTF-16LE, the code page of the Unicode rows' files.
constexpr int kUtf16CodePage = 1200;

// The code page a row's file bytes are in: UTF-16LE for the Unicode rows, the system's ANSI
// code page (`systemAnsi`) for the System and RTF rows and for a row without a real code page,
// the row's own code page for the rest. The one place that turns a row into a code page.
int FileCodePage(const EncodingEntry& row, qint32 systemAnsi);

// Whether a code page holds every character (UTF-7, UTF-8, UTF-16): saving in it loses nothing.
bool HoldsEveryCharacter(int codePage);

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

}  // namespace tessaron::encoding
