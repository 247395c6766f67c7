// The stored history of opened files ("RecentFiles" of the main settings file, oldest line
// first, "path|SelectionEnd|SelectionStart|FirstVisibleLine|CodePage"): finding a file's newest
// line. Read by the document before a load, for the code page kept with the file ("SetLCoding").
#pragma once

#include <QString>
#include <optional>

namespace tessaron::documents {

struct StoredHistoryLine {
    QString path;  // with its web anchor, if any
    qint64 selectionEnd = 0;
    qint64 selectionStart = 0;
    qint64 firstVisibleLine = 0;
    qint32 codePage = 0;
};

// One line of the list; missing or invalid numbers count as 0. Nothing for an empty path.
std::optional<StoredHistoryLine> ParseStoredHistoryLine(const QString& line);

// The newest line (searched from the end) whose path, its anchor ignored, names `fullPath`,
// compared without regard to case.
std::optional<StoredHistoryLine> FindStoredHistoryLine(const QString& listBody, const QString& fullPath);

// The code page kept for `fullPath` in the main settings file's "RecentFiles", when the stored
// history is on ("MaxLineAudit" not 0), the line has a position (SelectionEnd not negative) and
// a code page; 0 otherwise.
qint32 StoredCodePage(const QString& fullPath);

}  // namespace tessaron::documents
