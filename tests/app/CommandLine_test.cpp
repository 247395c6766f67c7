/*
 * Checks how ParseCommandLine turns an argument list into a request kind, an absolute path and an
 * opening mode, and how unquoteArgument strips quotes. The table test parses every row against the
 * fixed working directory "/work/dir", so relative names resolve the same on any machine. A second
 * test creates real files whose names start with a switch word, to show that an existing file is
 * taken as a file before any switch parsing. kindName turns the enum into text so that a failed
 * comparison prints readable names.
 */
#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron::app;

namespace {

// Gives each RequestKind its own name so EXPECT_STREQ prints names on a mismatch; the switch has
// no default, so every enumerator must appear here.
const char* kindName(RequestKind kind)
{
    switch (kind) {
    case RequestKind::None: return "None";
    case RequestKind::OpenFile: return "OpenFile";
    case RequestKind::OpenEdit: return "OpenEdit";
    case RequestKind::OpenView: return "OpenView";
    case RequestKind::PrintFile: return "PrintFile";
    case RequestKind::Report: return "Report";
    case RequestKind::PasteText: return "PasteText";
    case RequestKind::PasteHtml: return "PasteHtml";
    case RequestKind::Invalid: return "Invalid";
    case RequestKind::Help: return "Help";
    case RequestKind::Version: return "Version";
    }
    // Reached only for a value that matches no enumerator, so a stray value still prints as
    // something.
    return "?";
}

}  // namespace

TEST(CommandLine, SwitchesFilesAndModes)
{
    // One row: the argument list, then the expected kind, path and mode. Relative paths are
    // expected resolved and normalised against the working directory, e.g. "sub/../b.txt" becomes
    // "/work/dir/b.txt".
    struct Case {
        const char* name;
        QStringList args;
        RequestKind kind;
        // Empty for every request without a file, Invalid ones included.
        const char* path;
        RequestedMode mode;
    } cases[] = {
        {"no argument", {}, RequestKind::None, "", RequestedMode::ByType},
        {"absolute file", {"/home/a.txt"}, RequestKind::OpenFile, "/home/a.txt", RequestedMode::ByType},
        {"relative file", {"a.txt"}, RequestKind::OpenFile, "/work/dir/a.txt", RequestedMode::ByType},
        {"relative path in a folder", {"sub/../b.txt"}, RequestKind::OpenFile, "/work/dir/b.txt", RequestedMode::ByType},
        {"edit switch in capitals", {"/EDIT", "my file.txt"}, RequestKind::OpenEdit, "/work/dir/my file.txt", RequestedMode::Edit},
        {"list switch", {"/list", "/x/y.txt"}, RequestKind::OpenView, "/x/y.txt", RequestedMode::View},
        {"GNU edit", {"--edit", "/x/y.txt"}, RequestKind::OpenEdit, "/x/y.txt", RequestedMode::Edit},
        {"GNU view", {"--view", "/x/y.txt"}, RequestKind::OpenView, "/x/y.txt", RequestedMode::View},
        {"print", {"/p", "/x/y.txt"}, RequestKind::PrintFile, "/x/y.txt", RequestedMode::ByType},
        {"GNU print", {"--print", "y.txt"}, RequestKind::PrintFile, "/work/dir/y.txt", RequestedMode::ByType},
        {"report", {"/rpt"}, RequestKind::Report, "", RequestedMode::ByType},
        {"GNU report", {"--report"}, RequestKind::Report, "", RequestedMode::ByType},
        {"paste", {"/c"}, RequestKind::PasteText, "", RequestedMode::ByType},
        {"paste HTML any case", {"/chtml"}, RequestKind::PasteHtml, "", RequestedMode::ByType},
        {"GNU paste HTML", {"--paste-html"}, RequestKind::PasteHtml, "", RequestedMode::ByType},
        {"switch word is a path prefix only", {"/cdrom/a.txt"}, RequestKind::OpenFile, "/cdrom/a.txt", RequestedMode::ByType},
        {"/rpt2 is a file", {"/rpt2"}, RequestKind::OpenFile, "/rpt2", RequestedMode::ByType},
        {"/editor is a file", {"/editor"}, RequestKind::OpenFile, "/editor", RequestedMode::ByType},
        {"edit without a file", {"/edit"}, RequestKind::Invalid, "", RequestedMode::ByType},
        {"unknown dash option", {"--frobnicate"}, RequestKind::Invalid, "", RequestedMode::ByType},
        {"switch and path in one argument", {"/edit /home/a b.txt"}, RequestKind::OpenEdit, "/home/a b.txt", RequestedMode::Edit},
        {"switch and quoted path in one argument", {"/LIST \"/home/a b.txt\""}, RequestKind::OpenView, "/home/a b.txt", RequestedMode::View},
        {"opening quote without closing one loses the last character", {"/edit \"/home/ab.txt"}, RequestKind::OpenEdit, "/home/ab.tx", RequestedMode::Edit},
        {"print in one argument", {"/p /x/y.txt"}, RequestKind::PrintFile, "/x/y.txt", RequestedMode::ByType},
        {"only the first file counts", {"/a.txt", "/b.txt"}, RequestKind::OpenFile, "/a.txt", RequestedMode::ByType},
        {"help", {"--help"}, RequestKind::Help, "", RequestedMode::ByType},
        {"version", {"--version"}, RequestKind::Version, "", RequestedMode::ByType},
    };
    // Each row is parsed on its own, and its name is streamed into every expectation so a failure
    // says which row broke.
    for (const auto& c : cases) {
        // The working directory is passed in rather than read from the process, which keeps the
        // relative rows fixed.
        const CommandLineRequest r = ParseCommandLine(c.args, QStringLiteral("/work/dir"));
        EXPECT_STREQ(kindName(r.kind), kindName(c.kind)) << c.name;
        EXPECT_EQ(r.path.toStdString(), std::string(c.path)) << c.name;
        // The enum class has no stream output, so it is compared as int.
        EXPECT_EQ(int(r.mode), int(c.mode)) << c.name;
    }
}

