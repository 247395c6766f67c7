/*
 * Tests the stored recent-files list, whose lines have the form "path|end|start|first|codepage".
 * It covers finding, parsing and formatting those lines, reading the MaxLineAudit and OpenLastPos
 * settings from text, and merging a window's history into the stored list with MergeRecentFiles
 * under a line limit. It also covers clamping a stored position to a shorter text. The last test
 * runs everything through a real INI file held by SettingsStore, written by two stores the way two
 * windows would, once with LF and once with CR LF line ends.
 */
#include "documents/StoredHistory.h"

#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

using namespace tessaron;
using namespace tessaron::documents;
using tessaron::testing::readFile;
using tessaron::testing::writeFile;

TEST(StoredHistory, TheNewestLineOfTheFileWithItsCaseAndAnchorIgnored)
{
    // The body mixes case variants, an anchored page, a line with only one number, a "|" inside a
    // path, a CR LF line end and a line with no fields.
    const QString body = QStringLiteral("/d/a.txt|1|1|0|866\n"
                                        "/d/page.htm#top|3|3|0|1251\n"
                                        "/d/other.txt|2|2|0|20866\n"
                                        "/D/A.TXT|7|5|2|1251\n"
                                        "/d/ab.txt|9|9|0|437\n"
                                        "/d/short.txt|4\n"
                                        "/d/a|b.txt|6|5|4|855\n"
                                        "/d/a.txt.bak|8|8|8|1252\r\n"
                                        "garbage\n");
    struct Case {
        const char* path;
        bool found;
        qint64 end, start, first;
        qint32 codePage;
    };
    // "/d/a" is not found even though the line "/d/a|b.txt|…" starts with "/d/a|". The path is
    // whatever comes before the last four fields. A line with a single number gives that number as
    // the end and zero for the rest.
    const Case cases[] = {
        {"/d/a.txt", true, 1, 1, 0, 866},      // "/D/A.TXT" is another file here
        {"/D/A.TXT", true, 7, 5, 2, 1251},
        {"/d/page.htm", true, 3, 3, 0, 1251},
        {"/d/short.txt", true, 4, 0, 0, 0},
        {"/d/a|b.txt", true, 6, 5, 4, 855},    // a "|" in the name is part of the path
        {"/d/a", false, 0, 0, 0, 0},
        {"/d/missing.txt", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto line = FindStoredHistoryLine(body, QString::fromUtf8(c.path));
        ASSERT_EQ(line.has_value(), c.found) << c.path;
        if (!line)
            continue;
        EXPECT_EQ(line->selectionEnd, c.end) << c.path;
        EXPECT_EQ(line->selectionStart, c.start) << c.path;
        EXPECT_EQ(line->firstVisibleLine, c.first) << c.path;
        EXPECT_EQ(line->codePage, c.codePage) << c.path;
    }
    // An empty path is rejected. A line whose other fields are not numbers still parses and keeps
    // the start of -1.
    EXPECT_FALSE(ParseStoredHistoryLine(QStringLiteral("|1|2|3|4")).has_value());
    EXPECT_EQ(ParseStoredHistoryLine(QStringLiteral("/x|a|-1|b|866"))->selectionStart, -1);
}

TEST(StoredHistory, LinesReadBackAsWritten)
{
    // The round trip must survive Cyrillic letters, "|" characters in a name, an anchor and an end
    // of -1.
    const StoredHistoryLine lines[] = {
        {QStringLiteral("/home/u/текст.txt"), 120, 100, 7, 1251},
        {QStringLiteral("/d/x|y|1|2.txt"), 5, 5, 0, 20866},
        {QStringLiteral("/d/page.htm#part"), -1, 0, 0, 0},
    };
    for (const StoredHistoryLine& line : lines) {
        const QString text = FormatStoredHistoryLine(line);
        const auto back = ParseStoredHistoryLine(text);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(back->path, line.path) << text.toStdString();
        EXPECT_EQ(back->selectionEnd, line.selectionEnd) << text.toStdString();
        EXPECT_EQ(back->selectionStart, line.selectionStart) << text.toStdString();
        EXPECT_EQ(back->firstVisibleLine, line.firstVisibleLine) << text.toStdString();
        EXPECT_EQ(back->codePage, line.codePage) << text.toStdString();
    }
    // Lines split on LF, CR LF and a lone CR, and empty lines are dropped.
    EXPECT_EQ(StoredHistoryLines(QStringLiteral("a|1\r\nb|2\n\nc|3\r")),
              (QStringList{QStringLiteral("a|1"), QStringLiteral("b|2"), QStringLiteral("c|3")}));
}

TEST(StoredHistory, SettingsAndTheirLimits)
{
    struct Case {
        const char* text;
        int maxLines;
        bool restore, caretOnly;
    };
    // An empty, negative or non-numeric text gives the limit of 32 with no restore. Values above
    // 16000 are capped at 16000. The flag columns follow bit 0 for restore and bit 1 for
    // caretOnly: 3 sets both, 2 only caretOnly, and 16001 only restore.
    const Case cases[] = {
        {"", 32, false, false},       {"0", 0, false, false},   {"1", 1, true, false},
        {"3", 3, true, true},         {"2", 2, false, true},    {"16000", 16000, false, false},
        {"16001", 16000, true, false}, {"-5", 32, false, false}, {"x", 32, false, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(MaxLineAuditFromText(text), c.maxLines) << "'" << c.text << "'";
        EXPECT_EQ(OpenLastPosFromText(text).restore, c.restore) << "'" << c.text << "'";
        EXPECT_EQ(OpenLastPosFromText(text).caretOnly, c.caretOnly) << "'" << c.text << "'";
    }
}

TEST(StoredHistory, MergingAWindowHistory)
{
    struct Case {
        const char* name;
        const char* stored;
        QStringList window;
        int maxLines;
        QStringList writtenBefore;
        const char* want;
    };
    // With a limit of 3 and two window lines, one stored line fits, and it is the last one, s5. If
    // the window alone reaches the limit, its newest lines win. Stored lines with a window file's
    // exact path, and lines this window wrote before, are removed before its lines are appended. A
    // limit of 0 leaves the text untouched.
    const Case cases[] = {
        {"room for the stored lines before the window's", "s1|0|0|0|0\ns2|0|0|0|0", {"w1|1|1|0|866"}, 32, {},
         "s1|0|0|0|0\ns2|0|0|0|0\nw1|1|1|0|866"},
        {"three lines kept: the last stored line and two new", "s1|0|0|0|0\ns2|0|0|0|0\ns3|0|0|0|0\ns4|0|0|0|0\ns5|0|0|0|0",
         {"w1|1|1|0|0", "w2|2|2|0|0"}, 3, {}, "s5|0|0|0|0\nw1|1|1|0|0\nw2|2|2|0|0"},
        {"the window alone when it fills the list", "s1|0|0|0|0", {"w1|1|1|0|0", "w2|2|2|0|0", "w3|3|3|0|0"}, 2, {},
         "w2|2|2|0|0\nw3|3|3|0|0"},
        {"the stored last line of the window's first file goes", "s1|0|0|0|0\nw1|9|9|0|0", {"w1|1|1|0|0", "w2|2|2|0|0"}, 32, {},
         "s1|0|0|0|0\nw1|1|1|0|0\nw2|2|2|0|0"},
        {"a name differing in case is another file", "s1|0|0|0|0\nW1|9|9|0|0", {"w1|1|1|0|0"}, 32, {},
         "s1|0|0|0|0\nW1|9|9|0|0\nw1|1|1|0|0"},
        {"written again: the window's lines once, another window's line kept",
         "s1|0|0|0|0\nw1|1|1|0|0\nw2|2|2|0|0\nother|5|5|0|0",
         {"w1|1|1|0|0", "w2|7|7|0|0", "w3|3|3|0|0"}, 32, {"w1|1|1|0|0", "w2|2|2|0|0"},
         "s1|0|0|0|0\nother|5|5|0|0\nw1|1|1|0|0\nw2|7|7|0|0\nw3|3|3|0|0"},
        {"an empty stored list", "", {"w1|1|1|0|0"}, 32, {}, "w1|1|1|0|0"},
        {"no stored history: unchanged", "s1|0|0|0|0", {"w1|1|1|0|0"}, 0, {}, "s1|0|0|0|0"},
    };
    for (const Case& c : cases) {
        const QString got = MergeRecentFiles(QString::fromUtf8(c.stored), c.window, c.maxLines, c.writtenBefore);
        EXPECT_EQ(got, QString::fromUtf8(c.want)) << c.name;
    }
}

TEST(StoredHistory, APositionIsClampedToAShrunkText)
{
    struct Case {
        const char* name;
        TextPosition stored;
        qint64 length, lines;
        TextPosition want;
    };
    const Case cases[] = {
        {"inside the text", {3, 8, 2}, 100, 10, {3, 8, 2}},
        {"the file shrank below the caret", {50, 120, 40}, 30, 4, {30, 30, 3}},
        {"an empty file", {5, 9, 3}, 0, 1, {0, 0, 0}},
        {"negative numbers", {-4, -1, -2}, 10, 3, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const TextPosition got = ClampPosition(c.stored, c.length, c.lines);
        EXPECT_EQ(got.selectionStart, c.want.selectionStart) << c.name;
        EXPECT_EQ(got.selectionEnd, c.want.selectionEnd) << c.name;
        EXPECT_EQ(got.firstVisibleLine, c.want.firstVisibleLine) << c.name;
    }
}

// The list in a real settings file, through the INI store, as two windows write it.
TEST(StoredHistory, RecentFilesThroughTheSettingsStore)
{
    // The whole check runs twice, once on an LF file and once on a CR LF file.
    for (const char* lineEnd : {"\n", "\r\n"}) {
        QTemporaryDir dir;
        platform::ScriptedPlatform platform{dir.path()};
        // The shared store is pointed at the temporary INI. The old path is saved so it can be
        // restored at the end of each round.
        settings::SettingsStore& store = settings::Settings();
        const QString oldMain = store.mainPath();
        const QString main = dir.filePath(QStringLiteral("Tessaron.ini"));
        store.setMainPath(main);
        QByteArray text = "[Setup]\nMaxLineAudit=4\nOpenLastPos=1\n\n[RecentFiles]\n/d/old.txt|3|1|0|866\n/d/Ёлка.txt|10|10|2|1251\n\n"
                          "[Bookmarks]\n/d/old.txt|1|5\n";
        text.replace("\n", lineEnd);
        writeFile(main, text);
        // lineEnd[1] is non-zero only for "\r\n".
        const std::string ends = lineEnd[1] ? "CR LF" : "LF";

        EXPECT_EQ(StoredCodePage(QStringLiteral("/d/Ёлка.txt")), 1251) << ends;
        EXPECT_EQ(StoredPositionOf(QStringLiteral("/d/old.txt"))->selectionEnd, 3) << ends;
        EXPECT_EQ(ReadMaxLineAudit(), 4) << ends;

        // This window writes two entries; another window then adds a line; this window writes
        // again with one more entry.
        const QStringList mine = {QStringLiteral("/d/a.txt|5|5|0|20866"), QStringLiteral("/d/b.txt|0|0|0|65001")};
        // The merge runs inside ChangeListSection on the section's current body. The limit (4
        // here) is read again from the file on each write.
        auto write = [&](const QStringList& window, const QStringList& before) {
            return store.ChangeListSection(main, QStringLiteral("RecentFiles"), [&](const QString& body) {
                return MergeRecentFiles(body, window, ReadMaxLineAudit(), before);
            });
        };
        ASSERT_TRUE(write(mine, {}).ok) << ends;
        // A second store stands for another window and appends its own line behind the first
        // store's back.
        settings::SettingsStore other;
        other.setMainPath(main);
        const QString body = other.ReadListSection(main, QStringLiteral("RecentFiles"));
        ASSERT_TRUE(other.WriteListSection(main, QStringLiteral("RecentFiles"), body + QStringLiteral("\n/d/other.txt|1|1|0|866")).ok);
        const QStringList more = mine + QStringList{QStringLiteral("/d/c.txt|2|2|0|1251")};
        // Before this write the list is old, Ёлка, a, b, other. Removing the earlier lines a and
        // b, and the window's own paths, leaves old, Ёлка, other. With three window lines and a
        // limit of 4, only the last of these, other, is kept.
        ASSERT_TRUE(write(more, mine).ok) << ends;

        EXPECT_EQ(store.ReadListSection(main, QStringLiteral("RecentFiles")),
                  QStringLiteral("/d/other.txt|1|1|0|866\n/d/a.txt|5|5|0|20866\n/d/b.txt|0|0|0|65001\n/d/c.txt|2|2|0|1251"))
            << ends;
        // Other sections and keys in the same file must come through the list rewrite unchanged.
        EXPECT_EQ(store.ReadListSection(main, QStringLiteral("Bookmarks")), QStringLiteral("/d/old.txt|1|5")) << ends;
        EXPECT_EQ(store.ReadIniValueFrom(main, QStringLiteral("Setup"), QStringLiteral("OpenLastPos")), QStringLiteral("1")) << ends;
        EXPECT_EQ(StoredCodePage(QStringLiteral("/d/a.txt")), 20866) << ends;
        // Lookup is case-sensitive, so "/d/A.txt" finds no code page.
        EXPECT_EQ(StoredCodePage(QStringLiteral("/d/A.txt")), 0) << ends;

        // No stored history: nothing is restored from the list.
        writeFile(main, readFile(main).replace("MaxLineAudit=4", "MaxLineAudit=0"));
        EXPECT_EQ(StoredCodePage(QStringLiteral("/d/a.txt")), 0) << ends;
        EXPECT_FALSE(StoredPositionOf(QStringLiteral("/d/a.txt")).has_value()) << ends;
        store.setMainPath(oldMain);
    }
}
