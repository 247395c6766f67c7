/*
 * Tests for the file-properties helpers: size text, the properties prompt, rename targets, and
 * moving a file along with its bookmarks. FileSizeText, PropertiesPrompt and RenameTarget are
 * checked as pure functions against tables of inputs and expected strings. MoveFixture gives each
 * move test a temporary folder, a settings store whose main file lives in that folder, and a
 * source file holding "text". The move tests call MoveFile first and MoveBookmarks only after a
 * successful move, so the settings and the side file follow a file that has already moved.
 */
#include "app/FileProperties.h"

#include "documents/BookmarkStore.h"
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

#include <sys/stat.h>

using namespace tessaron;
using namespace tessaron::app;

using tessaron::testing::readFile;
using tessaron::testing::writeFile;

// Sizes under 1024 show only the grouped byte count, and larger sizes show a scaled value with its
// unit. For example, 2560 / 1024 = 2.5 gives "2.50KB", and 1024000 / 1048576 ≈ 0.977 gives
// "0.98MB" rather than "1000KB". The locale decides both the decimal mark and the grouping
// character.
TEST(FileSizeText, UnitAndDigitsFollowTheSizeAndTheLocale)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    // Russian grouping uses a no-break space, so the expected text must hold that exact character
    // and not a plain space.
    const QString nb = QString(QChar(0x00A0));
    const struct {
        qint64 bytes;
        QLocale locale;
        QString expected;
    } cases[] = {
        {0, en, QStringLiteral("0 bytes")},
        {1023, en, QStringLiteral("1,023 bytes")},
        {1024, en, QStringLiteral("1.00KB (1,024 bytes)")},
        {2560, en, QStringLiteral("2.50KB (2,560 bytes)")},
        {2560, ru, QStringLiteral("2,50KB (2") + nb + QStringLiteral("560 bytes)")},
        {10240, en, QStringLiteral("10.0KB (10,240 bytes)")},
        {102400, en, QStringLiteral("100KB (102,400 bytes)")},
        {1024000, en, QStringLiteral("0.98MB (1,024,000 bytes)")},
        {10240000, en, QStringLiteral("9.8MB (10,240,000 bytes)")},
        {102400000, en, QStringLiteral("98MB (102,400,000 bytes)")},
        {1024000000, en, QStringLiteral("0.95GB (1,024,000,000 bytes)")},
        {5LL * 1024 * 1024 * 1024, en, QStringLiteral("5.00GB (5,368,709,120 bytes)")},
    };
    // Streaming the byte count into the failure message names the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(FileSizeText(c.bytes, c.locale), c.expected) << c.bytes;
}

// The first case fills every text and file field. The second leaves the text lines out (textShown
// false) and takes the "new, not saved" branch, which also reports plain attributes.
TEST(PropertiesPrompt, ListsTheDocumentAndTheFileAsTheBoxShowsThem)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    DocumentFacts text;
    text.textLength = 1234567;
    text.characterCount = 1234560;
    text.fileSize = 2560;
    text.modified = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    text.readOnly = true;
    text.hidden = true;
    // The modification time is built from the locale's short date plus its long time format, so
    // the expected string uses the same two toString calls rather than fixed text.
    const QString shown = PropertiesPrompt(text, en);
    EXPECT_EQ(shown, QStringLiteral("Размер текста:    1 234 567\n"
                                    "Кол-во символов: 1 234 560\n"
                                    "Кол-во строк (абзацев):  8\n"
                                    "\n"
                                    "Файл на диске:\nРазмер:    2.50KB (2,560 bytes)\n"
                                    "Изменен:  ")
                         + en.toString(QDate(2024, 3, 5), QLocale::ShortFormat) + QLatin1Char(' ')
                         + en.toString(QTime(14, 7, 9), QLocale::LongFormat)
                         + QStringLiteral("\nАтрибуты: только для чтения, скрытый\n"
                                          "\n"
                                          "Полное имя файла (доступно переименование):"));

    DocumentFacts picture;
    picture.textShown = false;
    picture.isNew = true;
    EXPECT_EQ(PropertiesPrompt(picture, en), QStringLiteral("Файл на диске:\n"
                                                            "Файл новый, на диске не сохранен!\n"
                                                            "Атрибуты: нормальный\n"
                                                            "\n"
                                                            "Полное имя файла (доступно переименование):"));
}

