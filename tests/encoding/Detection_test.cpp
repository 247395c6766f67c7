/*
 * Tests EncodingEngine::DetectEncoding, which returns a row of the encoding table for a byte
 * sample. Each case builds a fresh engine from a few multi-code lines and no model folders, so
 * only those lines drive the byte counting. The cases cover fixed patterns such as RTF, UTF-16,
 * UTF-7, UTF-8 and MAC line ends, the order in which they are tried, configured lines and the caps
 * on their limits, and the DOS+ switch. They also cover changing groups, the all-code-pages mode
 * and the prepared state that a group change clears. Each test holds a ScriptedPlatform for its
 * whole body.
 */
#include "codepages/CodePageConverter.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::encoding;

namespace {

// Rows of the Russian group: 7 WIN 1251, 8 DOS 866, 9 DOS+ 866, 10 MAC 10007, 11 KOI8-R.
const MultiCodeValues kRussianLines = {
    {"1049", "0", "20866"},
    {"1049", "1251", "1;192;224"},
    {"1049", "866", "1;128;160"},
};

// The multi-code lines and the DOS+ switch are set before BuildBaseTable, and group 0 is selected
// last. EXPECT is used rather than ASSERT because gtest's fatal asserts need a void function.
std::unique_ptr<EncodingEngine> russianEngine(MultiCodeValues values = kRussianLines, bool scanDosPlus = false)
{
    auto e = std::make_unique<EncodingEngine>();
    e->setMultiCode(multiCodeFromValues(values));
    e->setScanDosPlus(scanDosPlus);
    e->setModelFolders({});
    e->BuildBaseTable();
    EXPECT_TRUE(e->SelectLanguageGroup(0));
    return e;
}

// These are the raw bytes of QString's UTF-16 storage, 2 per code unit, in the machine's byte
// order and without a byte-order mark.
QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

}  // namespace

TEST(DetectEncoding, FixedPatternsAndCounting)
{
    platform::ScriptedPlatform p;
    struct Case {
        const char* name;
        QByteArray sample;
        int row;
    } cases[] = {
        {"RTF in capitals", "{\\RTF1\\ansi hello}", 1},
        {"RTF signature alone is too short", "{\\rtf", 0},
        {"ASCII with CR LF", "plain text\r\nsecond line\r\n", 0},
        {"CR followed by a letter", "line one\rline two\r", 10},
        {"CR at the end of the sample", "line one\r", 0},
        {"UTF-16 without mark", utf16(QStringLiteral("ab cd\r\nef")), 4},
        {"Russian UTF-16 with the letter Er (20 04)", utf16(QStringLiteral("Рыба и Рак\r\n")), 4},
        {"UTF-16 with a dash (14 20)", utf16(QStringLiteral("a \u2014 b")), 4},
        {"UTF-16 words on LF lines, no blank", utf16(QStringLiteral("Ли\nХойки\nКхмерский")), 4},
        {"8-bit text with a zero after a blank", QByteArray("ab \0cd ef", 9), 0},
        {"8-bit text, blanks at odd offsets, LF at the end", "abc def ghi jkl\n", 0},
        {"plus minus", "5+-3 = 2", 2},
        {"UTF-7 Cyrillic run", "Hi +BBwEOARA- there", 2},
        {"phone number in a Russian text", "\xD2\xE5\xEB. +7-495-123-45-67, \xEC\xEE\xE1. +380-44-000 \xE0", 7},
        // UTF-7 is 7-bit: one byte of 0x80 or more anywhere in the sample rules it out.
        {"C++ in a CP1251 text", "C++-\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE8\xF1\xF2", 7},
        {"plus minus, then a CP1251 letter", "5+-3 \xE0", 7},
        {"UTF-7 run, then a CP1251 letter", "Hi +BBwEOARA- there \xE0\xE0", 7},
        {"plus run of letters without dash", "a+bc d", 0},
        {"box drawing in UTF-8 at the start, then a stray byte", "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80 \xFF", 3},
        {"five two-byte letters with one lead byte", "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xB0\xD0\xBF \xFF", 3},
        {"short Russian UTF-8", QStringLiteral("Привет, мир").toUtf8(), 3},
        {"UTF-8 cut in a sequence at the end", QStringLiteral("Привет").toUtf8().chopped(1), 3},
        {"lone lead byte at the end is not UTF-8", "abc\xD0", 0},
        {"more WIN bytes than DOS bytes", "\xC0\xE0\xC0 \x80", 7},
        {"more DOS bytes", "\x80\xA0\xA0 \xC0", 8},
        {"tie: the earlier row wins", "\xC0\x80", 7},
        {"pseudographics by the default DOS+ line", "\xDB\xDB\xC4\xC4\xB3", 9},
        {"nothing counted", "\xF5\xF6\xF7", 0},
    };
    // A new engine per case keeps prepared detection state from carrying over between samples.
    for (const Case& c : cases) {
        auto e = russianEngine();
        EXPECT_EQ(e->DetectEncoding(c.sample), c.row) << c.name << " bytes " << c.sample.toHex(' ').constData();
    }
}

