/*
 * Formats a document's sizes and file facts for the properties box and dialog, and moves a
 * document's file together with its bookmarks. ReadFileFacts fills DocumentFacts, which
 * PropertiesPrompt turns into text from message tables using FileSizeText and GroupedNumber.
 * ReadFileDetails combines QFileInfo with stat for the dialog. RenameTarget turns an answer into a
 * path; MoveFile refuses the same file, makes missing folders and renames or copies; MoveBookmarks
 * moves the bookmark line and, through MoveFile, the side file.
 */
#include "app/FileProperties.h"

#include "documents/BookmarkStore.h"
#include "platform/AtomicFile.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaron::app {

namespace {

// Fixed decimals without group separators, using the locale's decimal sign: 2.5 with two decimals
// gives "2.50" or "2,50".
QString fixed(double value, int decimals, const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(value, 'f', decimals);
}

// The exact count with the locale's group separators, e.g. "2,560" in English.
QString grouped(qint64 value, const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    return l.toString(value);
}

// stat on the file-system-encoded path, following links; nullopt when it fails, e.g. for a missing
// file.
std::optional<struct stat> statOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

}  // namespace

// The unit and decimals depend on the whole KiB count k: 2560 bytes (k = 2) gives "2.50KB"; k from
// 10 to 99 gets one decimal and 100 to 999 none. From k = 1000 the unit is MB, so 1024000 bytes
// gives "0.98MB"; from k = 1000000 it is GB with two decimals. Below 1024 bytes only the byte
// count is shown.
QString FileSizeText(qint64 n, const QLocale& locale)
{
    if (n < 1024)
        return grouped(n, locale) + QStringLiteral(" bytes");
    const qint64 k = n / 1024;
    QString number;
    if (k <= 9)
        number = fixed(n / 1024.0, 2, locale) + QStringLiteral("KB");
    else if (k < 100)
        number = fixed(n / 1024.0, 1, locale) + QStringLiteral("KB");
    else if (k < 1000)
        number = fixed(n / 1024.0, 0, locale) + QStringLiteral("KB");
    else if (k < 10000)
        number = fixed(n / 1048576.0, 2, locale) + QStringLiteral("MB");
    else if (k <= 99999)
        number = fixed(n / 1048576.0, 1, locale) + QStringLiteral("MB");
    else if (k <= 999999)
        number = fixed(n / 1048576.0, 0, locale) + QStringLiteral("MB");
    else
        number = fixed(n / 1073741824.0, 2, locale) + QStringLiteral("GB");
    return number + QStringLiteral(" (") + grouped(n, locale) + QStringLiteral(" bytes)");
}

QString GroupedNumber(qint64 value)
{
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    // Spaces go in from the right every three digits: 1234567 becomes "1234 567", then "1 234
    // 567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return negative ? QLatin1Char('-') + digits : digits;
}

void ReadFileFacts(const QString& path, DocumentFacts& facts)
{
    const QFileInfo info(path);
    // A missing file leaves every field as the caller set it.
    if (!info.exists())
        return;
    facts.fileSize = info.size();
    const QDateTime modified = info.lastModified();
    if (modified.isValid())
        facts.modified = modified;
    // Read-only when the process cannot write or the owner's write bit is clear, even if another
    // bit would allow writing.
    facts.readOnly = !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner);
    facts.hidden = info.fileName().startsWith(QLatin1Char('.'));
}

QString PropertiesPrompt(const DocumentFacts& facts, const QLocale& locale)
{
    using settings::GetMessage;
    QStringList lines;
    if (facts.textShown) {
        lines << GetMessage(u"Msg_7", 0) + GroupedNumber(facts.textLength);
        lines << GetMessage(u"Msg_7", 1) + GroupedNumber(facts.characterCount);
        // By the field comments, textLength counts each break twice and characterCount once, so
        // their difference is the number of breaks, and one more is shown here.
        lines << GetMessage(u"Msg_7", 2) + GroupedNumber(facts.textLength - facts.characterCount + 1);
        lines << QString();
    }
    // Without a known size, only the first line of this message is used.
    QString sizeLine = GetMessage(u"Msg_7", 3);
    if (facts.fileSize)
        lines << sizeLine + FileSizeText(*facts.fileSize, locale);
    else
        lines << sizeLine.section(QLatin1Char('\n'), 0, 0);
    if (facts.isNew)
        lines << GetMessage(u"Msg_7", 5);
    else if (facts.modified)
        lines << GetMessage(u"Msg_7", 4) + locale.toString(facts.modified->date(), QLocale::ShortFormat)
                     + QLatin1Char(' ') + locale.toString(facts.modified->time(), QLocale::LongFormat);
    QStringList attributes;
    // Attributes are listed only for a file whose size was read from disk.
    if (facts.fileSize && facts.readOnly)
        attributes << GetMessage(u"MsgP_1", 5);
    if (facts.fileSize && facts.hidden)
        attributes << GetMessage(u"MsgP_1", 6);
    lines << GetMessage(u"Msg_7", 7)
                 + (attributes.isEmpty() ? GetMessage(u"Msg_7", 6) : attributes.join(QStringLiteral(", ")));
    lines << QString() << GetMessage(u"Msg_7", 8);
    return lines.join(QLatin1Char('\n'));
}

