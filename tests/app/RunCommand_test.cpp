/*
 * Checks the helpers for running external programs. They split a command line into program and
 * arguments, replace @ macros with document and folder values, and build a program start from a
 * configured menu entry. They also pick configured entries by file extension and read a run
 * request from a selected line. PrepareConfiguredRun combines splitting and expansion, splitting
 * first so that values containing blanks stay single arguments.
 */
#include "app/RunCommand.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace tessaron::app;

namespace {

// These document values contain blanks and non-ASCII letters, so any splitting done on expanded
// text would show.
RunMacroValues values()
{
    RunMacroValues v;
    v.programFolder = QStringLiteral("/opt/tessaron");
    v.tempFolder = QStringLiteral("/tmp");
    v.folder = QStringLiteral("/home/ivan/Мои документы");
    v.file = QStringLiteral("/home/ivan/Мои документы/отчёт 1.txt");
    v.name = QStringLiteral("отчёт 1");
    return v;
}

TEST(SplitCommandLine, CutsTheProgramOffAsWritten)
{
    // The program is the first word or the quoted text. After a closing quote, text joined to it
    // without a blank is dropped together with the rest. An unclosed quote takes the rest of the
    // line as the program. Arguments keep their inner spacing as written.
    struct Case {
        const char* name;
        const char* line;
        const char* program;
        const char* arguments;
    } cases[] = {
        {"empty", "   ", "", ""},
        {"program alone", "  gedit ", "gedit", ""},
        {"program and arguments", "gedit  -s  a.txt", "gedit", "-s  a.txt"},
        {"quoted program with blanks", "\"/opt/my app/run\" --x", "/opt/my app/run", "--x"},
        {"quoted program without a blank after it", "\"/opt/a\"b c", "/opt/a", ""},
        {"unclosed quote", "\"/opt/my app", "/opt/my app", ""},
    };
    for (const Case& c : cases) {
        const CommandLineParts parts = SplitCommandLine(QString::fromUtf8(c.line));
        EXPECT_EQ(parts.program, QString::fromUtf8(c.program)) << c.name;
        EXPECT_EQ(parts.arguments, QString::fromUtf8(c.arguments)) << c.name;
    }
}

TEST(ExpandRunMacros, ReplacesEachNameOnceFromLeftToRight)
{
    // @dirapp resolves to the program folder, not to @dir followed by app, so the longer name
    // wins. @disk gives nothing and @path drops the leading slash.
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"program folder is not the document folder plus app", "@dirapp/bin", "/opt/tessaron/bin"},
        {"temporary folder", "@DirTmp/x", "/tmp/x"},
        {"document folder", "@dir", "/home/ivan/Мои документы"},
        {"file without added quotes", "@file", "/home/ivan/Мои документы/отчёт 1.txt"},
        {"name without extension", "--out=@name.pdf", "--out=отчёт 1.pdf"},
        {"no drives", "[@disk]", "[]"},
        {"path without the leading slash", "@path", "home/ivan/Мои документы"},
        {"letter case ignored", "@FILE", "/home/ivan/Мои документы/отчёт 1.txt"},
        {"unknown names and dollars stay", "@x $HOME @", "@x $HOME @"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandRunMacros(QString::fromUtf8(c.text), values()), QString::fromUtf8(c.expected)) << c.name;

    // The values themselves hold macro names and a shell substitution, and expansion must leave
    // them as literal text.
    RunMacroValues tricky = values();
    tricky.folder = QStringLiteral("/data/@file");
    tricky.file = QStringLiteral("/data/@file/@name $(rm -rf ~).txt");
    EXPECT_EQ(ExpandRunMacros(QStringLiteral("@file|@dir"), tricky),
              QStringLiteral("/data/@file/@name $(rm -rf ~).txt|/data/@file"))
        << "a substituted value is never scanned again";
}

TEST(PrepareConfiguredRun, SplitsFirstThenPutsEachValueIntoItsArgument)
{
    // The line is split first and each argument is expanded on its own, so the blank in the file
    // name never splits it. Double quotes group words and vanish; single quotes and $HOME stay as
    // written.
    struct Case {
        const char* name;
        const char* commandLine;
        QStringList program_and_arguments;
    } cases[] = {
        {"file with blanks stays one argument", "gedit @file",
         {"gedit", "/home/ivan/Мои документы/отчёт 1.txt"}},
        {"quoted macro gets no second quotes", "gedit \"@file\"",
         {"gedit", "/home/ivan/Мои документы/отчёт 1.txt"}},
        {"macro inside a longer argument", "conv --in=@file --to=@dir/out",
         {"conv", "--in=/home/ivan/Мои документы/отчёт 1.txt", "--to=/home/ivan/Мои документы/out"}},
        {"quoted program with blanks and a macro", "\"@dirapp/my tool\" -v 'x' $HOME",
         {"/opt/tessaron/my tool", "-v", "'x'", "$HOME"}},
        {"quoted argument with blanks", "echo \"a b\" c", {"echo", "a b", "c"}},
    };
    for (const Case& c : cases) {
        // The entry is given as caption, command line and folder, and the folder ' /work ' must
        // come back trimmed.
        const ProgramStart start =
            PrepareConfiguredRun({QStringLiteral("x"), QString::fromUtf8(c.commandLine), QStringLiteral(" /work ")}, values());
        EXPECT_EQ(QStringList{start.program} + start.arguments, c.program_and_arguments) << c.name;
        EXPECT_EQ(start.folder, QStringLiteral("/work")) << c.name;
    }
}

