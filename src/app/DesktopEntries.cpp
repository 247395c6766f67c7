/*
 * Reads .desktop entries and mimeapps.list files through one small INI reader (readGroups) that
 * keeps the first value of each key with its string escapes undone. ApplicationsForType gathers
 * desktop-file ids for a MIME type and its ancestors, first from the mimeapps lists and then by
 * scanning every applications folder, and keeps the entries that are applications not marked
 * Hidden whose program can be found. ExpandExec splits an Exec line with splitExec, which undoes
 * the double-quote rules, and then replaces its field codes. ExecProgramWord writes a path in the
 * quoting that splitExec reads back. Folder lists come from XdgFolders::fromEnvironment, which
 * puts the defaults in place of relative or empty variables.
 */
#include "app/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

#include <map>
#include <set>

namespace tessaron::app {

namespace {

// Keeps only the absolute parts of a colon-separated variable: "rel:/x" gives ["/x"], while "rel"
// or an empty value gives the whole fallback.
QStringList pathList(const QString& value, const QStringList& fallback)
{
    QStringList out;
    for (const QString& part : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(part))
            out << part;
    return out.isEmpty() ? fallback : out;
}

// An unset, empty or relative value is not absolute, so each of these gives the fallback.
QString baseFolder(const QProcessEnvironment& env, const char* name, const QString& fallback)
{
    const QString value = env.value(QString::fromLatin1(name));
    return QDir::isAbsolutePath(value) ? value : fallback;
}

// The string escapes of a desktop file's values.
QString unescapeValue(QStringView raw)
{
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash as the last character has nothing to escape and is copied as it stands.
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar n = raw[++i];
        switch (n.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        // An unknown escape keeps both characters: "\q" stays "\q", while "a\sb" becomes "a b".
        default: out += QLatin1Char('\\'); out += n; break;
        }
    }
    return out;
}

QStringList splitList(const QString& value)
{
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The groups of an INI-like desktop file: group → key → value (first of each key).
using Groups = std::map<QString, std::map<QString, QString>>;

// An unreadable file gives an empty map, which callers treat like a file without the group they
// look for.
Groups readGroups(const QString& path)
{
    Groups groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return groups;
    const QString text = QString::fromUtf8(file.readAll());
    QString group;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A group header replaces the current group; lines before the first header are skipped
        // because the group is still empty.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2).toString();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line with no '=' (-1) or with an empty key (0) is ignored.
        if (eq <= 0 || group.isEmpty())
            continue;
        const QString key = line.left(eq).trimmed().toString();
        // try_emplace keeps the first value when a key repeats. Localized keys such as "Name[de]"
        // are stored under their own full names.
        groups[group].try_emplace(key, unescapeValue(line.mid(eq + 1).trimmed()));
    }
    return groups;
}

bool programExists(const QString& program)
{
    if (program.isEmpty())
        return false;
    // A word with a slash is checked as a path; otherwise PATH is searched for it.
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The arguments of an Exec line, unquoted; nullopt for an unbalanced quote.
std::optional<QStringList> splitExec(const QString& exec)
{
    QStringList args;
    QString current;
    // `started` is needed so that an empty quoted argument ("") still yields an empty word, while
    // runs of blanks yield none.
    bool started = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                current += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        // Blanks outside quotes end a word; quotes may join text inside one word, so a"b c"d gives
        // the single word "ab cd".
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (started)
                args << current;
            current.clear();
            started = false;
            continue;
        }
        started = true;
        if (c == QLatin1Char('"'))
            quoted = true;
        else
            current += c;
    }
    // A quote still open at the end makes the line unusable, and the callers treat it as an error
    // or as a missing program.
    if (quoted)
        return std::nullopt;
    if (started)
        args << current;
    return args;
}

QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

}  // namespace

