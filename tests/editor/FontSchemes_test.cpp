/*
 * Checks how font appearance is stored and read back. Colour numbers and sizes are parsed with
 * fallbacks. A font section is read through a key-lookup function, and only the keys that differ
 * are written back. A scheme is turned into one ';'-separated line and parsed back, with missing
 * or unreadable fields taken from the current look. A scheme list returns, after each edit, the
 * key/value pairs to write, always renumbered from key 1.
 */
#include "editor/FontSchemes.h"

#include <gtest/gtest.h>

#include <map>

using namespace tessaron::editor;

namespace {

using Keys = std::map<QString, QString>;

// The lambda holds keys by reference, so the map must outlive every call. A key absent from the
// map reads as an empty string, which is how the cases say nothing is stored.
std::function<QString(const QString&)> reader(const Keys& keys)
{
    return [&keys](const QString& key) {
        const auto it = keys.find(key);
        return it == keys.end() ? QString() : it->second;
    };
}

// These colours appear in the stored lines below: oleRgb(0x10, 0x20, 0x30) is 0x302010 = 3153936,
// oleRgb(0xFF, 0xFF, 0xE0) is 14745599 and oleRgb(0, 0, 0x80) is 8388608.
FontAppearance sample()
{
    FontAppearance a;
    a.name = QStringLiteral("DejaVu Sans Mono");
    a.charset = 0;
    a.size = 14;
    a.bold = true;
    a.italic = false;
    a.editText = oleRgb(0x10, 0x20, 0x30);
    a.editBack = oleRgb(0xFF, 0xFF, 0xE0);
    a.viewText = kWindowText;
    a.viewBack = oleRgb(0, 0, 0x80);
    return a;
}

QString q(const char* s)
{
    return QString::fromUtf8(s);
}

}  // namespace

