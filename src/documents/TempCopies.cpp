/*
 * Keeps the temporary preview copies of documents, each paired with its document path, in
 * entries_. create() writes a fresh copy beside the document, and rewrite() replaces only copies
 * registered here. The lookups map between copies and documents, in either direction, and
 * displayAddress does the same for addresses. deleteAll() and forget() remove files and entries
 * together, and PreviewCopies() gives the single shared instance.
 */
#include "documents/TempCopies.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tessaron::documents {


Result<QString> TempCopies::create(const QString& documentPath, const QByteArray& bytes)
{
    const QFileInfo doc(documentPath);
    const QDir folder(doc.absolutePath());
    // Names are tried as "~tmp~name", then "~tmp~1~name", up to "~tmp~999~name". O_EXCL makes open
    // fail with EEXIST on any existing name, links included, and the loop then moves to the next
    // number. The file is created with mode 0600, so only the owner can read or write it.
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? QStringLiteral("~tmp~") + doc.fileName()
                                    : QStringLiteral("~tmp~%1~%2").arg(n).arg(doc.fileName());
        const QString path = folder.filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Result<QString>::failure(platform::systemErrorText(errno));
        }
        // The copy is registered before it is written: a failed write still gets it deleted.
        entries_.push_back({path, documentPath});
        Status st = platform::writeToDescriptor(fd, bytes);
        // A close error is reported only when the write itself succeeded, so the first failure's
        // message is kept.
        if (::close(fd) != 0 && st)
            st = Status::failure(platform::systemErrorText(errno));
        if (!st) {
            ::unlink(QFile::encodeName(path).constData());
            entries_.pop_back();
            return Result<QString>::failure(st.message);
        }
        return Result<QString>::success(path);
    }
    // When all 1000 names are taken, the failure carries the system text for EEXIST.
    return Result<QString>::failure(platform::systemErrorText(EEXIST));
}

Status TempCopies::rewrite(const QString& copyPath, const QByteArray& bytes)
{
    // Only paths that this object created may be rewritten.
    if (documentOf(copyPath).isEmpty())
        return Status::failure(QStringLiteral("'%1' is not a preview copy of this window.").arg(copyPath));
    return platform::writeFileAtomically(copyPath, bytes);
}

QString TempCopies::copyOf(const QString& documentPath) const
{
    // The search runs from the newest entry, so the latest copy of a document wins.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->document == documentPath)
            return it->copy;
    return {};
}

QString TempCopies::documentOf(const QString& copyPath) const
{
    for (const Entry& e : entries_)
        if (e.copy == copyPath)
            return e.document;
    return {};
}

QString TempCopies::displayAddress(const QString& address) const
{
    for (const Entry& e : entries_) {
        // The copy path is matched as a prefix, so a trailing part survives: "/d/~tmp~a.html#x"
        // becomes "/d/a.html#x".
        if (address.startsWith(e.copy))
            return e.document + address.mid(e.copy.size());
    }
    return address;
}

int TempCopies::deleteAll()
{
    int failed = 0;
    // A copy that is already gone (ENOENT) is not counted as failed. The entries are cleared even
    // when some deletions fail.
    for (const Entry& e : entries_)
        if (::unlink(QFile::encodeName(e.copy).constData()) != 0 && errno != ENOENT)
            ++failed;
    entries_.clear();
    return failed;
}

void TempCopies::forget(const QString& documentPath)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->document == documentPath) {
            ::unlink(QFile::encodeName(it->copy).constData());
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

TempCopies& PreviewCopies()
{
    // A function-local static gives one instance per process, created on its first call.
    static TempCopies copies;
    return copies;
}

}  // namespace tessaron::documents
