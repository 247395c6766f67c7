/*
 * Keeps a stamp of the watched file (whether it exists, its size, its modification time) and
 * compares fresh stamps with two saved ones. `ours_` is the file as this program last loaded or
 * saved it. `taken_` is the last state `takeChange` reported. `changedOnDisk` looks only at
 * `ours_`, so whether a change was already reported makes no difference to it.
 */
#include "documents/DiskWatch.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>

namespace tessaron::documents {

namespace {

QString absolute(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

DiskWatch::DiskWatch(platform::FileWatcher& watcher)
    : watcher_(watcher)
{
}

DiskWatch::Stamp DiskWatch::stampNow() const
{
    Stamp stamp;
    auto* files = platform::services().files;
    // With no path or no file service, the stamp stays default (exists false), so a missing file
    // compares equal to "nothing to watch".
    if (path_.isEmpty() || !files)
        return stamp;
    const platform::FileAttributes a = files->attributes(path_);
    if (!a.exists || a.isDirectory)
        return stamp;
    stamp.exists = true;
    stamp.size = a.size;
    stamp.modified = a.modified;
    return stamp;
}

void DiskWatch::remember(const QString& path)
{
    path_ = absolute(path);
    ours_ = stampNow();
    taken_ = ours_;
    watcher_.watch(path_, [this] {
        if (onChange)
            onChange();
    });
}

DiskWatch::Change DiskWatch::takeChange()
{
    if (path_.isEmpty())
        return Change::None;
    const Stamp now = stampNow();
    if (now == taken_)
        return Change::None;
    taken_ = now;
    // Example: another program writes, so Changed is returned and `taken_` becomes that stamp; a
    // second call finds `now == taken_` and returns None. If the file returns to our stamp,
    // `taken_` moves but nothing is reported.
    if (now == ours_)
        return Change::None;
    return now.exists ? Change::Changed : Change::Removed;
}

bool DiskWatch::changedOnDisk(const QString& path) const
{
    if (path_.isEmpty() || path.isEmpty() || absolute(path) != path_)
        return false;
    const Stamp now = stampNow();
    return now.exists && !(now == ours_);
}

}  // namespace tessaron::documents
