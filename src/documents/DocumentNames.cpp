/*
 * Turns a requested name into a DocumentName. ResolveDocumentName trims the name, decodes a
 * "file:" address and splits off a web anchor. It then makes the path absolute against the given
 * folder, cleans it and corrects its letter case against the disk. Only after it exists and is not
 * a folder does SplitDocumentPath cut it into parts. Because the anchor is split first,
 * "page.html#top" is looked up on disk as "page.html". Only MatchCaseOnDisk and the final
 * existence checks touch the file system.
 */
#include "documents/DocumentNames.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tessaron::documents {

DocumentName SplitDocumentPath(const QString& fullPath)
{
    DocumentName n;
    n.FullPath = fullPath;
    const qsizetype slash = fullPath.lastIndexOf(QLatin1Char('/'));
    // No slash (-1) or a slash at index 0 gives the folder "/": "/a.txt" has folder "/" and name
    // "a.txt".
    n.Folder = slash <= 0 ? QStringLiteral("/") : fullPath.left(slash);
    n.FileName = fullPath.mid(slash + 1);
    const qsizetype dot = n.FileName.lastIndexOf(QLatin1Char('.'));
    // The extension comes from the last dot: "a.tar.gz" gives "gz", and "Makefile" gives an empty
    // extension.
    n.Extension = dot < 0 ? QString() : n.FileName.mid(dot + 1);
    return n;
}

QString DecodeFileName(const QString& name)
{
    // The prefix is matched in any case, so "FILE:" is rewritten to lower case below.
    if (!name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return name;
    // QUrl wants the scheme in lower case and at least "file:/".
    QString text = QStringLiteral("file:") + name.mid(5);
    const QUrl url(text, QUrl::TolerantMode);
    // An invalid URL or one with no local path leaves this empty, which sends the name to the
    // fallback.
    QString local = url.isValid() ? url.toLocalFile() : QString();
    if (local.isEmpty()) {
        // Not a well-formed address: drop the scheme and the slashes after it, undo escapes.
        QString rest = name.mid(5);
        qsizetype i = 0;
        while (i < rest.size() && rest.at(i) == QLatin1Char('/'))
            ++i;
        local = QLatin1Char('/') + QUrl::fromPercentEncoding(rest.mid(i).toUtf8());
        return local;
    }
    // The fragment is appended decoded so that SplitWebAnchor can still find it after the
    // extension.
    if (url.hasFragment())
        local += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
    return local;
}

QString SplitWebAnchor(const QString& name, QString* anchor)
{
    anchor->clear();
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    // Only the name part is searched, so a "#" in a folder name is never taken as an anchor.
    const QString namePart = name.mid(slash + 1);
    static const char* const kMarks[] = {".htm#", ".html#", ".shtm#", ".shtml#", ".mht#"};
    for (const char* mark : kMarks) {
        const QString m = QString::fromLatin1(mark);
        const qsizetype at = namePart.lastIndexOf(m, -1, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // For "/d/p.html#top": slash is 2, ".html#" is at 1 in "p.html#top", and hash is 3+1+6-1 =
        // 9. That gives the anchor "#top" and the result "/d/p.html".
        const qsizetype hash = slash + 1 + at + m.size() - 1;
        *anchor = name.mid(hash);
        return name.left(hash);
    }
    return name;
}

QString MatchCaseOnDisk(const QString& absolutePath)
{
    const QStringList parts = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        QString chosen = part;
        const QString exact = QDir(current).filePath(part);
        // A part that exists exactly, or is a symlink whose target is missing, is kept without
        // listing the folder.
        if (!QFileInfo::exists(exact) && !QFileInfo(exact).isSymLink()) {
            const QStringList entries = QDir(current).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            QString match;
            int matches = 0;
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    match = e;
                    ++matches;
                }
            }
            // Two entries such as "Readme" and "README" make "readme" ambiguous, so the part stays
            // as given.
            if (matches == 1)
                chosen = match;
        }
        // Later parts are listed inside the corrected folder, so a fixed folder name lets its
        // children match too.
        current = QDir(current).filePath(chosen);
    }
    return current;
}

Result<DocumentName> ResolveDocumentName(const QString& name, const QString& currentFolder, QString* folder)
{
    // The folder is cleared at the start, so after a failure it is non-empty only when the path is
    // a folder.
    if (folder)
        folder->clear();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return Result<DocumentName>::failure(QStringLiteral("No file name was given."));
    QString anchor;
    QString path = SplitWebAnchor(DecodeFileName(trimmed), &anchor);
    if (QDir::isRelativePath(path))
        path = QDir(currentFolder).filePath(path);
    // cleanPath removes ".", ".." and doubled slashes before the case is matched part by part.
    path = MatchCaseOnDisk(QDir::cleanPath(path));
    const QFileInfo info(path);
    if (!info.exists())
        return Result<DocumentName>::failure(QStringLiteral("The file '%1' does not exist.").arg(path));
    if (info.isDir()) {
        // The cleaned, case-matched folder path goes back to the caller for its message.
        if (folder)
            *folder = path;
        return Result<DocumentName>::failure(QStringLiteral("'%1' is a folder.").arg(path));
    }
    DocumentName n = SplitDocumentPath(path);
    n.Anchor = anchor;
    return Result<DocumentName>::success(n);
}

}  // namespace tessaron::documents
