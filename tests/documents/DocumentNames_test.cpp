// Name resolution: "file:" addresses, web anchors, relative names, the letter case on disk.
#include "documents/DocumentNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron::documents;

namespace {

// Creates an empty file; the QFile closes it when it goes out of scope.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Only a name that begins with the file: scheme, in any letter case and with one or three slashes,
// is decoded. Percent escapes become characters (the UTF-8 bytes %D0%B0 give one Cyrillic letter,
// %25 a percent sign), and a fragment after # stays in place. Names with file: elsewhere, and
// relative names, come back as given.
TEST(DecodeFileName, AddressesBecomeLocalPaths)
{
    struct Case {
        const char* name;
        const char* given;
        const char* expected;
    } cases[] = {
        {"three slashes and an escaped blank", "file:///tmp/a%20b.htm#top", "/tmp/a b.htm#top"},
        {"scheme in capitals", "FILE:///tmp/x.txt", "/tmp/x.txt"},
        {"one slash", "file:/tmp/x.txt", "/tmp/x.txt"},
        {"other escapes", "file:///tmp/%D0%B0%25.txt", "/tmp/а%.txt"},
        {"not an address", "/tmp/file:x.txt", "/tmp/file:x.txt"},
        {"plain relative name", "docs/a.txt", "docs/a.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeFileName(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected)) << "case " << c.name;
}

// The text from the first # is split off only when the part before it ends in htm, html, mht or
// shtml, ignoring case. A hash in a .txt name or inside a folder name stays in the path, and the
// anchor is left empty.
TEST(SplitWebAnchor, OnlyAfterAWebExtension)
{
    struct Case {
        const char* name;
        const char* given;
        const char* path;
        const char* anchor;
    } cases[] = {
        {"htm", "/d/page.htm#sec", "/d/page.htm", "#sec"},
        {"html in capitals", "/d/PAGE.HTML#a#b", "/d/PAGE.HTML", "#a#b"},
        {"mht", "/d/a.mht#x", "/d/a.mht", "#x"},
        {"shtml", "/d/a.shtml#x", "/d/a.shtml", "#x"},
        {"txt keeps its hash", "/d/a#1.txt", "/d/a#1.txt", ""},
        {"hash in a folder", "/d/x.htm#y/a.txt", "/d/x.htm#y/a.txt", ""},
        {"no anchor", "/d/a.htm", "/d/a.htm", ""},
    };
    for (const Case& c : cases) {
        // The anchor goes out through the pointer, and the returned string is the path without it.
        QString anchor;
        EXPECT_EQ(SplitWebAnchor(QString::fromUtf8(c.given), &anchor), QString::fromUtf8(c.path)) << "case " << c.name;
        EXPECT_EQ(anchor, QString::fromUtf8(c.anchor)) << "case " << c.name;
    }
}

// Each part of the given path is matched against the letter case on disk. Relative names join the
// current folder, and .. is resolved. A folder, a missing part or a blank name fails with a
// message.
TEST(ResolveDocumentName, CaseRelativeNamesMissingFoldersAndAnchors)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Sub/Deep")));
    touch(root + QStringLiteral("/Sub/Deep/Report.TXT"));
    touch(root + QStringLiteral("/Sub/page.htm"));
    // twin.txt and Twin.txt together test case ambiguity: the exact spelling resolves, while
    // TWIN.txt matches both and fails.
    touch(root + QStringLiteral("/Sub/twin.txt"));
    touch(root + QStringLiteral("/Sub/Twin.txt"));
    touch(root + QStringLiteral("/Sub/a b.htm"));

    struct Case {
        const char* name;
        QString given;
        QString current;
        bool ok;
        QString fullPath;
        QString anchor;
    } cases[] = {
        {"exact", root + "/Sub/Deep/Report.TXT", root, true, root + "/Sub/Deep/Report.TXT", ""},
        {"every part in another case", root + "/sub/DEEP/report.txt", root, true, root + "/Sub/Deep/Report.TXT", ""},
        {"relative to the current folder", "deep/report.txt", root + "/Sub", true, root + "/Sub/Deep/Report.TXT", ""},
        {"dot-dot is resolved", "../PAGE.htm", root + "/Sub/Deep", true, root + "/Sub/page.htm", ""},
        {"an exact match wins over a case twin", root + "/Sub/Twin.txt", root, true, root + "/Sub/Twin.txt", ""},
        {"two case matches: the name stays and fails", root + "/Sub/TWIN.txt", root, false, "", ""},
        {"anchor after the extension", root + "/Sub/Page.htm#part2", root, true, root + "/Sub/page.htm", "#part2"},
        {"file address with blank and anchor", "file://" + root + "/Sub/a%20b.htm#top", root, true, root + "/Sub/a b.htm", "#top"},
        {"missing folder", root + "/Nowhere/a.txt", root, false, "", ""},
        {"missing file", root + "/Sub/none.txt", root, false, "", ""},
        {"a folder is not a document", root + "/Sub", root, false, "", ""},
        {"empty name", "  ", root, false, "", ""},
    };
    for (const Case& c : cases) {
        const auto r = ResolveDocumentName(c.given, c.current);
        ASSERT_EQ(r.ok(), c.ok) << "case " << c.name << ": " << r.status.message.toStdString();
        // A failure must still carry a message the user can read.
        if (!c.ok) {
            EXPECT_FALSE(r.status.message.isEmpty()) << "case " << c.name;
            continue;
        }
        EXPECT_EQ(r.value.FullPath, c.fullPath) << "case " << c.name;
        EXPECT_EQ(r.value.Anchor, c.anchor) << "case " << c.name;
        // For every resolved case, FullPath equals Folder, a slash and FileName.
        EXPECT_EQ(r.value.Folder + "/" + r.value.FileName, r.value.FullPath) << "case " << c.name;
    }
}

// The extension is the text after the last dot of the file name. A file at the root has "/" as its
// folder, not an empty string, and a name without a dot has no extension.
TEST(SplitDocumentPath, PartsOfAPath)
{
    const DocumentName n = SplitDocumentPath(QStringLiteral("/home/u/a.b.txt"));
    EXPECT_EQ(n.Folder, QStringLiteral("/home/u"));
    EXPECT_EQ(n.FileName, QStringLiteral("a.b.txt"));
    EXPECT_EQ(n.Extension, QStringLiteral("txt"));
    EXPECT_EQ(SplitDocumentPath(QStringLiteral("/Makefile")).Extension, QString());
    EXPECT_EQ(SplitDocumentPath(QStringLiteral("/Makefile")).Folder, QStringLiteral("/"));
}

}  // namespace
