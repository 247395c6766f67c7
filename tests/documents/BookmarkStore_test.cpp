/*
 * Checks how a document's bookmarks are stored, at two levels. The helper functions parse and
 * format a list of number pairs separated by bars. They also find one document's line in the main
 * settings file's body, and rewrite that body with the line replaced, removed or appended.
 * BookmarkStorage saves and loads a list through a SettingsStore, either into a side file beside
 * the document or into a line of the main file. The tests trace which file each save chose and
 * what load reads back, including folders and side files that refuse writes.
 */
#include "documents/BookmarkStore.h"

#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessaron;
using namespace tessaron::documents;

// Every valid text formats back to exactly itself, so the parser accepts no second spelling of a
// list. An empty text is a valid empty list. A missing number between bars, a leading bar, a
// letter inside a number, an odd count of numbers or a number too large to hold makes the whole
// text invalid.
TEST(BookmarkStore, ListTexts)
{
    // Each case gives the text, whether it parses, and how many entries it yields.
    // "1200|35|5400|-1" yields two, one per pair of numbers.
    struct Case {
        const char* text;
        bool valid;
        size_t count;
    } cases[] = {
        {"1200|35|5400|-1", true, 2},
        {"", true, 0},
        {"1200|35|5400", false, 0},  // odd count
        {"12a|3", false, 0},
        {"1||2|3", false, 0},
        {"|1|2", false, 0},
        {"99999999999999999999|1", false, 0},
    };
    for (const Case& c : cases) {
        const auto list = ParseBookmarkList(QString::fromUtf8(c.text));
        ASSERT_EQ(list.has_value(), c.valid) << c.text;
        if (list) {
            EXPECT_EQ(list->size(), c.count) << c.text;
            EXPECT_EQ(FormatBookmarkList(*list), QString::fromUtf8(c.text)) << c.text;
        }
    }
}

// A line belongs to the document only when it starts with the exact path in the same letter case,
// then a bar, then only numbers (minus signs included) and bars. The part after that bar is
// returned. So "/d/a.txt.bak" and "/d/A.TXT" are other documents, a path may itself hold a bar,
// and the CR of a CRLF line end is not returned.
TEST(BookmarkStore, TheLineOfADocument)
{
    const QString body = QStringLiteral("/d/a.txt.bak|1|2\n"
                                        "/d/A.TXT|3|4\n"
                                        "/d/a|b|5|6\n"
                                        "/d/a.txt|7|8|9|-1\n"
                                        "/d/глава.txt|10|-1\r\n"
                                        "/d/odd.txt|1|2|3\n");
    struct Case {
        const char* path;
        const char* want;  // nullptr: no line
    } cases[] = {
        {"/d/a.txt", "7|8|9|-1"},
        {"/d/A.TXT", "3|4"},
        {"/d/a|b", "5|6"},
        {"/d/a", nullptr},  // "/d/a|b|5|6" holds a non-number after the path
        {"/d/глава.txt", "10|-1"},
        {"/d/odd.txt", "1|2|3"},  // belongs, but its list does not parse
        {"/d/none.txt", nullptr},
    };
    for (const Case& c : cases) {
        const auto found = FindDocumentBookmarks(body, QString::fromUtf8(c.path));
        ASSERT_EQ(found.has_value(), c.want != nullptr) << c.path;
        if (found) {
            EXPECT_EQ(*found, QString::fromUtf8(c.want)) << c.path;
        }
    }
    // Finding the line and parsing it are separate steps: the odd-count line is found, and only
    // ParseBookmarkList rejects it.
    EXPECT_FALSE(ParseBookmarkList(*FindDocumentBookmarks(body, QStringLiteral("/d/odd.txt"))).has_value());
}

