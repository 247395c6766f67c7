/*
 * Tests OpenHistory, a list of opened files with a current index, and WalkHistory, which moves
 * through that list by calling the open, askGoOn and warnEnd callbacks of HistoryWalkCalls.
 * Histories are built with Fill_FileLasted and walked with a step of -1 or 1 and target -1, or
 * with step 0 and a chosen target. The callbacks report missing files and record the questions
 * asked, so a walk's result can be checked both as the index it opened and as the dialogue it
 * held. The last test covers the "path|end|start|first|codepage" stored form and HistoryPath
 * dropping a trailing anchor.
 */
#include "documents/OpenHistory.h"

#include <gtest/gtest.h>

#include <set>

using namespace tessaron::documents;

namespace {

// Joins the entry texts with spaces and brackets the current one. For example, three entries with
// index 1 current give "a [b] c".
QString texts(const OpenHistory& h)
{
    QStringList out;
    for (int i = 0; i < h.size(); ++i)
        out << (i == h.CurrentHistoryIndex() ? QStringLiteral("[%1]").arg(h.at(i).text) : h.at(i).text);
    return out.join(QLatin1Char(' '));
}

}  // namespace

// Steps: a name opens that file; "<" goes back and ">" forward (every file exists).
TEST(OpenHistory, OpeningAndWalking)
{
    struct Case {
        const char* name;
        std::vector<const char*> steps;
        const char* want;
    };
    // Reopening the current file adds nothing. Opening any other file after going back drops the
    // forward entries first. So "a b < b" gives "a [b]", while "a b < a" keeps "[a] b".
    const Case cases[] = {
        {"the same file twice in a row is one entry", {"a", "a"}, "[a]"},
        {"a, b, a are three", {"a", "b", "a"}, "a b [a]"},
        {"a name in another case is another file", {"a", "A"}, "a [A]"},
        {"back two steps, then a new file drops the newer ones", {"a", "b", "c", "<", "<", "d"}, "a [d]"},
        {"back, then forward again", {"a", "b", "c", "<", "<", ">"}, "a [b] c"},
        {"back at the start stays", {"a", "<", "<"}, "[a]"},
        {"forward at the end stays", {"a", "b", ">"}, "a [b]"},
        {"back, then the file just left opens as a new entry", {"a", "b", "<", "b"}, "a [b]"},
        {"back, then the current file again adds nothing", {"a", "b", "<", "a"}, "[a] b"},
    };
    for (const Case& c : cases) {
        OpenHistory h;
        HistoryWalkCalls calls;
        // Every file opens in this test, so askGoOn and warnEnd are never reached.
        calls.open = [](int) { return EntryOpen::Opened; };
        calls.askGoOn = [](const QString&, const QString&) { return true; };
        calls.warnEnd = [](const QString&, bool) {};
        for (const char* step : c.steps) {
            if (QByteArray(step) == "<")
                WalkHistory(h, -1, -1, calls);
            else if (QByteArray(step) == ">")
                WalkHistory(h, -1, 1, calls);
            else
                h.Fill_FileLasted(QString::fromUtf8(step));
        }
        EXPECT_EQ(texts(h), QString::fromUtf8(c.want)) << c.name;
        // canGoBack must match "index above 0" in every end state.
        EXPECT_EQ(h.canGoBack(), h.CurrentHistoryIndex() > 0) << c.name;
        EXPECT_TRUE(h.HistoryChanged()) << c.name;
    }
    // A fresh history reports no change and allows no move in either direction.
    OpenHistory empty;
    EXPECT_FALSE(empty.HistoryChanged());
    EXPECT_FALSE(empty.canGoBack());
    EXPECT_FALSE(empty.canGoForward());
}

