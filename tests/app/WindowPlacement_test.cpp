// "WinSize" read and written, the start-up placement rules, and the program's windows found
// among the desktop's top-level windows.
#include "app/ProgramWindows.h"
#include "app/WindowPlacement.h"
#include "platform/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::app;

namespace {

// Screen size in pixels at display scale 1; the round-trip test multiplies it by each case's
// scale, so every stored position stays on the screen.
const QSize kScreen(1280, 900);

// The text stored, read back at the next start and stored again is the same text: the window
// neither creeps nor grows from start to start.
TEST(WinSizeTest, StoredPlacementComesBackAsTheSameText)
{
    struct Case {
        QPoint frame;
        QSize client;
        double scale;
    };
    const Case cases[] = {
        {{100, 50}, {600, 400}, 1.0},
        {{0, 0}, {1000, 700}, 1.0},
        {{37, 211}, {513, 377}, 1.0},
        {{120, 80}, {900, 600}, 1.25},
        {{301, 17}, {777, 555}, 2.0},
    };
    // Formats a normal window, places it from that text on a screen scaled alike, and formats the
    // result again; the same text and pixels on both sides mean that the twip rounding loses
    // nothing, even for odd values such as 513 × 377 at 37, 211.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const QString stored = FormatWinSize(NormalWindow, c.client, c.frame, c.scale);
        PlacementInput input;
        input.winSize = stored;
        input.screen = kScreen * c.scale;
        input.displayScale = c.scale;
        const Placement placed = PlaceWindow(input);
        ASSERT_TRUE(placed.move) << stored.toStdString();
        EXPECT_EQ(placed.topLeft, c.frame) << stored.toStdString();
        EXPECT_EQ(placed.size, c.client) << stored.toStdString();
        EXPECT_EQ(FormatWinSize(NormalWindow, placed.size, placed.topLeft, c.scale), stored);
    }
}

TEST(WinSizeTest, TextInTwipsWithTheDefaultSizeWhenNotNormal)
{
    // At scale 1 one pixel is 15 twips: 600 × 400 at left 100, top 50 gives "0 9000 6000 750
    // 1500", so the fields are state, width, height, top, left.
    EXPECT_EQ(FormatWinSize(NormalWindow, {600, 400}, QPoint(100, 50), 1.0), QStringLiteral("0 9000 6000 750 1500"));
    EXPECT_EQ(FormatWinSize(NormalWindow, {700, 500}, std::nullopt, 1.0), QStringLiteral("0 10500 7500"));
    // A window that is not normal stores the default size instead of its own; at scale 2.0 the
    // default 1200 × 800 pixels is still "9000 6000".
    EXPECT_EQ(FormatWinSize(MaximizedWindow, {1280, 870}, QPoint(-4, -4), 1.0), QStringLiteral("2 9000 6000 60 60"));
    EXPECT_EQ(FormatWinSize(MinimizedWindow, {10, 10}, std::nullopt, 2.0), QStringLiteral("1 9000 6000"));
}

TEST(WinSizeTest, OnlyThreeOrFiveWholeNumbersAreRead)
{
    EXPECT_TRUE(ParseWinSize(QStringLiteral("0 9000 6000")));
    EXPECT_TRUE(ParseWinSize(QStringLiteral(" 0  9000 6000 750 1500 ")));
    // Four or six fields, letters, an exponent or a fraction are each refused; only the spacing
    // may vary.
    for (const char* bad : {"", "0", "0 9000", "0 9000 6000 750", "0 9000 6000 750 1500 1", "0 9000 x", "0 9e3 6000",
                            "0 9000.5 6000"}) {
        EXPECT_FALSE(ParseWinSize(QString::fromLatin1(bad))) << bad;
    }
}

