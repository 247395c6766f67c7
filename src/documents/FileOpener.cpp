/*
 * Decides how a name or address is opened: in this document, in a new program window, or by the
 * program the desktop associates with it. "file:" addresses become local paths first. A local path
 * is checked against IsProgramFile before it is handed out. openDropped sorts out folders, opens
 * the first file with openHere and the rest with openInNewWindow.
 */
#include "documents/FileOpener.h"

#include "documents/Document.h"
#include "documents/DocumentMessages.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace tessaron::documents {

LinkKind ClassifyLink(const QString& text)
{
    if (text.indexOf(u':', 2) < 0)
        return text.startsWith(QLatin1String("www.")) ? LinkKind::Web : LinkKind::File;
    if (text.startsWith(QLatin1String("file:")))
        return LinkKind::File;
    if (text.startsWith(QLatin1String("mailto:")))
        return LinkKind::Mail;
    return LinkKind::Web;
}

namespace {

bool isFileAddress(const QString& text) { return text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive); }

// A "file:" address as the local path it names (its fragment kept as a web anchor).
QString localPathOf(const QString& address)
{
    const QUrl url(address);
    QString path = url.toLocalFile();
    if (path.isEmpty())
        return address;
    if (url.hasFragment())
        path += u'#' + url.fragment(QUrl::FullyDecoded);
    return path;
}

}  // namespace

QString HandOutTarget(const QString& text)
{
    if (text.startsWith(QLatin1String("www.")))
        return QStringLiteral("http://") + text;
    if (isFileAddress(text))
        return QUrl(text).toLocalFile();
    return text;
}

bool IsSpecialFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}

bool IsProgramFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // Any execute bit on something that is not a folder is enough, whatever its type.
    if (!info.isDir() && QFile::permissions(path).testAnyFlags(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return true;
    static const char* const kRunnable[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-shellscript", "application/x-desktop",
        // Windows programs and what starts them.
        "application/x-ms-dos-executable", "application/x-msdownload", "application/vnd.microsoft.portable-executable",
        "application/x-ms-ne-executable", "application/x-msi", "application/x-ms-shortcut", "application/x-bat",
    };
    const QMimeDatabase db;
    // The type found from the content is checked first, then the types matched from the name; one
    // runnable match among them is enough.
    QList<QMimeType> types = db.mimeTypesForFileName(info.fileName());
    types.prepend(db.mimeTypeForFile(info));
    for (const QMimeType& type : types) {
        for (const char* runnable : kRunnable) {
            if (type.inherits(QString::fromLatin1(runnable)))
                return true;
        }
    }
    return false;
}

bool FileOpener::openHere(const QString& name)
{
    // A row of -1 lets the document detect the encoding.
    return document_.OpenDocument(isFileAddress(name) ? localPathOf(name) : name, -1);
}

bool FileOpener::openInNewWindow(const QString& name)
{
    const QString local = isFileAddress(name) ? localPathOf(name) : name;
    QString folder;
    // The folder output is filled when the name resolves to a folder. A special file is checked
    // first. If resolution fails, the raw local name is passed on.
    const Result<DocumentName> resolved = ResolveDocumentName(local, QDir::currentPath(), &folder);
    if (resolved && IsSpecialFile(resolved.value.FullPath)) {
        settings::ShowWarning(messages::notRegularFile(resolved.value.FullPath));
        return false;
    }
    if (!folder.isEmpty()) {
        settings::ShowWarning(messages::isFolder(folder));
        return false;
    }
    // A missing file is the new window's to report, as the program does for its command line.
    return document_.OpenNewFile(resolved ? resolved.value.FullPath + resolved.value.Anchor : local);
}

bool FileOpener::handOut(const QString& target)
{
    const QString address = HandOutTarget(target);
    // A target is local when it is a "file:" address or ClassifyLink calls it a file. A relative
    // local path is made absolute from the current folder before the program check.
    const bool local = isFileAddress(target) || ClassifyLink(target) == LinkKind::File;
    QString path = address;
    if (local && QDir::isRelativePath(path))
        path = QDir::current().absoluteFilePath(path);
    if (local && IsProgramFile(path)) {
        settings::ShowWarning(messages::programNotRun(path));
        return false;
    }
    auto* launcher = platform::services().launcher;
    // Without a launcher service the result is false.
    return launcher && launcher->openWithAssociated(path).ok;
}

void FileOpener::openDropped(const QStringList& paths)
{
    QStringList files, folders;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir())
            folders << path;
        else
            files << path;
    }
    if (!folders.isEmpty())
        settings::ShowInformation(messages::foldersSkipped(folders.join(u'\n')));
    if (files.isEmpty())
        return;
    // The first file's result is ignored; the later files are opened either way.
    openHere(files.front());
    auto* timers = platform::services().timers;
    for (qsizetype i = 1; i < files.size(); ++i) {
        // The program yields between window starts when a timer service exists.
        if (timers)
            timers->yield();
        if (!openInNewWindow(files.at(i)))
            return;
    }
}

}  // namespace tessaron::documents
