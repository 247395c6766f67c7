/*
 * Tests three parts of the file list: the favourites store, the walk that steps through a list
 * whose entries may fail to open, and the text of a list report. A favourites body is read line by
 * line by Parse and written back by Format. A line starting with "*" opens a named group, and
 * every other line is a member path of the group opened last. Group 0 has no header line and
 * exists even when the body is empty. The walk test hands WalkList recording callbacks and
 * compares the recorded calls with the order each case expects.
 */
#include "filelist/Favourites.h"
#include "filelist/ListReport.h"
#include "filelist/ListWalk.h"

#include <gtest/gtest.h>

namespace tessaron::filelist {
namespace {

TEST(FavouritesStorage, BodiesReadAndWriteBack)
{
    // Each case gives a body, the names expected for groups 1 onwards, the members expected for
    // every group including group 0, and the exact text Format must give back.
    struct Case {
        const char* body;
        QStringList names;          // group names from 1
        QList<QStringList> members;  // per group from 0
        const char* written;
    } cases[] = {
        {"", {}, {{}}, ""},
        {"/a.txt\n/b=c.txt", {}, {{"/a.txt", "/b=c.txt"}}, "/a.txt\n/b=c.txt"},
        // A body starting with a header: group 0 is empty.
        {"*Work\n/w.txt", {"Work"}, {{}, {"/w.txt"}}, "*Work\n/w.txt"},
        // Leading blanks and empty lines dropped, CR LF read, names trimmed, empty groups kept.
        {"  /a.txt\r\n\r\n* Work \r\n\t/w|x.txt\r\n*Empty\r\n*Last\r\n/l.txt", {"Work", "Empty", "Last"},
         {{"/a.txt"}, {"/w|x.txt"}, {}, {"/l.txt"}}, "/a.txt\n*Work\n/w|x.txt\n*Empty\n*Last\n/l.txt"},
    };
    for (const Case& c : cases) {
        const Favourites f = Favourites::Parse(QString::fromUtf8(c.body));
        // One more than the names, since unnamed group 0 is always there: the empty body still
        // yields one group with no members.
        ASSERT_EQ(f.size(), c.names.size() + 1) << c.body;
        for (int g = 1; g < f.size(); ++g)
            EXPECT_EQ(f.group(g).name, c.names[g - 1]) << c.body;
        for (int g = 0; g < f.size(); ++g)
            EXPECT_EQ(f.group(g).members, c.members[g]) << c.body;
        EXPECT_EQ(f.Format(), QString::fromUtf8(c.written)) << c.body;
        // Parsing the formatted text and formatting it again must change nothing, so Format's
        // output is stable under a second round.
        EXPECT_EQ(Favourites::Parse(f.Format()).Format(), f.Format()) << c.body;
    }
}

TEST(FavouritesEdit, MembersAreWholePaths)
{
    // Group 0 starts with three paths, one a longer form of another and one holding "="; group 1
    // ("Work") holds "/w.txt".
    Favourites f = Favourites::Parse(QStringLiteral("/c/a.txt\n/c/a.txt.bak\n/c/x=1.txt\n*Work\n/w.txt"));
    // Removing a member removes exactly that path, never one that contains it.
    EXPECT_TRUE(f.Remove(0, QStringLiteral("/c/a.txt")));
    // The two remaining members keep their order.
    EXPECT_EQ(f.group(0).members, (QStringList{QStringLiteral("/c/a.txt.bak"), QStringLiteral("/c/x=1.txt")}));
    // "/c/x" is only the start of "/c/x=1.txt", so no member matches and nothing is removed.
    EXPECT_FALSE(f.Remove(0, QStringLiteral("/c/x")));
    // Adding twice is refused; paths differing in case are two files.
    EXPECT_FALSE(f.Add(1, QStringLiteral("/w.txt")));
    // The comparison is case-sensitive, so "/W.txt" is a new member beside "/w.txt".
    EXPECT_TRUE(f.Add(1, QStringLiteral("/W.txt")));
    // Moving takes the path from its own group to the target; a path with "=" stays whole.
    EXPECT_TRUE(f.Move(QStringLiteral("/c/x=1.txt"), 0, 1));
    // The moved path is appended after the target's existing members.
    EXPECT_EQ(f.group(1).members,
              (QStringList{QStringLiteral("/w.txt"), QStringLiteral("/W.txt"), QStringLiteral("/c/x=1.txt")}));
    EXPECT_EQ(f.group(0).members, QStringList{QStringLiteral("/c/a.txt.bak")});
    EXPECT_FALSE(f.Move(QStringLiteral("/w.txt"), 0, 1));  // not a member of group 0
    // After this, "/w.txt" is a member of both groups 0 and 1.
    f.Add(0, QStringLiteral("/w.txt"));
    EXPECT_FALSE(f.Move(QStringLiteral("/w.txt"), 0, 1));  // the target holds it already
    // The refused move leaves the path in its source group.
    EXPECT_TRUE(f.Contains(0, QStringLiteral("/w.txt")));

    // Listed(0) gives every group's members in group order, each tagged with its group. That is 2
    // from group 0 (/c/a.txt.bak, /w.txt) and then 3 from group 1, making 5, with group 1's
    // "/w.txt" at position 2. Listed(1) gives group 1 alone.
    const auto listed = f.Listed(0);
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[2].path, QStringLiteral("/w.txt"));
    EXPECT_EQ(listed[2].group, 1);
    EXPECT_EQ(f.Listed(1).size(), 3u);
}

TEST(FavouritesEdit, GroupsAddRenameDeleteAndClear)
{
    // Group 0 holds "/0", and four named groups One to Four hold one path each.
    Favourites f = Favourites::Parse(QStringLiteral("/0\n*One\n/1\n*Two\n/2\n*Three\n/3\n*Four\n/4"));
    const QString all = QStringLiteral("Все файлы");
    // Names are compared ignoring case, Cyrillic included, both against the existing group names
    // and against the caption passed as the second argument.
    EXPECT_TRUE(f.NameTaken(QStringLiteral("two"), all));
    EXPECT_TRUE(f.NameTaken(QStringLiteral("все файлы"), all));
    EXPECT_FALSE(f.NameTaken(QStringLiteral("Five"), all));
    // With four named groups, the new group gets index 5.
    EXPECT_EQ(f.AddGroup(QStringLiteral("Five")), 5);
    f.RenameGroup(5, QStringLiteral("Пять"));
    EXPECT_EQ(f.group(5).name, QStringLiteral("Пять"));
    // Deleting group 2 makes group 1 current and moves the later groups down.
    EXPECT_EQ(f.RemoveGroup(2), 1);
    // With Two gone, Three moves from 3 to 2 and Four (with "/4") from 4 to 3.
    EXPECT_EQ(f.group(2).name, QStringLiteral("Three"));
    EXPECT_EQ(f.group(3).members, QStringList{QStringLiteral("/4")});
    // Clearing group 0 empties every group and keeps the names.
    f.Clear(0);
    // Group 0 plus One, Three, Four and Пять.
    EXPECT_EQ(f.size(), 5);
    for (const FavouriteGroup& g : f.groups())
        EXPECT_TRUE(g.members.isEmpty());
    // With no members left, group 0 writes nothing and each named group writes only its header
    // line.
    EXPECT_EQ(f.Format(), QStringLiteral("*One\n*Three\n*Four\n*Пять"));
    // An index is kept only when it lies in 0 to count−1. With a count of 5, "5", "-1" and empty
    // text all read as 0.
    EXPECT_EQ(GroupIndexFromText(QStringLiteral("4"), 5), 4);
    EXPECT_EQ(GroupIndexFromText(QStringLiteral("5"), 5), 0);
    EXPECT_EQ(GroupIndexFromText(QStringLiteral("-1"), 5), 0);
    EXPECT_EQ(GroupIndexFromText(QStringLiteral(""), 5), 0);
}

// A walk over a list of which some entries cannot be opened.
struct Walk {
    // Whether each list index opens; the list size passed to WalkList is this vector's size.
    std::vector<bool> openable;
    // What askGoOn returns, deciding whether the walk goes on past a failed entry.
    bool answer = true;
    // Every callback appends one line here, in the order WalkList calls it.
    QStringList calls;
    int run(int current, bool forward, SlideMode mode)
    {
        ListWalkCalls c;
        c.open = [this](int i) {
            calls << QStringLiteral("open %1").arg(i);
            return bool(openable[size_t(i)]);
        };
        c.askGoOn = [this](int failed, int next) {
            calls << QStringLiteral("ask %1>%2").arg(failed).arg(next);
            return answer;
        };
        // The bool is formatted as 1 or 0, giving lines such as "warn 2 1".
        c.warnEnd = [this](int failed, bool fwd) { calls << QStringLiteral("warn %1 %2").arg(failed).arg(fwd); };
        c.reachedEnd = [this](bool fwd) { calls << (fwd ? QStringLiteral("end") : QStringLiteral("start")); };
        c.stopSlideShow = [this] { calls << QStringLiteral("stop"); };
        // Returns WalkList's result: the index opened, or −1 when nothing new was opened.
        return WalkList(int(openable.size()), current, forward, mode, c);
    }
};

// Forward from 2 of 3 with slides off reports "end" and gives −1, Circular wraps to 0, and ToEnd
// stops the slide show first. Backward from 0 does not wrap even in Circular mode. When an entry
// fails, the walk asks with the failed and next index. A refusal gives −1, and a failure with no
// next entry gives a warning instead. In a circle where nothing opens, the walk opens index 0
// after one question and then stops without asking again.
TEST(ListWalkSteps, EndsStartsFailuresAndSlideModes)
{
    struct Case {
        std::vector<bool> openable;
        int current;
        bool forward;
        SlideMode mode;
        bool answer;
        int result;
        QStringList calls;
    } cases[] = {
        {{true, true, true}, -1, true, SlideMode::Off, true, 0, {"open 0"}},
        {{true, true, true}, 1, true, SlideMode::Off, true, 2, {"open 2"}},
        {{true, true, true}, 2, true, SlideMode::Off, true, -1, {"end"}},
        {{true, true, true}, 2, true, SlideMode::Circular, true, 0, {"open 0"}},
        {{true, true, true}, 2, true, SlideMode::ToEnd, true, -1, {"stop", "end"}},
        {{true, true, true}, 0, false, SlideMode::Off, true, -1, {"start"}},
        {{true, true, true}, 0, false, SlideMode::Circular, true, -1, {"stop", "start"}},
        {{true, true, true}, -1, false, SlideMode::Off, true, -1, {}},
        {{}, -1, true, SlideMode::Off, true, -1, {"end"}},
        {{}, -1, false, SlideMode::Off, true, -1, {"start"}},
        // A missing file in the middle: go on, or stay.
        {{true, false, true}, 0, true, SlideMode::Off, true, 2, {"open 1", "ask 1>2", "open 2"}},
        {{true, false, true}, 0, true, SlideMode::Off, false, -1, {"open 1", "ask 1>2"}},
        {{true, true, false}, 1, true, SlideMode::Off, true, -1, {"open 2", "warn 2 1"}},
        {{false, true}, 1, false, SlideMode::Off, true, -1, {"open 0", "warn 0 0"}},
        // Round the circle past a missing last file.
        {{true, true, false}, 1, true, SlideMode::Circular, true, 0, {"open 2", "ask 2>0", "open 0"}},
        // Nothing opens in the circle: the walk stops after one round.
        {{false, false}, 0, true, SlideMode::Circular, true, -1, {"open 1", "ask 1>0", "open 0"}},
    };
    for (const Case& c : cases) {
        // Aggregate order: openable, answer, then an empty call log.
        Walk walk{c.openable, c.answer, {}};
        // The expected calls are printed so a failure names its case.
        EXPECT_EQ(walk.run(c.current, c.forward, c.mode), c.result) << c.calls.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(walk.calls, c.calls);
    }
}

TEST(Report, HeaderCountAndQuotedEntries)
{
    // The view caption is written in capitals, followed by a blank line, the folder in quotes, the
    // filter, the sort and "Файлов в списке:" with the count. After another blank line come the
    // entries, each line ended by CR LF except the last. "a b.txt", which holds a space, is quoted
    // while "c.txt" is not.
    ReportHeader header;
    header.viewCaption = QStringLiteral("Файлы в текущей папке");
    header.folder = QStringLiteral("/home/u/my docs");
    header.filterCaption = QStringLiteral("All files (*.*)");
    header.sortCaption = QStringLiteral("Сорт-ка по имени файла");
    EXPECT_EQ(ReportText(header, {QStringLiteral("a b.txt"), QStringLiteral("c.txt")}),
              QStringLiteral("ФАЙЛЫ В ТЕКУЩЕЙ ПАПКЕ\r\n\r\nПапка: \"/home/u/my docs\"\r\nФильтр: All files (*.*)\r\n"
                             "Сорт-ка по имени файла\r\nФайлов в списке:2\r\n\r\n\"a b.txt\"\r\nc.txt"));
    // A favourites header writes the group line right under the caption and has no folder line.
    // With no entries the text ends with the count line and its CR LF.
    ReportHeader favourites;
    favourites.viewCaption = QStringLiteral("Избранное");
    favourites.groupCaption = QStringLiteral("Группа: Work");
    favourites.filterCaption = QStringLiteral("F (*.*)");
    favourites.sortCaption = QStringLiteral("Сорт-ка по дате файла");
    EXPECT_EQ(ReportText(favourites, {}),
              QStringLiteral("ИЗБРАННОЕ\r\nГруппа: Work\r\n\r\nФильтр: F (*.*)\r\nСорт-ка по дате файла\r\n"
                             "Файлов в списке:0\r\n"));
}

}  // namespace
}  // namespace tessaron::filelist
