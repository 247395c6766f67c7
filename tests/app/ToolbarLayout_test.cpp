/*
 * Checks how a toolbar layout value, a list of semicolon-separated numbers, is read for a text or
 * a web document, written back, and re-read after the user drags bands. Each parse case is parsed
 * with parseToolbarLayout, shown through describe, written with serialiseToolbarLayout and parsed
 * again, and the round trip must give the same layout. The places cases feed band positions to
 * readBandPlaces before writing. By these cases the low bits of a number name the toolbar, 32
 * starts a new row and 64 makes it visible, so 96 is toolbar 0 on a new row and shown.
 */
#include "app/ToolbarLayout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace tessaron::app;

namespace {

// The layout as one readable line: each band "id+" (new row) or "id" then "v" when visible,
// the status toolbar, and the kept-aside numbers.
std::string describe(const ToolbarLayout& l)
{
    std::string out = "bands";
    for (int t : l.bands) {
        // bands holds toolbar ids in their order, while newRow and visible are indexed by id. The
        // status toolbar is reported after the bands, from its visible flag alone.
        out += ' ' + std::to_string(t) + (l.newRow[size_t(t)] ? "+" : "") + (l.visible[size_t(t)] ? "v" : "");
    }
    out += std::string(" status") + (l.visible[StatusToolbar] ? "v" : "");
    out += " aside";
    // These are the raw numbers of toolbars the document kind does not use, carried unchanged so
    // they can be written back.
    for (int n : l.keptAside)
        out += ' ' + std::to_string(n);
    return out;
}

// A case's sentence as a test name.
std::string testName(const char* sentence)
{
    // gtest parameter names may hold only letters, digits and underscores, so every other
    // character becomes '_'. The cast to unsigned char keeps std::isalnum defined for bytes above
    // 127.
    std::string name;
    for (const char* p = sentence; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// One case: a stored value and a document kind, the layout it must parse to, and the value
// serialising that layout must give.
struct ParseCase {
    const char* name;
    const char* value;
    DocumentKind kind;
    const char* layout;   // describe() of the parsed layout
    const char* written;  // the value written back unchanged
};

// Worked trace: "98;96;1;99" for a web document keeps 96 and 1 aside because the web kind does not
// use toolbars 0 and 1. It reads 98 as toolbar 2, on a new row and shown. It writes "96;1;98;99":
// the kept-aside numbers come first, then the bands, and the status number last.
const ParseCase kParseCases[] = {
    {"default for a text document keeps the web toolbar aside", "98;96;1;99", DocumentKind::Text,
     "bands 0+v 1 statusv aside 98", "98;96;1;99"},
    {"default for a web document keeps the text toolbars aside", "98;96;1;99", DocumentKind::Web,
     "bands 2+v statusv aside 96 1", "96;1;98;99"},
    {"an empty value is the default", "", DocumentKind::Text, "bands 0+v 1 statusv aside 98", "98;96;1;99"},
    {"blanks alone are the default", "  ", DocumentKind::Text, "bands 0+v 1 statusv aside 98", "98;96;1;99"},
    {"a hidden status toolbar is written as 3", "98;96;1;3", DocumentKind::Text,
     "bands 0+v 1 status aside 98", "98;96;1;3"},
    {"the find toolbar on the row of the standard one", "98;96;65;99", DocumentKind::Text,
     "bands 0+v 1v statusv aside 98", "98;96;65;99"},
    {"the order of the bands is kept", "97;64;98;99", DocumentKind::Text, "bands 1+v 0v statusv aside 98",
     "98;97;64;99"},
    {"the status toolbar's number may stand anywhere", "3;96;1;98", DocumentKind::Text,
     "bands 0+v 1 status aside 98", "98;96;1;3"},
    {"identifier 4 names no toolbar", "4;100;68;96;1;99", DocumentKind::Text, "bands 0+v 1 statusv aside",
     "96;1;99"},
    {"identifiers 5 to 31 are skipped (37 is 5 on a new row)", "37;96;31;1;99;127", DocumentKind::Text,
     "bands 0+v 1 statusv aside", "96;1;99"},
    {"numbers beyond the bits and negative ones are skipped", "128;-1;-96;96;1;99", DocumentKind::Text,
     "bands 0+v 1 statusv aside", "96;1;99"},
    {"a number that cannot be read counts as 0", "x;1;99", DocumentKind::Text, "bands 0 1 statusv aside",
     "0;1;99"},
    {"empty pieces are passed over", "96;;1;99;", DocumentKind::Text, "bands 0+v 1 statusv aside", "96;1;99"},
    {"blanks around numbers are allowed", " 96 ; 1 ;99", DocumentKind::Text, "bands 0+v 1 statusv aside",
     "96;1;99"},
    // Damaged values lose no toolbar.
    {"a duplicate takes its first number", "96;32;1;99;3", DocumentKind::Text, "bands 0+v 1 statusv aside",
     "96;1;99"},
    {"a duplicate of a kept-aside toolbar takes its first number", "98;2;96;1;99", DocumentKind::Text,
     "bands 0+v 1 statusv aside 98", "98;96;1;99"},
    {"a missing top toolbar is appended hidden on a new row", "98;97;99", DocumentKind::Text,
     "bands 1+v 0+ statusv aside 98", "98;97;32;99"},
    {"a missing status toolbar is appended hidden", "96;1", DocumentKind::Text, "bands 0+v 1 status aside",
     "96;1;3"},
    {"nothing usable gives every toolbar hidden", "200;300", DocumentKind::Text, "bands 0+ 1+ status aside",
     "32;33;3"},
    {"a missing kept-aside toolbar is not invented", "96;1;99", DocumentKind::Text, "bands 0+v 1 statusv aside",
     "96;1;99"},
    {"a web document gets its missing toolbar back", "96;1;99", DocumentKind::Web, "bands 2+ statusv aside 96 1",
     "96;1;34;99"},
};

// Parameterised over kParseCases, so each row runs as its own test.
class ParseToolbarLayout : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseToolbarLayout, ReadsAndWritesBack)
{
    const ParseCase& c = GetParam();
    const ToolbarLayout layout = parseToolbarLayout(QString::fromUtf8(c.value), c.kind);
    EXPECT_EQ(describe(layout), c.layout) << "value \"" << c.value << "\"";
    // The written value is checked as text, so the order of the numbers matters as well as the
    // layout they give.
    const QString written = serialiseToolbarLayout(layout);
    EXPECT_EQ(written.toStdString(), c.written) << "value \"" << c.value << "\"";
    // What is written reads back as the same layout.
    EXPECT_EQ(describe(parseToolbarLayout(written, c.kind)), c.layout) << "written \"" << written.toStdString() << "\"";
}

// Names each instance from the case sentence so that a failure points at its row.
INSTANTIATE_TEST_SUITE_P(Cases, ParseToolbarLayout, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return testName(info.param.name); });

// Toolbars 0 and 1 belong only to text documents, 2 only to web ones, and the status toolbar 3 to
// both. Ids outside 0 to kToolbarCount-1 belong to neither kind.
TEST(ToolbarLayout, KindsUseTheirToolbars)
{
    const bool text[] = {true, true, false, true};
    const bool web[] = {false, false, true, true};
    for (int t = 0; t < kToolbarCount; ++t) {
        EXPECT_EQ(kindUses(DocumentKind::Text, t), text[t]) << "toolbar " << t;
        EXPECT_EQ(kindUses(DocumentKind::Web, t), web[t]) << "toolbar " << t;
    }
    EXPECT_FALSE(kindUses(DocumentKind::Text, 4));
    EXPECT_FALSE(kindUses(DocumentKind::Web, -1));
}

TEST(ToolbarLayout, SwitchingKindsKeepsTheOtherKindsToolbars)
{
    // A text document's change goes out with the web toolbar's number kept; the web document
    // then reads its own toolbar as it was, and writes the text toolbars' numbers back.
    ToolbarLayout text = parseToolbarLayout(u"98;96;1;99", DocumentKind::Text);
    // Showing the find toolbar on its row turns its written number from 1 into 65.
    text.visible[FindToolbar] = true;
    const QString afterText = serialiseToolbarLayout(text);
    EXPECT_EQ(afterText.toStdString(), "98;96;65;99");
    // The web document reads 98, written aside by the text document, as its own band, so its web
    // toolbar comes back shown.
    ToolbarLayout web = parseToolbarLayout(afterText, DocumentKind::Web);
    EXPECT_TRUE(web.visible[WebToolbar]);
    web.visible[StatusToolbar] = false;
    const QString afterWeb = serialiseToolbarLayout(web);
    // The text toolbars' numbers, 96 and 65, are written first as the web document's kept-aside
    // values, and the hidden status toolbar is written as 3.
    EXPECT_EQ(afterWeb.toStdString(), "96;65;98;3");
    const ToolbarLayout back = parseToolbarLayout(afterWeb, DocumentKind::Text);
    // The find toolbar's visibility, set by the text document, survives the web document's write.
    EXPECT_EQ(describe(back), "bands 0+v 1v status aside 98");
}

// A starting value, the band places reported after a drag, and the value that must be written
// afterwards.
struct PlacesCase {
    const char* name;
    const char* value;
    std::vector<BandPlace> places;
    const char* written;
};

// By these cases, the second value of a place orders the rows and the third orders the bands
// within a row. The last flag says whether the band is shown, and places with false leave that
// band's slot and row flag as they were.
const PlacesCase kPlacesCases[] = {
    {"the find toolbar dragged onto the standard row loses its row break", "98;96;97;99",
     {{StandardToolbar, 0, 0, true}, {FindToolbar, 0, 300, true}}, "98;96;65;99"},
    {"the find toolbar dragged in front of the standard one", "98;96;65;99",
     {{StandardToolbar, 0, 250, true}, {FindToolbar, 0, 0, true}}, "98;97;64;99"},
    {"the find toolbar dragged to a row of its own", "98;96;65;99",
     {{StandardToolbar, 0, 0, true}, {FindToolbar, 30, 0, true}}, "98;96;97;99"},
    {"the find toolbar dragged onto a row above the standard one", "98;96;97;99",
     {{StandardToolbar, 30, 0, true}, {FindToolbar, 0, 0, true}}, "98;97;96;99"},
    {"a hidden band keeps its slot and its row flag", "98;96;1;99",
     {{StandardToolbar, 12, 40, true}, {FindToolbar, 0, 0, false}}, "98;96;1;99"},
    {"places of toolbars the kind does not use are ignored", "98;96;97;99",
     {{WebToolbar, 0, 0, true}, {StandardToolbar, 0, 0, true}, {FindToolbar, 0, 300, true}}, "98;96;65;99"},
    {"the first shown band always starts a row", "98;64;97;99",
     {{StandardToolbar, 0, 0, true}, {FindToolbar, 30, 0, true}}, "98;96;97;99"},
};

// Parameterised over kPlacesCases; every case parses its value as a text document.
class ReadBandPlaces : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(ReadBandPlaces, WritesTheNewOrder)
{
    const PlacesCase& c = GetParam();
    ToolbarLayout layout = parseToolbarLayout(QString::fromUtf8(c.value), DocumentKind::Text);
    // Places change the layout in place; only the serialised result is compared.
    readBandPlaces(layout, c.places);
    EXPECT_EQ(serialiseToolbarLayout(layout).toStdString(), c.written) << c.name;
}

// Same naming rule as the parse cases.
INSTANTIATE_TEST_SUITE_P(Cases, ReadBandPlaces, ::testing::ValuesIn(kPlacesCases),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