// An empty list removes the document's line along with its separating line break. A non-empty list
// replaces the line in place, or is appended after a single LF when no line belongs to the
// document. The body never gains a trailing line break, and an empty body becomes just the new
// line.
TEST(BookmarkStore, ChangingTheLineOfADocument)
{
    struct Case {
        const char* name;
        const char* body;
        const char* list;
        const char* want;
    } cases[] = {
        {"replaced", "/x|1|2\n/a|3|4\n/y|5|6", "7|8", "/x|1|2\n/a|7|8\n/y|5|6"},
        {"removed in the middle", "/x|1|2\n/a|3|4\n/y|5|6", "", "/x|1|2\n/y|5|6"},
        {"removed at the end", "/x|1|2\n/a|3|4", "", "/x|1|2"},
        {"removed alone", "/a|3|4", "", ""},
        {"appended", "/x|1|2", "7|8", "/x|1|2\n/a|7|8"},
        {"appended to nothing", "", "7|8", "/a|7|8"},
        {"nothing to remove", "/x|1|2", "", "/x|1|2"},
        {"a longer name is another file", "/a.bak|1|2", "7|8", "/a.bak|1|2\n/a|7|8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithDocumentBookmarks(QString::fromUtf8(c.body), QStringLiteral("/a"), QString::fromUtf8(c.list)),
                  QString::fromUtf8(c.want))
            << c.name;
    }
}

