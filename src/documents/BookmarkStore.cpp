/*
 * Keeps each document's bookmarks as a "position|firstLine|position|firstLine" list. The list is
 * kept either in a side file next to the document (path + ".~ini") or as a "path|list" line in the
 * Bookmarks section of the settings store's main file. Loading and saving use the side file
 * whenever it exists. The free functions parse, format, find and replace these lines.
 * BookmarkStorage uses them to load and save, skips a write when the stored list already matches,
 * and reports a failing path only on its first failure.
 */
#include "documents/BookmarkStore.h"

#include "platform/Platform.h"
#include "platform/RealServices.h"
#include "settings/IniText.h"
#include "settings/SettingsStore.h"

namespace tessaron::documents {

namespace {

const QString kSection = QStringLiteral("Bookmarks");

// Accepts an optional '-' and then 1 to 18 digits. At most 18 digits always fit in qint64, so
// toLongLong() cannot overflow. "-" alone and "+5" fail.
bool isInteger(QStringView text)
{
    if (text.startsWith(u'-'))
        text = text.mid(1);
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Splitting on '|' leaves empty parts for "1||2" or a trailing '|', so those lists fail.
bool isIntegerList(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QStringView part : text.split(u'|')) {
        if (!isInteger(part))
            return false;
    }
    return true;
}

// The line of `body` that belongs to `path`: its start and length; -1 when none.
qsizetype findLine(const QString& body, const QString& path, qsizetype* length)
{
    // A line matches only if the text after "path|" is an integer list. So with path "a", the line
    // "a|b|1|2" does not match. The path match is case-sensitive and the first matching line wins.
    // `length` still counts a trailing '\r'.
    const QString head = path + QLatin1Char('|');
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = body.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = body.size();
        QStringView line = QStringView(body).mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(head) && isIntegerList(line.mid(head.size()))) {
            *length = end - start;
            return start;
        }
        // A last line that has no '\n' ends the loop, because end is then body.size().
        start = end + 1;
    }
    return -1;
}

// Uses the platform's file system if there is one, otherwise a static real one.
platform::FileSystem& files()
{
    static platform::RealFileSystem fallback;
    if (auto* fs = platform::services().files)
        return *fs;
    return fallback;
}

}  // namespace

// Blank text is a valid empty list. Non-numeric text or an odd count of numbers gives nullopt. For
// example, "10|2|55|7" gives {10,2} and {55,7}.
std::optional<std::vector<StoredBookmark>> ParseBookmarkList(QStringView text)
{
    text = text.trimmed();
    std::vector<StoredBookmark> list;
    if (text.isEmpty())
        return list;
    if (!isIntegerList(text))
        return std::nullopt;
    const QList<QStringView> parts = text.split(u'|');
    if (parts.size() % 2 != 0)
        return std::nullopt;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        list.push_back(StoredBookmark{parts[i].toLongLong(), parts[i + 1].toLongLong()});
    return list;
}

// The inverse of ParseBookmarkList(); an empty list gives an empty string.
QString FormatBookmarkList(const std::vector<StoredBookmark>& list)
{
    QString text;
    for (const StoredBookmark& b : list) {
        if (!text.isEmpty())
            text += QLatin1Char('|');
        text += QString::number(b.position) + QLatin1Char('|') + QString::number(b.firstLine);
    }
    return text;
}

