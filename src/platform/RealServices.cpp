/*
 * Implements the core platform services on top of Qt and POSIX calls: the locale taken from the
 * environment, the choice of program and data folders, file attributes and changes through stat,
 * chmod and unlink, and single-shot timers on Qt's event loop. programFolder feeds the live
 * environment into the pure programFolderFor, so the folder choice can be tested with plain
 * strings. Timers share one process-wide map from id to QTimer; the timeout handler and cancel
 * each remove the entry. installRealCoreServices points the locale, folders, files and timers
 * slots of services() at function-local instances.
 */
#include "platform/RealServices.h"

#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaron::platform {

// A locale that names no language ("C", "POSIX", unset) is taken as Russian, the language of
// the program's built-in texts, so that Cyrillic code pages are detected and shown out of the box.
constexpr char kLocaleWithoutLanguage[] = "ru_RU";

QString localeFromEnvironment()
{
    // The first variable that is set wins, even when it names "C"; later variables are then not
    // consulted.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        QByteArray value = qgetenv(name);
        if (value.isEmpty())
            continue;
        QString locale = QString::fromLocal8Bit(value);
        // Drops the code set and then the modifier, e.g. "sr_RS.UTF-8@latin" → "sr_RS.UTF-8" is
        // cut to "sr_RS" by the first section, and "sr_RS@latin" → "sr_RS" by the second.
        locale = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        if (locale == QLatin1String("C") || locale == QLatin1String("POSIX") || locale.isEmpty())
            return QString::fromLatin1(kLocaleWithoutLanguage);
        return locale;
    }
    return QString::fromLatin1(kLocaleWithoutLanguage);
}

QString RealLocaleInfo::systemLocale()
{
    return localeFromEnvironment();
}

// ---- Folders ----------------------------------------------------------------------------

QString RealFolders::executablePath()
{
    // Without an application object applicationFilePath cannot be asked, so the kernel's link to
    // the running image is read instead.
    QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (path.isEmpty())
        path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return path;
}

QString programFolderFor(const QString& executablePath, const QString& tessaronHome, const QString& xdgConfigHome,
                        const QString& homeFolder)
{
    if (!tessaronHome.isEmpty())
        return QDir(tessaronHome).absolutePath();
    const QString exeFolder = QFileInfo(executablePath).absolutePath();
    bool systemPrefix = false;
    for (const char* prefix : {"/usr/", "/opt/", "/bin/", "/sbin/"}) {
        // The trailing slash lets a folder that is exactly "/usr" match "/usr/", while "/usrlocal"
        // does not; e.g. "/usr/bin/tessaron" gives "/usr/bin/" and counts as a system install.
        if ((exeFolder + QLatin1Char('/')).startsWith(QLatin1String(prefix)))
            systemPrefix = true;
    }
    // The empty-path check keeps an unknown executable from turning into the current directory
    // through absolutePath; access asks whether this process may write there, not just what the
    // mode bits say.
    if (!executablePath.isEmpty() && !systemPrefix && ::access(QFile::encodeName(exeFolder).constData(), W_OK) == 0)
        return exeFolder;
    const QString config = xdgConfigHome.isEmpty() ? homeFolder + QStringLiteral("/.config") : xdgConfigHome;
    return config + QStringLiteral("/tessaron");
}