// Accepted values are 0 to 16777215, red in the lowest byte, plus the palette codes. 2147483656 is
// -2147483640 read as unsigned 32 bits (2^32 - 2147483640), so it gives the same palette colour.
TEST(FontSchemes, ColourNumbers)
{
    struct Case {
        const char* name;
        const char* text;
        std::optional<OleColor> want;
    };
    const Case cases[] = {
        {"black", "0", OleColor(0)},
        {"red is the low byte", "255", oleRgb(255, 0, 0)},
        {"blue is the third byte", "16711680", oleRgb(0, 0, 255)},
        {"white", "16777215", OleColor(0xFFFFFF)},
        {"palette text colour", "-2147483640", kWindowText},
        {"palette base colour", "-2147483643", kWindowBackground},
        {"blanks around", " 128 ", OleColor(128)},
        {"system colour as unsigned", "2147483656", kWindowText},
        {"beyond 24 bits", "16777216", std::nullopt},
        {"negative, not a system code", "-1", std::nullopt},
        {"system code out of range", "-2147483600", std::nullopt},
        {"not a number", "red", std::nullopt},
        {"empty", "", std::nullopt},
        {"beyond 32 bits", "99999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorFromText(q(c.text)), c.want) << c.name;
    // colorText writes palette colours as negative numbers, and each sample must come back
    // unchanged from its text.
    for (OleColor c : {OleColor(0), OleColor(0xFFFFFF), oleRgb(1, 2, 3), kWindowText, kWindowBackground})
        EXPECT_EQ(colorFromText(colorText(c)), c) << colorText(c).toStdString();
    EXPECT_EQ(colorText(kWindowText), q("-2147483640"));
    EXPECT_EQ(colorText(kWindowBackground), q("-2147483643"));
}

TEST(FontSchemes, SizesStayWithinOneTo999Points)
{
    struct Case {
        const char* text;
        int want;
    };
    // A number outside 1..999 becomes 10. Text that is not a number, or is empty, becomes the
    // fallback passed in, 7 here.
    const Case cases[] = {{"12", 12}, {"1", 1}, {"999", 999}, {"0", 10}, {"-5", 10}, {"1000", 10}, {"big", 7}, {"", 7}};
    for (const Case& c : cases)
        EXPECT_EQ(fontSizeFromText(q(c.text), 7), c.want) << c.text;

    EXPECT_EQ(steppedFontSize(10, 1), 11);
    EXPECT_EQ(steppedFontSize(10, -1), 9);
    // A step applies only when it is non-zero and the result stays within 1..999; nullopt means
    // the size is left alone.
    EXPECT_EQ(steppedFontSize(1, -1), std::nullopt) << "a step to 0 is not applied";
    EXPECT_EQ(steppedFontSize(999, 1), std::nullopt);
    EXPECT_EQ(steppedFontSize(10, 0), std::nullopt);
}

TEST(FontSchemes, FontSectionReadsWithDefaults)
{
    struct Case {
        const char* name;
        Keys keys;
        FontAppearance want;
    };
    FontAppearance stored = sample();
    stored.underline = false;
    // Size "0" is a number out of range, so it becomes 10 as in fontSizeFromText. Every other
    // unreadable value keeps the FontAppearance default.
    FontAppearance badValues;  // defaults where the values cannot be read
    badValues.size = 10;
    // The every-key case shows the mapping: Color is edit text, Color2 view text, BackColor1 edit
    // background and BackColor2 view background. Bold "-1" reads as true.
    const Case cases[] = {
        {"nothing stored: the defaults", {}, FontAppearance{}},
        {"every key",
         {{q("Name"), q("DejaVu Sans Mono")}, {q("CharSet"), q("0")}, {q("Size"), q("14")}, {q("Bold"), q("-1")},
          {q("Italic"), q("0")}, {q("Color"), q("3153936")}, {q("Color2"), q("-2147483640")},
          {q("BackColor1"), q("14745599")}, {q("BackColor2"), q("8388608")}},
         stored},
        {"unreadable values keep the defaults",
         {{q("CharSet"), q("300")}, {q("Size"), q("0")}, {q("Bold"), q("yes")}, {q("Color"), q("green")},
          {q("BackColor1"), q("-7")}},
         badValues},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readFontSection(reader(c.keys)), c.want) << c.name;
}

TEST(FontSchemes, OnlyChangedFontKeysAreWrittenInOrder)
{
    const FontAppearance written;
    FontAppearance now = written;
    now.viewBack = oleRgb(0, 0, 0x80);
    now.size = 12;
    now.name = q("Liberation Mono");
    now.underline = true;  // never stored
    // Keys come in the writer's fixed order, Name, Size, BackColor2, not the order the fields were
    // changed in, and underline yields no key.
    const std::vector<KeyValue> want = {
        {q("Name"), q("Liberation Mono")}, {q("Size"), q("12")}, {q("BackColor2"), q("8388608")}};
    EXPECT_EQ(changedFontKeys(now, written), want);
    EXPECT_TRUE(changedFontKeys(written, written).empty());
}

TEST(FontSchemes, SchemeLines)
{
    const FontAppearance current = sample();
    FontScheme full{q("Ночь"), current};
    full.look.viewText = oleRgb(0xC0, 0xC0, 0xC0);

    // The field order: edit text, edit background, view background, view text.
    EXPECT_EQ(schemeLine(full), q("Ночь;DejaVu Sans Mono;14;-1;0;0;3153936;14745599;8388608;12632256"));
    // Every field is present in the line, so the defaults passed in go unused and the scheme comes
    // back equal.
    EXPECT_EQ(parseSchemeLine(schemeLine(full), FontAppearance{}, q("Без названия")), full) << "round trip";

    struct Case {
        const char* name;
        const char* line;
        std::optional<FontScheme> want;
    };
    FontScheme nameAndFont{q("Крупный"), current};
    nameAndFont.look.name = q("Liberation Mono");
    FontScheme unnamed{q("Без названия"), current};
    FontScheme palette{q("Системные"), current};
    palette.look.editText = kWindowText;
    palette.look.editBack = kWindowBackground;
    palette.look.viewBack = kWindowBackground;
    palette.look.viewText = kWindowText;
    // Only the size changes from current: 5000 is out of range and takes the default 10. Every
    // other unreadable field falls back to current, not to the defaults.
    FontScheme badFields{q("Плохой"), current};
    badFields.look.size = 10;
    const Case cases[] = {
        {"empty line", "", std::nullopt},
        {"blank line", "   ", std::nullopt},
        {"name and font only: the rest is current", "Крупный;Liberation Mono", nameAndFont},
        {"empty name", ";;;;;;;;;", unnamed},
        {"palette codes", "Системные;;;;;;-2147483640;-2147483643;-2147483643;-2147483640", palette},
        {"unreadable fields are current, a size out of range the default",
         "Плохой;;5000;x;y;256;z;-3;99999999999;", badFields},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseSchemeLine(q(c.line), current, q("Без названия")), c.want) << c.name;
}

TEST(FontSchemes, SchemeListEdits)
{
    const FontAppearance current = sample();
    // Keys 2 and 4 to 9 are absent and read as empty. load keeps the three lines in key order, so
    // B from key 3 becomes index 1.
    Keys stored = {{q("1"), q("A;Arial")}, {q("3"), q("B;Courier New;12")}, {q("10"), q("C;Mono")}};
    FontSchemeList list;
    list.load(reader(stored), current, q("Без названия"));
    ASSERT_EQ(list.count(), 3) << "empty keys are skipped";
    EXPECT_EQ(list.schemes()[1].name, q("B"));
    EXPECT_EQ(list.schemes()[1].look.size, 12);

    // A name with ";" would move every field after it.
    EXPECT_FALSE(isValidSchemeName(q("a;b")));
    EXPECT_TRUE(list.add({q("a;b"), current}).empty());
    EXPECT_EQ(list.count(), 3);

    // The list is written back under consecutive keys from 1, so B moves from key 3 to 2 and C
    // from 10 to 3, and the new scheme takes key 4.
    const std::vector<KeyValue> added = list.add({q("D"), current});
    ASSERT_EQ(added.size(), 4u) << "every key from 1 is written again";
    EXPECT_EQ(added[3].first, q("4"));
    EXPECT_TRUE(added[3].second.startsWith(q("D;DejaVu Sans Mono;14;")));

    FontAppearance other = current;
    other.size = 20;
    const std::vector<KeyValue> replaced = list.replace(1, other);
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].first, q("2"));
    EXPECT_TRUE(replaced[0].second.startsWith(q("B;DejaVu Sans Mono;20;"))) << "the name is kept";

    EXPECT_TRUE(list.rename(0, q("x;y")).empty());
    EXPECT_TRUE(list.rename(0, QString()).empty());
    const std::vector<KeyValue> renamed = list.rename(0, q("Первый"));
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_TRUE(renamed[0].second.startsWith(q("Первый;Arial;")));

    const std::vector<KeyValue> removed = list.remove(1);
    // After removing index 1 the list holds Первый, C, D. Keys 2 and 3 get their new lines and key
    // 4 is blanked, so no stale line remains.
    const std::vector<KeyValue> wantRemoved = {{q("2"), schemeLine(list.schemes()[1])},
                                               {q("3"), schemeLine(list.schemes()[2])},
                                               {q("4"), QString()}};
    EXPECT_EQ(removed, wantRemoved);
    EXPECT_EQ(list.count(), 3);
    EXPECT_TRUE(list.remove(7).empty());

    // The argument sets how many keys are blanked: 4 here, though the list held 3, to match the
    // four keys written earlier.
    const std::vector<KeyValue> cleared = list.clear(4);
    EXPECT_EQ(cleared.size(), 4u);
    for (const KeyValue& kv : cleared)
        EXPECT_TRUE(kv.second.isEmpty()) << kv.first.toStdString();
    EXPECT_EQ(list.count(), 0);
}

TEST(FontSchemes, AnEleventhSchemeDropsTheOldest)
{
    FontSchemeList list;
    for (int i = 1; i <= kMaxFontSchemes; ++i)
        list.add({QString::number(i), FontAppearance{}});
    ASSERT_EQ(list.count(), kMaxFontSchemes);
    // A full list drops its first scheme before appending, then rewrites all ten keys, since each
    // scheme moves down one key.
    const std::vector<KeyValue> keys = list.add({q("new"), FontAppearance{}});
    ASSERT_EQ(list.count(), kMaxFontSchemes);
    EXPECT_EQ(list.schemes().front().name, q("2"));
    EXPECT_EQ(list.schemes().back().name, q("new"));
    ASSERT_EQ(keys.size(), 10u);
    EXPECT_TRUE(keys[0].second.startsWith(q("2;")));
    EXPECT_EQ(keys[9].first, q("10"));
    EXPECT_TRUE(keys[9].second.startsWith(q("new;")));
}
