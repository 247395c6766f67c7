/*
 * Tests the two mask matchers and the stored filter list. FolderMaskMatches checks a bare file
 * name against desktop wildcards, ignoring case. PathPatternMatches checks a whole path and adds
 * "#" for a digit and "[...]" classes. The filter tests go from the default list to its elements
 * and on to FileFilter values, format the elements back, and check index reading, quick-filter
 * answers, extension lookup and dialog filter strings.
 */
#include "filelist/FileFilters.h"
#include "filelist/FileMasks.h"

#include <gtest/gtest.h>

namespace tessaron::filelist {
namespace {

// A mask, the text it is tried on, and whether it must match; shared by both matcher tables.
struct MaskCase {
    const char* mask;
    const char* name;
    bool matches;
};

// "*.*" matches names with no dot, while "*." matches only such names. Each "?" takes exactly one
// character, so "List01.ini" is two short. Case is ignored for Cyrillic as well as Latin.
TEST(FolderMask, DesktopWildcardsIgnoringCase)
{
    const MaskCase cases[] = {
        {"*.txt", "a.txt", true},
        {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.bak", false},
        {"*.htm", "page.htm", true},
        {"*.htm", "page.html", false},   // no short names here: ".html" is not ".htm"
        {"*.html", "page.html", true},
        {"*.*", "README", true},         // "*.*" also lists names without a dot
        {"*.*", "a.b.c", true},
        {"read*.*", "readme", true},
        {"*.", "Makefile", true},
        {"*.", "a.txt", false},
        {"List????.ini", "List0001.ini", true},
        {"List????.ini", "List01.ini", false},
        {"*.php*", "x.php5", true},
        {"*", ".hidden", true},
        {"*.TXT", "ПИСЬМО.txt", true},
        {"письмо*", "ПИСЬМО.txt", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(FolderMaskMatches(QString::fromUtf8(c.mask), QString::fromUtf8(c.name)), c.matches)
            << c.mask << " / " << c.name;
}

// "#" takes exactly one digit, so "##" fails on "report7". "[!a-c]" is a negated range. In
// "*?.txt" against "/d/.txt", "?" takes the "/" before ".txt" and "*" takes "/d".
TEST(PathPattern, DigitsClassesAndLowerCase)
{
    const MaskCase cases[] = {
        {"*.txt", "/home/u/A.TXT", true},
        {"*/notes/*", "/home/u/notes/x.txt", true},
        {"*report#.txt", "/d/report7.txt", true},
        {"*report#.txt", "/d/reportx.txt", false},
        {"*report##.txt", "/d/report7.txt", false},
        {"*[abc].txt", "/d/b.txt", true},
        {"*[abc].txt", "/d/d.txt", false},
        {"*[a-c].txt", "/d/B.txt", true},      // both sides in lower case
        {"*[!a-c].txt", "/d/d.txt", true},
        {"*[!a-c].txt", "/d/a.txt", false},
        {"*?.txt", "/d/.txt", true},
        {"*.*", "/d.x/Makefile", true},        // the whole path is the text
        {"*[x", "/d/a[x", true},                // an unclosed "[" is a plain character
        {"*/письма/*", "/home/u/Письма/a.txt", true},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(PathPatternMatches(QString::fromUtf8(c.mask), QString::fromUtf8(c.name)), c.matches)
            << c.mask << " / " << c.name;
}

// Unlike the folder mask, the path pattern "*.*" needs a literal dot, and "/home/Makefile" has
// none.
TEST(PathPattern, StarStarDoesNotNeedADotWhenNoneExists)
{
    EXPECT_FALSE(PathPatternMatches(QStringLiteral("*.*"), QStringLiteral("/home/Makefile")));
}

TEST(FileFilters, StoredListRoundTripsAndKeepsQuickFilter)
{
    // The default list gives eight filters; the last is the quick filter and the one before it is
    // not.
    const QStringList elements = FilterListElements(DefaultFilterList());
    const std::vector<FileFilter> filters = StoredFilters(elements);
    ASSERT_EQ(filters.size(), 8u);
    EXPECT_EQ(filters[0].caption, QStringLiteral("Plain-text files (*.txt)"));
    EXPECT_EQ(filters[2].masks, QStringLiteral("*.htm;*.html;*.shtm;*.shtml;*.mht"));
    EXPECT_TRUE(filters[7].quick());
    EXPECT_FALSE(filters[6].quick());

    // Each element is written as caption, "|", masks and "|" on its own line, with the "(masks)"
    // part taken off the caption. The quick-filter line has no closing "|".
    const QString body = FormatFilterList(elements);
    EXPECT_TRUE(body.startsWith(QStringLiteral("Plain-text files|*.txt|\nRtf files|*.rtf|\n")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("> Quick filter|*.*")));
    EXPECT_EQ(FilterListElements(body), elements);
    // CR LF bodies written by hand read the same.
    QString crlf = body;
    // Every LF becomes CR LF, and the elements must read the same.
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(FilterListElements(crlf), elements);
}

// Non-numeric or empty text reads as 1 when there are at least two filters, else 0. Negatives read
// as 0, and values past the end are cut to count−1: "40" with 9 gives 8.
TEST(FileFilters, IndexFilterReadRule)
{
    struct Case {
        const char* text;
        int count;
        int expected;
    } cases[] = {
        {"", 9, 1}, {"", 1, 0}, {"abc", 9, 1}, {"-3", 9, 0}, {"4", 9, 4}, {"40", 9, 8}, {"0", 9, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterIndexFromText(QString::fromLatin1(c.text), c.count), c.expected) << c.text;
}

TEST(FileFilters, QuickFilterAnswers)
{
    // Spaces and ";" between masks are allowed, and so is an empty answer.
    EXPECT_TRUE(QuickFilterAnswerAcceptable(QStringLiteral("*.bat ; List????.ini")));
    EXPECT_TRUE(QuickFilterAnswerAcceptable(QString()));
    // "|", LF and CR are refused, as they separate fields and lines in the stored body.
    EXPECT_FALSE(QuickFilterAnswerAcceptable(QStringLiteral("*.txt|*.rtf")));
    EXPECT_FALSE(QuickFilterAnswerAcceptable(QStringLiteral("*.txt\n*.rtf")));
    EXPECT_FALSE(QuickFilterAnswerAcceptable(QStringLiteral("*.txt\r")));
    // The masks replace the bracketed part of the caption; empty masks leave "()".
    EXPECT_EQ(QuickFilterCaption(QStringLiteral("> Quick filter (*.*)"), QStringLiteral("*.bat")),
              QStringLiteral("> Quick filter (*.bat)"));
    EXPECT_EQ(QuickFilterCaption(QStringLiteral("> Quick filter (*.*)"), QString()), QStringLiteral("> Quick filter ()"));
}

// Filter 0 is the current-extension filter for "htm", so the stored filters move up by one index.
TEST(FileFilters, FilterForExtensionSkipsFilterZero)
{
    std::vector<FileFilter> filters = {CurrentExtensionFilter(QStringLiteral("htm"))};
    for (const FileFilter& f : StoredFilters(FilterListElements(DefaultFilterList())))
        filters.push_back(f);
    // "HTML" is found in Web pages, stored index 2, so 3 here; case is ignored. An unknown or
    // empty extension gives −1.
    EXPECT_EQ(FilterForExtension(filters, QStringLiteral("HTML")), 3);
    EXPECT_EQ(FilterForExtension(filters, QStringLiteral("txt")), 1);
    EXPECT_EQ(FilterForExtension(filters, QStringLiteral("zzz")), -1);
    EXPECT_EQ(FilterForExtension(filters, QString()), -1);
    // The extension becomes mask "*.htm", and the caption shows it in brackets.
    EXPECT_EQ(filters[0].masks, QStringLiteral("*.htm"));
    EXPECT_EQ(filters[0].caption, QStringLiteral("Файлы с текущим расширением (*.htm)"));
}

// One entry per filter: the caption, then its masks in brackets with ";" replaced by spaces. "*.*"
// is offered as "*".
TEST(FileFilters, DialogOffersEveryFilterWithItsMasks)
{
    std::vector<FileFilter> filters = {CurrentExtensionFilter(QStringLiteral("txt"))};
    for (const FileFilter& f : StoredFilters(FilterListElements(DefaultFilterList())))
        filters.push_back(f);
    const QStringList names = DialogNameFilters(filters);
    ASSERT_EQ(names.size(), 9);
    EXPECT_EQ(names[0], QStringLiteral("Файлы с текущим расширением (*.txt) (*.txt)"));
    EXPECT_EQ(names[3], QStringLiteral("Web pages (*.htm;*.html;*.shtm;*.shtml;*.mht) (*.htm *.html *.shtm *.shtml *.mht)"));
    EXPECT_EQ(names[7], QStringLiteral("All files (*.*) (*)"));
}

}  // namespace
}  // namespace tessaron::filelist