// The start-up placement on a screen of 1280 × 900 pixels at 96 dots per inch (reserve 25).
TEST(WindowPlacementTest, Rules)
{
    struct Case {
        const char* what;
        const char* winSize;
        bool isWinSame;
        bool otherWindowOpen;
        QPoint platform;
        bool maximized;
        bool move;
        QPoint topLeft;
        QSize size;
        bool storeNow;
    };
    // On 1280 × 900 with a 25-pixel reserve: "0 18000 6000 750 15000" is 1200 wide at left 1000,
    // so the width is cut to 280; "0 9000 15000 6000 1500" is 1000 high at top 400, so the height
    // stops at 900 − 25 − 400 = 475; a top of 880 moves a 400-high window up to 475.
    const Case cases[] = {
        {"nothing stored: default size where the platform put it", "", false, false, {40, 30}, false, false, {40, 30}, {600, 400}, false},
        {"malformed: default size", "0 abc 6000 750 1500", false, false, {40, 30}, false, false, {40, 30}, {600, 400}, false},
        {"three fields: stored size, no position", "0 10500 7500", false, false, {40, 30}, false, false, {40, 30}, {700, 500}, false},
        {"only window: stored position", "0 9000 6000 750 1500", false, false, {40, 30}, false, true, {100, 50}, {600, 400}, false},
        {"another window open: the platform's cascade, the stored size", "0 10500 7500 750 1500", false, true, {40, 30}, false, false, {40, 30}, {700, 500}, false},
        {"another window open with IsWinSame: stored position", "0 9000 6000 750 1500", true, true, {40, 30}, false, true, {100, 50}, {600, 400}, false},
        {"IsWinSame without a position: stored at once", "0 9000 6000", true, false, {40, 30}, false, false, {40, 30}, {600, 400}, true},
        {"IsWinSame with nothing stored: stored at once", "", true, true, {40, 30}, false, false, {40, 30}, {600, 400}, true},
        {"left beyond the screen ignored", "0 9000 6000 750 30000", false, false, {40, 30}, false, true, {40, 50}, {600, 400}, false},
        {"negative top ignored", "0 9000 6000 -750 1500", false, false, {40, 30}, false, true, {100, 30}, {600, 400}, false},
        {"top beyond the screen and left beyond it: nothing moves", "0 9000 6000 15000 20000", false, false, {40, 30}, false, false, {40, 30}, {600, 400}, false},
        {"width crossing the right edge is shortened", "0 18000 6000 750 15000", false, false, {0, 0}, false, true, {1000, 50}, {280, 400}, false},
        {"height stops above the bottom reserve", "0 9000 15000 6000 1500", false, false, {0, 0}, false, true, {100, 400}, {600, 475}, false},
        {"a top inside the reserve moves the window up", "0 9000 6000 13200 1500", false, false, {0, 0}, false, true, {100, 475}, {600, 400}, false},
        {"maximised", "2 9000 6000 60 60", false, false, {40, 30}, true, false, {}, {}, false},
        {"maximised without position", "2 9000 6000", false, true, {40, 30}, true, false, {}, {}, false},
        {"negative sizes count as 0", "0 -9000 -1 750 1500", false, false, {0, 0}, false, true, {100, 50}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlacementInput input;
        input.winSize = QString::fromLatin1(c.winSize);
        // IsWinSame without a stored position sets storeNow, so the current placement is written
        // at once. With another window open and IsWinSame off, the platform's cascade wins and
        // only the stored size applies.
        input.isWinSame = c.isWinSame;
        input.otherWindowOpen = c.otherWindowOpen;
        input.platformTopLeft = c.platform;
        input.screen = kScreen;
        const Placement p = PlaceWindow(input);
        EXPECT_EQ(p.maximized, c.maximized);
        EXPECT_EQ(p.storeNow, c.storeNow);
        // A maximised result carries no position or size to check.
        if (c.maximized)
            continue;
        EXPECT_EQ(p.move, c.move);
        if (p.move)
            EXPECT_EQ(p.topLeft, c.topLeft);
        EXPECT_EQ(p.size, c.size);
    }
}

TEST(WindowPlacementTest, DefaultSizeAndReserveFollowTheDisplayScale)
{
    // 25 × 1.5 = 37.5 rounds to 38; with nothing stored, a scale of 2 doubles the default size.
    EXPECT_EQ(defaultWindowSize(1.0), QSize(600, 400));
    EXPECT_EQ(defaultWindowSize(1.25), QSize(750, 500));
    EXPECT_EQ(bottomReserve(1.5), 38);
    PlacementInput input;
    input.screen = QSize(2560, 1800);
    input.displayScale = 2.0;
    EXPECT_EQ(PlaceWindow(input).size, QSize(1200, 800));
}

platform::WindowInfo info(quint32 id, const char* wmClass, const char* caption, qint64 pid = 0)
{
    return platform::WindowInfo{id, QString::fromUtf8(wmClass), QString::fromUtf8(caption), pid};
}

TEST(ProgramWindowsTest, ClassAndCaptionSuffixChooseTheWindowsInDesktopOrder)
{
    platform::ScriptedWindowSystem system;
    system.windows = {
        info(11, "Tessaron", "a.txt - Tessaron", 100),
        info(12, "Firefox", "notes - Tessaron"),          // another program's window
        info(13, "Tessaron", "Tessaron settings"),        // a dialog of the program
        info(14, "Tessaron", "Новый - TESSARON", 200),    // the suffix in other letter case
        info(15, "Tessaron", "б.txt - Tessaron - Tessaron", 300),
    };
    // Kept, in desktop order, are the windows of class Tessaron whose caption ends in " -
    // Tessaron", in any letter case, with that one suffix cut off. Window 12 has another class and
    // 13 lacks the suffix; 15 keeps its inner " - Tessaron".
    const ProgramWindows found = EnumerateProgramWindows(&system, 14, 0);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found.windows[0].id, 11u);
    EXPECT_EQ(found.windows[0].caption, QStringLiteral("a.txt"));
    EXPECT_EQ(found.windows[1].caption, QStringLiteral("Новый"));
    EXPECT_EQ(found.windows[2].caption, QStringLiteral("б.txt - Tessaron"));
    EXPECT_EQ(found.current, 1);

    // Before this window has an id, the process's own window is this one.
    EXPECT_EQ(EnumerateProgramWindows(&system, 0, 300).current, 2);
    // An id not among the found windows gives -1; without a window system the list is empty.
    EXPECT_EQ(EnumerateProgramWindows(&system, 99, 0).current, -1);
    EXPECT_TRUE(EnumerateProgramWindows(nullptr, 0, 0).empty());
}

}  // namespace
