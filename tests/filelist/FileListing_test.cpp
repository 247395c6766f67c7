/*
 * Tests the building and ordering of file lists. ListFolder lists a folder's files by masks,
 * SortEntries orders entries, BuildPathList filters and orders a list of paths, FindCurrent finds
 * an entry by exact path, and SortFromText and ViewFromText read stored choices. The fixture makes
 * files in a temporary folder and can backdate their times with utime, so that date order can be
 * tested. The helpers texts and entries convert between strings and ListEntry vectors so that
 * results compare as plain string lists.
 */
#include "filelist/FileListing.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

namespace tessaron::filelist {
namespace {

// Keeps each entry's text in order, dropping the other fields.
QStringList texts(const std::vector<ListEntry>& entries)
{
    QStringList result;
    for (const ListEntry& e : entries)
        result << e.text;
    return result;
}

// Each entry gets the given text, with its other two fields set to 0 and −1.
std::vector<ListEntry> entries(const QStringList& list)
{
    std::vector<ListEntry> result;
    for (const QString& text : list)
        result.push_back({text, 0, -1});
    return result;
}

class FolderListing : public ::testing::Test {
protected:
    // Stops the test early if the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    // Writes "x" to the file. A nonzero secondsAgo then sets both access and modification time to
    // that many seconds before now; 0 keeps the time of the write.
    void touch(const QString& name, qint64 secondsAgo = 0)
    {
        testing::writeFile(path(name), "x");
        if (secondsAgo) {
            const time_t when = time(nullptr) - secondsAgo;
            utimbuf times{when, when};
            ::utime(QFile::encodeName(path(name)).constData(), &times);
        }
    }
    QTemporaryDir dir_;
};

// Of the entries made, only the six regular files and the link to a regular file are expected. The
// fifo, the folder, the dangling link and the link to a folder are not, even though all their
// names end in ".txt".
TEST_F(FolderListing, OddNamesAreListedAndOnlyRegularFiles)
{
    const QStringList names = {QStringLiteral("a=b.txt"), QStringLiteral("star*.txt"), QStringLiteral("pipe|x.txt"),
                               QStringLiteral("Письмо.txt"), QStringLiteral("R&D.txt"), QStringLiteral(".hidden.txt")};
    for (const QString& name : names)
        touch(name);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.txt"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.txt")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("a=b.txt")), path(QStringLiteral("link.txt"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("dangling.txt"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("folder.txt")), path(QStringLiteral("dirlink.txt"))));