// Each name is a switch word plus a file name; once that whole name exists in the working
// directory, the argument must open that file in the mode chosen by type.
TEST(CommandLine, AnExistingFileNamedLikeASwitchLineIsAFile)
{
    // The directory and every file made in it are removed when the test ends.
    QTemporaryDir dir;
    // The first word of each name is a switch: only the file's existence keeps it a file.
    for (const char* name : {"--edit me.txt", "--view a b.txt", "--report x"}) {
        const QString argument = QString::fromUtf8(name);
        // An empty file is enough: only its existence is looked at.
        QFile file(dir.filePath(argument));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        file.close();
        // The temporary directory is the working directory, so the bare name resolves to the file
        // just created.
        const CommandLineRequest r = ParseCommandLine({argument}, dir.path());
        EXPECT_STREQ(kindName(r.kind), kindName(RequestKind::OpenFile)) << name;
        EXPECT_EQ(r.path, dir.filePath(argument)) << name;
        EXPECT_EQ(int(r.mode), int(RequestedMode::ByType)) << name;
    }
    // Without the file the same argument is the switch and its file.
    const CommandLineRequest r = ParseCommandLine({QStringLiteral("--edit other.txt")}, dir.path());
    // "other.txt" does not exist, so the same form of argument splits into the --edit switch and a
    // file resolved against the directory.
    EXPECT_STREQ(kindName(r.kind), kindName(RequestKind::OpenEdit));
    EXPECT_EQ(r.path, dir.filePath(QStringLiteral("other.txt")));
}

TEST(CommandLine, Unquoting)
{
    // Blanks around the quotes are trimmed before the quotes are removed.
    EXPECT_EQ(unquoteArgument(QStringLiteral("  \"a b\"  ")), QStringLiteral("a b"));
    EXPECT_EQ(unquoteArgument(QStringLiteral("a b")), QStringLiteral("a b"));
    // An opening quote with no closing one is removed together with the last character, the same
    // result as the one-argument row "/edit \"/home/ab.txt" in the table above.
    EXPECT_EQ(unquoteArgument(QStringLiteral("\"ab")), QStringLiteral("a"));
}