std::optional<QString> FindDocumentBookmarks(const QString& body, const QString& path)
{
    qsizetype length = 0;
    const qsizetype at = findLine(body, path, &length);
    if (at < 0)
        return std::nullopt;
    // Skips the path and its '|'; `length` may include a '\r', which is chopped off.
    QString line = body.mid(at + path.size() + 1, length - path.size() - 1);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

QString WithDocumentBookmarks(const QString& body, const QString& path, const QString& list)
{
    qsizetype length = 0;
    const qsizetype at = findLine(body, path, &length);
    if (at >= 0) {
        QString out = body;
        if (list.isEmpty()) {
            // The whole line goes, with its line break.
            qsizetype from = at, count = length;
            if (at + length < body.size())
                ++count;
            else if (at > 0) {
                --from;
                ++count;
            }
            out.remove(from, count);
        } else {
            out.replace(at, length, path + QLatin1Char('|') + list);
        }
        return out;
    }
    // No stored line and nothing to store: the body stays unchanged.
    if (list.isEmpty())
        return body;
    QString out = body;
    // A new line is appended, with a '\n' added first if the body lacks one at its end.
    if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
        out += QLatin1Char('\n');
    return out + path + QLatin1Char('|') + list;
}

QString BookmarkSideFile(const QString& path)
{
    return path + QStringLiteral(".~ini");
}

BookmarkStorage::BookmarkStorage(settings::SettingsStore& store) : store_(store) {}

bool BookmarkStorage::exists(const QString& path) const
{
    return files().attributes(path).exists;
}

// An empty path has no bookmarks. An existing side file is read in place of the main file's line,
// and unparsable text gives an empty list.
std::vector<StoredBookmark> BookmarkStorage::load(const QString& path) const
{
    if (path.isEmpty())
        return {};
    const QString side = BookmarkSideFile(path);
    QString text;
    if (exists(side))
        text = store_.ReadListSection(side, kSection);
    else
        text = FindDocumentBookmarks(store_.ReadListSection(store_.mainPath(), kSection), path).value_or(QString());
    // The side file's body is the list alone: its first line.
    text = text.section(QLatin1Char('\n'), 0, 0);
    return ParseBookmarkList(text).value_or(std::vector<StoredBookmark>{});
}

Status BookmarkStorage::writeMain(const QString& path, const QString& list, QString& writtenTo)
{
    const QString main = store_.mainPath();
    // If the stored list already equals the new one, nothing is written and `writtenTo` is left
    // untouched.
    if (FindDocumentBookmarks(store_.ReadListSection(main, kSection), path).value_or(QString()) == list)
        return Status::success();
    writtenTo = main;
    return store_.ChangeListSection(main, kSection,
                                    [&](const QString& body) { return WithDocumentBookmarks(body, path, list); });
}

// The side file belongs to the document alone: it is replaced atomically, without a lock file
// that would stay beside the document.
Status BookmarkStorage::writeSide(const QString& side, const QString& list, QString& writtenTo)
{
    // A side file that cannot be read is not overwritten; the read error is returned. A missing
    // side file is created holding only the Bookmarks section.
    QString text;
    if (exists(side)) {
        auto bytes = files().readAll(side);
        if (!bytes)
            return bytes.status;
        text = QString::fromUtf8(bytes.value);
        if (settings::listSectionBody(text, kSection).section(QLatin1Char('\n'), 0, 0) == list)
            return Status::success();
    }
    writtenTo = side;
    return files().writeAtomic(side, settings::withListSectionBody(text, kSection, list).toUtf8());
}

// An existing side file always takes the list, even an empty one. A new side file is created only
// when `saveWith` is set and the list is non-empty. reportNow is true only the first time a path
// fails; a side file's path is forgotten again after it is written successfully.
BookmarkStorage::Outcome BookmarkStorage::save(const QString& path, const std::vector<StoredBookmark>& list, bool saveWith)
{
    Outcome outcome;
    if (path.isEmpty())
        return outcome;
    const QString text = FormatBookmarkList(list);
    const QString side = BookmarkSideFile(path);
    if (exists(side)) {
        outcome.status = writeSide(side, text, outcome.writtenTo);
        if (!outcome.status.ok) {
            outcome.writtenTo.clear();
            outcome.failedPath = side;
            outcome.reportNow = reported_.insert(side).second;
        } else {
            reported_.erase(side);
        }
        return outcome;
    }
    if (saveWith && !text.isEmpty()) {
        outcome.status = writeSide(side, text, outcome.writtenTo);
        if (outcome.status.ok)
            return outcome;
        // The folder does not take a new file: the main file keeps the list (no side file
        // exists, so reading finds it there).
        outcome.writtenTo.clear();
    }
    outcome.status = writeMain(path, text, outcome.writtenTo);
    if (!outcome.status.ok) {
        outcome.writtenTo.clear();
        outcome.failedPath = store_.mainPath();
        outcome.reportNow = reported_.insert(store_.mainPath()).second;
    }
    return outcome;
}

}  // namespace tessaron::documents
