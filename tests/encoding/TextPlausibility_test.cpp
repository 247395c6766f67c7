#include "encoding/BigramModel.h"
#include "encoding/TextPlausibility.h"

#include <gtest/gtest.h>

#include <random>

using namespace tessaron::encoding;

namespace {

const QString kDataDir = QStringLiteral(TESSARON_SOURCE_DATA_DIR);

std::shared_ptr<const BigramModel> model(const char* name)
{
    auto loaded = BigramModel::load(kDataDir + QLatin1Char('/') + QLatin1String(name));
    return loaded.value;
}

}  // namespace

// A scorer with one model reads plain text (ASCII, Cyrillic, common signs) in a single pass;
// it must give exactly what the word-by-word reading gives, which a scorer with two models
// uses (here the same model twice, so that the better of the two is that model's score).
TEST(TextPlausibility, SinglePassEqualsWordByWordReading)
{
    const auto russian = model("ru.bigram");
    const auto latin = model("latin.bigram");
    ASSERT_TRUE(russian && latin) << "no models in " << kDataDir.toStdString();
    const PlausibilityScorer one({russian}, latin);
    const PlausibilityScorer twice({russian, russian}, latin);

    const QString fixed[] = {
        QString(),
        QStringLiteral("Привет, мир! Как у тебя дела?"),
        QStringLiteral("пРИВЕТ мИР"),                       // capitals after small letters
        QStringLiteral("Файл «отчёт» — 12 страниц…"),       // common signs around words
        QStringLiteral("слово«внутри»слова и п’ять, пʼять"), // signs inside words, joiners
        QStringLiteral("Ѣдетъ съ Ґанком Ї"),                // letters the model does not know
        QStringLiteral("Double Commander: окно"),           // ASCII words beside Cyrillic ones
        QStringLiteral("Windowsокно"),                      // a word mixing scripts
        QStringLiteral("café и crème"),                     // Latin letters above ASCII
        QStringLiteral("│ Имя │ ░▒▓"),                       // box drawing
        QStringLiteral("РџСЂРёРІРµС‚"),                       // garbled
        QStringLiteral("буква\u0483 и ҂"),                 // a combining mark, a sign of the block
        QStringLiteral("«»—…"),
        QStringLiteral("конец"),
        QStringLiteral("ННННННН ааа длинношеее мама ТАТАТАТА таетаетаетае"),  // letters repeated
        QStringLiteral("С’С’С’ «я» —в— Р°Р»"),                  // one-letter words between signs
        QStringLiteral("в доме, а: к\u00A0стене — и. 'я' я1 В: Не\nс\n"),  // one-letter words before others
    };
    for (const QString& text : fixed) {
        const Plausibility a = one.score(text), b = twice.score(text);
        EXPECT_EQ(a.total, b.total) << text.toStdString();
        EXPECT_EQ(a.nonAscii, b.nonAscii) << text.toStdString();
    }

    // Random texts from the same pieces, so that every neighbourhood of kinds is met.
    // Every other text only of what the single pass reads itself (the pieces before "é").
    const char16_t pieces[] = {u'а', u'б', u'я', u'ё', u'Ж', u'Щ', u'Ѣ', u'ґ', u'Ђ', u'џ', u'a', u'Z', u' ',
                               u',', u'1', u'\n', u':', u'-', u'«', u'»', u'—', u'’', u'…', u'№', u'€', u'\u00A0',
                               u'é', u'Ü', u'│', u'░', u'\u0483', u'\u0098', u'¤'};
    const size_t plain = 26;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 4000; ++round) {
        std::uniform_int_distribution<size_t> pick(0, (round % 2 ? plain : std::size(pieces)) - 1);
        QString text;
        for (int k = length(random); k > 0; --k)
            text += QChar(pieces[pick(random)]);
        const Plausibility a = one.score(text), b = twice.score(text);
        ASSERT_EQ(a.total, b.total) << "round " << round << ": " << text.toStdString();
        ASSERT_EQ(a.nonAscii, b.nonAscii) << "round " << round << ": " << text.toStdString();
    }
}

// A word of one letter counts for a reading only where a word follows it, as prepositions and
// conjunctions do; a letter standing alone in code or among signs does not.
TEST(TextPlausibility, OneLetterWordsCountOnlyBeforeAWord)
{
    const auto russian = model("ru.bigram");
    const auto latin = model("latin.bigram");
    ASSERT_TRUE(russian && latin) << "no models in " << kDataDir.toStdString();
    for (const PlausibilityScorer& scorer : {PlausibilityScorer({russian}, latin), PlausibilityScorer({russian, russian}, latin)}) {
        for (const QString& alone : {QStringLiteral("h='а', v='б', ol='в'"), QStringLiteral("Line(\"Ж\", \"А\", \"К\")"),
                                     QStringLiteral("е 1 200 ; в 75 ; д pour л monnaie"), QStringLiteral("// З ╡")}) {
            EXPECT_LE(scorer.score(alone).total, 0) << alone.toStdString();
        }
        const qint64 word = scorer.score(QStringLiteral("доме")).total;
        for (const QString& leading : {QStringLiteral("в доме"), QStringLiteral("в: доме"), QStringLiteral("в\nдоме")})
            EXPECT_GT(scorer.score(leading).total, word) << leading.toStdString();
    }
}

// Box drawing reads as well as text where the lines join, and costs where two corners or
// junctions stand side by side whose arms do not meet (as wrong readings of capitals put them).
TEST(TextPlausibility, FramesReadWellWhereTheirLinesJoin)
{
    const auto russian = model("ru.bigram");
    const auto latin = model("latin.bigram");
    ASSERT_TRUE(russian && latin) << "no models in " << kDataDir.toStdString();
    const PlausibilityScorer scorer({russian}, latin);
    const struct {
        const char16_t* text;
        bool joins;
    } cases[] = {
        {u"┌─┬┐", true},  {u"├─┼┤", true}, {u"└─┴┘", true},  {u"╔═╦╗", true},
        {u"╞═╪╡", true},  {u"┬┐", true},   {u"┼┤", true},    {u"╟─╫╢", true},
        {u"┐┌", false},   {u"┤├", false},  {u"╚┬", false},   {u"╧╨", false},
        {u"┼╡", false},   {u"╗╔", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const qint64 total = scorer.score(text).total;
        if (c.joins)
            EXPECT_GT(total, 0) << text.toStdString();
        else
            EXPECT_LT(total, 0) << text.toStdString();
    }
}
