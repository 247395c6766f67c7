/*
 * Lists a folder's files by reading the directory with POSIX calls and matching each name against
 * every mask, and builds the history and favourites lists by matching whole paths against
 * patterns. Sorting makes ICU sort keys once per entry, orders indexes into the entries, then
 * moves the entries into that order. RemoveAdjacentDuplicates only catches copies that sit next to
 * each other, which the tie-break of the name and extension orders arranges, so it runs after
 * SortEntries. FindCurrent then locates the current entry in the finished list.
 */
#include "filelist/FileListing.h"

#include "filelist/FileMasks.h"
#include "textops/CaseTransforms.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unicode/ucol.h>

namespace tessaron::filelist {

namespace {

int smallEnum(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Values outside 0..2 and unreadable text both map to 0, the first enumerator of each enum.
    return ok && value >= 0 && value <= 2 ? value : 0;
}

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// Collation keys ignoring letter case, in the locale of the system.
class NameKeys {
public:
    NameKeys()
    {
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray locale = textops::caseLocale();
        // An unknown or failed locale falls back to the root collation; if that fails too, key()
        // uses case-folded UTF-8 instead.
        collator_.reset(ucol_open(locale.constData(), &status));
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            collator_.reset(ucol_open("", &status));
        }
        if (collator_)
            ucol_setStrength(collator_.get(), UCOL_SECONDARY);
    }

    QByteArray key(QStringView text)
    {
        if (!collator_)
            return text.toString().toCaseFolded().toUtf8();
        const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
        int32_t needed = ucol_getSortKey(collator_.get(), chars, int32_t(text.size()),
                                         reinterpret_cast<uint8_t*>(buffer_.data()), int32_t(buffer_.size()));
        // The first call reports the full key length even when the 512-byte buffer is too small.
        // The buffer then grows, the key is made again, and the buffer stays grown for later keys.
        if (needed > buffer_.size()) {
            buffer_.resize(needed);
            needed = ucol_getSortKey(collator_.get(), chars, int32_t(text.size()),
                                     reinterpret_cast<uint8_t*>(buffer_.data()), int32_t(buffer_.size()));
        }
        // The key ends with its NUL.
        return QByteArray(buffer_.constData(), std::max(0, needed - 1));
    }

private:
    std::unique_ptr<UCollator, CollatorCloser> collator_;
    QByteArray buffer_ = QByteArray(512, '\0');
};

// The name part and the extension part of an entry for the extension order: the text after
// the last "." of the file name; a name without "." has an empty extension.
std::pair<QStringView, QStringView> nameAndExtension(const QString& entry)
{
    const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = entry.lastIndexOf(QLatin1Char('.'));
    // A "." at or before the last "/" belongs to a folder name: "/a.b/c" has no extension, while
    // "/x/f.txt" gives ("/x/f", "txt"). With neither character present, both indexes are -1.
    if (dot <= slash)
        return {QStringView(entry), QStringView()};
    return {QStringView(entry).left(dot), QStringView(entry).mid(dot + 1)};
}

}  // namespace

FileListView ViewFromText(const QString& text)
{
    return FileListView(smallEnum(text));
}

FileListSort SortFromText(const QString& text)
{
    return FileListSort(smallEnum(text));
}