// History a b c d e with the current entry given; some files are missing. The user's answers
// to "go on?" come in order. Nothing is ever removed.
TEST(OpenHistory, WalkingOverMissingFiles)
{
    struct Case {
        const char* name;
        int current;
        int step;
        std::set<int> missing;
        std::vector<bool> answers;
        int wantOpened;
        const char* wantTalk;  // the questions and warnings, in order
    };
    // Tracing the first case: from e (index 4) back to d (3), which is missing, the walk asks
    // "d→c" and, on yes, opens c (2). In the fifth case every entry from c to e is missing, so the
    // walk asks twice and then warns at the end. With step 0, a missing target produces no talk
    // and returns -1.
    const Case cases[] = {
        {"back over a deleted file, going on", 4, -1, {3}, {true}, 2, "ask d→c"},
        {"back over a deleted file, stopping", 4, -1, {3}, {false}, -1, "ask d→c"},
        {"back over two deleted files", 4, -1, {3, 2}, {true, true}, 1, "ask d→c ask c→b"},
        {"back to a deleted first file", 1, -1, {0}, {}, -1, "start a"},
        {"forward over deleted files to the end", 1, 1, {2, 3, 4}, {true, true}, -1, "ask c→d ask d→e end e"},
        {"forward, nothing missing", 1, 1, {}, {}, 2, ""},
        {"a chosen entry that is missing: the document says so", 0, 0, {3}, {}, -1, ""},
    };
    for (const Case& c : cases) {
        OpenHistory h;
        for (const char* name : {"a", "b", "c", "d", "e"})
            h.Fill_FileLasted(QString::fromUtf8(name));
        h.setCurrent(c.current);
        QStringList talk;
        size_t answer = 0;
        HistoryWalkCalls calls;
        // open reports Missing for the listed indexes and Opened for the rest.
        calls.open = [&](int i) { return c.missing.count(i) ? EntryOpen::Missing : EntryOpen::Opened; };
        calls.askGoOn = [&](const QString& missing, const QString& next) {
            talk << QStringLiteral("ask %1→%2").arg(missing, next);
            // Once the scripted answers run out, any further question is answered no.
            return answer < c.answers.size() && c.answers[answer++];
        };
        calls.warnEnd = [&](const QString& missing, bool forward) {
            talk << QStringLiteral("%1 %2").arg(forward ? QStringLiteral("end") : QStringLiteral("start"), missing);
        };
        // A target is used only when the step is 0. The moving cases pass -1.
        const int target = c.step == 0 ? 3 : -1;
        const int opened = WalkHistory(h, target, c.step, calls);
        EXPECT_EQ(opened, c.wantOpened) << c.name;
        EXPECT_EQ(talk.join(QLatin1Char(' ')), QString::fromUtf8(c.wantTalk)) << c.name;
        EXPECT_EQ(h.size(), 5) << c.name;
        // A walk that opens nothing must leave the current index where it was.
        EXPECT_EQ(h.CurrentHistoryIndex(), opened >= 0 ? opened : c.current) << c.name;
    }
}

// Each stored line runs path|SelectionEnd|SelectionStart|FirstVisibleLine|CodePage. An entry left
// untouched is stored as -1|0|0|0. HistoryPath removes only the trailing "#top" and keeps the "#"
// inside "#notes".
TEST(OpenHistory, EntriesAsStoredLinesAndPaths)
{
    OpenHistory h;
    h.Fill_FileLasted(QStringLiteral("/d/a.txt"));
    h.at(0).SelectionEnd = 12;
    h.at(0).SelectionStart = 4;
    h.at(0).FirstVisibleLine = 2;
    h.at(0).CodePage = 866;
    h.Fill_FileLasted(QStringLiteral("/d/#notes/page.htm#top"));
    EXPECT_EQ(h.storedLines(), (QStringList{QStringLiteral("/d/a.txt|12|4|2|866"), QStringLiteral("/d/#notes/page.htm#top|-1|0|0|0")}));
    EXPECT_EQ(HistoryPath(QStringLiteral("/d/#notes/page.htm#top")), QStringLiteral("/d/#notes/page.htm"));
    EXPECT_EQ(HistoryPath(QStringLiteral("/d/a.txt")), QStringLiteral("/d/a.txt"));
}
