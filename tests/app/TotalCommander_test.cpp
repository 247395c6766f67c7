/*
 * Checks how Tessaron is entered in Total Commander's wincmd.ini and how Windows paths given by
 * Total Commander under Wine are turned back into Linux paths. InstallInTotalCommander rewrites
 * only the viewer or editor keys of the Configuration section and keeps every other line and the
 * file's encoding, whether UTF-16LE with a BOM or an ANSI code page. It creates a missing file
 * only when asked to. UnixPathOfWinePath maps drive letters through a Wine prefix, and
 * ParseCommandLine applies that mapping to the paths it is given.
 */
#include "app/CommandLine.h"
#include "app/TotalCommander.h"

#include "codepages/CodePageConverter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include "support/Utf16.h"

using namespace tessaron;
using namespace tessaron::app;

using tessaron::testing::readFile;
using tessaron::testing::utf16leWithBom;
using tessaron::testing::writeFile;

TEST(TotalCommander, WritesTheKeysOfEachCommandAndKeepsTheRest)
{
    QTemporaryDir dir;
    // A fake Wine prefix inside the temporary folder; the ini lies in the user's roaming folder
    // under drive_c.
    const QString prefix = dir.filePath(QStringLiteral("wine"));
    const QString ini = prefix + QStringLiteral("/drive_c/users/u/AppData/Roaming/GHISLER/wincmd.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).absolutePath()));
    const QString program = QStringLiteral("/home/u/My Apps/Tessaron");
    // A Cyrillic key, CRLF line ends and a second section test that untouched lines are kept byte
    // for byte.
    const QString base = QStringLiteral("[Configuration]\r\nЯзык=RUS\r\nViewer=C:\\view.exe\r\nViewertype=1\r\n"
                                        "Editor=notepad.exe\r\n\r\n[Layout]\r\nA=1\r\n");
    // View sets Viewer to the program and /list and sets Viewertype to 2. Edit sets only Editor,
    // with /edit. Restore empties both keys and sets Viewertype to 0. Under Wine the program path
    // is written as a quoted Z: path with backslashes.
    const struct {
        const char* name;
        TotalCommanderCommand command;
        QString expected;
    } cases[] = {
        {"view", TotalCommanderCommand::View,
         QStringLiteral("[Configuration]\r\nЯзык=RUS\r\nViewer=\"Z:\\home\\u\\My Apps\\Tessaron\" /list\r\nViewertype=2\r\n"
                        "Editor=notepad.exe\r\n\r\n[Layout]\r\nA=1\r\n")},
        {"edit", TotalCommanderCommand::Edit,
         QStringLiteral("[Configuration]\r\nЯзык=RUS\r\nViewer=C:\\view.exe\r\nViewertype=1\r\n"
                        "Editor=\"Z:\\home\\u\\My Apps\\Tessaron\" /edit\r\n\r\n[Layout]\r\nA=1\r\n")},
        {"restore", TotalCommanderCommand::Restore,
         QStringLiteral("[Configuration]\r\nЯзык=RUS\r\nViewer=\r\nViewertype=0\r\nEditor=\r\n\r\n[Layout]\r\nA=1\r\n")},
    };
    for (const auto& c : cases) {
        // Each command runs on a UTF-16LE file with a BOM and on an ANSI file in code page 1251,
        // and each must be written back in its own encoding.
        for (const bool wide : {true, false}) {
            writeFile(ini, wide ? utf16leWithBom(base) : codepages::encode(1251, base));
            // The last argument is false, so the call would fail if the ini were absent; here the
            // file always exists.
            const Status st = InstallInTotalCommander(c.command, ini, program, false);
            ASSERT_TRUE(st.ok) << c.name << ": " << st.message.toStdString();
            // The ANSI file's Cyrillic bytes are kept whatever the locale's code page.
            const QByteArray want = wide ? utf16leWithBom(c.expected) : codepages::encode(1251, c.expected);
            EXPECT_EQ(readFile(ini), want) << c.name << (wide ? " (UTF-16)" : " (ANSI)");
        }
    }
    // Among the ini paths looked for, the one in the Wine prefix's roaming folder comes first.
    EXPECT_EQ(WincmdIniCandidates(prefix, QStringLiteral("/home/u")).first(), ini) << "Wine's roaming folder first";
}

TEST(TotalCommander, AMissingIniIsCreatedOnlyWhenTheUserChoseIt)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("wincmd.ini"));
    // Without leave to create it, the call fails and leaves no file behind.
    EXPECT_FALSE(InstallInTotalCommander(TotalCommanderCommand::Edit, ini, QStringLiteral("/usr/bin/tessaron"), false).ok);
    EXPECT_FALSE(QFile::exists(ini));
    // With leave, a new file holds just the Configuration section and the one key of the command.
    ASSERT_TRUE(InstallInTotalCommander(TotalCommanderCommand::Edit, ini, QStringLiteral("/usr/bin/tessaron"), true).ok);
    EXPECT_EQ(readFile(ini), QByteArray("[Configuration]\r\nEditor=/usr/bin/tessaron /edit\r\n"))
        << "outside Wine the Linux path is written as it is";
}

TEST(TotalCommander, WindowsPathsFromWineComeBackAsLinuxPaths)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("wine"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/dosdevices")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/drive_c/docs")));
    // dosdevices/c: links to ../drive_c, as in a Wine prefix, so C: paths resolve through that
    // link. The expected path is therefore the canonical drive_c path.
    ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:")));
    const struct {
        QString given;
        QString expected;
    } cases[] = {
        {QStringLiteral("Z:\\home\\u\\a b.txt"), QStringLiteral("/home/u/a b.txt")},
        {QStringLiteral("z:\\tmp\\x.txt"), QStringLiteral("/tmp/x.txt")},
        {QStringLiteral("C:\\docs\\x.txt"), QDir(prefix + QStringLiteral("/drive_c")).canonicalPath() + QStringLiteral("/docs/x.txt")},
        {QStringLiteral("Q:\\nowhere.txt"), QStringLiteral("Q:\\nowhere.txt")},
        {QStringLiteral("/home/u/a.txt"), QStringLiteral("/home/u/a.txt")},
    };
    // Z: maps to the Linux root whatever its case. A drive with no device link, and a path that is
    // already a Linux path, come back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(UnixPathOfWinePath(c.given, prefix), c.expected) << c.given.toStdString();

    // The file path from Total Commander goes through the same Wine mapping, and /list asks for
    // view mode.
    const CommandLineRequest request =
        ParseCommandLine({QStringLiteral("/list"), QStringLiteral("Z:\\home\\u\\a.txt")}, QStringLiteral("/tmp"));
    EXPECT_EQ(request.path, QStringLiteral("/home/u/a.txt"));
    EXPECT_EQ(request.mode, RequestedMode::View);
}
