// The open file as it was on disk when the document last loaded or saved it, and what another
// program has done to it since: changed or replaced it, or removed it. Owned by the disk-watch
// feature (app/ui/features/DiskWatchFeature), which tells it of loads and saves and asks it
// when the window is activated and before a save.
#pragma once

#include "platform/FileWatcher.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace tessaron::documents {

class DiskWatch {
public:
    enum class Change { None, Changed, Removed };

    explicit DiskWatch(platform::FileWatcher& watcher);

    // The document was loaded from or saved to `path` by this program (empty: a new document,
    // nothing to watch): the file as it is now is the document's own.
    void remember(const QString& path);
    QString path() const { return path_; }

    // Runs after the watcher saw the file change (the feature tells the user when it may).
    std::function<void()> onChange;

    // What happened to the file since it was remembered, told once: a change already taken is
    // not taken again until the file changes once more.
    Change takeChange();
    // Whether saving to `path` would write over a file that another program changed since the
    // document loaded or saved it (told or not). A removed file is nothing to write over.
    bool changedOnDisk(const QString& path) const;

private:
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp& other) const
        {
            return exists == other.exists && size == other.size && modified == other.modified;
        }
    };
    Stamp stampNow() const;

    platform::FileWatcher& watcher_;
    QString path_;
    Stamp ours_;
    Stamp taken_;
};

}  // namespace tessaron::documents
