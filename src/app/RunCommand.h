// Running the document and the selected line: the command list configured for the document's
// type (section "Execute"), the "@" macros of a configured command, splitting a command line
// into the program and its arguments, and what a selected line asks to run or open. No widgets
// and no process is started here; the run commands (app/ui/features/RunCommands) do that.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tessaron::app {

// A command line cut into the program and the text of its arguments: a program in double
// quotes ends at the closing quote, otherwise at the first blank; the arguments are the rest,
// left-trimmed (none when a quoted program is not followed by a blank).
struct CommandLineParts {
    QString program;
    QString arguments;
};
CommandLineParts SplitCommandLine(const QString& commandLine);

// The argument text as separate arguments: blanks separate them, double quotes group blanks
// into one, a quote inside quotes is written as three quotes. Nothing else is special ("$",
// "@", backslashes and the letters of any language stay as typed).
QStringList SplitArguments(const QString& arguments);

// What the "@" macros stand for.
struct RunMacroValues {
    QString programFolder;  // @dirapp: the folder of the executable
    QString tempFolder;     // @dirtmp
    QString folder;         // @dir: the document's folder
    QString file;           // @file: the document's full path (or its "~tmp~" copy)
    QString name;           // @name: that file's name without its extension
};

// Replaces the macros (names compared ignoring case) in one pass from left to right: the
// longest name wins where several begin ("@dirapp" before "@dir"), and a substituted value is
// never looked at again. "@disk" is empty (there are no drives) and "@path" is the folder
// without its leading "/". No quotes are added: a value is one piece of its argument.
QString ExpandRunMacros(const QString& text, const RunMacroValues& values);

// A program to start: what StartProgram is given.
struct ProgramStart {
    QString program;
    QStringList arguments;
    QString folder;
};

// A configured command of the run menu.
struct RunMenuEntry {
    QString caption;
    QString commandLine;
    QString folder;
};

// The commands of the first group in "Groups" whose ".Mask" lists `extension` (ignoring case);
// `readKey` reads a key of section "Execute". Entries without a caption or a command are left out.
std::vector<RunMenuEntry> ConfiguredRunEntries(const QString& extension,
                                               const std::function<QString(const QString& key)>& readKey);

// A configured command made ready to start: the command line split first, then the macros
// expanded in the program and in each argument.
ProgramStart PrepareConfiguredRun(const RunMenuEntry& entry, const RunMacroValues& values);

// What the selected line asks for (the "Командная строка" and "Файл в новом окне" commands).
struct SelectionRun {
    enum class Outcome { Run, OpenFile, Empty, SeveralLines, AliasMissing };
    Outcome outcome = Outcome::Empty;
    QString command;  // the command line, or the file's name
    QString folder;   // after the first ";"; may be empty
    QString alias;    // the alias that was not found (AliasMissing)
};

// `selection` is the selected text; `code` 0 runs it as a command line, 1 opens it as a file,
// 10 and 11 take it as an alias of the substitution list (`substitutions`, its lines "key=value")
// whose value is run or opened; a text ending with "=" is such an alias. `expandTextMacros`
// expands the "#...#" macros of an alias's value.
SelectionRun PrepareSelectionRun(const QString& selection, int code, const QStringList& substitutions,
                                 const std::function<QString(const QString&)>& expandTextMacros);

// The file a selected line names: the folder and the name joined with "/" (each without
// enclosing quotes), or the name alone without a folder.
QString SelectionFilePath(const SelectionRun& run);

}  // namespace tessaron::app
