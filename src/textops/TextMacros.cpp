/*
 * Replaces "#name#" pairs in a text with their values. Expander scans left to right and resolves
 * each name in a fixed order: the fixed words, then "file:" macros, then character-code lists,
 * then substitution-list aliases, and alias values are expanded again recursively. A file macro is
 * parsed into a path and "<...>" directives, read through MacroSources, and then narrowed to a
 * section, a settings key or selected table cells. The process-wide MacroModes change what "#cr#"
 * and table macros produce, and ScopedMacroModes sets them for one scope. Each call builds one
 * Expander, which sorts the alias list once and shows at most one error.
 */
#include "textops/TextMacros.h"

#include "codepages/CodePageConverter.h"
#include "settings/IniText.h"
#include "textops/SubstitutionList.h"
#include "textops/TextOpsMessages.h"

#include <QDir>

#include <algorithm>
#include <optional>
#include <vector>

namespace tessaron::textops {

MacroModes& macroModes()
{
    static MacroModes modes;
    return modes;
}

// The previous modes are copied before they are overwritten, so nested scopes restore in reverse
// order.
ScopedMacroModes::ScopedMacroModes(bool crLf, bool listJoin)
    : saved_(macroModes())
{
    macroModes() = MacroModes{crLf, listJoin};
}

ScopedMacroModes::~ScopedMacroModes()
{
    macroModes() = saved_;
}

namespace {

bool isWholeNumber(QStringView s)
{
    // At most nine digits are allowed, so toInt and toLongLong on an accepted piece can never
    // overflow.
    if (s.isEmpty() || s.size() > 9)
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// One directive "<NAME>" or "<NAME:value>" of a file macro.
struct Directive {
    QString name;   // upper case
    QString value;
    bool hasValue = false;
};

// The directives keep their written order and duplicates are kept. find returns the first
// directive with a given name, so in "<ROWS:1><ROWS:2>" only "1" counts.
struct FileMacro {
    QString path;
    std::vector<Directive> directives;

    const Directive* find(const char* name) const
    {
        for (const auto& d : directives) {
            if (d.name == QLatin1String(name))
                return &d;
        }
        return nullptr;
    }
};

// The path is everything before the first '<', trimmed. Each "<...>" that follows becomes a
// directive, and a final '<' with no closing '>' takes the rest of the text. Names are trimmed and
// upper-cased, but values are kept exactly as written after the colon. For example, "a.txt <sep:,>
// <table>" gives path "a.txt", directive SEP with value "," and directive TABLE with no value.
FileMacro parseFileMacro(QStringView rest)
{
    FileMacro macro;
    const qsizetype firstAngle = rest.indexOf(QLatin1Char('<'));
    macro.path = (firstAngle < 0 ? rest : rest.first(firstAngle)).trimmed().toString();
    qsizetype at = firstAngle;
    while (at >= 0 && at < rest.size()) {
        const qsizetype close = rest.indexOf(QLatin1Char('>'), at + 1);
        // Text between one '>' and the next '<' is skipped, because the search continues from the
        // next '<'.
        const QStringView body = close < 0 ? rest.sliced(at + 1) : rest.sliced(at + 1, close - at - 1);
        Directive d;
        const qsizetype colon = body.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            d.name = body.first(colon).trimmed().toString().toUpper();
            d.value = body.sliced(colon + 1).toString();
            d.hasValue = true;
        } else {
            d.name = body.trimmed().toString().toUpper();
        }
        macro.directives.push_back(d);
        if (close < 0)
            break;
        at = rest.indexOf(QLatin1Char('<'), close + 1);
    }
    return macro;
}

// Splits a table file into rows at its line ends: CR alone for Mac files, otherwise CR LF, and
// in a file without any CR LF (the usual text file here) LF. In a CR LF file a lone LF belongs
// to its row. A final line break leaves an empty last row.
QStringList splitFileLines(const QString& text, bool mac)
{
    // MAC files split only at CR, so in such a file any LF stays inside its row.
    if (mac)
        return text.split(QLatin1Char('\r'));
    const bool crLfFile = text.contains(QLatin1String("\r\n"));
    return text.split(crLfFile ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}

// "1,3-5,7-" → the 1-based numbers it names among 1..count, in the list's order.
std::vector<qsizetype> listNumbers(const Directive* list, qsizetype count)
{
    std::vector<qsizetype> numbers;
    // A missing ROWS or COLUMNS directive selects every number from 1 to count, in order.
    if (!list) {
        for (qsizetype i = 1; i <= count; ++i)
            numbers.push_back(i);
        return numbers;
    }
    // Order and duplicates are kept, so "2,2" selects 2 twice. Single numbers outside 1..count are
    // dropped, and ranges are clipped. Items whose numbers do not parse are skipped: "-3" has an
    // empty left side and is ignored. A range like "5-3" selects nothing. For example, "1,3-5,7-"
    // with count 8 gives 1, 3, 4, 5, 7, 8.
    for (const QString& rawItem : list->value.split(QLatin1Char(','))) {
        const QString item = rawItem.trimmed();
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        bool ok = false;
        if (dash < 0) {
            const qsizetype n = item.toLongLong(&ok);
            if (ok && n >= 1 && n <= count)
                numbers.push_back(n);
            continue;
        }
        const qsizetype a = item.left(dash).trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        const QString tail = item.mid(dash + 1).trimmed();
        qsizetype b = count;
        if (!tail.isEmpty()) {
            b = tail.toLongLong(&ok);
            if (!ok)
                continue;
        }
        for (qsizetype n = std::max<qsizetype>(a, 1); n <= std::min(b, count); ++n)
            numbers.push_back(n);
    }
    return numbers;
}

QString tableValue(const QString& text, const FileMacro& macro, bool mac)
{
    const Directive* sep = macro.find("SEP");
    const QString separator = sep ? sep->value : QString();
    // A CR directive puts line breaks between rows, but only while ListJoinMode is off. In
    // list-join mode every joint is ";".
    const bool lineBreaks = macro.find("CR") && !macroModes().listJoin;
    // Example: rows "a;b" and "c;d" with "<SEP:;><COLUMNS:2>" give "b;d". Adding "<CR>" outside
    // list-join mode gives "b", CR LF, "d". With CR but no SEP, cells are still joined by ";".
    const QString cellSeparator = lineBreaks && !separator.isEmpty() ? separator : QStringLiteral(";");
    const QString rowSeparator = lineBreaks ? QStringLiteral("\r\n") : QStringLiteral(";");
    const QStringList lines = splitFileLines(text, mac);
    QString out;
    bool any = false;
    for (qsizetype row : listNumbers(macro.find("ROWS"), lines.size())) {
        const QString& line = lines[row - 1];
        // Without SEP a whole line is one cell and COLUMNS is ignored. An empty line is still one
        // empty cell, so it adds an empty row.
        const QStringList cells = separator.isEmpty() ? QStringList{line} : line.split(separator);
        const Directive* columns = separator.isEmpty() ? nullptr : macro.find("COLUMNS");
        bool rowHasCell = false;
        for (qsizetype column : listNumbers(columns, cells.size())) {
            if (rowHasCell)
                out += cellSeparator;
            out += cells[column - 1];
            rowHasCell = true;
        }
        // Rows whose selected columns all lie past their cell count add nothing, not even a
        // separator.
        if (rowHasCell) {
            out += rowSeparator;
            any = true;
        }
    }
    if (!any)
        return {};
    // Exactly one row separator is written after each kept row, so chopping one leaves the
    // separators only between rows.
    out.chop(rowSeparator.size());
    return out;
}

class Expander {
public:
    explicit Expander(MacroSources& sources)
        : sources_(sources)
    {
    }

    // The depth counts alias nesting and is passed on to macroValue.
    QString expand(const QString& text, int depth)
    {
        QString out;
        qsizetype pos = 0;
        while (pos < text.size()) {
            const qsizetype hash = text.indexOf(QLatin1Char('#'), pos);
            if (hash < 0) {
                out += QStringView(text).sliced(pos);
                break;
            }
            // A doubled "##" writes a single '#' and is never the start of a macro.
            if (hash + 1 < text.size() && text[hash + 1] == QLatin1Char('#')) {
                out += QStringView(text).sliced(pos, hash + 1 - pos);
                pos = hash + 2;
                continue;
            }
            const qsizetype close = text.indexOf(QLatin1Char('#'), hash + 1);
            // A lone '#' with no partner is copied as written, together with the rest of the text.
            if (close < 0) {
                out += QStringView(text).sliced(pos);
                break;
            }
            out += QStringView(text).sliced(pos, hash - pos);
            const QString name = text.mid(hash + 1, close - hash - 1);
            if (std::optional<QString> value = macroValue(name, depth)) {
                out += *value;
                pos = close + 1;
            } else {
                out += QLatin1Char('#');
                out += name;
                // An unknown name is copied with its opening '#', but scanning resumes at the
                // closing '#', which may open the next macro. For example, in "#x#cr#", "x" is
                // unknown, so "#x" is written and then "#cr#" expands.
                pos = close;
            }
        }
        return out;
    }

private:
    std::optional<QString> macroValue(const QString& name, int depth)
    {
        // The fixed names are matched without regard to case.
        const QString lower = name.toLower();
        if (lower == QLatin1String("cr"))
            return macroModes().crLf ? QStringLiteral("\r\n") : QStringLiteral("\r");
        if (lower == QLatin1String("tab"))
            return QStringLiteral("\t");
        if (lower == QLatin1String("space"))
            return QStringLiteral(" ");
        if (lower == QLatin1String("empty"))
            return QString();
        if (lower == QLatin1String("date"))
            return sources_.shortDate();
        if (lower == QLatin1String("sem"))
            return QStringLiteral(";");
        // A "file:" macro always yields a value, even an empty one, so a missing file makes the
        // macro vanish instead of staying as written.
        if (lower.startsWith(QLatin1String("file:")))
            return fileValue(QStringView(name).sliced(5));
        // A name made only of numbers from 0 to 255 is treated as a list of character codes and
        // never reaches the alias lookup.
        if (auto codes = characterCodes(name))
            return codes;
        return aliasValue(name, depth);
    }

    std::optional<QString> characterCodes(const QString& name)
    {
        const qsizetype star = name.indexOf(QLatin1Char('*'));
        const QStringView numbers = star < 0 ? QStringView(name) : QStringView(name).first(star);
        QByteArray bytes;
        // Pieces are separated by spaces. Any piece that is not a plain number, or that exceeds
        // 255, makes the whole name a non-code, so it can still be an alias.
        for (QStringView piece : numbers.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!isWholeNumber(piece))
                return std::nullopt;
            const int value = piece.toInt();
            if (value > 255)
                return std::nullopt;
            bytes += char(value);
        }
        if (bytes.isEmpty())
            return std::nullopt;
        qint64 count = 1;
        // "*" followed by a whole number repeats the decoded text that many times. Anything else
        // after "*" leaves the count at 1. For example, "9 9*2" decodes two bytes and repeats them
        // to give four characters.
        if (star >= 0) {
            const QStringView written = QStringView(name).sliced(star + 1);
            if (isWholeNumber(written))
                count = written.toLongLong();
        }
        // The document's code page; the System, RTF and Unicode rows use the system ANSI one.
        int codePage = sources_.documentCodePage();
        if (codePage == 0 || codePage == 1 || codePage == 4 || codePage == 5)
            codePage = sources_.systemCodePage();
        const QString once = codepages::decode(codePage, bytes);
        // Because count has at most nine digits, the product fits in qint64 before it is compared
        // with the limit.
        if (count * once.size() > kMaxCodeMacroLength) {
            report(messages::macroTooLong().arg(name));
            return std::nullopt;
        }
        return once.repeated(count);
    }

    std::optional<QString> aliasValue(const QString& name, int depth)
    {
        // Names containing '=' are refused before any lookup.
        if (name.isEmpty() || name.contains(QLatin1Char('=')))
            return std::nullopt;
        // The entries are loaded and sorted case-insensitively once per Expander, so a single
        // expansion sees one fixed copy of the list. The stable sort keeps the written order among
        // entries that compare equal.
        if (!entriesLoaded_) {
            entries_ = sources_.substitutionEntries();
            std::stable_sort(entries_.begin(), entries_.end(), [](const QString& a, const QString& b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
            entriesLoaded_ = true;
        }
        const int found = FindAliasEntry(entries_, name);
        const QString* entry = found >= 0 ? &entries_[found] : nullptr;
        if (!entry)
            return std::nullopt;
        const QString key = name.toLower();
        // active_ holds the lower-cased aliases currently being expanded. Meeting one of them
        // again means the expansion has come back to itself.
        if (std::find(active_.begin(), active_.end(), key) != active_.end()) {
            report(messages::aliasCycle().arg(name));
            return std::nullopt;
        }
        if (depth >= kMaxAliasDepth) {
            report(messages::aliasTooDeep().arg(name));
            return std::nullopt;
        }
        active_.push_back(key);
        // The value is the entry past the name's length plus one more character, and it is
        // expanded with the depth raised by one. The name is popped afterwards so that a later
        // sibling use of the same alias is allowed.
        QString value = expand(entry->mid(name.size() + 1), depth + 1);
        active_.pop_back();
        return value;
    }

    QString fileValue(QStringView rest)
    {
        const FileMacro macro = parseFileMacro(rest);
        if (macro.path.isEmpty())
            return {};
        // A relative path is resolved against the program folder, not the current directory.
        const QString path = QDir::isAbsolutePath(macro.path) ? macro.path
                                                              : QDir(sources_.programFolder()).filePath(macro.path);
        if (!sources_.fileExists(path))
            return {};
        bool mac = false;
        const Result<QString> read = sources_.readTextFile(path, fileCode(macro, &mac));
        if (!read.ok()) {
            // An empty failure message is replaced by the generic cannot-read text for the path.
            report(read.status.message.isEmpty() ? messages::msgP1Item9CannotRead().arg(path) : read.status.message);
            return {};
        }
        const QString& text = read.value;

        const Directive* section = macro.find("SECTION");
        // Sections and keys are found as the settings store finds them.
        QString body = text;
        if (section) {
            // An empty SECTION value selects nothing. Otherwise the section body is looked up in
            // text whose line ends are normalized.
            body = section->value.isEmpty() ? QString()
                                            : settings::listSectionBody(settings::normalizeLineEnds(text), section->value);
            // When the file uses CR LF, the section body has its LF breaks turned back into CR LF,
            // so that later table splitting sees the file's own breaks.
            if (text.contains(QLatin1String("\r\n")))
                body.replace(QLatin1Char('\n'), QLatin1String("\r\n"));  // the file's own line ends
        }
        // TABLE works on the section body when a section is given, and on the whole file
        // otherwise.
        if (macro.find("TABLE"))
            return tableValue(body, macro, mac);
        if (const Directive* param = macro.find("PARAM")) {
            if (!section || section->value.isEmpty())
                return {};
            // PARAM requires a non-empty section and reads the key from the whole file text. A
            // missing key gives an empty string.
            return settings::iniValue(text, section->value, param->value.trimmed()).value_or(QString());
        }
        return body;
    }

    static MacroFileCode fileCode(const FileMacro& macro, bool* mac)
    {
        // UNICODE wins over any CODE directive.
        if (macro.find("UNICODE"))
            return MacroFileCode::Unicode;
        const Directive* code = macro.find("CODE");
        const QString kind = code ? code->value.trimmed().toUpper() : QString();
        if (kind == QLatin1String("DOS"))
            return MacroFileCode::Dos;
        // Only MAC sets the flag that makes table rows split at a lone CR.
        if (kind == QLatin1String("MAC")) {
            *mac = true;
            return MacroFileCode::Mac;
        }
        if (kind == QLatin1String("UTF-7"))
            return MacroFileCode::Utf7;
        if (kind == QLatin1String("UTF-8"))
            return MacroFileCode::Utf8;
        if (kind == QLatin1String("AUTO"))
            return MacroFileCode::Auto;
        if (kind == QLatin1String("WIN"))
            return MacroFileCode::Win;
        // A missing CODE directive, or an unrecognized value, falls back to Default.
        return MacroFileCode::Default;
    }

    void report(const QString& message)
    {
        // Only the first failure of an expansion is shown, and later ones are dropped silently.
        if (reported_)
            return;
        reported_ = true;
        sources_.showError(message);
    }

    MacroSources& sources_;
    QStringList entries_;
    bool entriesLoaded_ = false;
    std::vector<QString> active_;
    bool reported_ = false;
};

}  // namespace

QString ExpandMacros(const QString& text, MacroSources& sources)
{
    // A text with no '#' is returned as it is, without building an Expander or loading the alias
    // list.
    if (!text.contains(QLatin1Char('#')))
        return text;
    Expander expander(sources);
    return expander.expand(text, 0);
}

}  // namespace tessaron::textops