    // The upper-case mask still matches lower-case names, and the dot-file is listed.
    std::vector<ListEntry> list = ListFolder(dir_.path(), {QStringLiteral("*.TXT")}, false);
    SortEntries(list, FileListSort::ByName);
    QStringList expected = names;
    expected << QStringLiteral("link.txt");
    // Both sides go through std::sort, so the check does not depend on the collation SortEntries
    // uses.
    std::sort(expected.begin(), expected.end());
    QStringList got = texts(list);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

// Each mask lists its own matches, so a file matched by two masks appears twice. Here "c.txt"
// comes from both "*.txt" and "*.*", "*.*" also takes "README" without a dot, and an empty mask
// list gives nothing.
TEST_F(FolderListing, MasksListAFileOncePerMaskAndHtmFindsHtmOnly)
{
    touch(QStringLiteral("a.htm"));
    touch(QStringLiteral("b.html"));
    touch(QStringLiteral("c.txt"));
    touch(QStringLiteral("README"));
    struct Case {
        QStringList masks;
        QStringList expected;
    } cases[] = {
        {{QStringLiteral("*.htm"), QStringLiteral("*.html")}, {QStringLiteral("a.htm"), QStringLiteral("b.html")}},
        {{QStringLiteral("*.htm")}, {QStringLiteral("a.htm")}},
        {{QStringLiteral("*.txt"), QStringLiteral("*.*")},
         {QStringLiteral("a.htm"), QStringLiteral("b.html"), QStringLiteral("c.txt"), QStringLiteral("c.txt"),
          QStringLiteral("README")}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<ListEntry> list = ListFolder(dir_.path(), c.masks, false);
        SortEntries(list, FileListSort::ByName);
        EXPECT_EQ(texts(list), c.expected) << c.masks.join(QLatin1Char(';')).toStdString();
    }
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(ListFolder(path(QStringLiteral("missing")), {QStringLiteral("*.*")}, false).empty());
}

TEST_F(FolderListing, DateOrderIsNewestFirst)
{
    // Ages of 3000, 10 and 500 seconds, made in an order that matches neither name nor date order.
    touch(QStringLiteral("old.txt"), 3000);
    touch(QStringLiteral("new.txt"), 10);
    touch(QStringLiteral("mid.txt"), 500);
    std::vector<ListEntry> list = ListFolder(dir_.path(), {QStringLiteral("*.*")}, true);
    SortEntries(list, FileListSort::ByDate);
    EXPECT_EQ(texts(list), (QStringList{QStringLiteral("new.txt"), QStringLiteral("mid.txt"), QStringLiteral("old.txt")}));
}

// By extension, names without one ("Abc", "make") come first. Then ".bat" comes before ".txt", and
// the ".txt" pair is ordered by name with case ignored. In the path case, "/d.zip/readme" has no
// extension because the dot lies in a folder name.
TEST(ListSort, NameAndExtensionOrders)
{
    struct Case {
        FileListSort sort;
        QStringList in;
        QStringList expected;
    } cases[] = {
        // Letter case does not count; in the root collation (no locale set) Latin comes first.
        {FileListSort::ByName,
         {QStringLiteral("b.txt"), QStringLiteral("Я.txt"), QStringLiteral("A.txt"), QStringLiteral("а.txt"), QStringLiteral("c")},
         {QStringLiteral("A.txt"), QStringLiteral("b.txt"), QStringLiteral("c"), QStringLiteral("а.txt"), QStringLiteral("Я.txt")}},
        // Extension first, then the name; no extension sorts first, by its whole name.
        {FileListSort::ByExtension,
         {QStringLiteral("a.txt"), QStringLiteral("z.bat"), QStringLiteral("make"), QStringLiteral("b.TXT"),
          QStringLiteral("Abc")},
         {QStringLiteral("Abc"), QStringLiteral("make"), QStringLiteral("z.bat"), QStringLiteral("a.txt"),
          QStringLiteral("b.TXT")}},
        // A "*" in a name does not confuse the pairs.
        {FileListSort::ByExtension,
         {QStringLiteral("x*y.b"), QStringLiteral("a*z.a"), QStringLiteral("b.a")},
         {QStringLiteral("a*z.a"), QStringLiteral("b.a"), QStringLiteral("x*y.b")}},
        // Full paths: the extension of the file name, not of a folder.
        {FileListSort::ByExtension,
         {QStringLiteral("/d.zip/readme"), QStringLiteral("/a/b.txt"), QStringLiteral("/c/a.bat")},
         {QStringLiteral("/d.zip/readme"), QStringLiteral("/c/a.bat"), QStringLiteral("/a/b.txt")}},
    };
    for (const Case& c : cases) {
        std::vector<ListEntry> list = entries(c.in);
        SortEntries(list, c.sort);
        EXPECT_EQ(texts(list), c.expected) << c.in.join(QLatin1Char(' ')).toStdString();
    }
}

// ByName with "*.txt" and "*.*" lists each path once even though both masks match. It drops the
// repeated "/h/a.txt" but keeps "/h/B.txt" and "/h/b.txt", which differ in case. By date, mask
// order gives [c.rtf, a.txt, a.txt], which is then reversed.
TEST(PathList, FilteredSortedAndDuplicatesRemovedExactly)
{
    const QStringList history = {QStringLiteral("/h/b.txt"), QStringLiteral("/h/a.txt"), QStringLiteral("/h/B.txt"),
                                 QStringLiteral("/h/a.txt"), QStringLiteral("/h/c.rtf")};
    const QStringList masks = {QStringLiteral("*.txt"), QStringLiteral("*.*")};
    EXPECT_EQ(texts(BuildPathList(entries(history), masks, FileListSort::ByName)),
              (QStringList{QStringLiteral("/h/a.txt"), QStringLiteral("/h/B.txt"), QStringLiteral("/h/b.txt"),
                           QStringLiteral("/h/c.rtf")}));
    // By date: the filtered order reversed, duplicates kept, grouped by mask.
    EXPECT_EQ(texts(BuildPathList(entries(history), {QStringLiteral("*.rtf"), QStringLiteral("*a.txt")},
                                  FileListSort::ByDate)),
              (QStringList{QStringLiteral("/h/a.txt"), QStringLiteral("/h/a.txt"), QStringLiteral("/h/c.rtf")}));
    // No masks, no paths.
    EXPECT_TRUE(BuildPathList(entries(history), {}, FileListSort::ByName).empty());
}

// Paths f000 to f099 sit at indices 0 to 99, and "/d/F099.txt" at 100, so a case-insensitive
// lookup would stop at 99.
TEST(CurrentEntry, SearchedInTheWholeListWithExactPaths)
{
    QStringList list;
    for (int i = 0; i < 100; ++i)
        list << QStringLiteral("/d/f%1.txt").arg(i, 3, 10, QLatin1Char('0'));
    list << QStringLiteral("/d/F099.txt");
    const std::vector<ListEntry> all = entries(list);
    EXPECT_EQ(FindCurrent(all, QStringLiteral("/d/f090.txt")), 90);
    EXPECT_EQ(FindCurrent(all, QStringLiteral("/d/F099.txt")), 100);
    EXPECT_EQ(FindCurrent(all, QStringLiteral("/d/F090.txt")), -1);
    // An empty path finds nothing.
    EXPECT_EQ(FindCurrent(all, QString()), -1);
    // A valid stored index stays; a stale one is searched again.
    std::vector<ListEntry> twice = entries({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")});
    // The third argument is a stored index. Entry 2 holds "a", so it is kept. Entry 1 holds "b",
    // so the search runs from the start and finds "a" at 0.
    EXPECT_EQ(FindCurrent(twice, QStringLiteral("a"), 2), 2);
    EXPECT_EQ(FindCurrent(twice, QStringLiteral("a"), 1), 0);
}

TEST(StoredChoices, ViewAndSortOutsideTheirRangeReadAsZero)
{
    // Out-of-range numbers fall back to ByName, and "2" reads as ByDate.
    EXPECT_EQ(SortFromText(QStringLiteral("7")), FileListSort::ByName);
    EXPECT_EQ(SortFromText(QStringLiteral("-1")), FileListSort::ByName);
    EXPECT_EQ(SortFromText(QStringLiteral("2")), FileListSort::ByDate);
    // "3" and text that is not a number fall back to FolderFiles, and "2" reads as Favourites.
    EXPECT_EQ(ViewFromText(QStringLiteral("3")), FileListView::FolderFiles);
    EXPECT_EQ(ViewFromText(QStringLiteral("x")), FileListView::FolderFiles);
    EXPECT_EQ(ViewFromText(QStringLiteral("2")), FileListView::Favourites);
}

}  // namespace
}  // namespace tessaron::filelist