FileDetails ReadFileDetails(const QString& path)
{
    FileDetails d;
    const QFileInfo info(path);
    d.name = info.fileName();
    d.folder = QDir::toNativeSeparators(info.absolutePath());
    d.exists = info.exists();
    if (!d.exists)
        return d;
    d.size = info.size();
    d.created = info.birthTime();
    d.modified = info.lastModified();
    d.accessed = info.lastRead();
    // The nine rwx letters come from bits 0400 down to 0001: mode 0100644 gives "rw-r--r-- (644)";
    // setuid, setgid and sticky bits appear only in the octal part.
    if (const auto st = statOf(path)) {
        const mode_t m = st->st_mode;
        const char* const flags = "rwxrwxrwx";
        QString text;
        for (int bit = 0; bit < 9; ++bit)
            text += (m & (0400 >> bit)) ? QLatin1Char(flags[bit]) : QLatin1Char('-');
        d.permissions = text + QStringLiteral(" (") + QString::number(m & 07777, 8) + QLatin1Char(')');
    }
    // A name that cannot be resolved falls back to the numeric id, e.g. "1000:1000".
    const QString owner = info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner();
    const QString group = info.group().isEmpty() ? QString::number(info.groupId()) : info.group();
    d.owner = owner + QLatin1Char(':') + group;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    d.mimeType = type.name();
    if (!type.comment().isEmpty())
        d.mimeType += QStringLiteral(" (") + type.comment() + QLatin1Char(')');
    return d;
}

QString RenameTarget(const QString& answer, const QString& documentFolder)
{
    // An absolute answer is only cleaned; anything else is resolved against the document's folder,
    // so "../x.txt" in /home/u/docs gives /home/u/x.txt.
    const QString trimmed = answer.trimmed();
    if (QDir::isAbsolutePath(trimmed))
        return QDir::cleanPath(trimmed);
    return QDir::cleanPath(QDir(documentFolder).filePath(trimmed));
}

bool SameFile(const QString& a, const QString& b)
{
    const auto sa = statOf(a);
    const auto sb = statOf(b);
    // False when either stat fails, so a target that does not exist yet never counts as the same
    // file.
    return sa && sb && sa->st_dev == sb->st_dev && sa->st_ino == sb->st_ino;
}

MoveOutcome MoveFile(const QString& from, const QString& to)
{
    if (SameFile(from, to))
        return {MoveFailure::SameFile, {}};
    // The missing folders, from the top down.
    const QString folder = QFileInfo(to).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // Ancestors are collected while they are missing, up to the root where absolutePath stops
        // changing, and are prepended so that they are made top-down.
        QStringList missing;
        QString f = folder;
        while (!f.isEmpty() && !QFileInfo::exists(f)) {
            missing.prepend(f);
            const QString up = QFileInfo(f).absolutePath();
            if (up == f)
                break;
            f = up;
        }
        for (const QString& m : missing)
            if (!QDir().mkdir(m))
                return {MoveFailure::Folder, QDir::toNativeSeparators(m)};
        // This check catches a path whose existing part is not a folder, which the loop above does
        // not create.
        if (!QFileInfo(folder).isDir())
            return {MoveFailure::Folder, folder};
    }
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    // On one file system, rename replaces an existing target in a single step.
    if (::rename(src.constData(), dst.constData()) == 0)
        return {};
    // Only a cross-device error falls back to copying; any other error is reported with errno's
    // text.
    if (errno != EXDEV)
        return {MoveFailure::Copy, platform::systemErrorText(errno)};
    // Another file system: a full copy beside the target replaces it in one rename.
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return {MoveFailure::Copy, source.errorString()};
    // The whole source is read into memory before the target is written.
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return {MoveFailure::Copy, source.errorString()};
    const Status written = platform::writeFileAtomically(to, bytes);
    if (!written)
        return {MoveFailure::Copy, written.message};
    // The source's permission bits are copied onto the new target; a failing chmod is ignored.
    if (const auto st = statOf(from))
        ::chmod(dst.constData(), st->st_mode & 07777);
    // The source is deleted only after the target is complete, so a Delete failure leaves both
    // files in place.
    if (::unlink(src.constData()) != 0)
        return {MoveFailure::Delete, platform::systemErrorText(errno)};
    return {};
}

Status MoveBookmarks(settings::SettingsStore& store, const QString& from, const QString& to)
{
    const QString section = QStringLiteral("Bookmarks");
    const QString main = store.mainPath();
    const QString body = store.ReadListSection(main, section);
    // Only a document that has a line is changed: within one ChangeListSection call on the current
    // section text, its line is removed under the old path and added under the new one.
    if (const auto list = documents::FindDocumentBookmarks(body, from)) {
        const QString moved = *list;
        const Status st = store.ChangeListSection(main, section, [&](const QString& current) {
            return documents::WithDocumentBookmarks(documents::WithDocumentBookmarks(current, from, QString()), to, moved);
        });
        if (!st)
            return st;
    }
    // The side file moves after the section was rewritten, so a failed side-file move returns its
    // failure with the section already changed.
    const QString side = documents::BookmarkSideFile(from);
    if (QFileInfo::exists(side)) {
        const MoveOutcome outcome = MoveFile(side, documents::BookmarkSideFile(to));
        if (outcome.failure != MoveFailure::None)
            return Status::failure(QStringLiteral("'%1': %2").arg(side, outcome.detail));
    }
    return Status::success();
}

}  // namespace tessaron::app
