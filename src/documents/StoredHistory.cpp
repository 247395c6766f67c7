/*
 * Reads and writes the "RecentFiles" history, in which each line holds a path and four numbers,
 * and reads the history settings. Parsing and formatting convert one line. StoredHistoryLines
 * splits a list body, and FindStoredHistoryLine searches it from the newest line back.
 * MergeRecentFiles builds the body a window writes back. StoredPositionOf and StoredCodePage apply
 * the parsed settings to the main settings file, and ClampPosition fits a stored position to the
 * current text.
 */
#include "documents/StoredHistory.h"

#include "settings/SettingsStore.h"

#include <QRegularExpression>
#include <algorithm>

namespace tessaron::documents {

namespace {

constexpr int kNumberFields = 4;

// Any field that does not parse as an integer, even an empty one, gives 0 rather than failing the
// line.
qint64 numberOf(const QString& field)
{
    bool ok = false;
    const qint64 value = field.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// The path of a line with its web anchor dropped.
bool namesFile(const QString& path, const QString& fullPath)
{
    if (path == fullPath)
        return true;
    // A path matches when it is fullPath followed by '#' and an anchor: "/a/b.html#top" names
    // "/a/b.html", but "/a/b.htmlx" does not.
    return path.size() > fullPath.size() && path[fullPath.size()] == QLatin1Char('#') && path.startsWith(fullPath);
}

}  // namespace

std::optional<StoredHistoryLine> ParseStoredHistoryLine(const QString& text)
{
    const QString line = text.trimmed();
    const QStringList parts = line.split(QLatin1Char('|'));
    QString path;
    QStringList numbers;
    // Only the last four fields are numbers: "a|b|1|2|3|4" gives the path "a|b". A line "x|5"
    // gives path "x" and a selectionEnd of 5, with the other numbers at 0.
    if (parts.size() > kNumberFields) {
        numbers = parts.mid(parts.size() - kNumberFields);
        path = parts.mid(0, parts.size() - kNumberFields).join(QLatin1Char('|'));
    } else {
        path = parts.value(0);
        numbers = parts.mid(1);
    }
    path = path.trimmed();
    if (path.isEmpty())
        return std::nullopt;
    StoredHistoryLine entry;
    entry.path = path;
    entry.selectionEnd = numberOf(numbers.value(0));
    entry.selectionStart = numberOf(numbers.value(1));
    entry.firstVisibleLine = numberOf(numbers.value(2));
    // The code page is read as 64-bit and clamped so that an out-of-range value cannot wrap when
    // narrowed to qint32.
    entry.codePage = qint32(std::clamp<qint64>(numberOf(numbers.value(3)), INT32_MIN, INT32_MAX));
    return entry;
}

QString FormatStoredHistoryLine(const StoredHistoryLine& line)
{
    // The field order matches the parser: selectionEnd is written before selectionStart.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(line.path)
        .arg(line.selectionEnd)
        .arg(line.selectionStart)
        .arg(line.firstVisibleLine)
        .arg(line.codePage);
}

QStringList StoredHistoryLines(const QString& listBody)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = listBody.split(breaks);
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    return lines;
}

std::optional<StoredHistoryLine> FindStoredHistoryLine(const QString& listBody, const QString& fullPath)
{
    if (fullPath.isEmpty())
        return std::nullopt;
    const QStringList lines = StoredHistoryLines(listBody);
    // The loop counts down from the end, so the newest matching line wins when a file appears more
    // than once.
    for (qsizetype i = lines.size(); i-- > 0;) {
        const std::optional<StoredHistoryLine> entry = ParseStoredHistoryLine(lines[i]);
        if (entry && namesFile(entry->path, fullPath))
            return entry;
    }
    return std::nullopt;
}

int MaxLineAuditFromText(const QString& value)
{
    // A negative result from smallIntFromText is treated as missing or invalid and gives the
    // default of 32; larger values are capped at 16000.
    const int n = settings::smallIntFromText(value);
    if (n < 0)
        return kDefaultMaxLineAudit;
    return std::min(n, kMostMaxLineAudit);
}

int ReadMaxLineAudit()
{
    settings::SettingsStore& store = settings::Settings();
    return MaxLineAuditFromText(store.ReadIniValueFrom(store.mainPath(), QStringLiteral("Setup"), QStringLiteral("MaxLineAudit")));
}

OpenLastPosOptions OpenLastPosFromText(const QString& value)
{
    const int n = settings::smallIntFromText(value);
    if (n < 0)
        return {};
    // A value of 3 sets both flags, 1 sets restore only and 2 sets caretOnly only.
    return {(n & 1) != 0, (n & 2) != 0};
}

OpenLastPosOptions ReadOpenLastPos()
{
    return OpenLastPosFromText(settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("OpenLastPos")));
}

QString MergeRecentFiles(const QString& storedBody, const QStringList& windowLines, int maxLines,
                         const QStringList& writtenBefore)
{
    // A non-positive limit writes nothing new, so the stored body comes back unchanged.
    if (maxLines <= 0)
        return storedBody;
    const QStringList window = windowLines.mid(std::max<qsizetype>(0, windowLines.size() - maxLines));
    QStringList stored = StoredHistoryLines(storedBody);
    for (const QString& line : writtenBefore) {
        // The newest copy is ours; an older equal line may be another window's.
        const qsizetype at = stored.lastIndexOf(line);
        if (at >= 0)
            stored.removeAt(at);
    }
    // This stops the same file from appearing twice at the seam between the stored lines and the
    // window's lines.
    if (!stored.isEmpty() && !window.isEmpty()) {
        const auto last = ParseStoredHistoryLine(stored.last());
        const auto first = ParseStoredHistoryLine(window.first());
        if (last && first && last->path == first->path)
            stored.removeLast();
    }
    QStringList result;
    // With maxLines 5 and stored lines [X,Y] followed by window lines [B,C], room is 3 and the
    // result is X,Y,B,C. If the window alone fills maxLines, every stored line is dropped.
    const qsizetype room = maxLines - window.size();
    if (room > 0)
        result = stored.mid(std::max<qsizetype>(0, stored.size() - room));
    result += window;
    return result.join(QLatin1Char('\n'));
}

TextPosition ClampPosition(TextPosition position, qint64 textLength, qint64 lineCount)
{
    textLength = std::max<qint64>(0, textLength);
    position.selectionStart = std::clamp<qint64>(position.selectionStart, 0, textLength);
    position.selectionEnd = std::clamp<qint64>(position.selectionEnd, 0, textLength);
    // An empty text with lineCount 0 clamps the first visible line to 0 instead of -1.
    position.firstVisibleLine = std::clamp<qint64>(position.firstVisibleLine, 0, std::max<qint64>(0, lineCount - 1));
    return position;
}

std::optional<StoredHistoryLine> StoredPositionOf(const QString& fullPath)
{
    // A MaxLineAudit of 0 turns the stored history off, so no lookup is made.
    if (ReadMaxLineAudit() == 0)
        return std::nullopt;
    settings::SettingsStore& store = settings::Settings();
    const std::optional<StoredHistoryLine> entry =
        FindStoredHistoryLine(store.ReadListSection(store.mainPath(), QStringLiteral("RecentFiles")), fullPath);
    if (!entry || entry->selectionEnd < 0)
        return std::nullopt;
    return entry;
}

qint32 StoredCodePage(const QString& fullPath)
{
    const std::optional<StoredHistoryLine> entry = StoredPositionOf(fullPath);
    // Only a positive stored code page counts; zero or a negative value gives 0.
    return entry && entry->codePage > 0 ? entry->codePage : 0;
}

}  // namespace tessaron::documents
