// The page margins as the settings keep them and the pages a print job takes.
#include "editor/PageSettings.h"

#include <gtest/gtest.h>

using namespace tessaron;

TEST(PageSettings, MarginsTextAndPageSpans)
{
    struct MarginsCase {
        const char* text;
        // std::nullopt marks text the parser must reject: too few or too many numbers, a letter, a
        // negative margin, a comma as decimal point, or an out-of-range value.
        std::optional<platform::PageMarginsMm> expected;
    } margins[] = {
        {"20 15 15 15", platform::PageMarginsMm{20, 15, 15, 15}},
        {"12.5 0 7 30", platform::PageMarginsMm{12.5, 0, 7, 30}},
        {"  20   15 15 15 ", platform::PageMarginsMm{20, 15, 15, 15}},
        {"", std::nullopt},
        {"20 15 15", std::nullopt},
        {"20 15 15 15 15", std::nullopt},
        {"20 15 abc 15", std::nullopt},
        {"20 -5 15 15", std::nullopt},
        {"20,5 15 15 15", std::nullopt},
        {"20 15 15 1e9", std::nullopt},
    };
    for (const auto& c : margins) {
        EXPECT_EQ(editor::parseMarginsText(QString::fromUtf8(c.text)), c.expected) << c.text;
        if (c.expected) {
            // Only accepted texts are written back, and marginsText of a parsed value must parse
            // to the same four numbers, so the kept text survives a save and a load.
            EXPECT_EQ(editor::parseMarginsText(editor::marginsText(*c.expected)), c.expected) << "round trip " << c.text;
        }
    }
    // A twip is 1/1440 inch: 20 mm is 20 × 1440 / 25.4 ≈ 1133.86, expected as 1134, and 15 mm ≈
    // 850.39 as 850, so the result is rounded to the nearest twip.
    EXPECT_EQ(editor::millimetresToTwips(20), 1134);
    EXPECT_EQ(editor::millimetresToTwips(15), 850);
    EXPECT_EQ(editor::millimetresToTwips(0), 0);

    // The span rows expect a zero start or end to mean the first or last page, a start below 1 to
    // become 1, a start past the count to become the count, an end past the count to be cut to it,
    // an end before the start to become the start, and a document of no pages to still print page
    // 1.
    struct SpanCase {
        int start, end, count, first, last;
    } spans[] = {
        {0, 0, 5, 1, 5}, {2, 3, 5, 2, 3}, {-1, 0, 5, 1, 5}, {7, 0, 5, 5, 5},
        {2, 9, 5, 2, 5}, {3, 2, 5, 3, 3}, {0, 0, 0, 1, 1},
    };
    for (const auto& c : spans) {
        const editor::PageSpan s = editor::pagesToPrint(c.start, c.end, c.count);
        EXPECT_EQ(s.first, c.first) << c.start << ".." << c.end << " of " << c.count;
        EXPECT_EQ(s.last, c.last) << c.start << ".." << c.end << " of " << c.count;
    }
}
