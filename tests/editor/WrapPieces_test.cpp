#include "editor/WrapPieces.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace tessaron::editor;

namespace {

// The style of each character (not byte) of `text`, as a string of digits.
std::string stylesPerCharacter(const std::string& text)
{
    std::vector<char> styles(text.size(), 'x');
    markMeasuringPieces(text, styles.data());
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) == 0x80) {
            EXPECT_EQ(styles[i], styles[i - 1]) << "a character split between styles at byte " << i << " of " << text;
            continue;
        }
        out += char('0' + styles[i]);
    }
    return out;
}

}  // namespace

TEST(WrapPieces, MarksPiecesOfTwoCharactersAndBlankRuns)
{
    struct Case {
        const char* name;
        std::string text;
        std::string styles;  // per character
    };
    const Case cases[] = {
        {"Cyrillic words", "Привет мир", "0011001001"},
        {"Latin with punctuation", "Hi, you!", "00101100"},
        {"leading and repeated blanks", "  ab  c", "0011001"},
        {"a tab is a blank", "ab\tcd", "00100"},
        {"odd word length", "abc d", "00101"},
        {"letters, digits, signs", "№5 €", "0010"},
        {"each line starts over", "abc\nab", "0011" "00"},
        {"empty lines", "\n\nab\n", "0" "0" "000"},
        {"combining accent keeps the line whole", "заме\xCC\x81тка тут", "000000000000"},
        {"Hebrew keeps the line whole", "ab \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "0000000"},
        {"emoji keeps the line whole", "ab \xF0\x9F\x98\x80 cd", "0000000"},
        {"soft hyphen keeps the line whole", "пере\xC2\xADнос", "00000000"},
        {"joiner keeps the line whole", "a\xE2\x80\x8D" "b", "000"},
        {"bytes that are not UTF-8", "ab\xFF" "cd", "00000"},
        {"a whole line and a piece line", "\xD7\xA9\xD7\x9C ab\nabcd", "00000" "0" "0011"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stylesPerCharacter(c.text), c.styles) << c.name;
}

TEST(WrapPieces, NeighbouringPiecesAlwaysDiffer)
{
    // Random lines of Cyrillic, Latin and blanks: a piece is a blank run or at most two letters,
    // and the style changes exactly where a piece starts.
    const char* alphabet[] = {"а", "б", "ё", "Я", "a", "Z", ".", ",", " ", " ", "\t", "1", "«", "—"};
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> chars;
        const int n = 1 + int(rng() % 60);
        std::string text;
        for (int i = 0; i < n; ++i) {
            chars.emplace_back(alphabet[rng() % (sizeof(alphabet) / sizeof(*alphabet))]);
            text += chars.back();
        }
        const std::string styles = stylesPerCharacter(text);
        ASSERT_EQ(styles.size(), chars.size()) << text;
        int inPiece = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            const bool isBlank = chars[i] == " " || chars[i] == "\t";
            const bool prevBlank = i > 0 && (chars[i - 1] == " " || chars[i - 1] == "\t");
            const bool starts = i == 0 || isBlank != prevBlank || (!isBlank && inPiece == kCharactersPerPiece);
            if (i > 0)
                EXPECT_EQ(styles[i] != styles[i - 1], starts) << "character " << i << " of '" << text << "'";
            inPiece = starts ? 1 : inPiece + 1;
        }
    }
}

TEST(WrapPieces, MeasurableLines)
{
    EXPECT_TRUE(measurableInPieces(""));
    EXPECT_TRUE(measurableInPieces("Съешь же ещё этих мягких французских булок, да выпей чаю."));
    EXPECT_TRUE(measurableInPieces("Ελληνικά, Հայերեն, ½ → №"));
    EXPECT_FALSE(measurableInPieces("العربية"));
    EXPECT_FALSE(measurableInPieces("हिन्दी"));
    EXPECT_FALSE(measurableInPieces("e\xCC\x81"));   // combining acute
    EXPECT_FALSE(measurableInPieces("\xE2\x80\x8F"));  // right-to-left mark
    EXPECT_FALSE(measurableInPieces("\xD0"));          // cut sequence
}
