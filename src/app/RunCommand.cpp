/*
 * Turns a configured command or a selected line into a program to start or a file to open.
 * SplitCommandLine cuts off the program, SplitArguments breaks the rest into arguments, and
 * ExpandRunMacros replaces the "@" names in each piece. Because the line is split before the
 * macros are expanded, a value with blanks stays inside one argument. PrepareConfiguredRun chains
 * these steps for an entry that ConfiguredRunEntries picked. PrepareSelectionRun cleans the
 * selection, resolves an alias through the substitution lines and splits off the folder after ";",
 * and SelectionFilePath joins that folder and name.
 */
#include "app/RunCommand.h"

#include <QProcess>
#include <array>

namespace tessaron::app {

CommandLineParts SplitCommandLine(const QString& commandLine)
{
    const QString line = commandLine.trimmed();
    CommandLineParts parts;
    if (line.isEmpty())
        return parts;
    if (line.front() == u'"') {
        const qsizetype close = line.indexOf(u'"', 1);
        // With no closing quote, everything after the opening quote is the program and there are
        // no arguments.
        if (close < 0) {
            parts.program = line.mid(1);
            return parts;
        }
        parts.program = line.mid(1, close - 1);
        // Example: "\"my app\" -x" gives program "my app" and arguments "-x"; text glued to the
        // closing quote, as in "\"a\"b", is dropped.
        if (close + 1 < line.size() && line.at(close + 1).isSpace())
            parts.arguments = line.mid(close + 2).trimmed();
        return parts;
    }
    // Unquoted: the program runs up to the first whitespace, so "ls -l /tmp" gives "ls" and "-l
    // /tmp".
    qsizetype blank = 0;
    while (blank < line.size() && !line.at(blank).isSpace())
        ++blank;
    parts.program = line.left(blank);
    parts.arguments = line.mid(blank).trimmed();
    return parts;
}

QStringList SplitArguments(const QString& arguments)
{
    return QProcess::splitCommand(arguments);
}

QString ExpandRunMacros(const QString& text, const RunMacroValues& values)
{
    // Every leading slash goes, so a folder of "/home/u" makes @path "home/u".
    QString path = values.folder;
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    // Longer names first where one begins another.
    const std::array<std::pair<QLatin1String, QString>, 7> macros{{
        {QLatin1String("@dirapp"), values.programFolder},
        {QLatin1String("@dirtmp"), values.tempFolder},
        {QLatin1String("@dir"), values.folder},
        {QLatin1String("@file"), values.file},
        {QLatin1String("@name"), values.name},
        {QLatin1String("@disk"), QString()},
        {QLatin1String("@path"), path},
    }};
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (text.at(i) == u'@') {
            for (const auto& [name, value] : macros) {
                // The slice is compared ignoring case against each name in list order, and the
                // first match wins; `mid` clips at the end of the text, so a trailing "@di"
                // matches nothing and is copied unchanged. Example: "@DirApp/x" with programFolder
                // "/opt/t" gives "/opt/t/x".
                if (QStringView(text).mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                    out += value;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text.at(i++);
    }
    return out;
}

std::vector<RunMenuEntry> ConfiguredRunEntries(const QString& extension,
                                               const std::function<QString(const QString& key)>& readKey)
{
    std::vector<RunMenuEntry> entries;
    // Groups are tried in the order listed; empty pieces and names that are only blanks are
    // skipped.
    const QStringList groups = readKey(QStringLiteral("Groups")).split(u';', Qt::SkipEmptyParts);
    for (const QString& rawGroup : groups) {
        const QString group = rawGroup.trimmed();
        if (group.isEmpty())
            continue;
        const QStringList mask = readKey(group + QStringLiteral(".Mask")).split(u';', Qt::SkipEmptyParts);
        bool listed = false;
        // Each mask piece is trimmed but `extension` is not: with a mask of " txt ; log", "txt" is
        // listed and " txt" is not.
        for (const QString& ext : mask)
            listed = listed || ext.trimmed().compare(extension, Qt::CaseInsensitive) == 0;
        if (!listed)
            continue;
        for (const QString& rawName : readKey(group + QStringLiteral(".Menu")).split(u';', Qt::SkipEmptyParts)) {
            const QString name = rawName.trimmed();
            // Each menu name reads three keys: name.Item, name.Cmd and name.Dir.
            RunMenuEntry entry{readKey(name + QStringLiteral(".Item")), readKey(name + QStringLiteral(".Cmd")),
                               readKey(name + QStringLiteral(".Dir"))};
            if (!name.isEmpty() && !entry.caption.trimmed().isEmpty() && !entry.commandLine.trimmed().isEmpty())
                entries.push_back(entry);
        }
        // Only the first group whose mask lists the extension is used, even when none of its
        // entries qualifies.
        break;
    }
    return entries;
}

ProgramStart PrepareConfiguredRun(const RunMenuEntry& entry, const RunMacroValues& values)
{
    const CommandLineParts parts = SplitCommandLine(entry.commandLine);
    ProgramStart start;
    start.program = ExpandRunMacros(parts.program, values);
    for (const QString& argument : SplitArguments(parts.arguments))
        start.arguments << ExpandRunMacros(argument, values);
    // The folder is only trimmed; macros in it are not expanded.
    start.folder = entry.folder.trimmed();
    return start;
}

namespace {

// Only spaces and tabs count as blanks, so trimBlanks leaves line breaks in place for hasBreak to
// catch.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimBlanks(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

// Removes one closing line break (CR LF, LF or CR), and nothing else.
QString withoutClosingBreak(QString text)
{
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

bool hasBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

}  // namespace

SelectionRun PrepareSelectionRun(const QString& selection, int code, const QStringList& substitutions,
                                 const std::function<QString(const QString&)>& expandTextMacros)
{
    SelectionRun run;
    // The closing break goes first, then the blanks: "make \n" becomes "make". A break in the
    // middle survives and gives SeveralLines.
    QString text = trimBlanks(withoutClosingBreak(selection));
    if (text.isEmpty()) {
        run.outcome = SelectionRun::Outcome::Empty;
        return run;
    }
    if (hasBreak(text)) {
        run.outcome = SelectionRun::Outcome::SeveralLines;
        return run;
    }
    // Codes 10 and 11 append "_=" or "*=", so the key's last character then picks the mode. Trace:
    // "build" with code 10 becomes "build_=", the key is "build_", and the line "build_=make all"
    // gives code 0, so it runs "make all". A selection "x*=" with code 0 becomes code 10, the key
    // is "x*", and the mode is OpenFile.
    if (code == 10)
        text += QStringLiteral("_=");
    else if (code == 11)
        text += QStringLiteral("*=");
    else if (text.endsWith(u'='))
        code += 10;
    if (code >= 10) {
        // The key drops only the final "="; the first substitution line that starts with key plus
        // "=", ignoring case, is taken.
        const QString key = text.left(text.size() - 1);
        const QString prefix = key + u'=';
        const QString* line = nullptr;
        for (const QString& entry : substitutions) {
            if (entry.startsWith(prefix, Qt::CaseInsensitive)) {
                line = &entry;
                break;
            }
        }
        if (!line) {
            run.outcome = SelectionRun::Outcome::AliasMissing;
            run.alias = key;
            return run;
        }
        // "*" opens and "_" runs; any other last character, or an empty key from a lone "=", gives
        // code minus 10 (0 for a plain "name=").
        const QChar last = key.isEmpty() ? QChar() : key.back();
        code = last == u'*' ? 1 : last == u'_' ? 0 : code - 10;
        QString value = line->mid(prefix.size());
        // The function may be empty, in which case the value is used as stored.
        if (expandTextMacros)
            value = expandTextMacros(value);
        text = trimBlanks(withoutClosingBreak(value));
        if (text.isEmpty()) {
            run.outcome = SelectionRun::Outcome::Empty;
            return run;
        }
    }
    // Only the first ";" splits: "make all ; /src;x" gives the command "make all" and the folder
    // "/src;x".
    const qsizetype semicolon = text.indexOf(u';');
    if (semicolon >= 0) {
        run.command = text.left(semicolon);
        while (!run.command.isEmpty() && run.command.back().isSpace())
            run.command.chop(1);
        run.folder = text.mid(semicolon + 1).trimmed();
    } else {
        run.command = text;
    }
    // Only code 1 opens a file; 0 and any other code run the command.
    run.outcome = code == 1 ? SelectionRun::Outcome::OpenFile : SelectionRun::Outcome::Run;
    return run;
}

namespace {

QString unquoted(QString text)
{
    // Trims first, then strips a single pair of enclosing double quotes.
    text = text.trimmed();
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        text = text.mid(1, text.size() - 2);
    return text;
}

}  // namespace

QString SelectionFilePath(const SelectionRun& run)
{
    const QString name = unquoted(run.command);
    if (run.folder.isEmpty())
        return name;
    QString folder = unquoted(run.folder);
    // Trailing slashes go, but a lone "/" is kept; "/src/" with "main.c" gives "/src/main.c".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    // A name that already starts with "/" is glued directly: folder "/src" with name "/a" gives
    // "/src/a". A folder that is empty after unquoting, such as "\"\"", gives the name alone.
    if (name.startsWith(u'/') || folder.isEmpty())
        return folder.isEmpty() ? name : folder + name;
    return folder + u'/' + name;
}

}  // namespace tessaron::app
