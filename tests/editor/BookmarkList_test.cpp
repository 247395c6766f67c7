#include "editor/BookmarkList.h"

#include <gtest/gtest.h>

#include <string>

using namespace tessaron::editor;

namespace {

// Positions of the list in list order; -1 would never appear (deleted ones are gone).
std::vector<qint64> positions(const BookmarkList& list)
{
    std::vector<qint64> out;
    for (int n = 1; n <= list.count(); ++n)
        out.push_back(list.position(n));
    return out;
}

std::string show(const std::vector<qint64>& v)
{
    std::string s;
    for (qint64 p : v)
        s += std::to_string(p) + " ";
    return s;
}

}  // namespace

// Bookmarks at 10, 20, 30 (made in the order 20, 10, 30, so list order is not position order),
// then one edit.
TEST(BookmarkList, EditsBeforeInsideAndBehindTheBookmarks)
{
    struct Case {
        const char* name;
        bool insert;
        qint64 a, b;  // insert: at a, length b; delete: [a, b)
        std::vector<qint64> want;  // list order
    } cases[] = {
        {"insert before all", true, 0, 5, {25, 15, 35}},
        {"insert exactly at a bookmark moves it", true, 20, 3, {23, 10, 33}},
        {"insert behind all", true, 31, 4, {20, 10, 30}},
        {"insert between", true, 15, 2, {22, 10, 32}},
        {"delete before all", false, 0, 4, {16, 6, 26}},
        {"delete holding one", false, 18, 21, {10, 27}},
        {"delete ending at a bookmark keeps it", false, 12, 20, {12, 10, 22}},
        {"delete starting at a bookmark takes it", false, 20, 22, {10, 28}},
        {"delete holding two", false, 5, 25, {10}},
        {"delete holding all", false, 0, 100, {}},
        {"delete behind all", false, 31, 40, {20, 10, 30}},
        {"empty delete moves nothing", false, 20, 20, {20, 10, 30}},
    };
    for (const Case& c : cases) {
        BookmarkList list;
        list.add(Bookmark{20, -1, 1, false});
        list.add(Bookmark{10, -1, 1, false});
        list.add(Bookmark{30, -1, 1, false});
        if (c.insert)
            list.textInserted(c.a, c.b);
        else
            list.textDeleted(c.a, c.b);
        EXPECT_EQ(show(positions(list)), show(c.want)) << c.name;
    }
}

TEST(BookmarkList, UndoOfAnEditRestoresThePositionsOfTheSurvivors)
{
    // An undo reaches the list as the opposite notifications: a deletion undone is an insertion
    // at the same place, a typed text undone is a deletion of it.
    BookmarkList list;
    list.add(Bookmark{3, -1, 1, false});
    list.add(Bookmark{8, 0, 1, false});
    list.textInserted(1, 1);  // typed before both
    EXPECT_EQ(show(positions(list)), show({4, 9}));
    list.textDeleted(3, 6);   // holds the first
    EXPECT_EQ(show(positions(list)), show({6}));
    list.textInserted(3, 3);  // undo: the deleted bookmark stays deleted, the later one moves back
    EXPECT_EQ(show(positions(list)), show({9}));
    list.textDeleted(3, 6);   // redo
    EXPECT_EQ(show(positions(list)), show({6}));
    list.textDeleted(1, 2);   // undo of the typing
    EXPECT_EQ(show(positions(list)), show({5}));
}

TEST(BookmarkList, CurrentAndHoveredFollowRemovals)
{
    struct Case {
        int current, removed, want;
    } cases[] = {
        {1, 1, 2},  // the first removed while current: the new last one
        {3, 1, 2},
        {2, 2, 1},
        {1, 3, 1},
        {3, 3, 2},
    };
    for (const Case& c : cases) {
        BookmarkList list;
        for (qint64 p : {10, 20, 30})
            list.add(Bookmark{p, -1, 1, false});
        list.setCurrent(c.current);
        list.setHovered(2);
        list.remove(c.removed);
        EXPECT_EQ(list.current(), c.want) << "current " << c.current << " removed " << c.removed;
        EXPECT_EQ(list.hovered(), 0);
        EXPECT_EQ(list.count(), 2);
    }
    BookmarkList one;
    one.add(Bookmark{5, -1, 1, false});
    one.setCurrent(1);
    one.remove(1);
    EXPECT_EQ(one.current(), 0);

    // A bookmark removed by an edit: the current one behind it keeps pointing at the same one.
    BookmarkList list;
    for (qint64 p : {10, 20, 30})
        list.add(Bookmark{p, -1, 1, false});
    list.setCurrent(3);
    list.textDeleted(15, 25);
    EXPECT_EQ(list.current(), 2);
    EXPECT_EQ(list.position(2), 20);
    list.setCurrent(1);
    list.textDeleted(0, 11);
    EXPECT_EQ(list.current(), 0) << "the current bookmark itself went";
}

