/*
 * Watches one file and its folder with a QFileSystemWatcher. rearm adds the file back whenever it
 * exists but has dropped out of the watch list. A file signal always notifies, while a folder
 * signal notifies only when the file was not watched before it.
 */
#include "platform/FileWatcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace tessaron::platform {

RealFileWatcher::RealFileWatcher()
    : watcher_(std::make_unique<QFileSystemWatcher>())
{
    QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, [this](const QString&) {
        // Re-arming comes first, because a file replaced by rename may no longer be watched.
        rearm();
        if (changed_)
            changed_();
    });
    // A file renamed over ours or created again after a removal shows as a change of the folder.
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, [this](const QString&) {
        // This is read before rearm, so changes to other files in the folder stay silent while
        // ours is watched.
        const bool wasWatched = watcher_->files().contains(path_);
        rearm();
        if (!wasWatched && changed_)
            changed_();
    });
}

RealFileWatcher::~RealFileWatcher() = default;

void RealFileWatcher::watch(const QString& path, std::function<void()> changed)
{
    // Every earlier file and folder is dropped, so only the new path is watched.
    if (!watcher_->files().isEmpty())
        watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
    changed_ = std::move(changed);
    // The path is made absolute so that it compares equal to the entries of files().
    path_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    folder_ = path_.isEmpty() ? QString() : QFileInfo(path_).absolutePath();
    if (path_.isEmpty())
        return;
    // The folder is watched only when it exists.
    if (QFileInfo(folder_).isDir())
        watcher_->addPath(folder_);
    rearm();
}

void RealFileWatcher::rearm()
{
    if (path_.isEmpty())
        return;
    // A missing file is not added; a later folder change re-arms it once it appears.
    if (QFileInfo::exists(path_) && !watcher_->files().contains(path_))
        watcher_->addPath(path_);
}

}  // namespace tessaron::platform
