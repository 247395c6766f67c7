// The command line of the editor: which file to open, in which mode, or which other action
// (print, report, paste) to run. Called by start-up and by the end-to-end tools.
#pragma once

#include <QString>
#include <QStringList>

namespace tessaron::app {

enum class RequestKind { None, OpenFile, OpenEdit, OpenView, PrintFile, Report, PasteText, PasteHtml, Invalid, Help, Version };
enum class RequestedMode { ByType, Edit, View };

struct CommandLineRequest {
    RequestKind kind = RequestKind::None;
    QString path;  // absolute; empty when the request names no file
    RequestedMode mode = RequestedMode::ByType;
};

// Understands the arguments after the program name. A switch counts only when the first
// argument is exactly (ignoring case) "/edit", "/list", "/p", "/rpt", "/c", "/cHTML" or
// "--edit", "--view", "--print", "--report", "--paste", "--paste-html"; the file is the next
// argument. A first argument that holds a switch word, a blank and a path ("/edit /a b.txt")
// is understood as one text, with its quotes removed. Any other first argument is the file
// (an absolute path such as "/home/a.txt" too). Relative paths are taken from `currentFolder`.
CommandLineRequest ParseCommandLine(const QStringList& arguments, const QString& currentFolder);

// Drops one pair of enclosing quotes: trimmed, and when it starts with '"' the first and the
// last character go.
QString unquoteArgument(const QString& text);

// The text --help prints.
QString commandLineHelp();

}  // namespace tessaron::app
