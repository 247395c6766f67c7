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
        {"Cyrillic words", "Привет мир", "0011002001"},
        {"Latin with punctuation", "Hi, you!", "00120011"},
        {"leading and repeated blanks", "  ab  c", "2200220"},
        {"a tab is a blank", "ab\tcd", "00200"},
        {"odd word length", "abc d", "00120"},
        {"letters, digits, signs", "№5 €", "0020"},
        {"each line starts over", "abc\nab", "0011" "00"},
        {"each word starts over", "abcde abcde", "00110200110"},
        {"a line ending in blanks", "ab  \nab", "0022" "2" "00"},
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

// Styles changed away from an edit make the editing component lay the text out again from the top
// of the view to the end: typing or deleting a character changes the styles of the word it is in
// (and of the line break right after that word) and nothing else.
TEST(WrapPieces, AnEditChangesTheStylesOfTheEditedWordOnly)
{
    const char* alphabet[] = {"а", "б", "Я", "a", "Z", ".", "1", "«", "—", " ", " ", "\t", "\n"};
    const auto isBlank = [](const std::string& c) { return c == " " || c == "\t"; };
    std::mt19937 rng(11);
    for (int round = 0; round < 500; ++round) {
        std::vector<std::string> before;
        const int n = 1 + int(rng() % 40);
        for (int i = 0; i < n; ++i)
            before.emplace_back(alphabet[rng() % (sizeof(alphabet) / sizeof(*alphabet))]);
        const bool insert = rng() % 2 == 0;
        const size_t k = rng() % (insert ? before.size() + 1 : before.size());
        std::vector<std::string> after = before;
        if (insert)
            after.insert(after.begin() + std::ptrdiff_t(k), alphabet[rng() % 12]);  // no line break
        else if (before[k] != "\n")
            after.erase(after.begin() + std::ptrdiff_t(k));
        else
            continue;
        std::string textBefore, textAfter;
        for (const auto& c : before)
            textBefore += c;
        for (const auto& c : after)
            textAfter += c;
        const std::string was = stylesPerCharacter(textBefore);
        const std::string now = stylesPerCharacter(textAfter);

        // The edited word in the new text: the letters touching the edit, and the break after them.
        size_t lo = k, hi = insert ? k + 1 : k;
        while (lo > 0 && !isBlank(after[lo - 1]) && after[lo - 1] != "\n")
            --lo;
        while (hi < after.size() && !isBlank(after[hi]) && after[hi] != "\n")
            ++hi;
        if (hi < after.size() && after[hi] == "\n")
            ++hi;
        for (size_t j = 0; j < after.size(); ++j) {
            if (j >= lo && j < hi)
                continue;
            const size_t old = j < k ? j : (insert ? j - 1 : j + 1);
            EXPECT_EQ(now[j], was[old]) << "character " << j << " of '" << textAfter << "' after "
                                        << (insert ? "typing at " : "deleting at ") << k << " in '" << textBefore << "'";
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
