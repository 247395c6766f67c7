// The opener that links, dropped files and the selected line go through: what a link names,
// which local files are never handed to the desktop to run, special files refused before any
// read, and dropped files spread over this window and new ones.
#include "documents/FileOpener.h"

#include "documents/Document.h"
#include "documents/FakeEditor.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"

#include <QDir>
#include <cstring>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tessaron;
using namespace tessaron::documents;
using tessaron::documents::testing::FakeEditor;
using tessaron::documents::testing::RecordingView;
using tessaron::testing::writeFile;

namespace {

TEST(ClassifyLink, DecidesByTheTextAlone)
{
    struct Case {
        const char* text;
        LinkKind kind;
        const char* handedOut;
    } cases[] = {
        {"www.example.org/a?b=1", LinkKind::Web, "http://www.example.org/a?b=1"},
        {"WWW.example.org", LinkKind::File, "WWW.example.org"},  // letter case counts
        {"http://example.org/путь", LinkKind::Web, "http://example.org/путь"},
        {"ftp://host/file.txt", LinkKind::Web, "ftp://host/file.txt"},
        {"mailto:ivan@example.org", LinkKind::Mail, "mailto:ivan@example.org"},
        {"file:///tmp/%D0%B0%20b.txt", LinkKind::File, "/tmp/а b.txt"},
        {"File:///tmp/a.txt", LinkKind::Web, "/tmp/a.txt"},  // not "file:": some other scheme
        {"notes/a.txt", LinkKind::File, "notes/a.txt"},
        {"C:\\docs\\a.txt", LinkKind::File, "C:\\docs\\a.txt"},  // ":" before the third character
        {"javascript:alert(1)", LinkKind::Web, "javascript:alert(1)"},
    };
    // The texts are read as UTF-8 so the Cyrillic path survives, and streaming c.text names the
    // failing case in the report.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ClassifyLink(text), c.kind) << c.text;
        EXPECT_EQ(HandOutTarget(text), QString::fromUtf8(c.handedOut)) << c.text;
    }
}

