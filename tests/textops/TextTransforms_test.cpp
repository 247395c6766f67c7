/*
 * Checks the text transforms: keyboard-layout inversion with the Russian layout pair, the case
 * changes, the choice of a second layout from the installed layouts and locale, and
 * RunTextTransform on a StringTarget whose question dialog is answered by a scripted platform. All
 * tests share one layout pair, built on first use. The case table and show() follow the same
 * pattern as the macro tests.
 */
#include "platform/ScriptedServices.h"
#include "textops/TextTransformCommands.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::textops;

namespace {

// The static local is built on the first call and reused, so the keymap is compiled once for all
// tests.
const LayoutPair& russianPair()
{
    static const LayoutPair pair = makeLayoutPair(QStringLiteral("ru"));
    return pair;
}

struct Case {
    const char* name;
    TextTransform kind;
    const char16_t* input;
    const char16_t* expected;
};

const Case kCases[] = {
    {"layout: Latin to Cyrillic", TextTransform::InvertLayout, u"Ghbdtn", u"Привет"},
    {"layout: Cyrillic to Latin", TextTransform::InvertLayout, u"Привет", u"Ghbdtn"},
    {"layout: shifted punctuation and digits", TextTransform::InvertLayout, u"Ghbdtn? vbh!", u"Привет, мир!"},
    {"layout: back again", TextTransform::InvertLayout, u"Привет, мир!", u"Ghbdtn? vbh!"},
    {"layout: the Ж key unshifted and shifted", TextTransform::InvertLayout, u"жЖ", u";:"},
    {"layout: semicolon and colon to Ж", TextTransform::InvertLayout, u";:", u"жЖ"},
    {"layout: line breaks kept", TextTransform::InvertLayout, u"Ghb\r\ndtn\rvbh\n", u"При\r\nвет\rмир\n"},
    {"layout: quotes and brackets", TextTransform::InvertLayout, u"\"{}'[]", u"ЭХЪэхъ"},
    {"layout: ё and Ё", TextTransform::InvertLayout, u"ёЁ", u"`~"},
    {"layout: № is shifted 3", TextTransform::InvertLayout, u"№", u"#"},
    {"layout: a character on no key stays", TextTransform::InvertLayout, u"€é", u"€é"},
    {"inverted case both ways", TextTransform::InvertCase, u"пРИВЕТ World", u"Привет wORLD"},
    {"inverted case leaves digits", TextTransform::InvertCase, u"a1!", u"A1!"},
    {"lower", TextTransform::Lower, u"ПрИвЕт WORLD", u"привет world"},
    {"upper", TextTransform::Upper, u"привет world ß", u"ПРИВЕТ WORLD SS"},
    {"capitalised words after blanks and breaks", TextTransform::Capitalise, u"пРИВЕТ  мир\rнОВЫЙ\tдень-ночь",
     u"Привет  Мир\rНовый\tДень-ночь"},
};

std::string show(const QString& s)
{
    QString v = s;
    v.replace(QLatin1Char('\r'), QStringLiteral("¶"));
    v.replace(QLatin1Char('\n'), QStringLiteral("↓"));
    return v.toStdString();
}

}  // namespace

TEST(TextTransforms, Table)
{
    // An empty second member means the keymap could not be built; the ASSERT stops the test before
    // the table runs against it.
    ASSERT_FALSE(russianPair().second.isEmpty()) << "the ru keymap did not compile";
    for (const auto& c : kCases) {
        // The "ru_RU" locale drives the case changes; under it, upper-casing ß yields "SS".
        const QString got = transformText(c.kind, QString::fromUtf16(c.input), russianPair(), "ru_RU");
        EXPECT_EQ(show(got), show(QString::fromUtf16(c.expected))) << "case " << c.name;
    }
}

TEST(TextTransforms, SecondLayoutChoice)
{
    using platform::KeyboardLayout;
    struct Choice {
        const char* name;
        std::vector<KeyboardLayout> installed;
        const char* locale;
        const char* expected;
    } cases[] = {
        {"first installed non-us", {{0x04090409, "us", {}}, {0x04220422, "ua", {}}, {0x04190419, "ru", {}}}, "en_US", "ua"},
        {"us alone on a Russian locale", {{0x04090409, "us", {}}}, "ru_RU", "ru"},
        {"nothing installed, Ukrainian locale", {}, "uk_UA", "ua"},
        {"us alone on an English locale", {{0x04090409, "us", {}}}, "en_US", "us"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseSecondLayout(c.installed, QString::fromLatin1(c.locale)), QString::fromLatin1(c.expected))
            << "case " << c.name;
}

TEST(TextTransforms, RequireSelectionAsksAndWorksOnTheWholeText)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform platform(dir.path());
    // The queued No answers the question RunTextTransform asks when there is no selection; the
    // text must then stay untouched.
    platform.dialogs.answers.push_back(platform::MessageAnswer::No);
    // Anchor and caret are both at 2, so nothing is selected.
    StringTarget declined(QStringLiteral("Ghbdtn"), 2, 2);
    EXPECT_FALSE(RunTextTransform(declined, TextTransform::InvertLayout, russianPair()));
    EXPECT_EQ(declined.text(), QStringLiteral("Ghbdtn"));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].title, QStringLiteral("Tessaron"));
    EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Question);

    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    StringTarget whole(QStringLiteral("Ghbdtn\r\nvbh"), 2, 2);
    EXPECT_TRUE(RunTextTransform(whole, TextTransform::InvertLayout, russianPair()));
    // The CR LF becomes a lone CR, and the selection 0 to 10 spans the whole result: 6 letters,
    // one CR and 3 letters.
    EXPECT_EQ(whole.text(), QStringLiteral("Привет\rмир"));
    EXPECT_EQ(whole.selection().start, 0);
    EXPECT_EQ(whole.selection().end, 10);

    // The selection 3 to 9 covers exactly "Ghbdtn", so only that part is converted and no question
    // is asked.
    StringTarget selected(QStringLiteral("ab Ghbdtn"), 3, 9);
    EXPECT_TRUE(RunTextTransform(selected, TextTransform::InvertLayout, russianPair()));
    EXPECT_EQ(selected.text(), QStringLiteral("ab Привет"));
    // The count stays at 2, one dialog each for the two caret-only targets.
    EXPECT_EQ(platform.dialogs.shown.size(), 2u) << "a selection asks nothing";
}

TEST(TextTransforms, SharedPunctuationFollowsItsNeighbours)
{
    struct Case {
        const char16_t* input;
        const char16_t* expected;
    } cases[] = {
        {u"мир, да.", u"vbh? lf/"},   // after Cyrillic: the Russian keys of , and .
        {u"vbh? lf/", u"мир, да."},
        {u"\"Ура\"", u"@Ehf@"},      // before a Cyrillic word the quote is Shift+2
        {u"1, 2", u"1б 2"},           // nothing decides: US
    };
    // invertLayout decides shared punctuation from the neighbouring letters; with only digits
    // around it, the US key is used.
    for (const auto& c : cases)
        EXPECT_EQ(show(invertLayout(QString::fromUtf16(c.input), russianPair())), show(QString::fromUtf16(c.expected)))
            << show(QString::fromUtf16(c.input));
}
