// An advisory lock on "<file>.lock" beside a file, held while a read-modify-write of the file
// runs, so that several processes never lose each other's changes. Used by the settings store
// and by the changes of other programs' configuration files.
#pragma once

#include <QString>

namespace tessaron::platform {

// A lock on the file itself would not survive the rename of an atomic write, hence the
// separate lock file. The lock is released when the object goes.
class FileLock {
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file could not be opened or locked (a read-only folder).
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace tessaron::platform