XdgFolders XdgFolders::fromEnvironment()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = QDir::homePath();
    XdgFolders f;
    f.configHome = baseFolder(env, "XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    f.dataHome = baseFolder(env, "XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    f.configDirs = pathList(env.value(QStringLiteral("XDG_CONFIG_DIRS")), {QStringLiteral("/etc/xdg")});
    f.dataDirs = pathList(env.value(QStringLiteral("XDG_DATA_DIRS")),
                          {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    // Desktop names are lowercased because each name is used to form the "<name>-mimeapps.list"
    // file name.
    for (const QString& d : env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        f.desktops << d.toLower();
    return f;
}

// The user's data folder comes before the system ones, and the first folder that holds an id wins
// in the lookups.
QStringList XdgFolders::applicationFolders() const
{
    QStringList out{dataHome + QStringLiteral("/applications")};
    for (const QString& d : dataDirs)
        out << d + QStringLiteral("/applications");
    return out;
}

std::optional<DesktopEntry> ReadDesktopEntry(const QString& path, const QString& id, const QString& language)
{
    const Groups groups = readGroups(path);
    const auto g = groups.find(QStringLiteral("Desktop Entry"));
    if (g == groups.end())
        return std::nullopt;
    const auto& keys = g->second;
    auto value = [&](const char* key) {
        const auto it = keys.find(QString::fromLatin1(key));
        return it == keys.end() ? QString() : it->second;
    };
    DesktopEntry e;
    e.id = id;
    e.path = path;
    e.name = value("Name");
    // The localized name is used only when its language string matches exactly and its value is
    // not empty; otherwise Name stays.
    if (!language.isEmpty()) {
        const auto it = keys.find(QStringLiteral("Name[%1]").arg(language));
        if (it != keys.end() && !it->second.isEmpty())
            e.name = it->second;
    }
    e.exec = value("Exec");
    e.icon = value("Icon");
    e.tryExec = value("TryExec");
    e.mimeTypes = splitList(value("MimeType"));
    // Only the exact value "true" sets these flags, so any other value leaves them false.
    e.hidden = value("Hidden") == QStringLiteral("true");
    e.noDisplay = value("NoDisplay") == QStringLiteral("true");
    // Set from the file: an entry with any Type other than "Application", or with no Type, ends up
    // false despite the struct default.
    e.application = value("Type") == QStringLiteral("Application");
    return e;
}

QString FindDesktopFile(const XdgFolders& folders, const QString& id)
{
    // Ids with a slash or a leading dot are refused, so the lookup stays with file names inside
    // each applications folder.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return {};
    for (const QString& folder : folders.applicationFolders()) {
        const QString direct = folder + QLatin1Char('/') + id;
        if (QFileInfo(direct).isFile())
            return direct;
        // "a-b.desktop" may live in "a/b.desktop".
        QString relative = id;
        // One dash is turned into a slash at a time: "a-b-c.desktop" tries "a/b-c.desktop" and
        // then "a-b/c.desktop", but never "a/b/c.desktop".
        for (qsizetype dash = relative.indexOf(QLatin1Char('-')); dash >= 0;
             dash = relative.indexOf(QLatin1Char('-'), dash + 1)) {
            QString candidate = relative;
            candidate[dash] = QLatin1Char('/');
            if (QFileInfo(folder + QLatin1Char('/') + candidate).isFile())
                return folder + QLatin1Char('/') + candidate;
        }
    }
    return {};
}

std::vector<DesktopEntry> ApplicationsForType(const XdgFolders& folders, const QString& mimeType,
                                              const QString& language)
{
    // The type comes first and its ancestors after it, so associations for the exact type rank
    // above those of its parents.
    QStringList types{mimeType};
    const QMimeType known = QMimeDatabase().mimeTypeForName(mimeType);
    if (known.isValid())
        types << known.allAncestors();

    // Lists in order of precedence: the desktop-specific lists in the user's config folder, the
    // user's own list, the system config lists, then the lists in the applications folders.
    QStringList lists;
    for (const QString& d : folders.desktops)
        lists << folders.configHome + QLatin1Char('/') + d + QStringLiteral("-mimeapps.list");
    lists << folders.configHome + QStringLiteral("/mimeapps.list");
    for (const QString& c : folders.configDirs)
        lists << c + QStringLiteral("/mimeapps.list");
    for (const QString& a : folders.applicationFolders())
        lists << a + QStringLiteral("/mimeapps.list");

    QStringList ordered;
    std::set<QString> removed;
    // For each type, the defaults from every list come before any added association. Removed
    // associations pile up as the lists are read, so a removal found in an earlier list also
    // blocks ids from later lists.
    for (const QString& type : types) {
        for (const char* group : {"Default Applications", "Added Associations"}) {
            for (const QString& list : lists) {
                const Groups groups = readGroups(list);
                const auto removedGroup = groups.find(QStringLiteral("Removed Associations"));
                if (removedGroup != groups.end()) {
                    const auto it = removedGroup->second.find(type);
                    if (it != removedGroup->second.end())
                        for (const QString& id : splitList(it->second))
                            removed.insert(id);
                }
                const auto g = groups.find(QString::fromLatin1(group));
                if (g == groups.end())
                    continue;
                const auto it = g->second.find(type);
                if (it != g->second.end())
                    for (const QString& id : splitList(it->second))
                        if (!removed.count(id))
                            ordered << id;
            }
        }
    }

    // Every entry that names one of the types, by folder order (the first file of an id wins).
    std::map<QString, QString> fileOfId;
    QStringList scanned;
    // The scan turns each file's path relative to its folder into an id, so "kde/app.desktop"
    // becomes "kde-app.desktop" and matches FindDesktopFile.
    for (const QString& folder : folders.applicationFolders()) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(folder).relativeFilePath(path);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            // Only the first file of an id, from the most important folder, is kept and scanned.
            if (fileOfId.try_emplace(id, path).second)
                scanned << id;
        }
    }
    std::vector<DesktopEntry> all;
    std::map<QString, DesktopEntry> entries;
    for (const QString& id : scanned)
        if (auto e = ReadDesktopEntry(fileOfId[id], id, language))
            entries.emplace(id, *e);
    // Ids that name a type come after every mimeapps id, again with the exact type before its
    // ancestors; type names are compared without case.
    for (const QString& type : types)
        for (const QString& id : scanned) {
            const auto e = entries.find(id);
            if (e != entries.end() && e->second.mimeTypes.contains(type, Qt::CaseInsensitive))
                ordered << id;
        }

    std::vector<DesktopEntry> out;
    std::set<QString> seen;
    // The final pass drops ids removed anywhere, repeats, and ids from a list that have no scanned
    // file.
    for (const QString& id : ordered) {
        if (removed.count(id) || !seen.insert(id).second)
            continue;
        const auto e = entries.find(id);
        if (e == entries.end())
            continue;
        const DesktopEntry& entry = e->second;
        if (entry.hidden || !entry.application || entry.exec.isEmpty())
            continue;
        const auto words = splitExec(entry.exec);
        // TryExec, when given, decides whether the program exists; otherwise the first Exec word
        // does. An unbalanced Exec line gives an empty program, so the entry is skipped.
        const QString program = entry.tryExec.isEmpty() ? (words && !words->isEmpty() ? words->first() : QString())
                                                        : entry.tryExec;
        if (!programExists(program))
            continue;
        out.push_back(entry);
    }
    return out;
}

Result<QStringList> ExpandExec(const QString& exec, const QStringList& files, const DesktopEntry& entry)
{
    const auto words = splitExec(exec);
    if (!words)
        return Result<QStringList>::failure(QStringLiteral("Exec line with an unclosed quote: %1").arg(exec));
    if (words->isEmpty())
        return Result<QStringList>::failure(QStringLiteral("empty Exec line"));
    QStringList out;
    bool filesUsed = false;
    for (const QString& word : *words) {
        // A word that is just %F or %U becomes one argument per file; with no files it adds
        // nothing.
        if (word == QStringLiteral("%F") || word == QStringLiteral("%U")) {
            for (const QString& f : files)
                out << (word == QStringLiteral("%F") ? f : fileUrl(f));
            filesUsed = true;
            continue;
        }
        // %i gives two arguments, "--icon" and the icon, or nothing when the entry has no icon.
        if (word == QStringLiteral("%i")) {
            if (!entry.icon.isEmpty())
                out << QStringLiteral("--icon") << entry.icon;
            continue;
        }
        // A lone %f or %u with no files is dropped rather than left as an empty argument.
        if ((word == QStringLiteral("%f") || word == QStringLiteral("%u")) && files.isEmpty()) {
            filesUsed = true;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] != QLatin1Char('%') || i + 1 == word.size()) {
                expanded += word[i];
                continue;
            }
            switch (word[++i].unicode()) {
            case '%': expanded += QLatin1Char('%'); break;
            // Inside a longer word only the first file is used: "--file=%f" with ["/a", "/b"]
            // gives "--file=/a", and "/b" is not passed.
            case 'f': case 'F':
                if (!files.isEmpty())
                    expanded += files.first();
                filesUsed = true;
                break;
            case 'u': case 'U':
                if (!files.isEmpty())
                    expanded += fileUrl(files.first());
                filesUsed = true;
                break;
            case 'c': expanded += entry.name; break;
            case 'k': expanded += entry.path; break;
            default: break;  // deprecated and unknown codes are dropped
            }
        }
        // A word that began with a code and expanded to nothing, such as a deprecated "%d" or "%c"
        // with an empty name, is dropped; "x%d" still gives "x".
        if (!expanded.isEmpty() || !word.startsWith(QLatin1Char('%')))
            out << expanded;
    }
    // This is reached when, for example, the line is only "%i" and the entry has no icon.
    if (out.isEmpty())
        return Result<QStringList>::failure(QStringLiteral("empty Exec line"));
    // When no code takes the files, they are added at the end: "gedit" with ["/a"] gives ["gedit",
    // "/a"].
    if (!filesUsed)
        out << files;
    return Result<QStringList>::success(out);
}

// "/opt/my app/run" comes back as "\"/opt/my app/run\"". The escapes are exactly those splitExec
// undoes inside quotes, so splitting the result gives back the path as one word.
QString ExecProgramWord(const QString& path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool plain = true;
    for (QChar c : path)
        if (reserved.contains(c))
            plain = false;
    if (plain)
        return path;
    QString out = QStringLiteral("\"");
    for (QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

}  // namespace tessaron::app
