/*
 * Builds picture pages and stores generated pages in a per-user folder, in numbered slots that
 * processes share through file locks. PrivatePageFolder supplies the folder. A PageSlots on it
 * takes a slot on its first writePage by flock-ing the slot's lock file, and keeps that descriptor
 * open so the lock lasts. It drops the pages and the lock in dropPages or its destructor.
 * CleanStaleSlots uses the same locks to tell slots of ended processes from those of running ones.
 */
#include "app/WebPages.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaron::app {

namespace {

// Slots 00 to 99 fit the two-digit slot in page names; counters 1 to 9999 fit the four digits.
constexpr int kSlots = 100;
constexpr int kCounterLimit = 10000;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString slotName(int slot)
{
    // Slot 7 gives "zr07".
    return QStringLiteral("zr%1").arg(slot, 2, 10, QLatin1Char('0'));
}

// Opens and locks the lock file of a slot without waiting; -1 when another process holds it.
int lockSlot(const QString& folder, int slot)
{
    const QString path = QDir(folder).filePath(slotName(slot) + QStringLiteral(".lock"));
    // O_NOFOLLOW makes the open fail on a symbolic link; the lock file is created if missing and
    // is not deleted afterwards.
    const int fd = ::open(encoded(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // The lock is held as long as this descriptor stays open; closing it releases the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int removePages(const QString& folder, int slot)
{
    int removed = 0;
    const QDir dir(folder);
    const QStringList pages = dir.entryList({slotName(slot) + QStringLiteral("????.*")}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& page : pages) {
        if (::unlink(encoded(dir.filePath(page)).constData()) == 0)
            ++removed;
    }
    return removed;
}

}  // namespace

QByteArray PicturePageText(const QString& picturePath, bool fitWidth, bool fitHeight)
{
    // The path becomes a file: URL with special characters percent-encoded, and is then
    // HTML-escaped for the attribute.
    const QString source = QString::fromLatin1(QUrl::fromLocalFile(picturePath).toEncoded(QUrl::FullyEncoded));
    QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") +
                   picturePath.toHtmlEscaped() +
                   // A height in per cent needs a page as high as the window.
                   QStringLiteral("</title><style>html,body{margin:0;height:100%}img{display:block}</style></head><body><img src=\"") +
                   source.toHtmlEscaped() + QLatin1Char('"');
    if (fitWidth)
        page += QStringLiteral(" width=\"100%\"");
    if (fitHeight)
        page += QStringLiteral(" height=\"100%\"");
    page += QStringLiteral("></body></html>");
    return page.toUtf8();
}

Result<QString> PrivatePageFolder(const QString& base)
{
    // There is one folder per user id, for example "tessaron-1000".
    const QString folder = QDir(base).filePath(QStringLiteral("tessaron-%1").arg(::getuid()));
    const QByteArray name = encoded(folder);
    // An existing folder is accepted here and then checked below like a new one.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return Result<QString>::failure(reason());
    struct stat st {};
    // lstat does not follow links, so a symbolic link fails the S_ISDIR test.
    if (::lstat(name.constData(), &st) != 0)
        return Result<QString>::failure(reason());
    // Any group or other permission bit makes the folder count as not private.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return Result<QString>::failure(QStringLiteral("The folder %1 is not private to this user.").arg(folder));
    return Result<QString>::success(folder);
}

PageSlots::PageSlots(QString folder) : folder_(std::move(folder)) {}

PageSlots::~PageSlots()
{
    dropPages();
}

int PageSlots::CleanStaleSlots(const QString& folder)
{
    int removed = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        // Slots with neither a lock file nor pages are skipped without creating a lock file for
        // them.
        if (!QFile::exists(QDir(folder).filePath(slotName(slot) + QStringLiteral(".lock"))) &&
            QDir(folder).entryList({slotName(slot) + QStringLiteral("????.*")}, QDir::Files).isEmpty())
            continue;
        const int fd = lockSlot(folder, slot);
        if (fd < 0)
            continue;  // a running process holds it
        removed += removePages(folder, slot);
        ::close(fd);
    }
    return removed;
}

Status PageSlots::takeSlot()
{
    // Slots 1 to 99, then 00: the first one nobody holds.
    for (int step = 0; step < kSlots; ++step) {
        // Step 0 gives slot 1, step 98 gives slot 99, and step 99 gives slot 0.
        const int slot = (step + 1) % kSlots;
        const int fd = lockSlot(folder_, slot);
        if (fd < 0)
            continue;
        removePages(folder_, slot);  // left by a process that ended without deleting them
        lockFd_ = fd;
        slot_ = slot;
        return Status::success();
    }
    return Status::failure(QStringLiteral("Every page slot in %1 is in use.").arg(folder_));
}

Result<QString> PageSlots::writePage(const QByteArray& text, const QString& suffix)
{
    if (slot_ < 0) {
        const Status taken = takeSlot();
        if (!taken)
            return Result<QString>::failure(taken.message);
    }
    for (int tries = 0; tries < kCounterLimit; ++tries) {
        // The counter runs from 1 to 9999 and then back to 1: 0 becomes 1, and 9999 becomes 1.
        // With 10000 tries, every name is tried at least once.
        counter_ = counter_ % (kCounterLimit - 1) + 1;
        const QString path = QDir(folder_).filePath(
            slotName(slot_) + QStringLiteral("%1").arg(counter_, 4, 10, QLatin1Char('0')) + suffix);
        const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // A name taken by an earlier page or left over is skipped for the next counter value.
            if (errno == EEXIST)
                continue;
            return Result<QString>::failure(reason());
        }
        qsizetype done = 0;
        while (done < text.size()) {
            // A partial write continues from where it stopped, and EINTR retries the call.
            const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // errno is read before close and unlink, which may change it.
                const QString why = reason();
                ::close(fd);
                ::unlink(encoded(path).constData());
                return Result<QString>::failure(why);
            }
            done += n;
        }
        // A failing close can mean the data was not stored, so the page is removed.
        if (::close(fd) != 0) {
            const QString why = reason();
            ::unlink(encoded(path).constData());
            return Result<QString>::failure(why);
        }
        return Result<QString>::success(path);
    }
    return Result<QString>::failure(QStringLiteral("No free page name in %1.").arg(folder_));
}

void PageSlots::dropPages()
{
    if (slot_ < 0)
        return;
    removePages(folder_, slot_);
    ::close(lockFd_);
    // Resetting the slot lets a later writePage take a slot again.
    lockFd_ = -1;
    slot_ = -1;
}

}  // namespace tessaron::app
