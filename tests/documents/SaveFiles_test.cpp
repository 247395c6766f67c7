// Files on disk: the backup through a symbolic link, the direct copy that refuses to copy a
// file onto itself under another name, the forbidden-write reason.
#include "documents/SaveRules.h"
#include "platform/ScriptedServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessaron;
using namespace tessaron::documents;

namespace {

// Returns a marker when the file cannot be opened, so a missing file never compares equal to empty
// content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// gtest's ASSERT inside this void helper only returns from the helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SaveFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// An existing .bak is replaced by the current bytes. After the atomic rewrite, the backup still
// holds "old", and the check on the last line shows it is a file of its own and not a link.
TEST_F(SaveFiles, BackupKeepsTheOldBytesAfterTheFileIsReplaced)
{
    writeFile(path("a.txt"), "old");
    writeFile(path("a.txt.bak"), "older backup");
    ASSERT_TRUE(MakeBackup(path("a.txt")).ok);
    ASSERT_TRUE(platform::services().files->writeAtomic(path("a.txt"), "new").ok);
    EXPECT_EQ(readFile(path("a.txt.bak")), QByteArray("old"));
    EXPECT_EQ(readFile(path("a.txt")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo(path("a.txt.bak")).isSymLink());
}

// The backup of a symbolic link holds the target's bytes, and the atomic write keeps the link in
// place while changing the target.
TEST_F(SaveFiles, BackupOfALinkedDocumentIsTheTargetsContent)
{
    writeFile(path("target.txt"), "target");
    ASSERT_EQ(::symlink(QFile::encodeName(path("target.txt")).constData(), QFile::encodeName(path("link.txt")).constData()), 0);
    ASSERT_TRUE(MakeBackup(path("link.txt")).ok);
    ASSERT_TRUE(platform::services().files->writeAtomic(path("link.txt"), "changed").ok);
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink()) << "the save writes through the link";
    EXPECT_EQ(readFile(path("target.txt")), QByteArray("changed"));
    EXPECT_EQ(readFile(path("link.txt.bak")), QByteArray("target"));
}

// Backing up a missing file counts as success and creates nothing.
TEST_F(SaveFiles, NoBackupOfAMissingFile)
{
    EXPECT_TRUE(MakeBackup(path("none.txt")).ok);
    EXPECT_FALSE(QFile::exists(path("none.txt.bak")));
}

// A hard link and a symbolic link both name the same file as src.txt, so the copy is refused and
// the source bytes stay intact. A real copy is a different file.
TEST_F(SaveFiles, DirectCopyComparesTheFileNotTheName)
{
    writeFile(path("src.txt"), "bytes");
    ASSERT_EQ(::link(QFile::encodeName(path("src.txt")).constData(), QFile::encodeName(path("hard.txt")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(path("src.txt")).constData(), QFile::encodeName(path("soft.txt")).constData()), 0);
    for (const char* other : {"hard.txt", "soft.txt"}) {
        EXPECT_TRUE(SameFile(path("src.txt"), path(other))) << other;
        EXPECT_FALSE(CopyFileAtomically(path("src.txt"), path(other)).ok) << other;
        EXPECT_EQ(readFile(path("src.txt")), QByteArray("bytes")) << other;
    }
    ASSERT_TRUE(CopyFileAtomically(path("src.txt"), path("copy.txt")).ok);
    EXPECT_EQ(readFile(path("copy.txt")), QByteArray("bytes"));
    EXPECT_FALSE(SameFile(path("src.txt"), path("copy.txt")));
}

// failWrites makes the scripted file service fail with that message. WriteSelection passes the
// message on and leaves the file unchanged, and once the failure is cleared, a write with replace
// false appends.
TEST_F(SaveFiles, SelectionAppendIsAllOrNothing)
{
    writeFile(path("log.txt"), "line");
    platform.files.failWrites[path("log.txt")] = QStringLiteral("No space left on device");
    const Status st = WriteSelection(path("log.txt"), SelectionWrite{"more", false});
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, QStringLiteral("No space left on device"));
    EXPECT_EQ(readFile(path("log.txt")), QByteArray("line"));
    platform.files.failWrites.clear();
    ASSERT_TRUE(WriteSelection(path("log.txt"), SelectionWrite{"more", false}).ok);
    EXPECT_EQ(readFile(path("log.txt")), QByteArray("linemore"));
}

TEST_F(SaveFiles, OwnFilesAreNeverForbidden)
{
    writeFile(path("mine.txt"), "x");
    ::chmod(QFile::encodeName(path("mine.txt")).constData(), 0444);
    EXPECT_TRUE(ForbiddenWriteReason(path("mine.txt")).isEmpty()) << "a read-only file of ours is a question, not a failure";
}

}  // namespace
