/*
 * Tests writeFileAtomically and the helpers around it. A successful write replaces the content,
 * keeps the file's permission bits, leaves no temporary file and writes through a symbolic link to
 * its target. A failed write, into a missing folder or onto a directory, leaves what was there and
 * reports only systemErrorText for the errno. isAtomicWriteTemporary recognises the hidden names
 * the temporary files take.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

#include <cerrno>
#include <sys/stat.h>

using namespace tessaron::platform;

using tessaron::testing::readFile;
using tessaron::testing::writeFile;


TEST(AtomicFile, ReplacesContentAndKeepsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    writeFile(path, "old");
    // An unusual mode is set first, so the check below shows it was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(path, "new content").ok);
    EXPECT_EQ(readFile(path), QByteArray("new content"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Hidden files are counted too, since the temporary names start with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "temporary file left behind";
}

TEST(AtomicFile, WritesThroughSymbolicLinkToItsTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.ini"));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    writeFile(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(writeFileAtomically(link, "new").ok);
    // The link must still be a link, with only its target rewritten.
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced by a file";
    EXPECT_EQ(readFile(target), QByteArray("new"));
}

TEST(AtomicFile, FailureLeavesOldFileIntact)
{
    QTemporaryDir dir;
    // A target inside a folder that does not exist cannot be written.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/a.txt"));
    const auto status = writeFileAtomically(missing, "x");
    EXPECT_FALSE(status.ok);
    EXPECT_FALSE(status.message.isEmpty());
    // A directory in the way fails and is untouched.
    const QString folder = dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(writeFileAtomically(folder, "x").ok);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(AtomicFile, RecognisesItsTemporaryNames)
{
    // A dot, the file name, ".tessaron-" and a nonempty suffix. Without the suffix the name is not
    // recognised.
    EXPECT_TRUE(isAtomicWriteTemporary(QStringLiteral("/x/.a.txt.tessaron-Ab12Cd")));
    EXPECT_FALSE(isAtomicWriteTemporary(QStringLiteral("/x/a.txt")));
    EXPECT_FALSE(isAtomicWriteTemporary(QStringLiteral("/x/.a.txt.tessaron-")));
}

// The reason of a failure is the system's alone: the caller's sentence names the file, and no
// English sentence of ours ends up inside a translated message.
TEST(AtomicFile, FailureGivesTheSystemReasonAlone)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/a.txt"));
    const auto status = writeFileAtomically(missing, "x");
    ASSERT_FALSE(status.ok);
    // A missing folder gives ENOENT's text, and a directory in the way gives EISDIR's.
    EXPECT_EQ(status.message, systemErrorText(ENOENT));
    const QString folder = dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(writeFileAtomically(folder, "x").message, systemErrorText(EISDIR));
}