namespace {

// Gives each test its own temporary folder, a SettingsStore whose main file lies in that folder,
// and a document path with Cyrillic letters so that non-ASCII paths are exercised. dir is the
// first member, so it exists before the constructor body builds paths from it.
struct StoreFixture {
    StoreFixture()
    {
        main = dir.filePath(QStringLiteral("Tessaron.ini"));
        store.setMainPath(main);
        doc = dir.filePath(QStringLiteral("глава.txt"));
    }
    QString read(const QString& path) const
    {
        QFile f(path);
        // A missing or unreadable file reads as an empty string, which lets a test check that a
        // file holds no line.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void write(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        // An ASSERT inside a void helper returns only from the helper; the calling test carries
        // on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }
    QTemporaryDir dir;
    settings::SettingsStore store;
    QString main, doc;
};

}  // namespace

// Runs the same sequence once for the main file and once for a side file, with a fresh fixture
// each time so files from the first run cannot affect the second.
TEST(BookmarkStore, SavedAndReloadedBothWays)
{
    const std::vector<StoredBookmark> list{{1200, 35}, {5400, -1}};
    for (bool saveWith : {false, true}) {
        StoreFixture f;
        BookmarkStorage storage(f.store);
        const auto outcome = storage.save(f.doc, list, saveWith);
        ASSERT_TRUE(outcome.status.ok) << outcome.status.message.toStdString();
        // With saveWith, the list goes only to the side file. Without it, the list goes only to
        // the main file, as the path followed by the formatted list.
        EXPECT_EQ(QFile::exists(BookmarkSideFile(f.doc)), saveWith) << "saveWith " << saveWith;
        EXPECT_EQ(f.read(f.main).contains(f.doc + QStringLiteral("|1200|35|5400|-1")), !saveWith) << "saveWith " << saveWith;
        EXPECT_EQ(storage.load(f.doc), list) << "saveWith " << saveWith;
        // writtenTo names the file a save wrote; an empty value means nothing was written.
        EXPECT_TRUE(storage.save(f.doc, list, saveWith).writtenTo.isEmpty()) << "an unchanged list is not written again";
        // The last one deleted: the line goes from the main file; an existing side file keeps
        // an empty list (it is read first).
        ASSERT_TRUE(storage.save(f.doc, {}, saveWith).status.ok);
        EXPECT_FALSE(f.read(f.main).contains(f.doc)) << "saveWith " << saveWith;
        EXPECT_TRUE(storage.load(f.doc).empty());
        EXPECT_FALSE(QFile::exists(BookmarkSideFile(f.doc) + QStringLiteral(".lock"))) << "no lock file beside the document";
    }
}

// Starts from a main file with a Setup section and another document's line. A line added to the
// file between two saves survives the second save, and the Setup key is kept.
TEST(BookmarkStore, OtherDocumentsLinesSurviveAndAnExistingSideFileWins)
{
    StoreFixture f;
    f.write(f.main, "[Setup]\nBkmSaveWith=0\n\n[Bookmarks]\n/other.txt|1|2\n");
    BookmarkStorage storage(f.store);
    ASSERT_TRUE(storage.save(f.doc, {{5, -1}}, false).status.ok);
    // Another instance adds its line meanwhile; our next write keeps it.
    const QString between = f.read(f.main).replace(QStringLiteral("/other.txt|1|2"),
                                                   QStringLiteral("/other.txt|1|2\n/third.txt|7|7"));
    f.write(f.main, between.toUtf8());
    ASSERT_TRUE(storage.save(f.doc, {{9, 0}}, false).status.ok);
    const QString text = f.read(f.main);
    EXPECT_TRUE(text.contains(QStringLiteral("/other.txt|1|2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("/third.txt|7|7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(f.doc + QStringLiteral("|9|0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("BkmSaveWith=0")));

    // A side file, once there, is read and written even with saveWith off.
    f.write(BookmarkSideFile(f.doc), "[Bookmarks]\n3|-1\n");
    // Once the side file exists, load reads it rather than the main file's line for the same
    // document.
    EXPECT_EQ(storage.load(f.doc), (std::vector<StoredBookmark>{{3, -1}}));
    ASSERT_TRUE(storage.save(f.doc, {{4, 1}}, false).status.ok);
    EXPECT_TRUE(f.read(BookmarkSideFile(f.doc)).contains(QStringLiteral("4|1")));
    EXPECT_TRUE(f.read(f.main).contains(f.doc + QStringLiteral("|9|0"))) << "the main file's line is left";

    // A malformed side list reads as empty.
    f.write(BookmarkSideFile(f.doc), "[Bookmarks]\n3|x\n");
    // A side list that fails to parse loads as an empty list, not as part of a list.
    EXPECT_TRUE(storage.load(f.doc).empty());
}

// A folder that refuses new files and an existing side file that refuses writes, made either
// by the permissions (not for root, who writes anyway) or by the file seam refusing the writes.
TEST(BookmarkStore, ReadOnlyFolder)
{
    // Both runs meet the same two refusals. In the seam run, scripted writes fail for the two
    // side-file paths. In the permission run, the folder is made read-only and the existing side
    // file mode 0444.
    for (bool bySeam : {false, true}) {
        SCOPED_TRACE(bySeam ? "refused by the file seam" : "refused by the permissions");
        if (!bySeam && geteuid() == 0)
            continue;  // root writes into read-only folders
        StoreFixture f;
        const QString folder = f.dir.filePath(QStringLiteral("ro"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString doc = folder + QStringLiteral("/a.txt");
        const QString withSide = folder + QStringLiteral("/b.txt");
        // b.txt's side file is written before the folder turns read-only, so it exists and holds
        // one entry.
        f.write(BookmarkSideFile(withSide), "[Bookmarks]\n1|-1\n");
        // The scripted platform exists only in the seam run and is destroyed at the end of that
        // iteration.
        std::optional<platform::ScriptedPlatform> platform;
        if (bySeam) {
            platform.emplace(f.dir.path());
            for (const QString& side : {BookmarkSideFile(doc), BookmarkSideFile(withSide)})
                platform->files.failWrites[side] = QStringLiteral("Permission denied");
        } else {
            ::chmod(QFile::encodeName(BookmarkSideFile(withSide)).constData(), 0444);
            ::chmod(QFile::encodeName(folder).constData(), 0555);
        }
        BookmarkStorage storage(f.store);

        // No side file can be made: the main file takes the list, and reading finds it there.
        const auto fallback = storage.save(doc, {{7, -1}}, true);
        EXPECT_TRUE(fallback.status.ok) << fallback.status.message.toStdString();
        // writtenTo names the main file, which shows that the save fell back to it.
        EXPECT_EQ(fallback.writtenTo, f.main);
        EXPECT_FALSE(QFile::exists(BookmarkSideFile(doc)));
        EXPECT_EQ(storage.load(doc), (std::vector<StoredBookmark>{{7, -1}}));

        // An existing side file that cannot be written: a failure, shown once, nothing written
        // elsewhere (the side file would still be read first).
        const auto first = storage.save(withSide, {{2, -1}}, true);
        // The first failure sets reportNow and names the side file in failedPath. The second save
        // to that file fails again without reportNow, so the user is told only once.
        EXPECT_FALSE(first.status.ok);
        EXPECT_TRUE(first.reportNow);
        EXPECT_EQ(first.failedPath, BookmarkSideFile(withSide));
        const auto second = storage.save(withSide, {{3, -1}}, false);
        EXPECT_FALSE(second.status.ok);
        EXPECT_FALSE(second.reportNow);
        EXPECT_FALSE(f.read(f.main).contains(withSide));
        // The side file keeps its original entry, and since it is read first, load still returns
        // {1, -1}.
        EXPECT_EQ(storage.load(withSide), (std::vector<StoredBookmark>{{1, -1}}));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}
