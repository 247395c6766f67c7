/*
 * Holds the rules and file operations that saving uses: the attribute guard and its question, the
 * permission check, the hard-link or copy backup, and the scan for characters a code page cannot
 * hold. It also covers the bytes of a saved or appended selection and their write, and file
 * identity by device and inode for copies. The functions keep no shared state; Document calls them
 * in the order of its save.
 */
#include "documents/SaveRules.h"

#include "codepages/CodePageConverter.h"
#include "documents/DocumentMessages.h"
#include "documents/TextFile.h"
#include "platform/AtomicFile.h"
#include "settings/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaron::documents {

QStringList GuardedAttributeNames(const platform::FileAttributes& a, const QString& readOnlyName)
{
    QStringList names;
    // Only a read-only regular file gives a name; a folder or a missing file gives none.
    if (a.exists && !a.isDirectory && a.readOnly)
        names << readOnlyName;
    return names;
}

QString AttributeQuestion(const QString& questionTemplate, const QString& oneAttribute,
                          const QString& severalAttributes, const QString& path, const QStringList& names)
{
    // One name gets oneAttribute before it, as in oneAttribute + "read-only"; two get
    // severalAttributes + "a, b".
    const QString attributes = (names.size() > 1 ? severalAttributes : oneAttribute) + names.join(QStringLiteral(", "));
    QString text = questionTemplate;
    // One pass, as the message formatting does: the path may hold "%2" itself.
    const qsizetype p1 = text.indexOf(QLatin1String("%1"));
    if (p1 >= 0)
        text.replace(p1, 2, QStringLiteral("\x01"));
    text.replace(QLatin1String("%2"), attributes);
    text.replace(QChar(1), path);
    return text;
}

QString ForbiddenWriteReason(const QString& path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(platform::resolveWriteTarget(path));
    // A file that cannot be stat'ed gives no reason, and root or the owner pass. Anyone else
    // passes only if access grants writing; otherwise the reason is the system text for EACCES.
    if (::stat(name.constData(), &st) != 0)
        return {};
    if (::geteuid() == 0 || st.st_uid == ::geteuid())
        return {};
    if (::access(name.constData(), W_OK) == 0)
        return {};
    return platform::systemErrorText(EACCES);
}

QString BackupPath(const QString& path)
{
    // "/a/b.txt" gives "/a/b.txt.bak".
    return path + QStringLiteral(".bak");
}

Status MakeBackup(const QString& path)
{
    const QString source = platform::resolveWriteTarget(path);
    const QString backup = BackupPath(path);
    const QByteArray sourceName = QFile::encodeName(source);
    struct stat st {};
    // A missing source counts as success, and no backup is made.
    if (::stat(sourceName.constData(), &st) != 0)
        return Status::success();  // nothing to keep
    // A hard link keeps the old file's bytes, permissions and owner at no cost; the save then
    // renames the new file over the path and the link stays with the old content.
    const QString folder = QFileInfo(backup).absolutePath();
    // Up to eight random hidden names in the backup's folder are tried. EEXIST tries another name,
    // and other link errors fall back to the copy. A rename failure removes the temporary link and
    // returns the error without copying.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString temp = QDir(folder).filePath(
            QStringLiteral(".%1.tessaron-%2").arg(QFileInfo(backup).fileName())
                .arg(QRandomGenerator::global()->generate() % 1000000, 6, 10, QLatin1Char('0')));
        const QByteArray tempName = QFile::encodeName(temp);
        if (::link(sourceName.constData(), tempName.constData()) == 0) {
            if (::rename(tempName.constData(), QFile::encodeName(backup).constData()) == 0)
                return Status::success();
            const int err = errno;
            ::unlink(tempName.constData());
            return Status::failure(platform::systemErrorText(err));
        }
        if (errno != EEXIST)
            break;
    }
    // No hard links here (another file system, a limit): copy, keeping the permissions.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Status::failure(in.errorString());
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return Status::failure(in.errorString());
    auto* files = platform::services().files;
    const Status written = files ? files->writeAtomic(backup, bytes) : platform::writeFileAtomically(backup, bytes);
    if (!written)
        return written;
    ::chmod(QFile::encodeName(platform::resolveWriteTarget(backup)).constData(), st.st_mode & 07777);
    return Status::success();
}

TextLossReport CheckTextForCodePage(const QString& text, int codePage)
{
    TextLossReport r;
    // With a single-byte table, each UTF-16 unit is looked up; line breaks and tabs never count,
    // and a surrogate pair counts once.
    if (const codepages::SingleByteTable* table = codepages::singleByteTable(codePage)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (c == u'\n' || c == u'\r' || c == u'\t')
                continue;
            if (table->fromUnicode[c] == codepages::SingleByteTable::kUnmapped) {
                if (r.unencodable == 0) {
                    r.firstUnencodable = text.at(i);
                    r.firstPosition = i;
                }
                ++r.unencodable;
                // A surrogate pair is one character.
                if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                    ++i;
            }
        }
        return r;
    }
    qsizetype count = 0;
    // Multi-byte pages are counted with one encode call. The first failure is then found by
    // encoding each character, or surrogate pair, alone.
    codepages::encode(codePage, text, &count);
    r.unencodable = count;
    if (count > 0) {
        // Find the first one by halves of the text is not worth it for multi-byte pages: walk.
        for (qsizetype i = 0; i < text.size(); ++i) {
            qsizetype one = 0;
            const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            codepages::encode(codePage, QStringView(text).mid(i, len), &one);
            if (one > 0) {
                r.firstUnencodable = text.at(i);
                r.firstPosition = i;
                break;
            }
            i += len - 1;
        }
    }
    return r;
}

