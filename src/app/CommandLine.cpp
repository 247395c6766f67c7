/*
 * Turns the program's arguments into one request: help, version, a switch from a fixed table, or a
 * file to open. A switch counts only in the first argument, ignoring case, either alone with its
 * file as the second argument or joined to its path by a blank inside one argument. Each path goes
 * through absolutePath, which first tries a Wine mapping for names that do not exist and then
 * makes them absolute and clean.
 */
#include "app/CommandLine.h"

#include "app/TotalCommander.h"

#include <QDir>
#include <QFileInfo>

namespace tessaron::app {

namespace {

struct Switch {
    const char* word;
    RequestKind kind;
    bool takesFile;
};

// Each word is compared whole, so "/c" and "/cHTML" never match each other; takesFile says whether
// a path must follow.
constexpr Switch kSwitches[] = {
    {"/edit", RequestKind::OpenEdit, true},   {"--edit", RequestKind::OpenEdit, true},
    {"/list", RequestKind::OpenView, true},   {"--view", RequestKind::OpenView, true},
    {"/p", RequestKind::PrintFile, true},     {"--print", RequestKind::PrintFile, true},
    {"/rpt", RequestKind::Report, false},     {"--report", RequestKind::Report, false},
    {"/cHTML", RequestKind::PasteHtml, false}, {"--paste-html", RequestKind::PasteHtml, false},
    {"/c", RequestKind::PasteText, false},    {"--paste", RequestKind::PasteText, false},
};

const Switch* findSwitch(const QString& word)
{
    for (const Switch& s : kSwitches) {
        if (word.compare(QLatin1String(s.word), Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

QString absolutePath(const QString& path, const QString& currentFolder)
{
    // An empty path stays empty rather than turning into the current folder.
    if (path.isEmpty())
        return path;
    // A file manager under Wine passes Windows paths ("Z:\home\a.txt").
    if (!QFileInfo::exists(QDir(currentFolder).absoluteFilePath(path))) {
        // Mapping is tried only when the path does not exist relative to currentFolder; a mapped
        // result that differs from the input is returned as is, without cleaning.
        const QString mapped = UnixPathOfWinePath(path, qEnvironmentVariable("WINEPREFIX"));
        if (mapped != path)
            return mapped;
    }
    if (QFileInfo(path).isAbsolute())
        return QDir::cleanPath(path);
    return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
}

CommandLineRequest withFile(RequestKind kind, const QString& path, const QString& currentFolder)
{
    CommandLineRequest request;
    request.kind = kind;
    request.path = absolutePath(path, currentFolder);
    // Only the edit and view switches force a mode; printing and plain opening keep ByType.
    if (kind == RequestKind::OpenEdit)
        request.mode = RequestedMode::Edit;
    else if (kind == RequestKind::OpenView)
        request.mode = RequestedMode::View;
    return request;
}

}  // namespace

QString unquoteArgument(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Example: '  "a b.txt" ' becomes 'a b.txt'.
    if (trimmed.startsWith(QLatin1Char('"')))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

CommandLineRequest ParseCommandLine(const QStringList& arguments, const QString& currentFolder)
{
    CommandLineRequest request;
    // No arguments, or a single blank one, give the None request with no path.
    if (arguments.isEmpty() || (arguments.size() == 1 && arguments.first().trimmed().isEmpty()))
        return request;
    const QString first = arguments.first();

    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        request.kind = RequestKind::Help;
        return request;
    }
    if (first == QLatin1String("--version")) {
        request.kind = RequestKind::Version;
        return request;
    }

    if (const Switch* s = findSwitch(first)) {
        if (!s->takesFile) {
            request.kind = s->kind;
            return request;
        }
        // A file switch without a non-empty next argument is Invalid rather than opening nothing.
        if (arguments.size() < 2 || arguments.at(1).isEmpty()) {
            request.kind = RequestKind::Invalid;
            return request;
        }
        return withFile(s->kind, arguments.at(1), currentFolder);
    }

    // The switch and the path in one argument, as a file manager may pass them; a file of
    // that very name wins.
    const qsizetype blank = first.indexOf(QLatin1Char(' '));
    // Checked before any splitting, so an existing file literally named like "/edit a.txt" opens
    // as that file.
    const bool existingFile = QFileInfo::exists(absolutePath(first, currentFolder));
    if (blank > 0 && !existingFile) {
        if (const Switch* s = findSwitch(first.left(blank))) {
            if (!s->takesFile) {
                request.kind = s->kind;
                return request;
            }
            // Example: '/edit "/a b.txt"' splits at its first blank into /edit and '"/a b.txt"',
            // which unquotes to '/a b.txt'.
            const QString path = unquoteArgument(first.mid(blank + 1));
            if (path.isEmpty()) {
                request.kind = RequestKind::Invalid;
                return request;
            }
            return withFile(s->kind, path, currentFolder);
        }
    }

    // A leading dash that matched no switch and names no existing file is refused, so a mistyped
    // option is not opened as a file; a path starting with '/' falls through to opening.
    if (first.startsWith(QLatin1Char('-')) && !existingFile) {
        request.kind = RequestKind::Invalid;
        return request;
    }
    return withFile(RequestKind::OpenFile, first, currentFolder);
}

QString commandLineHelp()
{
    return QStringLiteral(
        "Usage: tessaron [FILE]\n"
        "       tessaron /edit FILE | --edit FILE     open FILE in edit mode\n"
        "       tessaron /list FILE | --view FILE     open FILE in view mode\n"
        "       tessaron /p FILE    | --print FILE    print FILE without a dialog and close\n"
        "       tessaron /rpt       | --report        make a report of the file list\n"
        "       tessaron /c         | --paste         new document with the clipboard's text\n"
        "       tessaron /cHTML     | --paste-html    new document with the clipboard's HTML\n"
        "       tessaron --help | --version\n"
        "\n"
        "Switches count only as the first argument. Any other first argument is the file to open.\n"
        "Settings: Tessaron.ini in the program folder (TESSARON_HOME overrides it).\n");
}

}  // namespace tessaron::app