// Each sample holds two decisive patterns, and the row expected is the one of the pattern tried
// first.
TEST(DetectEncoding, FirstDecisivePatternInScanningOrderWins)
{
    platform::ScriptedPlatform p;
    struct Case {
        const char* name;
        QByteArray sample;
        int row;
    } cases[] = {
        {"UTF-7 before MAC", "a+-b\rc", 2},
        {"no UTF-7 with a byte of 0x80 or more: MAC", "a+-b\rc\xE0", 10},
        {"MAC before UTF-7", "a\rb+-c", 10},
        {"MAC before the UTF-8 pattern", "x\ry\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xFF", 10},
        {"valid UTF-8 comes before MAC line ends", "\xD0\x9F\rx", 3},
        {"UTF-16 test after counting", utf16(QStringLiteral("\u00C0\u00C0 ")), 4},
        {"RTF before everything", "{\\rtf +- \r x", 1},
    };
    for (const Case& c : cases) {
        auto e = russianEngine();
        EXPECT_EQ(e->DetectEncoding(c.sample), c.row) << c.name;
    }
}

TEST(DetectEncoding, DetectionLinesAndLimits)
{
    platform::ScriptedPlatform p;
    struct Case {
        const char* name;
        MultiCodeValues values;
        QByteArray sample;
        int row;
    } cases[] = {
        {"fifth part takes the rest: 179 is not listed",
         {{"1049", "ScanCount", "4"}, {"1049", "DOSPL", "1;219;196;177;179;200"}}, "\xB3\xB3\xB3", 0},
        {"listed byte out of range leaves its slot empty", {{"1049", "1251", "1;300;abc;192"}}, "\xC0", 7},
        {"mode other than 1 does not count", {{"1049", "1251", "2;192"}}, "\xC0", 0},
        {"mode not a number", {{"1049", "1251", "x;192"}}, "\xC0", 0},
        {"bytes after ScanLen are never examined", {{"1049", "ScanLen", "4"}, {"1049", "1251", "1;192"}},
         "abcd\xC0\xC0", 0},
        {"ScanLen below 1 falls back to 400", {{"1049", "ScanLen", "-5"}, {"1049", "1251", "1;192"}}, "abcd\xC0", 7},
        {"ScanLen garbage", {{"1049", "ScanLen", "lots"}, {"1049", "1251", "1;192"}}, "abcd\xC0", 7},
        {"huge ScanLen and ScanCount are capped",
         {{"1049", "ScanLen", "99999999999"}, {"1049", "ScanCount", "2147483647"}, {"1049", "1251", "1;192"}}, "\xC0", 7},
        {"a configured fixed row counts too", {{"1049", "65001", "1;192"}}, "\xC0\xC0", 3},
        {"a configured UTF-7 line cannot win over bytes of 0x80 or more", {{"1049", "65000", "1;192"}}, "\xC0\xC0", 0},
        {"a configured UTF-7 line on 7-bit text", {{"1049", "65000", "1;97"}}, "aaa", 2},
        {"line for KOI8-R", {{"1049", "0", "20866"}, {"1049", "20866", "1;207;193"}}, "\xCF\xC1", 11},
    };
    // The KOI8-R line is appended after each case's own lines, so the cases differ only in what
    // they add.
    for (const Case& c : cases) {
        auto values = c.values;
        values.push_back({"1049", "0", "20866"});
        auto e = russianEngine(values);
        EXPECT_EQ(e->DetectEncoding(c.sample), c.row) << c.name;
        // The caps must hold whatever the configured values, including overflowing and non-numeric
        // ones.
        EXPECT_LE(e->detection().scanCountPerRow(), EncodingDetection::kMaxScanCount) << c.name;
        EXPECT_LE(e->detection().scanLength(), EncodingDetection::kMaxScanLength) << c.name;
    }
}

