// The stored bookmarks of documents: the list text ("position|first line|..."), the document's
// line in the "Bookmarks" section of the main settings file, the side file (full path + ".~ini")
// and which of the two a document's list is read from and written to. Called by the bookmarks
// feature (app/ui/features/Bookmarks) when a document is opened, when bookmarks are saved and
// when the document is closed.
#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <set>
#include <vector>

namespace tessaron::settings {
class SettingsStore;
}

namespace tessaron::documents {

struct StoredBookmark {
    qint64 position = 0;
    qint64 firstLine = -1;  // -1: show the line at the top
    bool operator==(const StoredBookmark&) const = default;
};

// "1200|35|5400|-1" (no leading "|"). Nothing when the text is not an even number of
// "|"-separated integers; an empty text is an empty list.
std::optional<std::vector<StoredBookmark>> ParseBookmarkList(QStringView text);
QString FormatBookmarkList(const std::vector<StoredBookmark>& list);

// The list text of the first line of a "Bookmarks" section body that belongs to `path`: the
// line starts with the path and "|" (letters compared exactly) and the rest is only
// "|"-separated integers. Nothing when no line belongs to it.
std::optional<QString> FindDocumentBookmarks(const QString& body, const QString& path);
// The body with the document's line replaced by `list` (removed when the list is empty), or a
// new line appended when it had none.
QString WithDocumentBookmarks(const QString& body, const QString& path, const QString& list);

// The side file of a document.
QString BookmarkSideFile(const QString& path);

// Reads and writes the stored lists through the settings store (file lock, atomic writes).
class BookmarkStorage {
public:
    explicit BookmarkStorage(settings::SettingsStore& store);

    // The stored list of a document: from its side file when that exists, else from the main
    // settings file. A malformed list reads as empty.
    std::vector<StoredBookmark> load(const QString& path) const;

    // Where and whether the list went.
    struct Outcome {
        Status status;           // failure: why nothing could be written
        bool reportNow = false;  // the failure is one to show (first time for this file)
        QString writtenTo;       // the file written, empty when nothing changed
        QString failedPath;      // the file that could not be written
    };
    // Writes the list (`saveWith`: the side file is wanted). The side file when it exists or
    // is wanted and can be made; the main file otherwise (also when the wanted side file cannot
    // be created in its folder). Nothing is written when the place already holds this list. A
    // side file is created only for a non-empty list.
    Outcome save(const QString& path, const std::vector<StoredBookmark>& list, bool saveWith);

private:
    bool exists(const QString& path) const;
    Status writeMain(const QString& path, const QString& list, QString& writtenTo);
    Status writeSide(const QString& side, const QString& list, QString& writtenTo);

    settings::SettingsStore& store_;
    std::set<QString> reported_;  // side files whose write failure was shown
};

}  // namespace tessaron::documents