QString RealFolders::programFolder()
{
    const QString folder = programFolderFor(executablePath(), qEnvironmentVariable("TESSARON_HOME"),
                                            qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
    // The folder is created on every call so callers can write into it straight away.
    QDir().mkpath(folder);
    return folder;
}

QStringList RealFolders::dataFolders()
{
    QStringList folders;
    folders << programFolder();
    const QString exeFolder = QFileInfo(executablePath()).absolutePath();
    // <prefix>/bin/tessaron → <prefix>/share/tessaron
    folders << QDir::cleanPath(exeFolder + QStringLiteral("/../share/tessaron"));
    folders << QStringLiteral(TESSARON_SOURCE_DATA_DIR);
    // removeDuplicates keeps the first occurrence of each entry, so the order given above is
    // preserved.
    folders.removeDuplicates();
    return folders;
}

QString RealFolders::tempFolder()
{
    return QDir::tempPath();
}

// ---- Files --------------------------------------------------------------------------------

FileAttributes RealFileSystem::attributes(const QString& path)
{
    FileAttributes result;
    struct stat st {};
    // stat follows symbolic links; on failure the default-constructed attributes are returned
    // unchanged.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return result;
    result.exists = true;
    result.isDirectory = S_ISDIR(st.st_mode);
    // Keeps the permission bits together with setuid, setgid and sticky, dropping the file-type
    // bits.
    result.mode = st.st_mode & 07777;
    result.size = st.st_size;
    // Nanoseconds are truncated to whole milliseconds, e.g. 999999999 ns adds 999 ms.
    result.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).addMSecs(st.st_mtim.tv_nsec / 1000000);
    result.hidden = QFileInfo(path).fileName().startsWith(QLatin1Char('.'));
    const bool anyWriteBit = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    // Read-only when no write bit is set at all, or when this process still may not write, e.g.
    // mode 0644 on a file owned by another user.
    result.readOnly = !anyWriteBit || ::access(QFile::encodeName(path).constData(), W_OK) != 0;
    return result;
}

Status RealFileSystem::setWritable(const QString& path, bool writable)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0)
        return Status::failure(QStringLiteral("'%1': %2").arg(path, systemErrorText(errno)));
    mode_t mode = st.st_mode & 07777;
    // Making writable adds only the owner bit (0444 → 0644); making read-only clears all three
    // write bits (0664 → 0444).
    mode = writable ? (mode | S_IWUSR) : (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
    if (::chmod(name.constData(), mode) != 0)
        return Status::failure(QStringLiteral("'%1': %2").arg(path, systemErrorText(errno)));
    return Status::success();
}

Result<QByteArray> RealFileSystem::readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Result<QByteArray>::failure(file.errorString());
    return Result<QByteArray>::success(std::move(bytes));
}

Status RealFileSystem::writeAtomic(const QString& path, const QByteArray& bytes)
{
    return writeFileAtomically(path, bytes);
}

Status RealFileSystem::append(const QString& path, const QByteArray& bytes)
{
    return appendToFile(path, bytes);
}

Status RealFileSystem::remove(const QString& path)
{
    // A file that is already gone counts as removed, so removing twice succeeds.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return Status::failure(QStringLiteral("'%1': %2").arg(path, systemErrorText(errno)));
    return Status::success();
}

// ---- Timers -------------------------------------------------------------------------------

namespace {
std::map<int, QTimer*>& liveTimers()
{
    static std::map<int, QTimer*> timers;
    return timers;
}
}  // namespace

int RealTimers::startSingleShot(int milliseconds, std::function<void()> action)
{
    // Ids start at 1 and are shared by every RealTimers instance; they are not reused within the
    // process.
    static int nextId = 1;
    const int id = nextId++;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [id, timer, action = std::move(action)]() {
        // The entry is dropped before the action runs, so the action may start new timers and a
        // cancel of this id finds nothing; deleteLater is used because the timer is still
        // emitting.
        liveTimers().erase(id);
        timer->deleteLater();
        action();
    });
    liveTimers()[id] = timer;
    timer->start(milliseconds);
    return id;
}

void RealTimers::cancel(int id)
{
    auto it = liveTimers().find(id);
    // Unknown or already-fired ids are ignored.
    if (it == liveTimers().end())
        return;
    it->second->stop();
    // deleteLater rather than delete, in case cancel is reached from inside one of this timer's
    // own signals.
    it->second->deleteLater();
    liveTimers().erase(it);
}

void RealTimers::yield()
{
    QCoreApplication::processEvents();
}

void installRealCoreServices()
{
    // Function-local statics outlive every call, so the pointers stored in services() stay valid
    // for the rest of the process.
    static RealLocaleInfo locale;
    static RealFolders folders;
    static RealFileSystem files;
    static RealTimers timers;
    Services& s = services();
    s.locale = &locale;
    s.folders = &folders;
    s.files = &files;
    s.timers = &timers;
}

}  // namespace tessaron::platform
