/*
 * Reads and edits INI text held as one QString, scanning offsets line by line and splicing slices
 * of the original so untouched characters stay as they were. Key/value access goes through
 * findSection, which gives the span of the first matching section, and then walks that span with
 * lineAt. List sections use a stricter whole-line header match and treat everything up to the next
 * line starting with '[' as one body. Lines split at LF only, so a CR before it stays in the
 * line's content.
 */
#include "settings/IniText.h"

#include "settings/SettingsStore.h"

namespace tessaron::settings {

namespace {

// next is end + 1 after an LF, and equals the text size for a last line without one.
struct Line {
    qsizetype start;   // first character
    qsizetype end;     // one past the last character, line end excluded
    qsizetype next;    // start of the following line (text size at the end)
};

Line lineAt(const QString& text, qsizetype start)
{
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        return {start, text.size(), text.size()};
    return {start, end, end + 1};
}

// "[name]" (blanks around allowed) → name; nullopt for other lines.
std::optional<QStringView> sectionName(QStringView line)
{
    // Text after the first ']' is ignored, so "[a] ; note" names section a; the name is trimmed
    // inside the brackets.
    line = line.trimmed();
    if (line.size() < 2 || line.front() != QLatin1Char('['))
        return std::nullopt;
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return line.mid(1, close - 1).trimmed();
}

// "key=value" → key; nullopt for other lines.
std::optional<QStringView> keyName(QStringView line)
{
    // Comment lines are not skipped here, so "; k=v" has the key "; k".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// All three fields stay -1 when the section is absent; callers test header >= 0.
struct SectionSpan {
    qsizetype header = -1;     // start of the header line
    qsizetype bodyStart = -1;  // start of the first line after the header
    qsizetype end = -1;        // start of the next section's header, or the text's end
};

// Stops at the first header after the matching one, so a second section of the same name is never
// seen. end is the text size when the match is the last section.
SectionSpan findSection(const QString& text, QStringView section)
{
    SectionSpan span;
    qsizetype pos = 0;
    while (pos < text.size() || (pos == 0 && text.isEmpty())) {
        if (text.isEmpty())
            break;
        const Line line = lineAt(text, pos);
        const auto name = sectionName(QStringView(text).mid(line.start, line.end - line.start));
        if (name) {
            if (span.header >= 0) {
                span.end = line.start;
                return span;
            }
            if (sameName(*name, section)) {
                span.header = line.start;
                span.bodyStart = line.next;
            }
        }
        // The last line, whose next reaches the text size, ends the walk.
        if (line.next >= text.size())
            break;
        pos = line.next;
    }
    if (span.header >= 0)
        span.end = text.size();
    return span;
}

// One pair is removed, and only when both ends are quotes: "a"" gives a", while "a stays as it is.
QString dropEnclosingQuotes(QString value)
{
    if (value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"'))
        return value.mid(1, value.size() - 2);
    return value;
}

}  // namespace

// Lone CRs are kept, and text without any CR is returned as it is.
QString normalizeLineEnds(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return out;
}

std::optional<QString> iniValue(const QString& text, QStringView section, QStringView key)
{
    const SectionSpan span = findSection(text, section);
    if (span.header < 0)
        return std::nullopt;
    qsizetype pos = span.bodyStart;
    // The body runs from bodyStart to end. The first matching key wins, and its value is taken
    // after the line's first '='.
    while (pos < span.end) {
        const Line line = lineAt(text, pos);
        const QStringView content = QStringView(text).mid(line.start, line.end - line.start);
        const auto name = keyName(content);
        if (name && sameName(*name, key)) {
            const qsizetype eq = content.indexOf(QLatin1Char('='));
            return dropEnclosingQuotes(content.mid(eq + 1).trimmed().toString());
        }
        pos = line.next;
    }
    return std::nullopt;
}

QString withIniValue(const QString& text, QStringView section, QStringView key, QStringView value)
{
    // The new line is key=value exactly as given, with no quoting.
    const QString newLine = key.toString() + QLatin1Char('=') + value.toString();
    const SectionSpan span = findSection(text, section);
    // An absent section is appended after one blank line: "a=1" becomes "a=1\n\n[s]\nk=v\n".
    if (span.header < 0) {
        QString out = text;
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
        if (!out.isEmpty() && !out.endsWith(QLatin1String("\n\n")))
            out += QLatin1Char('\n');
        out += QLatin1Char('[') + section.toString() + QLatin1String("]\n") + newLine + QLatin1Char('\n');
        return out;
    }
    qsizetype lastContentEnd = -1;  // end (after line end) of the section's last non-blank line
    qsizetype pos = span.bodyStart;
    while (pos < span.end) {
        const Line line = lineAt(text, pos);
        const QStringView content = QStringView(text).mid(line.start, line.end - line.start);
        const auto name = keyName(content);
        if (name && sameName(*name, key))
            return text.left(line.start) + newLine + text.mid(line.end);
        if (!content.trimmed().isEmpty())
            lastContentEnd = line.next;
        pos = line.next;
    }
    // The new line goes right after the last non-blank line, before any trailing blank lines, or
    // straight after the header when the body is blank.
    qsizetype insertAt = lastContentEnd >= 0 ? lastContentEnd : span.bodyStart;
    QString out = text;
    QString insertion = newLine + QLatin1Char('\n');
    if (insertAt > out.size())
        insertAt = out.size();
    // When no LF precedes the insertion point, one is added first: "[s]" becomes "[s]\nk=v\n".
    if (insertAt > 0 && out.at(insertAt - 1) != QLatin1Char('\n'))
        insertion.prepend(QLatin1Char('\n'));
    out.insert(insertAt, insertion);
    return out;
}

QString withoutIniKey(const QString& text, QStringView section, QStringView key)
{
    const SectionSpan span = findSection(text, section);
    if (span.header < 0)
        return text;
    // An empty key removes the whole section, from its header up to the next header.
    if (key.isEmpty())
        return text.left(span.header) + text.mid(span.end);
    qsizetype pos = span.bodyStart;
    while (pos < span.end) {
        const Line line = lineAt(text, pos);
        const auto name = keyName(QStringView(text).mid(line.start, line.end - line.start));
        // Only the first matching line is removed, together with its line end.
        if (name && sameName(*name, key))
            return text.left(line.start) + text.mid(line.next);
        pos = line.next;
    }
    return text;
}

namespace {

// The first header "[section]" that stands at the start of the text or right after a line end
// and fills its line. Returns the header's position, or -1.
qsizetype findListHeader(const QString& text, QStringView section, qsizetype* headerLineNext)
{
    // The header must match character for character, with no blanks inside the brackets; only case
    // is ignored.
    const QString header = QLatin1Char('[') + section.toString() + QLatin1Char(']');
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(header, from, Qt::CaseInsensitive);
        if (at < 0)
            return -1;
        // The header must fill a whole line: the text's start or an LF before it, and after it the
        // text's end, an LF, or a CR that ends the line.
        const bool lineStart = at == 0 || text.at(at - 1) == QLatin1Char('\n');
        const qsizetype after = at + header.size();
        const bool lineEnd = after == text.size() || text.at(after) == QLatin1Char('\n')
                             || (text.at(after) == QLatin1Char('\r')
                                 && (after + 1 == text.size() || text.at(after + 1) == QLatin1Char('\n')));
        if (lineStart && lineEnd) {
            qsizetype next = text.indexOf(QLatin1Char('\n'), after);
            *headerLineNext = next < 0 ? text.size() : next + 1;
            return at;
        }
        // A match inside a longer line is skipped, and the search resumes one character later.
        from = at + 1;
    }
}

// Where the body that starts at `bodyStart` ends: at the line end that precedes the next "["
// at a line start, or at the end of the text.
qsizetype listBodyEnd(const QString& text, qsizetype bodyStart)
{
    // A body that starts with '[' is empty, because the next section follows straight after the
    // header.
    if (bodyStart < text.size() && text.at(bodyStart) == QLatin1Char('['))
        return bodyStart;
    // The end lies on the LF before the next '[' line, so that LF is not part of the body.
    const qsizetype next = text.indexOf(QLatin1String("\n["), bodyStart);
    return next < 0 ? text.size() : next;
}

}  // namespace

QString listSectionBody(const QString& text, QStringView section)
{
    qsizetype bodyStart = 0;
    if (findListHeader(text, section, &bodyStart) < 0)
        return {};
    const qsizetype end = listBodyEnd(text, bodyStart);
    return TrimTrailingLineBreaks(text.mid(bodyStart, end - bodyStart));
}

QString withListSectionBody(const QString& text, QStringView section, const QString& givenBody)
{
    // The given body is brought to LF line ends and stripped of trailing line breaks before it is
    // placed.
    const QString body = TrimTrailingLineBreaks(normalizeLineEnds(givenBody));
    const QString header = QLatin1Char('[') + section.toString() + QLatin1Char(']');
    qsizetype bodyStart = 0;
    const qsizetype at = findListHeader(text, section, &bodyStart);
    if (at >= 0) {
        // Everything up to the end of the header line is kept, with an LF added when the header
        // ends the text.
        QString out = text.left(bodyStart);
        if (!out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
        out += body;
        const qsizetype end = listBodyEnd(text, bodyStart);
        // When another section follows, one blank line goes between them. end is on the LF before
        // that section, or on its '[' when the old body was empty, which needs one more LF.
        if (end < text.size()) {
            // One empty line between the body and the next section.
            out += QLatin1Char('\n');
            qsizetype rest = end;
            if (text.at(rest) == QLatin1Char('['))
                out += QLatin1Char('\n');
            out += text.mid(rest);
        } else if (!body.isEmpty() && !body.endsWith(QLatin1Char('\n'))) {
            out += QLatin1Char('\n');
        }
        return out;
    }
    if (body.isEmpty())
        return text;
    QString out = text;
    // Existing text is ended with a line end and then one blank line before the new header.
    if (!out.isEmpty()) {
        if (!out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    out += header + QLatin1Char('\n') + body;
    if (!body.endsWith(QLatin1Char('\n')))
        out += QLatin1Char('\n');
    return out;
}

}  // namespace tessaron::settings
