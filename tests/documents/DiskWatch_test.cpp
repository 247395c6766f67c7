#include "documents/DiskWatch.h"

#include "platform/ScriptedServices.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace tessaron;
using documents::DiskWatch;
using tessaron::testing::writeFile;

namespace {

// Moves the file's modification time, as a later write by another program would.
void touchLater(const QString& path, int seconds)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    struct utimbuf times {st.st_atime, st.st_mtime + seconds};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

class DiskWatchTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    platform::ScriptedFileWatcher watcher;
    DiskWatch watch{watcher};
    QString path = dir.filePath(QStringLiteral("a.txt"));
};

}  // namespace

// Another program appends, replaces (same size, newer time) or removes the file: each is told
// once; what the document itself loaded or saved is never a change.
TEST_F(DiskWatchTest, ChangesByAnotherProgramAreToldOnce)
{
    writeFile(path, "one\n");
    watch.remember(path);
    EXPECT_EQ(watcher.path, QDir::cleanPath(path)) << "the file is watched";
    EXPECT_EQ(watch.takeChange(), DiskWatch::Change::None) << "the loaded file is the document's";

    int fired = 0;
    watch.onChange = [&] { ++fired; };
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("two\n");
    f.close();
    watcher.fire();
    EXPECT_EQ(fired, 1) << "the watcher's report reaches the feature";
    EXPECT_EQ(watch.takeChange(), DiskWatch::Change::Changed);
    EXPECT_EQ(watch.takeChange(), DiskWatch::Change::None) << "told once";
    EXPECT_TRUE(watch.changedOnDisk(path)) << "still not the document's file after a refused reload";

    // Replaced by a file of the same size with a newer time.
    writeFile(path, "ONE\nTWO\n");
    touchLater(path, 5);
    EXPECT_EQ(watch.takeChange(), DiskWatch::Change::Changed);

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(watch.takeChange(), DiskWatch::Change::Removed);
    EXPECT_EQ(watch.takeChange(), DiskWatch::Change::None);
    EXPECT_FALSE(watch.changedOnDisk(path)) << "nothing to write over";

    // The document saves it again: the file is its own once more.
    writeFile(path, "mine\n");
    watch.remember(path);
    EXPECT_EQ(watch.takeChange(), DiskWatch::Change::None);
    EXPECT_FALSE(watch.changedOnDisk(path));
}

TEST_F(DiskWatchTest, SaveOverAnotherFileOrWithoutAFileNeverAsks)
{
    watch.remember(QString());
    EXPECT_TRUE(watcher.path.isEmpty()) << "a new document watches nothing";
    EXPECT_EQ(watch.takeChange(), DiskWatch::Change::None);

    writeFile(path, "one\n");
    watch.remember(path);
    const QString other = dir.filePath(QStringLiteral("b.txt"));
    writeFile(other, "other\n");
    writeFile(path, "changed\n");
    EXPECT_FALSE(watch.changedOnDisk(other)) << "another file is not the watched one";
    EXPECT_TRUE(watch.changedOnDisk(QDir(dir.path()).filePath(QStringLiteral("./a.txt"))))
        << "the same file under another spelling";
}
