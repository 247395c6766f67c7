// Watching one file on disk for changes made by other programs (written, replaced, removed).
// The real watcher is used by the disk-watch feature; tests drive the scripted one.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QFileSystemWatcher;

namespace tessaron::platform {

class FileWatcher {
public:
    virtual ~FileWatcher() = default;
    // Watches `path` alone from now on (an empty path stops watching). `changed` runs on the
    // main loop after each change of the file, including its replacement by another file of
    // the same name and its removal.
    virtual void watch(const QString& path, std::function<void()> changed) = 0;
};

// QFileSystemWatcher on the file and on its folder: an editor that saves by writing a new file
// and renaming it over the old one drops the watch on the old file; the folder's change arms
// it again on the new one.
class RealFileWatcher final : public FileWatcher {
public:
    RealFileWatcher();
    ~RealFileWatcher() override;
    void watch(const QString& path, std::function<void()> changed) override;

private:
    void rearm();
    std::unique_ptr<QFileSystemWatcher> watcher_;
    QString path_;
    QString folder_;
    std::function<void()> changed_;
};

// The test's watcher: remembers what it watches; fire() reports a change.
class ScriptedFileWatcher final : public FileWatcher {
public:
    QString path;
    std::function<void()> changed;
    void watch(const QString& p, std::function<void()> c) override
    {
        path = p;
        changed = std::move(c);
    }
    void fire()
    {
        if (changed)
            changed();
    }
};

}  // namespace tessaron::platform