TEST(DetectEncoding, ScanDosPlusMovesDosCountsToDosPlus)
{
    platform::ScriptedPlatform p;
    auto plain = russianEngine(kRussianLines, false);
    auto dosPlus = russianEngine(kRussianLines, true);
    // Without the switch these bytes win the DOS row, 8. With it, the same counts go to the DOS+
    // row, 9.
    const QByteArray dosText = "\x80\xA0\xA0 \xC0";
    EXPECT_EQ(plain->DetectEncoding(dosText), 8);
    EXPECT_EQ(dosPlus->DetectEncoding(dosText), 9);
}

TEST(DetectEncoding, MacTestFollowsTheCurrentGroup)
{
    platform::ScriptedPlatform p;
    auto e = std::make_unique<EncodingEngine>();
    e->setModelFolders({});
    // The table is built from a list string here rather than the default, which gives groups 0 to
    // 2.
    e->BuildBaseTable(QStringLiteral("1058;1081"));
    const QByteArray macText = "one\rtwo\r";
    // Hindi: no MAC row at all, so a lone CR decides nothing.
    ASSERT_TRUE(e->SelectLanguageGroup(2));
    EXPECT_EQ(e->DetectEncoding(macText), 0);
    ASSERT_TRUE(e->SelectLanguageGroup(1));
    const int ukMac = e->FindEncodingByKind(KindMac);
    // Group 1's expectation depends on whether its MAC row is available: an unavailable row means
    // 0.
    EXPECT_EQ(e->DetectEncoding(macText), e->EncodingTable()[size_t(ukMac)].Unavailable ? 0 : ukMac);
    ASSERT_TRUE(e->SelectLanguageGroup(0));
    EXPECT_EQ(e->DetectEncoding(macText), 10) << "the previous group's MAC state must not stay";
}

TEST(DetectEncoding, AllCodePagesMode)
{
    platform::ScriptedPlatform p;
    auto e = std::make_unique<EncodingEngine>();
    e->setModelFolders({});
    e->BuildBaseTable();
    e->SelectAllCodePages();
    // With scan locale -1, counting is off, but the RTF pattern is still checked.
    e->setScanLocaleIndex(-1);
    EXPECT_EQ(e->DetectEncoding("\xDB\xDB\xDB"), 0) << "no scan locale: no detection";
    EXPECT_EQ(e->DetectEncoding("{\\rtf1 x}"), 1) << "RTF is still recognised";

    e->SelectAllCodePages();
    e->setScanLocaleIndex(0);
    const size_t before = e->EncodingTable().size();
    const int dosPlus = e->DetectEncoding("\xDB\xDB\xC4");
    // The first counting detection appends one DOS+ row at the end, and its index equals the old
    // table size. A later detection does not append again.
    ASSERT_EQ(e->EncodingTable().size(), before + 1);
    EXPECT_EQ(dosPlus, int(before));
    EXPECT_EQ(e->EncodingTable()[before].Kind, KindDosPlus);
    EXPECT_EQ(e->EncodingTable()[before].CodePage, 866);
    ASSERT_GE(e->detection().dosRow(), 7);
    EXPECT_EQ(e->EncodingTable()[size_t(e->detection().dosRow())].Kind, KindDos);
    EXPECT_EQ(e->EncodingTable()[size_t(e->detection().dosRow())].CodePage, 866);
    e->DetectEncoding("abc");
    EXPECT_EQ(e->EncodingTable().size(), before + 1) << "one DOS+ row only";
    EXPECT_EQ(e->DetectEncoding("one\rtwo"), 0) << "no MAC row in this mode";
}

TEST(DetectEncoding, RebuildingTheTableForgetsThePreparedState)
{
    platform::ScriptedPlatform p;
    auto e = russianEngine();
    EXPECT_EQ(e->DetectEncoding("\xC0"), 7);
    EXPECT_TRUE(e->detection().prepared());
    // Selecting the group again clears the prepared state. The next detection prepares again and
    // gives the same row.
    e->SelectLanguageGroup(0);
    EXPECT_FALSE(e->detection().prepared());
    EXPECT_EQ(e->DetectEncoding("\xC0"), 7);
}