TEST(BookmarkList, LinesAreRecomputedOnceAndFirstLinesFollow)
{
    BookmarkList list;
    list.add(Bookmark{25, 0, 3, false});   // 10 characters a line: line 3, viewed from line 1
    list.add(Bookmark{45, -1, 5, false});
    int asked = 0;
    auto lineIndex = [&](qint64 p) { ++asked; return p / 10; };
    for (int i = 0; i < 5; ++i)
        list.textInserted(0, 10);  // five lines typed above
    EXPECT_TRUE(list.linesStale());
    list.refreshLines(lineIndex);
    list.refreshLines(lineIndex);
    EXPECT_EQ(asked, 2) << "one look-up a bookmark for all the changes";
    EXPECT_EQ(list.at(1).line, 8);
    EXPECT_EQ(list.at(1).firstLine, 5) << "the view of the moment of creation moves with the line";
    EXPECT_EQ(list.at(2).line, 10);
    EXPECT_EQ(list.at(2).firstLine, -1);
    EXPECT_EQ(list.onLine(10), 2);
    EXPECT_EQ(list.onLine(3), 0);
}

TEST(BookmarkList, ManyBookmarksStayOrderedUnderManyEdits)
{
    // Against a plain vector with the same rules.
    BookmarkList list;
    std::vector<qint64> plain;
    unsigned seed = 7;
    auto next = [&](unsigned range) { seed = seed * 1103515245u + 12345u; return qint64((seed >> 8) % range); };
    for (int i = 0; i < 300; ++i) {
        const qint64 p = next(5000);
        list.add(Bookmark{p, -1, 1, false});
        plain.push_back(p);
    }
    for (int step = 0; step < 2000; ++step) {
        const qint64 a = next(6000);
        const qint64 n = next(40) + 1;
        if (step % 2) {
            list.textInserted(a, n);
            for (qint64& p : plain)
                if (p >= a)
                    p += n;
        } else {
            list.textDeleted(a, a + n);
            std::vector<qint64> kept;
            for (qint64 p : plain) {
                if (p >= a && p < a + n)
                    continue;
                kept.push_back(p >= a + n ? p - n : p);
            }
            plain = kept;
        }
        ASSERT_EQ(show(positions(list)), show(plain)) << "step " << step;
    }
}

TEST(BookmarkList, BookmarksOfAPositionRange)
{
    BookmarkList list;
    for (qint64 p : {30, 10, 20, 20, 40})
        list.add(Bookmark{p, -1, 1, false});
    struct Case {
        qint64 from, to;
        int first;
        size_t count;
    } cases[] = {{0, 100, 1, 5}, {10, 11, 2, 1}, {20, 30, 3, 2}, {21, 30, 0, 0}, {35, 41, 5, 1}, {41, 90, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(list.firstInRange(c.from, c.to), c.first) << c.from << ".." << c.to;
        EXPECT_EQ(list.inRange(c.from, c.to).size(), c.count) << c.from << ".." << c.to;
    }
    EXPECT_EQ(list.inRange(0, 100).front(), std::make_pair(2, qint64(10)));
}

TEST(BookmarkList, ManyReplacementsAtOnceAsOneByOne)
{
    // A batch gives what its replacements give one at a time, from the last to the first.
    unsigned seed = 11;
    auto next = [&](unsigned range) { seed = seed * 1103515245u + 12345u; return qint64((seed >> 8) % range); };
    for (int round = 0; round < 50; ++round) {
        BookmarkList batch, single;
        for (int i = 0; i < 40; ++i) {
            const qint64 p = next(2000);
            batch.add(Bookmark{p, -1, 1, false});
            single.add(Bookmark{p, -1, 1, false});
        }
        batch.setCurrent(7);
        single.setCurrent(7);
        std::vector<Replacement> replacements;
        qint64 at = next(30);
        while (at < 2100) {
            const qint64 length = next(4);  // empty ranges are insertions
            replacements.push_back(Replacement{at, at + length, next(6)});
            at += length + 1 + next(80);
        }
        batch.textReplaced(replacements);
        for (size_t i = replacements.size(); i-- > 0;) {
            single.textDeleted(replacements[i].from, replacements[i].to);
            single.textInserted(replacements[i].from, replacements[i].length);
        }
        ASSERT_EQ(show(positions(batch)), show(positions(single))) << "round " << round;
        EXPECT_EQ(batch.current(), single.current()) << "round " << round;
    }
}
