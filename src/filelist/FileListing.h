// Building the file manager's list: the files of a folder that match a filter's masks, the
// history's or the favourites' paths that match them, the sort orders ("ListSort") and the
// current entry. Widget-free; the file manager (app/ui/features/FileManager) shows the result.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace tessaron::filelist {

// "ListCase": what the list holds.
enum class FileListView { FolderFiles = 0, History = 1, Favourites = 2 };
// "ListSort": its order.
enum class FileListSort { ByName = 0, ByExtension = 1, ByDate = 2 };

// "ListCase" and "ListSort" as stored: 0 when missing or outside 0..2.
FileListView ViewFromText(const QString& text);
FileListSort SortFromText(const QString& text);

struct ListEntry {
    QString text;       // a bare name in the folder view, a full path otherwise
    qint64 modified = 0;  // ms since the epoch, for the date order of the folder view
    int group = -1;     // the favourites group of a member
};

// The regular files of `folder` (and links to regular files) that match the masks, once per
// matching mask, in the folder's order for each mask. "*.htm" finds ".htm" names only, so a
// filter "*.htm;*.html" lists each page once. Directories, FIFOs, sockets and devices are never
// listed. A folder that cannot be read gives nothing.
std::vector<ListEntry> ListFolder(const QString& folder, const QStringList& masks, bool withDates);

// The entries whose path matches one of the patterns, grouped by pattern (an entry matching
// several patterns stays once per pattern).
std::vector<ListEntry> FilterPaths(const std::vector<ListEntry>& entries, const QStringList& patterns);

// Sorts by ICU collation ignoring case (by name; by extension as pairs (extension, name), a
// name without "." being (whole name, empty extension)), or by modification time, newest first.
// Names equal but for letter case follow their characters; equal names keep their order.
void SortEntries(std::vector<ListEntry>& entries, FileListSort sort);

// Removes each entry equal to the one before it (paths compare exactly).
void RemoveAdjacentDuplicates(std::vector<ListEntry>& entries);

// The index of the entry `key` (exact comparison) in the whole list: `preferred` when that
// entry equals the key, else the first equal one; -1 when none does.
int FindCurrent(const std::vector<ListEntry>& entries, const QString& key, int preferred = -1);

// The whole-list build for the history or favourites views: filtered by the patterns, then
// sorted by name or extension with adjacent duplicates removed, or, by date, the filtered
// order reversed.
std::vector<ListEntry> BuildPathList(const std::vector<ListEntry>& paths, const QStringList& patterns, FileListSort sort);

}  // namespace tessaron::filelist