TextLossReport CheckTextForCodePage(TextSource& text, int codePage)
{
    // The editor's UTF-8 bytes go in 64 KiB blocks. A block end that falls on continuation bytes
    // moves past at most three of them, so for a lead byte at 65535 of a 3-byte character the end
    // becomes 65538. Positions add up in UTF-16 units.
    constexpr int64_t kBlock = 64 * 1024;
    TextLossReport total;
    qsizetype position = 0;  // of the block's start in the text
    const int64_t length = text.textBytes();
    for (int64_t p = 0; p < length;) {
        int64_t e = std::min(p + kBlock, length);
        // Blocks end on a character border.
        const int64_t reach = std::min<int64_t>(e + 3, length);
        const QByteArrayView ahead = text.textBytes(p, reach);
        while (e < reach && (static_cast<unsigned char>(ahead[e - p]) & 0xC0) == 0x80)
            ++e;
        const QString block = QString::fromUtf8(text.textBytes(p, e));
        const TextLossReport r = CheckTextForCodePage(block, codePage);
        if (r.unencodable > 0 && total.unencodable == 0) {
            total.firstUnencodable = r.firstUnencodable;
            total.firstPosition = position + r.firstPosition;
        }
        total.unencodable += r.unencodable;
        position += block.size();
        p = e;
    }
    return total;
}

UnencodableAnswer AskAboutUnencodable(const QString& encoding, const TextLossReport& loss)
{
    const auto answer = settings::ShowMessage(messages::unencodable(encoding, loss.unencodable, loss.firstUnencodable),
                                              settings::MessageIcon::Question, settings::MessageButtons::YesNoCancel,
                                              settings::MessageAnswer::Cancel);
    // Yes chooses UTF-8 and No keeps the encoding; Cancel, which is the default, and any other
    // answer stop the save.
    if (answer == settings::MessageAnswer::Yes)
        return UnencodableAnswer::SaveAsUtf8;
    if (answer == settings::MessageAnswer::No)
        return UnencodableAnswer::SaveAsItIs;
    return UnencodableAnswer::Cancel;
}

SelectionWrite SelectionBytes(const QString& text, SaveMode mode, int codePage, bool utf16, bool bom,
                              const QByteArray& lineBreak, const QByteArray& existing)
{
    SelectionWrite w;
    // Only SaveSelection replaces the file; both append modes keep what is there.
    w.replace = mode == SaveSelection;
    QString withBreaks = text;
    if (lineBreak != "\n")
        withBreaks.replace(QLatin1Char('\n'), QString::fromLatin1(lineBreak));
    QByteArray body;
    if (utf16) {
        // In UTF-16, the string's units are copied as they lie in memory, with no conversion.
        body = QByteArray(reinterpret_cast<const char*>(withBreaks.utf16()), withBreaks.size() * 2);
    } else {
        body = codepages::encode(codePage, withBreaks);
    }
    if (mode == AppendSelectionOnNewLine) {
        // The leading line break is added only when the file already holds something, and it is in
        // UTF-16 when the body is.
        if (!existing.isEmpty()) {
            const QString br = QString::fromLatin1(lineBreak);
            w.bytes += utf16 ? QByteArray(reinterpret_cast<const char*>(br.utf16()), br.size() * 2) : lineBreak;
        }
    }
    // The byte-order mark is written only when the whole file is replaced.
    if (mode == SaveSelection && utf16 && bom)
        w.bytes += QByteArray("\xFF\xFE", 2);
    w.bytes += body;
    return w;
}

Status WriteSelection(const QString& path, const SelectionWrite& write)
{
    auto* files = platform::services().files;
    QByteArray all;
    // When appending, the old content is read and put in front, and the whole result is written
    // atomically; a missing file just gets the new bytes.
    if (!write.replace) {
        const platform::FileAttributes a = files->attributes(path);
        if (a.exists) {
            const Result<QByteArray> old = files->readAll(path);
            if (!old)
                return old.status;
            all = old.value;
        }
    }
    all += write.bytes;
    return files->writeAtomic(path, all);
}

bool SameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    // If either stat fails, the two names are treated as different files.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

Status CopyFileAtomically(const QString& source, const QString& target)
{
    // The whole source is read into memory and written to the target in one atomic write.
    if (SameFile(source, target))
        return Status::failure(QStringLiteral("'%1' and '%2' are the same file.").arg(source, target));
    auto* files = platform::services().files;
    const Result<QByteArray> bytes = files->readAll(source);
    if (!bytes)
        return bytes.status;
    return files->writeAtomic(target, bytes.value);
}

}  // namespace tessaron::documents