// The answer is trimmed, and a relative answer is resolved against the documents folder with ".."
// collapsed: "../new.txt" from /home/u/docs becomes /home/u/new.txt. An absolute answer is kept as
// given.
TEST(RenameTarget, BareAndRelativeNamesAreTakenFromTheDocumentsFolder)
{
    const struct {
        const char* answer;
        const char* expected;
    } cases[] = {
        {"new.txt", "/home/u/docs/new.txt"},
        {"sub/new.txt", "/home/u/docs/sub/new.txt"},
        {"../new.txt", "/home/u/new.txt"},
        {"/tmp/x/new.txt", "/tmp/x/new.txt"},
        {"  spaced.txt ", "/home/u/docs/spaced.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenameTarget(QString::fromUtf8(c.answer), QStringLiteral("/home/u/docs")), QString::fromUtf8(c.expected))
            << c.answer;
}

namespace {

// Member order matters: dir is declared first, so its path exists before platform and from are
// built from it.
class MoveFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    settings::SettingsStore store;
    QString from = dir.filePath(QStringLiteral("a.txt"));

    void SetUp() override
    {
        // Pointing the store at a file inside the temporary folder keeps bookmark writes away from
        // any real settings.
        store.setMainPath(dir.filePath(QStringLiteral("Tessaron.ini")));
        writeFile(from, "text");
    }
    QString bookmarksOf(const QString& path)
    {
        return documents::FindDocumentBookmarks(store.ReadListSection(store.mainPath(), QStringLiteral("Bookmarks")), path)
            .value_or(QStringLiteral("<none>"));
    }
};

}  // namespace

TEST_F(MoveFixture, RenameTakesTheBookmarksAlong)
{
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    // Each line of the list section is a path followed by its bookmark fields. The second line
    // makes sure entries for other files survive the move.
    ASSERT_TRUE(store.WriteListSection(store.mainPath(), QStringLiteral("Bookmarks"),
                                       from + QStringLiteral("|10|1|20|2\n") + other + QStringLiteral("|5|0")).ok);
    // The per-file side file has to move together with the list entry.
    writeFile(documents::BookmarkSideFile(from), "[Bookmarks]\n10|1\n");
    const QString to = dir.filePath(QStringLiteral("new folder/deeper/b.txt"));

    // The target's folders do not exist yet, so MoveFile must create "new folder/deeper" itself.
    const MoveOutcome moved = MoveFile(from, to);
    ASSERT_EQ(moved.failure, MoveFailure::None) << moved.detail.toStdString();
    // Bookmarks are moved only after the file move has succeeded.
    ASSERT_TRUE(MoveBookmarks(store, from, to).ok);

    EXPECT_FALSE(QFile::exists(from));
    EXPECT_EQ(readFile(to), QByteArray("text")) << "missing folders are made";
    EXPECT_EQ(bookmarksOf(to), QStringLiteral("10|1|20|2"));
    EXPECT_EQ(bookmarksOf(from), QStringLiteral("<none>"));
    EXPECT_EQ(bookmarksOf(other), QStringLiteral("5|0")) << "other files' bookmarks stay";
    EXPECT_FALSE(QFile::exists(documents::BookmarkSideFile(from)));
    EXPECT_EQ(readFile(documents::BookmarkSideFile(to)), QByteArray("[Bookmarks]\n10|1\n"));
}

// A symlink, a hard link and a path containing "/./" all reach the same inode. MoveFile must
// report SameFile for each of them and leave the contents untouched, so the file is never deleted
// onto itself.
TEST_F(MoveFixture, TheSameFileThroughAnotherPathIsLeftAlone)
{
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(from, link));
    const QString hard = dir.filePath(QStringLiteral("hard.txt"));
    // Qt has no call for hard links, so POSIX link() makes the second name.
    ASSERT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(hard).constData()), 0);
    for (const QString& target : {link, hard, dir.path() + QStringLiteral("/./a.txt")}) {
        EXPECT_EQ(MoveFile(from, target).failure, MoveFailure::SameFile) << target.toStdString();
        EXPECT_EQ(readFile(from), QByteArray("text")) << target.toStdString();
    }
}

// The longer old content must not leave a tail after the shorter "text", which shows the target is
// replaced and not overwritten in place.
TEST_F(MoveFixture, AnExistingTargetIsReplacedWhole)
{
    const QString to = dir.filePath(QStringLiteral("b.txt"));
    writeFile(to, "older and longer content");
    ASSERT_EQ(MoveFile(from, to).failure, MoveFailure::None);
    EXPECT_EQ(readFile(to), QByteArray("text"));
    EXPECT_FALSE(QFile::exists(from));
}

// /dev/shm is used as a likely second file system, and the test skips when its device number
// equals the temporary folder's. A rename cannot cross devices, so this path copies the file,
// removes the source, keeps the permission bits, and leaves no temporary file behind.
TEST_F(MoveFixture, AMoveToAnotherFileSystemCopiesFirstAndDeletesAfter)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/tessaron-move-XXXXXX"));
    struct stat a {}, b {};
    if (!shm.isValid() || ::stat(QFile::encodeName(shm.path()).constData(), &a) != 0
        || ::stat(QFile::encodeName(dir.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system here";
    ::chmod(QFile::encodeName(from).constData(), 0640);
    const QString to = shm.filePath(QStringLiteral("moved.txt"));
    // The existing "old" file checks that the cross-device copy also replaces its target.
    writeFile(to, "old");
    ASSERT_EQ(MoveFile(from, to).failure, MoveFailure::None);
    EXPECT_EQ(readFile(to), QByteArray("text"));
    EXPECT_FALSE(QFile::exists(from));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(to).constData(), &st), 0);
    // The 0640 set on the source before the move must survive the copy.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The count includes hidden files, so a leftover dot-named temporary copy would raise it above
    // 1.
    EXPECT_EQ(QDir(shm.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file stays";
}

// A regular file named "plain" blocks making "plain/sub". The failure must be Folder, the detail
// must name the folder that could not be made, and the source must stay in place.
TEST_F(MoveFixture, AFolderThatCannotBeMadeIsNamed)
{
    writeFile(dir.filePath(QStringLiteral("plain")), "a file where a folder should be");
    const MoveOutcome outcome = MoveFile(from, dir.filePath(QStringLiteral("plain/sub/b.txt")));
    EXPECT_EQ(outcome.failure, MoveFailure::Folder);
    EXPECT_TRUE(outcome.detail.endsWith(QStringLiteral("plain/sub"))) << outcome.detail.toStdString();
    EXPECT_EQ(readFile(from), QByteArray("text"));
}