// Members are built in declaration order. platform needs dir, doc is built from editor, view and
// enc, and opener is built from doc, so each must stay declared after what it is built from.
class FileOpenerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The tests read back what this scripted platform recorded: launcher.opened, launcher.started
    // and dialogs.shown, plus the launcher's fail switch.
    platform::ScriptedPlatform platform{dir.path()};
    encoding::EncodingEngine enc;
    FakeEditor editor;
    RecordingView view;
    Document doc{editor, view, enc};
    FileOpener opener{doc};

    // Settings and encodings are pointed at the temporary directory before NewDocument. The
    // executable path is fixed so that started windows can be compared with "/opt/t/tessaron".
    void SetUp() override
    {
        documents::testing::useDocumentSettings(dir.path());
        documents::testing::prepareEncodings(enc);
        platform.folders.executable = QStringLiteral("/opt/t/tessaron");
        doc.NewDocument();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Makes a named pipe with owner read and write (0600) and returns its path. It uses EXPECT
    // rather than ASSERT because gtest's ASSERT macros only work in functions that return void.
    QString fifo(const char* name) const
    {
        const QString p = path(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        return p;
    }
};

// IsProgramFile and handOut must agree. A program file gets exactly one dialog and no launcher
// call, and the plain text file is opened once.
TEST_F(FileOpenerTest, ProgramsAndLaunchersAreNeverHandedOut)
{
    writeFile(path("a.txt"), "text\n");
    writeFile(path("run.sh"), "#!/bin/sh\necho hi\n");
    QFile::setPermissions(path("run.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // This script has no execute bit, yet the cases still count it as a program.
    writeFile(path("script-without-x.sh"), "#!/bin/sh\necho hi\n");
    writeFile(path("start.desktop"), "[Desktop Entry]\nType=Application\nExec=xterm\n");
    writeFile(path("setup.exe"), QByteArray("MZ\x90\x00", 4));
    // The execute bit is removed on the next line, so only the file's content can mark this copy
    // as a program.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), path("prog.bin")));  // a program by its content
    QFile::setPermissions(path("prog.bin"), QFile::ReadOwner | QFile::WriteOwner);
    struct Case {
        const char* name;
        bool program;
    } cases[] = {
        {"a.txt", false}, {"run.sh", true}, {"script-without-x.sh", true},
        {"start.desktop", true}, {"setup.exe", true}, {"prog.bin", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsProgramFile(path(c.name)), c.program) << c.name;
        // Both records are cleared each round so the counts belong to this case alone.
        platform.launcher.opened.clear();
        platform.dialogs.shown.clear();
        opener.handOut(QStringLiteral("file://") + path(c.name));
        EXPECT_EQ(platform.launcher.opened.size(), c.program ? 0u : 1u) << c.name;
        EXPECT_EQ(platform.dialogs.shown.size(), c.program ? 1u : 0u) << c.name;
    }
    ASSERT_EQ(platform.launcher.opened.size(), 0u);
    opener.handOut(QStringLiteral("www.example.org"));
    ASSERT_EQ(platform.launcher.opened.size(), 1u);
    EXPECT_EQ(platform.launcher.opened[0], QStringLiteral("http://www.example.org"));
}

// a.txt is opened first so each refused case can show the document is left as it was.
TEST_F(FileOpenerTest, SpecialFilesAreRefusedBeforeAnyRead)
{
    // Opening a FIFO for reading blocks until a writer appears, so any read attempt would hang the
    // test; the refusal has to come before the file is opened.
    const QString pipe = fifo("pipe");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(path("sock"));
    // The bound is strict because the zero-initialised address must keep a terminating null after
    // the copy.
    ASSERT_LT(size_t(socketPath.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    // Binding the socket creates a socket file at that path in the temporary directory.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    writeFile(path("a.txt"), "text\n");
    ASSERT_TRUE(opener.openHere(path("a.txt")));

    struct Case {
        const char* how;
        QString name;
    } cases[] = {
        {"fifo here", pipe},
        {"fifo by address", QStringLiteral("file://") + pipe},
        {"device", QStringLiteral("/dev/zero")},
        {"socket", path("sock")},
    };
    // For every kind, both openHere and openInNewWindow must fail, with exactly one warning and no
    // process started.
    for (const auto& c : cases) {
        platform.dialogs.shown.clear();
        EXPECT_FALSE(opener.openHere(c.name)) << c.how;
        EXPECT_EQ(doc.state().FullPath, path("a.txt")) << c.how << ": the document stays";
        ASSERT_EQ(platform.dialogs.shown.size(), 1u) << c.how;
        EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Warning) << c.how;
        EXPECT_FALSE(opener.openInNewWindow(c.name)) << c.how;
        EXPECT_TRUE(platform.launcher.started.empty()) << c.how << ": no window started for it";
    }
    ::close(sock);
}

// The folder is skipped with a single notice naming it. The first file opens in this window, and
// each later file starts the program with "/edit" and its path.
TEST_F(FileOpenerTest, DroppedFilesFirstHereThenEachInAWindowFoldersSkipped)
{
    writeFile(path("a.txt"), "a\n");
    writeFile(path("b.txt"), "b\n");
    // The name has a space and Cyrillic letters, and it must still reach the new window as one
    // argument.
    writeFile(path("с пробелом.txt"), "c\n");
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    opener.openDropped({path("folder"), path("a.txt"), path("b.txt"), path("с пробелом.txt")});
    EXPECT_EQ(doc.state().FullPath, path("a.txt"));
    ASSERT_EQ(platform.launcher.started.size(), 2u);
    EXPECT_EQ(platform.launcher.started[0].program, QStringLiteral("/opt/t/tessaron"));
    EXPECT_EQ(platform.launcher.started[0].arguments, (QStringList{QStringLiteral("/edit"), path("b.txt")}));
    EXPECT_EQ(platform.launcher.started[1].arguments, (QStringList{QStringLiteral("/edit"), path("с пробелом.txt")}));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u) << "one notice for the folders";
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(path("folder")));

    // On the second drop b.txt opens here. The start for a.txt fails but is still recorded, so the
    // third file is never tried.
    platform.launcher.started.clear();
    platform.launcher.fail = true;
    opener.openDropped({path("b.txt"), path("a.txt"), path("с пробелом.txt")});
    EXPECT_EQ(platform.launcher.started.size(), 1u) << "the rest is dropped after a failed start";
}

}  // namespace
