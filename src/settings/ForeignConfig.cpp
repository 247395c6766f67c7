/*
 * Edits other programs' INI-style files in place. The bytes are read into a QString with one
 * character per byte, or one per UTF-16 code unit after an FF FE mark. Keys are found and changed
 * line by line in that text, and the text is then turned back into the same kind of bytes. Values
 * are converted between that byte-kept text and real strings only at the edge, through UTF-8 or a
 * code page. changeForeignConfig holds the file's lock across the read, the edit and the atomic
 * write, so the helpers always work on a fresh copy.
 */
#include "settings/ForeignConfig.h"

#include "codepages/CodePageConverter.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"

#include <QFile>
#include <QFileInfo>

namespace tessaron::settings {

namespace {

// Offsets of one line in the text. next differs from contentEnd by the line end's length (0, 1 or
// 2), which lets an edit keep or drop the line end on its own.
struct TextLine {
    qsizetype start;       // first character
    qsizetype contentEnd;  // end of the content, line end excluded
    qsizetype next;        // start of the following line
};

// Splits at LF only and takes a CR right before it out of the content, so "a\r\nb" gives {0,1,3}
// and {3,4,4}. A text without a final line end gives a last line whose next equals contentEnd; an
// empty text gives no lines.
std::vector<TextLine> splitLines(const QString& text)
{
    std::vector<TextLine> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), pos);
        const qsizetype next = lf < 0 ? text.size() : lf + 1;
        qsizetype end = lf < 0 ? text.size() : lf;
        if (end > pos && text.at(end - 1) == QLatin1Char('\r'))
            --end;
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

// The first line end of the text decides what new lines use, so a CR LF file stays CR LF; a text
// with no LF at all falls back to the caller's choice.
QString firstLineEnd(const QString& text, const QString& fallback)
{
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    if (lf < 0)
        return fallback;
    return lf > 0 && text.at(lf - 1) == QLatin1Char('\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

// Only a line whose trimmed form both starts with '[' and ends with ']' is a header, so "[a] x" is
// not one.
std::optional<QStringView> headerName(QStringView line)
{
    line = line.trimmed();
    if (line.size() < 2 || line.front() != QLatin1Char('[') || line.back() != QLatin1Char(']'))
        return std::nullopt;
    return line.mid(1, line.size() - 2).trimmed();
}

// Lines starting with ';' or '#' have no key even when they hold '=', so a commented-out key is
// never changed or removed.
std::optional<QStringView> keyOf(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// First finds the first section of that name and where it ends, at the next header or the end of
// the text; a later section of the same name lies outside that span and is untouched.
QString withOneKey(const QString& text, const ForeignKeyChange& change, const QString& eol,
                   const std::function<QString(const QString&)>& encodeValue)
{
    const std::vector<TextLine> lines = splitLines(text);
    auto content = [&](const TextLine& l) { return QStringView(text).mid(l.start, l.contentEnd - l.start); };
    std::optional<size_t> header;
    size_t sectionEnd = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto name = headerName(content(lines[i]));
        if (!name)
            continue;
        if (header) {
            sectionEnd = i;
            break;
        }
        if (sameName(*name, change.section))
            header = i;
    }
    // The value goes through encodeValue so that it lands in the text as the file's own bytes; the
    // key is written exactly as given.
    const QString newContent =
        change.value ? change.key + QLatin1Char('=') + encodeValue(*change.value) : QString();
    // Removing a key from an absent section changes nothing. Setting one appends a new section,
    // first ending an unterminated last line so the header starts on its own line.
    if (!header) {
        if (!change.value)
            return text;
        QString out = text;
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += eol;
        out += QLatin1Char('[') + change.section + QLatin1Char(']') + eol + newContent + eol;
        return out;
    }
    // Every line of the key in the section: the first is changed, the others go.
    QString out;
    // copiedTo marks how much of text is already in out; each matching line copies the gap before
    // it and then either its new content or nothing.
    qsizetype copiedTo = 0;
    bool placed = false;
    // lastContent tracks the section's last non-blank line, so a new key goes before trailing
    // blank lines rather than after them.
    std::optional<size_t> lastContent;
    for (size_t i = *header + 1; i < sectionEnd; ++i) {
        const TextLine& l = lines[i];
        const auto key = keyOf(content(l));
        if (!content(l).trimmed().isEmpty())
            lastContent = i;
        if (!key || !sameName(*key, change.key))
            continue;
        out += text.mid(copiedTo, l.start - copiedTo);
        if (change.value && !placed) {
            out += newContent;
            copiedTo = l.contentEnd;  // the line's own line end stays
            placed = true;
        } else {
            // A removal, or a repeat of the key after the first one was changed, skips the whole
            // line including its line end.
            copiedTo = l.next;
        }
    }
    out += text.mid(copiedTo);
    // With a value but nothing placed, the key was not in the section and must be inserted.
    if (placed || !change.value)
        return out;
    // The offsets in text still hold in out, because nothing matched and out equals text. With no
    // non-blank line, the key goes straight after the header. Example: in "[s]\nk=1", line "k=1"
    // has contentEnd = next = 7, so the insertion becomes eol + "j=…" + eol.
    const TextLine& after = lines[lastContent.value_or(*header)];
    QString insertion = newContent + eol;
    if (after.next == after.contentEnd)  // the last line has no line end
        insertion.prepend(eol);
    return out.left(after.next) + insertion + out.mid(after.next);
}

// Characters of a byte-kept text → bytes, and back.
QByteArray bytesOf(const QString& latin1Text)
{
    return latin1Text.toLatin1();
}

// UTF-16 text already holds the real characters. Other text is turned back into its bytes and
// decoded as UTF-8 (code page 0) or with the given code page.
QString decodeValue(const QString& raw, bool utf16, int codePage)
{
    if (utf16)
        return raw;
    const QByteArray bytes = bytesOf(raw);
    return codePage == 0 ? QString::fromUtf8(bytes) : codepages::decode(codePage, bytes);
}

// The mirror of decodeValue: the encoded bytes become one Latin-1 character each, matching how
// textOfBytes keeps a file that is not UTF-16.
QString encodeValueFor(const QString& value, bool utf16, int codePage)
{
    if (utf16)
        return value;
    const QByteArray bytes = codePage == 0 ? value.toUtf8() : codepages::encode(codePage, value);
    return QString::fromLatin1(bytes);
}

// After the FF FE mark, code units are assembled little-endian from byte pairs, and the mark
// itself stays out of the text. A trailing odd byte becomes 0xDC00 | byte, so bytesOfText can
// write its low byte back. Any other file maps byte n to character n through Latin-1.
ForeignText textOfBytes(const QByteArray& bytes)
{
    ForeignText t;
    if (bytes.size() >= 2 && static_cast<uchar>(bytes[0]) == 0xFF && static_cast<uchar>(bytes[1]) == 0xFE) {
        t.utf16 = true;
        const qsizetype units = (bytes.size() - 2) / 2;
        t.text.resize(units);
        for (qsizetype i = 0; i < units; ++i)
            t.text[i] = QChar(static_cast<char16_t>(static_cast<uchar>(bytes[2 + 2 * i])
                                                    | (static_cast<uchar>(bytes[3 + 2 * i]) << 8)));
        // An odd last byte is kept as it was.
        if ((bytes.size() - 2) % 2 != 0)
            t.text += QChar(0xDC00 | static_cast<uchar>(bytes.back()));
        return t;
    }
    t.text = QString::fromLatin1(bytes);
    return t;
}

// oddTail (0 or 1) says the last character stands for a single trailing byte. Every other
// character becomes two bytes and that one only its low byte, so a file read by textOfBytes is
// written back byte for byte.
QByteArray bytesOfText(const ForeignText& t, qsizetype oddTail)
{
    if (!t.utf16)
        return bytesOf(t.text);
    QByteArray out;
    out.reserve(2 + t.text.size() * 2);
    out.append('\xFF').append('\xFE');
    const qsizetype units = t.text.size() - oddTail;
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t u = t.text[i].unicode();
        out.append(static_cast<char>(u & 0xFF)).append(static_cast<char>(u >> 8));
    }
    if (oddTail)
        out.append(static_cast<char>(t.text.back().unicode() & 0xFF));
    return out;
}

// The message form shared by every read failure: the quoted path, then Qt's error text.
Status readFailure(const QString& path, const QFile& file)
{
    return Status::failure(QStringLiteral("'%1': %2").arg(path, file.errorString()));
}

}  // namespace

// Changes apply one after another, each on the text the previous one left, so a later change to
// the same key wins; eol is taken from the original text.
QString withForeignKeys(const QString& text, const std::vector<ForeignKeyChange>& changes,
                        const QString& newLineEnd, const std::function<QString(const QString&)>& encodeValue)
{
    const QString eol = firstLineEnd(text, newLineEnd);
    QString out = text;
    for (const ForeignKeyChange& change : changes)
        out = withOneKey(out, change, eol, encodeValue);
    return out;
}

// Existence is checked before opening, so a missing file gets its own message instead of Qt's open
// error.
Result<ForeignText> readForeignText(const QString& path)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        return Result<ForeignText>::failure(QStringLiteral("'%1': file not found").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return Result<ForeignText>::failure(readFailure(path, file).message);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Result<ForeignText>::failure(readFailure(path, file).message);
    return Result<ForeignText>::success(textOfBytes(bytes));
}

// Reads only the first section of that name and the first non-comment line whose key matches. The
// value is everything after its first '=', blanks trimmed and no quotes removed, then decoded.
std::optional<QString> foreignValue(const ForeignText& text, const QString& section, const QString& key,
                                    const ForeignTextFormat& format)
{
    const std::vector<TextLine> lines = splitLines(text.text);
    bool inSection = false;
    for (const TextLine& l : lines) {
        const QStringView line = QStringView(text.text).mid(l.start, l.contentEnd - l.start);
        if (const auto name = headerName(line)) {
            if (inSection)
                break;
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        const auto k = keyOf(line);
        if (k && sameName(*k, key)) {
            const QString raw = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed().toString();
            return decodeValue(raw, text.utf16, format.codePage);
        }
    }
    return std::nullopt;
}

// The lock lives until the function returns, covering the read, the comparison and the write.
Status changeForeignConfig(const QString& path, const std::vector<ForeignKeyChange>& changes,
                           const ForeignTextFormat& format, bool createWhenMissing)
{
    platform::FileLock lock(path);
    ForeignText current;
    qsizetype oddTail = 0;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return readFailure(path, file);
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return readFailure(path, file);
        current = textOfBytes(bytes);
        // oddTail is 1 when a UTF-16 file has an odd number of bytes after the mark; for example,
        // 7 bytes give 3 units plus one kept byte.
        oddTail = current.utf16 && (bytes.size() - 2) % 2 != 0 ? 1 : 0;
    } else if (!QFileInfo(path).isSymLink() && createWhenMissing) {
        current = {};
    } else {
        return Status::failure(QStringLiteral("'%1': file not found").arg(path));
    }
    const bool utf16 = current.utf16;
    const int codePage = format.codePage;
    ForeignText changed = current;
    if (oddTail) {
        // The odd byte stays last, after the text that is edited.
        changed.text.chop(1);
    }
    // The odd byte was chopped off above, so the edit sees only whole code units; it is put back
    // at the end afterwards.
    changed.text = withForeignKeys(changed.text, changes, format.newLineEnd,
                                   [&](const QString& v) { return encodeValueFor(v, utf16, codePage); });
    if (oddTail)
        changed.text += current.text.back();
    // Unchanged text skips the write. The existence check still writes a file that was created but
    // left empty, for example by a removal only.
    if (changed.text == current.text && QFileInfo::exists(path))
        return Status::success();
    const Status written = platform::writeFileAtomically(path, bytesOfText(changed, oddTail));
    if (!written)
        return Status::failure(QStringLiteral("'%1': %2").arg(path, written.message));
    return written;
}

// The bytes are plain UTF-8 with no byte-order mark, whatever the file held before.
Status writeForeignFile(const QString& path, const QString& text)
{
    platform::FileLock lock(path);
    const Status written = platform::writeFileAtomically(path, text.toUtf8());
    if (!written)
        return Status::failure(QStringLiteral("'%1': %2").arg(path, written.message));
    return written;
}

}  // namespace tessaron::settings
