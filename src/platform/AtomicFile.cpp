/*
 * Low-level POSIX writing. writeFileAtomically resolves symbolic links and writes a hidden
 * temporary file in the target's folder. It copies the target's mode and owner onto it, fsyncs and
 * closes it, renames it over the target, then fsyncs the folder. appendToFile and
 * writeToDescriptor share the writeAll loop, and each failure carries strerror's text.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaron::platform {

namespace {

// The system's reason alone, in the user's language: the caller's own sentence names the file
// and the operation (an English sentence of ours would stand inside a translated message).
Status failure(int err)
{
    return Status::failure(systemErrorText(err));
}

bool writeAll(int fd, const char* data, qsizetype size, int* err)
{
    while (size > 0) {
        // Each call writes at most 1 << 30 bytes; a short write moves data on and the loop sends
        // the rest.
        const ssize_t n = ::write(fd, data, size_t(std::min<qsizetype>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *err = errno;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

Status writeToDescriptor(int fd, const QByteArray& bytes)
{
    int err = 0;
    if (!writeAll(fd, bytes.constData(), bytes.size(), &err))
        return Status::failure(systemErrorText(err));
    return Status::success();
}

QString systemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString resolveWriteTarget(const QString& path)
{
    QString current = path;
    // At most 40 hops, so a cycle of links ends; after 40 the last path reached is returned.
    for (int depth = 0; depth < 40; ++depth) {
        QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        QString target = info.symLinkTarget();
        if (target.isEmpty())
            return current;
        current = target;
    }
    return current;
}

bool isAtomicWriteTemporary(const QString& fileName)
{
    // Matches names such as ".notes.txt.tessaron-" followed by the six letters or digits that
    // mkostemp puts in place of XXXXXX.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tessaron-[A-Za-z0-9]{6}$"));
    return pattern.match(QFileInfo(fileName).fileName()).hasMatch();
}

Status writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QString target = resolveWriteTarget(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QByteArray folderBytes = QFile::encodeName(folder);

    struct stat old {};
    const bool exists = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    // A folder is refused with EISDIR before any temporary file is made.
    if (exists && S_ISDIR(old.st_mode))
        return failure(EISDIR);

    // The temporary file sits in the target's folder, so the rename stays on one file system.
    QByteArray tempName = QFile::encodeName(
        QDir(folder).filePath(QStringLiteral(".%1.tessaron-XXXXXX").arg(targetInfo.fileName())));
    // mkostemp replaces the X's inside tempName itself, which is why tempName is the name later
    // renamed or removed.
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(errno);

    int err = 0;
    bool ok = writeAll(fd, bytes.constData(), bytes.size(), &err);
    if (ok) {
        mode_t mode;
        if (exists) {
            // The mask 07777 keeps the permission bits, including setuid, setgid and sticky.
            mode = old.st_mode & 07777;
        } else {
            // The umask can only be read by setting it, so it is restored at once. With mask 022 a
            // new file gets 0644.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd, mode) != 0) {
            err = errno;
            ok = false;
        }
        // If setting both owner and group is refused, setting the group alone is tried, and a
        // failure there is ignored.
        if (ok && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
            // Keep the owner where the system lets us; a plain user cannot give files away.
            if (::fchown(fd, old.st_uid, old.st_gid) != 0)
                (void)::fchown(fd, uid_t(-1), old.st_gid);
        }
    }
    // The content reaches the disk before the name points to it.
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    // close always runs, but its error replaces err only when nothing failed earlier, so the first
    // reason is kept.
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0) {
        err = errno;
        ok = false;
    }
    // Removing the temporary file leaves the target exactly as it was.
    if (!ok) {
        ::unlink(tempName.constData());
        return failure(err);
    }
    // Syncing the folder makes the rename itself durable; a failure here does not turn the write
    // into a failure.
    const int dirFd = ::open(folderBytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return Status::success();
}

Status appendToFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // O_APPEND puts each write at the current end; a new file gets 0666 minus the umask.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure(errno);
    int err = 0;
    bool ok = writeAll(fd, bytes.constData(), bytes.size(), &err);
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok)
        return failure(err);
    return Status::success();
}

}  // namespace tessaron::platform
