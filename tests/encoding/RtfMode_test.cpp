// ApplyRtfMode and what a rebuild of the table keeps of the document's encoding.
#include "encoding/EncodingEngine.h"
#include "encoding/RtfMode.h"
#include "platform/ScriptedServices.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::encoding;

namespace {

// dir is declared before platform, so dir.path() is valid when platform is built. SetUp builds the
// table and selects group 0. It then checks that row 7 is the Windows row, which the row numbers
// in the cases rely on.
class RtfModeTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    EncodingEngine engine;
    RtfMode mode;

    void SetUp() override
    {
        engine.BuildBaseTable();
        ASSERT_TRUE(engine.SelectLanguageGroup(0));
        ASSERT_EQ(engine.EncodingTable()[7].Kind, KindWin);
    }
};

}  // namespace

// Each case starts from text code 7 and no current encoding. Turning on moves to kRtfRow, mirrors
// the shown gutter parts into the hide flags, and sets the window background when any part is
// shown. Turning off for "txt" gives back row 7, or -1 when scanCode asks the next text to detect.
// In these cases clearModified holds only when some part was shown and the text was unmodified.
TEST_F(RtfModeTest, RtfHidesTheGutterAndTheNextTextGetsItAndTheEncodingBack)
{
    struct Case {
        const char* name;
        GutterParts shown;
        bool modifiedBefore;
        bool scanCode;
        int rowAfter;  // of the text after the RTF one, opened with -1
        bool clearModified;
    };
    const Case cases[] = {
        {"markers and numbers, unmodified", {true, true}, false, false, 7, true},
        {"numbers only, modified", {false, true}, true, false, 7, false},
        {"nothing shown", {false, false}, false, false, 7, false},
        {"detection on: the next text detects", {true, false}, false, true, -1, true},
    };
    for (const Case& c : cases) {
        RtfMode m;
        engine.SetTextCode(7);
        engine.setCurrentEncoding(-1);
        RtfModeStep on = m.apply(engine, QStringLiteral("RTF"), c.scanCode, c.shown, false);
        EXPECT_EQ(engine.CurrentEncoding(), kRtfRow) << c.name;
        EXPECT_TRUE(on.turnedOn && m.on()) << c.name;
        EXPECT_EQ(on.hide.markers, c.shown.markers) << c.name;
        EXPECT_EQ(on.hide.lineNumbers, c.shown.lineNumbers) << c.name;
        EXPECT_EQ(on.windowBackground, c.shown.any()) << c.name;
        // A second RTF text while the mode is on must not report turnedOn again.
        EXPECT_FALSE(m.apply(engine, QStringLiteral("rtf"), c.scanCode, {}, false).turnedOn) << c.name << ": once";

        engine.setCurrentEncoding(-1);
        const RtfModeStep off = m.apply(engine, QStringLiteral("txt"), c.scanCode, {}, c.modifiedBefore);
        EXPECT_EQ(engine.CurrentEncoding(), c.rowAfter) << c.name;
        EXPECT_TRUE(off.turnedOff && !m.on()) << c.name;
        EXPECT_EQ(off.show.markers, c.shown.markers) << c.name;
        EXPECT_EQ(off.show.lineNumbers, c.shown.lineNumbers) << c.name;
        EXPECT_EQ(off.resetColours, c.shown.any()) << c.name;
        EXPECT_EQ(off.clearModified, c.clearModified) << c.name;
        // Takes what turning on remembered out of the engine, so that the next case starts without
        // it.
        engine.takeRememberedBeforeRtf();
    }
}

// Choosing the RTF row turns the mode on even for a "txt" name. Choosing UTF-8 before an "rtf"
// text turns it off yet keeps UTF-8, and passing modified keeps clearModified false.
TEST_F(RtfModeTest, TheRtfRowChosenForAnyTextIsRtfMode)
{
    engine.SetTextCode(kRtfRow);
    EXPECT_TRUE(mode.apply(engine, QStringLiteral("txt"), false, {true, false}, false).turnedOn);
    engine.SetTextCode(kUtf8Row);
    const RtfModeStep off = mode.apply(engine, QStringLiteral("rtf"), false, {}, true);
    EXPECT_TRUE(off.turnedOff);
    EXPECT_EQ(engine.CurrentEncoding(), kUtf8Row) << "a chosen encoding stays";
    EXPECT_FALSE(off.clearModified) << "a modified text keeps its mark";
}

// Each case records a row's entry, rebuilds the table and asks keepEncodingOverRebuild to find
// that encoding again. The search tries the same fixed row, then the code page together with its
// kind, then the code page alone. A wantRow of -3 accepts any group row, checked against
// kFirstGroupRow.
TEST_F(RtfModeTest, ARebuildKeepsTheEncodingByRowCodePageOrCodePageAlone)
{
    struct Case {
        const char* name;
        int row;             // in the Russian group
        bool allCodePages;   // the rebuilt table
        int wantRow;         // -3: any row holding the code page
        qint32 wantCodePage;
    };
    const Case cases[] = {
        {"a fixed row stays", kUnicodeBomRow, true, kUnicodeBomRow, 5},
        {"DOS found again by code page and kind", 8, false, 8, 866},
        {"DOS+ found again by code page and kind", 9, false, 9, 866},
        {"DOS in all code pages: the row of 866", 8, true, -3, 866},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(engine.SelectLanguageGroup(0));
        engine.SetTextCode(c.row);
        const EncodingEntry former = engine.rowEntry(c.row);
        if (c.allCodePages)
            engine.SelectAllCodePages();
        else
            ASSERT_TRUE(engine.SelectLanguageGroup(0));
        engine.setCurrentEncoding(0);  // what the settings would have made current
        engine.keepEncodingOverRebuild(c.row, former);
        if (c.wantRow != -3)
            EXPECT_EQ(engine.CurrentEncoding(), c.wantRow) << c.name;
        else
            EXPECT_GE(engine.CurrentEncoding(), kFirstGroupRow) << c.name;
        EXPECT_EQ(engine.CurrentCodePage(), c.wantCodePage) << c.name;
    }

    // A code page the new table has no row for stays current without a row.
    engine.SelectAllCodePages();
    const int koi = engine.FindEncodingByCodePage(20866);
    ASSERT_GE(koi, kFirstGroupRow);
    engine.SetTextCode(koi);
    const EncodingEntry former = engine.rowEntry(koi);
    ASSERT_TRUE(engine.SelectLanguageGroup(0));
    ASSERT_LT(engine.FindEncodingByCodePage(20866), 0);
    engine.keepEncodingOverRebuild(koi, former);
    EXPECT_EQ(engine.CurrentEncoding(), -2);
    EXPECT_EQ(engine.CurrentCodePage(), 20866);
    EXPECT_EQ(engine.fileCodePage(engine.CurrentEncoding()), 20866) << "the next save writes KOI8-R";
}
