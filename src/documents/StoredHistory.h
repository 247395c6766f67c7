// The stored history of opened files ("RecentFiles" of the main settings file, oldest line
// first, "path|SelectionEnd|SelectionStart|FirstVisibleLine|CodePage"): reading and writing its
// lines, finding a file's newest line, merging a window's history into it, and the history
// settings. Read by the document before a load (the code page kept with a file, "SetLCoding")
// and by the history feature (app/ui/features/History).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tessaron::documents {

struct StoredHistoryLine {
    QString path;  // with its web anchor, if any
    qint64 selectionEnd = 0;
    qint64 selectionStart = 0;
    qint64 firstVisibleLine = 0;
    qint32 codePage = 0;
};

// One line of the list. The path is the text before the last four "|"-separated fields, so a
// path may itself hold "|"; a shorter line is a path and as many numbers as it has. Missing or
// invalid numbers count as 0. Nothing for an empty path.
std::optional<StoredHistoryLine> ParseStoredHistoryLine(const QString& line);
// The line as it is stored.
QString FormatStoredHistoryLine(const StoredHistoryLine& line);

// The lines of a list body, CR LF, LF or CR separated, without empty lines.
QStringList StoredHistoryLines(const QString& listBody);

// The newest line (searched from the end) whose path, its anchor ignored, is `fullPath`.
// Paths compare with their letter case: on this system two names that differ in case are two
// files.
std::optional<StoredHistoryLine> FindStoredHistoryLine(const QString& listBody, const QString& fullPath);

// The history settings. "MaxLineAudit" lives in the main settings file.
constexpr int kDefaultMaxLineAudit = 32;
constexpr int kMostMaxLineAudit = 16000;
// The number of lines kept: the default for a missing or invalid value, at most 16000.
int MaxLineAuditFromText(const QString& value);
int ReadMaxLineAudit();
// "OpenLastPos": bit 0 returns to the stored position on open, bit 1 puts only the caret there.
struct OpenLastPosOptions {
    bool restore = false;
    bool caretOnly = false;
};
OpenLastPosOptions OpenLastPosFromText(const QString& value);
OpenLastPosOptions ReadOpenLastPos();

// The new body of "RecentFiles" when a window writes its history.
//  - `windowLines`: the window's entries, oldest first, already formatted; only the last
//    `maxLines` are kept.
//  - `storedBody`: the body read now, under the file's lock (other windows' lines included).
//  - `writtenBefore`: the lines this window wrote last time; they are taken out of the stored
//    part (once each) so that writing again does not repeat them.
// The stored part loses its last line when that names the window's first entry; what is left
// of it goes before the window's lines, as many of its newest lines as there is room for.
QString MergeRecentFiles(const QString& storedBody, const QStringList& windowLines, int maxLines,
                         const QStringList& writtenBefore = {});

// A stored position made to fit the text it is applied to: offsets within [0, textLength],
// the first visible line within [0, lineCount - 1] (a file may have shrunk since).
struct TextPosition {
    qint64 selectionStart = 0;
    qint64 selectionEnd = 0;
    qint64 firstVisibleLine = 0;
};
TextPosition ClampPosition(TextPosition position, qint64 textLength, qint64 lineCount);

// The stored line of `fullPath` in the main settings file's "RecentFiles", when the stored
// history is on ("MaxLineAudit" not 0) and the line has a position (SelectionEnd not negative).
std::optional<StoredHistoryLine> StoredPositionOf(const QString& fullPath);

// The code page kept for `fullPath` in the main settings file's "RecentFiles", when the stored
// history is on ("MaxLineAudit" not 0), the line has a position (SelectionEnd not negative) and
// a code page; 0 otherwise.
qint32 StoredCodePage(const QString& fullPath);

}  // namespace tessaron::documents