std::vector<ListEntry> ListFolder(const QString& folder, const QStringList& masks, bool withDates)
{
    std::vector<ListEntry> result;
    if (masks.isEmpty())
        return result;
    // The folder gets a trailing "/" so that each entry's path is the base plus its name, in the
    // file-system encoding.
    const QByteArray base = QFile::encodeName(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    DIR* dir = ::opendir(base.constData());
    if (!dir)
        return result;
    struct Found {
        QString name;
        qint64 modified;
    };
    std::vector<Found> files;
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Skips only "." and ".."; other names starting with "." are listed.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        const QByteArray path = base + name;
        const bool plain = entry->d_type == DT_REG;
        // Entries of other types are dropped without a stat; links and entries whose type the file
        // system does not report are checked by stat below.
        if (!plain && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        qint64 modified = 0;
        if (!plain || withDates) {
            struct stat info;
            // stat follows links, so a link to a directory and a dangling link are both dropped.
            // Plain files are passed to stat only when dates are asked for; otherwise their time
            // stays 0.
            if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
            // Seconds and nanoseconds become milliseconds, e.g. 1700000000 s and 250000000 ns give
            // 1700000000250.
            modified = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
        }
        files.push_back({QFile::decodeName(name), modified});
    }
    ::closedir(dir);
    // With the masks in the outer loop, the result is grouped by mask, and a file matching two
    // masks appears twice.
    for (const QString& mask : masks) {
        for (const Found& file : files) {
            if (FolderMaskMatches(mask, file.name))
                result.push_back({file.name, file.modified, -1});
        }
    }
    return result;
}

std::vector<ListEntry> FilterPaths(const std::vector<ListEntry>& entries, const QStringList& patterns)
{
    std::vector<ListEntry> result;
    for (const QString& pattern : patterns) {
        for (const ListEntry& entry : entries) {
            // Entries with empty text never match.
            if (!entry.text.isEmpty() && PathPatternMatches(pattern, entry.text))
                result.push_back(entry);
        }
    }
    return result;
}

void SortEntries(std::vector<ListEntry>& entries, FileListSort sort)
{
    if (sort == FileListSort::ByDate) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const ListEntry& a, const ListEntry& b) { return a.modified > b.modified; });
        return;
    }
    NameKeys keys;
    struct Keyed {
        QByteArray first;
        QByteArray second;
        size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    // Keys are made once per entry rather than in each comparison; the extension order compares
    // the extension key first and the name key second.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (sort == FileListSort::ByExtension) {
            const auto [name, extension] = nameAndExtension(entries[i].text);
            keyed.push_back({keys.key(extension), keys.key(name), i});
        } else {
            keyed.push_back({keys.key(entries[i].text), {}, i});
        }
    }
    // Names equal but for letter case are ordered by their characters, so that copies of one
    // path (listed by two masks) end up next to each other.
    std::stable_sort(keyed.begin(), keyed.end(), [&entries](const Keyed& a, const Keyed& b) {
        if (const int c = a.first.compare(b.first))
            return c < 0;
        if (const int c = a.second.compare(b.second))
            return c < 0;
        // Comparing the exact text last puts identical paths side by side, and the stable sort
        // keeps fully equal ones in their order.
        return entries[a.index].text < entries[b.index].text;
    });
    std::vector<ListEntry> sorted;
    sorted.reserve(entries.size());
    for (const Keyed& k : keyed)
        sorted.push_back(std::move(entries[k.index]));
    entries = std::move(sorted);
}

void RemoveAdjacentDuplicates(std::vector<ListEntry>& entries)
{
    // Only neighbours are compared, so this expects a list already sorted by name or extension.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const ListEntry& a, const ListEntry& b) { return a.text == b.text; }),
                  entries.end());
}

int FindCurrent(const std::vector<ListEntry>& entries, const QString& key, int preferred)
{
    if (key.isEmpty())
        return -1;
    // The preferred index is checked first so that, among several equal entries, the one already
    // current stays current.
    if (preferred >= 0 && preferred < int(entries.size()) && entries[size_t(preferred)].text == key)
        return preferred;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].text == key)
            return int(i);
    }
    return -1;
}

std::vector<ListEntry> BuildPathList(const std::vector<ListEntry>& paths, const QStringList& patterns, FileListSort sort)
{
    std::vector<ListEntry> list = FilterPaths(paths, patterns);
    if (sort == FileListSort::ByDate) {
        // The date order ignores `modified` here and only reverses the filtered order. No
        // duplicates are removed, so a path matching two patterns stays twice.
        std::reverse(list.begin(), list.end());
        return list;
    }
    SortEntries(list, sort);
    RemoveAdjacentDuplicates(list);
    return list;
}

}  // namespace tessaron::filelist
