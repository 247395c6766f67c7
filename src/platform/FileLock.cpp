/*
 * Holds an exclusive flock on "<resolved target>.lock" from construction until destruction.
 */
#include "platform/FileLock.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tessaron::platform {

FileLock::FileLock(const QString& path)
{
    // Links to the same file resolve to one target and so share one lock file.
    const QByteArray lockName = QFile::encodeName(resolveWriteTarget(path) + QStringLiteral(".lock"));
    fd_ = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // LOCK_EX without LOCK_NB waits until other holders release the lock; on failure fd_ is −1 and
    // held() is false.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileLock::~FileLock()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

}  // namespace tessaron::platform