TEST(ConfiguredRunEntries, TakesTheFirstGroupThatListsTheExtension)
{
    // Groups are tried in listed order. Texts matches txt through its ' TXT ' entry, which is
    // trimmed and compared in any case, so All and its less entry are never reached. Of Texts'
    // menu, broken has no Cmd and is skipped.
    const QMap<QString, QString> keys{
        {"Groups", "Web;Texts;All"},
        {"Web.Mask", "htm;html"},
        {"Web.Menu", "firefox"},
        {"Texts.Mask", "doc; TXT ;md"},
        {"Texts.Menu", "gedit;broken;kate"},
        {"All.Mask", "txt"},
        {"All.Menu", "less"},
        {"gedit.Item", "Gedit"},
        {"gedit.Cmd", "gedit @file"},
        {"gedit.Dir", "@dir"},
        {"broken.Item", "Nothing to run"},
        {"kate.Item", "Kate"},
        {"kate.Cmd", "kate -n @file"},
    };
    auto read = [&keys](const QString& key) { return keys.value(key); };
    const std::vector<RunMenuEntry> txt = ConfiguredRunEntries(QStringLiteral("txt"), read);
    ASSERT_EQ(txt.size(), 2u);
    EXPECT_EQ(txt[0].caption, QStringLiteral("Gedit"));
    EXPECT_EQ(txt[0].commandLine, QStringLiteral("gedit @file"));
    // The folder is handed back as configured, with its macro still unexpanded.
    EXPECT_EQ(txt[0].folder, QStringLiteral("@dir"));
    EXPECT_EQ(txt[1].caption, QStringLiteral("Kate"));
    EXPECT_TRUE(ConfiguredRunEntries(QStringLiteral("rtf"), read).empty());
    // A reader that finds no keys gives no groups and so no entries.
    EXPECT_TRUE(ConfiguredRunEntries(QStringLiteral("txt"), [](const QString&) { return QString(); }).empty());
}

TEST(PrepareSelectionRun, ReadsTheSelectedLine)
{
    using O = SelectionRun::Outcome;
    // Each substitution is alias=command with an optional ;folder. The expand callback turns #tab#
    // into a tab, which shows that it runs on the looked-up command.
    const QStringList substitutions{QStringLiteral("mc_=mc #tab#-e;/srv"), QStringLiteral("notes*=/home/ivan/notes.txt"),
                                    QStringLiteral("calc=bc -l")};
    auto expand = [](const QString& text) { return QString(text).replace(QStringLiteral("#tab#"), QStringLiteral("\t")); };
    // Code 0 runs a single line and code 1 opens it as a file. Text after ';' is the folder, and
    // both parts are trimmed. Code 10 looks the selection up with a trailing '_', and code 11
    // finds notes* for NOTES. A typed alias= line uses its own entry: mc_ runs, while calc follows
    // code 1 and opens.
    struct Case {
        const char* name;
        const char* selection;
        int code;
        O outcome;
        const char* command;
        const char* folder;
    } cases[] = {
        {"program, file and folder", "  gedit notes.txt ; /home/ivan \r\n", 0, O::Run, "gedit notes.txt", "/home/ivan"},
        {"only one closing break removed", "ls\n", 0, O::Run, "ls", ""},
        {"a line without a break keeps its last characters", "ls -la", 0, O::Run, "ls -la", ""},
        {"blank line", " \t\r\n", 0, O::Empty, "", ""},
        {"two lines", "ls\r\npwd\r\n", 0, O::SeveralLines, "", ""},
        {"two lines without a closing break", "ls\npwd", 1, O::SeveralLines, "", ""},
        {"file in a new window", "\"a b.txt\";/tmp", 1, O::OpenFile, "\"a b.txt\"", "/tmp"},
        {"alias run through code 10", "mc", 10, O::Run, "mc \t-e", "/srv"},
        {"alias opened through code 11", "NOTES", 11, O::OpenFile, "/home/ivan/notes.txt", ""},
        {"typed alias of a command", "mc_=", 1, O::Run, "mc \t-e", "/srv"},
        {"typed alias keeps the chosen command", "calc=", 1, O::OpenFile, "bc -l", ""},
        {"unknown alias", "nothing", 10, O::AliasMissing, "", ""},
    };
    for (const Case& c : cases) {
        const SelectionRun run = PrepareSelectionRun(QString::fromUtf8(c.selection), c.code, substitutions, expand);
        EXPECT_EQ(run.outcome, c.outcome) << c.name;
        EXPECT_EQ(run.command, QString::fromUtf8(c.command)) << c.name;
        EXPECT_EQ(run.folder, QString::fromUtf8(c.folder)) << c.name;
    }
    // An unknown alias is reported with the '_' that code 10 appended.
    EXPECT_EQ(PrepareSelectionRun(QStringLiteral("nothing"), 10, substitutions, expand).alias, QStringLiteral("nothing_"));
}

TEST(SelectionFilePath, JoinsFolderAndNameWithoutQuotes)
{
    // Quotes around both parts are dropped and the folder's closing slash is not doubled. With no
    // folder, the name stands alone.
    SelectionRun run;
    run.command = QStringLiteral("\"отчёт 1.txt\"");
    run.folder = QStringLiteral("\"/home/ivan/Мои документы/\"");
    EXPECT_EQ(SelectionFilePath(run), QStringLiteral("/home/ivan/Мои документы/отчёт 1.txt"));
    run.folder.clear();
    EXPECT_EQ(SelectionFilePath(run), QStringLiteral("отчёт 1.txt"));
}

}  // namespace
