/*
 * Checks DetectEncoding on engines built from the shipped MultiCode.ini. One engine keeps the
 * Russian section's ScanModel, the letter-pair model. The other has ScanModel set empty and so
 * falls back to counting characteristic bytes. Samples are made with codepages::encode, and the
 * returned row is checked against the Russian group's table, where rows 7, 8, 10, 11 and 12 hold
 * CP1251, CP866, Mac Cyrillic, KOI8-R and ISO-8859-5. The last test checks that BigramModel::parse
 * rejects malformed model files.
 */
#include "codepages/CodePageConverter.h"
#include "encoding/BigramModel.h"
#include "codepages/CodePageConverter.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::encoding;
using codepages::encode;

namespace {

const QString kDataDir = QStringLiteral(TESSARON_SOURCE_DATA_DIR);

// The shipped configuration, optionally with the Russian section's ScanModel replaced.
MultiCodeLookup shippedMultiCode(std::optional<QString> russianModel = std::nullopt)
{
    // With no replacement given, the shipped lookup is returned as it is.
    MultiCodeLookup shipped = multiCodeFromFile(kDataDir + QStringLiteral("/MultiCode.ini"));
    if (!russianModel)
        return shipped;
    // The lambda copies both shipped and the replacement, so it outlives this function. Only
    // section "1049" with key ScanModel, in any letter case, is answered with the replacement;
    // every other lookup is passed through. An empty QString leaves the Russian section without a
    // model.
    return [shipped, russianModel](const QString& section, const QString& key) {
        if (section == QLatin1String("1049") && key.compare(QLatin1String("ScanModel"), Qt::CaseInsensitive) == 0)
            return *russianModel;
        return shipped(section, key);
    };
}

// The configuration and model folders are set before BuildBaseTable, which reads them. EXPECT_TRUE
// is used rather than ASSERT because the function returns a value.
std::unique_ptr<EncodingEngine> engineWith(MultiCodeLookup lookup, const QStringList& modelFolders)
{
    auto e = std::make_unique<EncodingEngine>();
    e->setMultiCode(std::move(lookup));
    e->setModelFolders(modelFolders);
    e->BuildBaseTable();
    EXPECT_TRUE(e->SelectLanguageGroup(0));
    return e;
}

}  // namespace

TEST(ScanModel, ShippedRussianModelPicksTheCodePage)
{
    platform::ScriptedPlatform p;
    auto e = engineWith(shippedMultiCode(), {kDataDir});
    // These checks pin the table layout the cases below rely on.
    ASSERT_EQ(e->EncodingTable()[11].CodePage, 20866);
    ASSERT_EQ(e->EncodingTable()[12].CodePage, 28595);
    const QString text = QStringLiteral("Москва. Вчера Пётр Иванович Сидоров прочитал нам длинное письмо о жизни.");
    // Each pair is a code page and the row detection must return for the same text encoded in it.
    const std::pair<int, int> cases[] = {{1251, 7}, {866, 8}, {10007, 10}, {20866, 11}, {28595, 12}};
    for (auto [codePage, row] : cases) {
        const QByteArray bytes = encode(codePage, text);
        EXPECT_EQ(e->DetectEncoding(bytes), row) << "code page " << codePage;
    }
}

// Samples on which counting the characteristic bytes alone goes wrong: only the letter pairs
// find the code page.
TEST(ScanModel, LetterPairsDecideWhereByteCountingFails)
{
    platform::ScriptedPlatform p;
    auto model = engineWith(shippedMultiCode(), {kDataDir});
    auto counting = engineWith(shippedMultiCode(QString()), {kDataDir});
    const QString mixedCase = QStringLiteral("Москва. Вчера Пётр Иванович Сидоров прочитал нам длинное письмо о жизни.");
    const QString capitals = QStringLiteral("ЭТО ТЕКСТ ЗАГЛАВНЫМИ БУКВАМИ: ВНИМАНИЕ, ПРОЧИТАЙТЕ ИНСТРУКЦИЮ.");
    const QString lowerCase = QStringLiteral("Параметры командной строки описаны ниже.");
    struct Case {
        const char* name;
        const QString& text;
        int codePage;
        int row;
    } cases[] = {
        {"mixed case in Mac Cyrillic", mixedCase, 10007, 10}, {"small letters in CP1251", lowerCase, 1251, 7},
        {"capitals in CP1251", capitals, 1251, 7},             {"capitals in CP866", capitals, 866, 8},
        {"capitals in KOI8-R", capitals, 20866, 11},           {"capitals in ISO-8859-5", capitals, 28595, 12},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = encode(c.codePage, c.text);
        // Both sides are checked: counting alone must miss the row, so the case really needs the
        // letter pairs, and the model engine must find it.
        EXPECT_NE(counting->DetectEncoding(bytes), c.row) << c.name << ": counting alone must not find it";
        EXPECT_EQ(model->DetectEncoding(bytes), c.row) << c.name;
    }
}

// CR line ends alone name the MAC row only where the letters do not clearly read better in
// another code page; without a model they still decide.
TEST(ScanModel, MacLineEndsGiveWayToClearLetterStatistics)
{
    platform::ScriptedPlatform p;
    auto model = engineWith(shippedMultiCode(), {kDataDir});
    auto counting = engineWith(shippedMultiCode(QString()), {kDataDir});
    const QString text = QStringLiteral("Москва. Вчера Пётр Иванович Сидоров\rпрочитал нам длинное письмо\rо жизни.\r");
    struct Case {
        const char* name;
        QByteArray bytes;
        int withModel;
        int withoutModel;
    } cases[] = {
        {"CP1251 with CR line ends", encode(1251, text), 7, 10},
        {"KOI8-R with CR line ends", encode(20866, text), 11, 10},
        {"CP866 with CR line ends", encode(866, text), 8, 10},
        {"Mac Cyrillic with CR line ends", encode(10007, text), 10, 10},
        {"ASCII with CR line ends: no letters to go by", "first line\rsecond line\r", 10, 10},
        {"two Cyrillic letters: too few to be clear", "ab\rcd \xE4\xE0\r", 10, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model->DetectEncoding(c.bytes), c.withModel) << c.name;
        EXPECT_EQ(counting->DetectEncoding(c.bytes), c.withoutModel) << c.name;
    }
}

TEST(ScanModel, FixedPatternsComeFirstAndShortSamplesAreCounted)
{
    platform::ScriptedPlatform p;
    auto e = engineWith(shippedMultiCode(), {kDataDir});
    // Valid UTF-8 gives row 3 and an RTF header gives row 1, both before any letter statistics are
    // used.
    EXPECT_EQ(e->DetectEncoding(QStringLiteral("Привет, мир").toUtf8()), 3);
    EXPECT_EQ(e->DetectEncoding("{\\rtf1 \xCF\xF0\xE8\xE2\xE5\xF2}"), 1);
    // Two letters: too few for the model, the counting decides (and finds nothing listed).
    auto counting = engineWith(shippedMultiCode(QString()), {});
    const QByteArray two = "ab \xE4\xE0 cd";
    EXPECT_EQ(e->DetectEncoding(two), counting->DetectEncoding(two));
}

// The broken file has a valid start but a non-numeric value for junk. An absent file, that broken
// file and a name with ".." must each give the same row as counting with no model.
TEST(ScanModel, MissingOrBrokenModelLeavesTheWrittenCounting)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform p(dir.path());
    QFile broken(dir.filePath(QStringLiteral("broken.bigram")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("tessaron-bigram 1\nlanguage ru\nalphabet абв\nsymbol -5\njunk x\n");
    broken.close();
    const QByteArray koiWithCapitals = encode(20866, QStringLiteral("Пётр Иванович Сидоров и Москва"));
    auto plain = engineWith(shippedMultiCode(QString()), {dir.path()});
    const int written = plain->DetectEncoding(koiWithCapitals);
    for (const char* model : {"absent.bigram", "broken.bigram", "../ru.bigram"}) {
        auto e = engineWith(shippedMultiCode(QString::fromLatin1(model)), {dir.path()});
        EXPECT_EQ(e->DetectEncoding(koiWithCapitals), written) << model;
    }
}

TEST(BigramModel, RejectsMalformedFiles)
{
    // The header declares a two-letter alphabet and the penalties for symbol, junk and case. The
    // well-formed case shows that such an alphabet takes three rows of three values, each a
    // non-positive log probability.
    const QByteArray header = "tessaron-bigram 1\nlanguage xx\nalphabet аб\nsymbol -500\njunk -1000\ncase -400\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
    } cases[] = {
        {"well formed", header + "-1 -2 -3\n-1 -2 -3\n-1 -2 -3\n", true},
        {"other version", "tessaron-bigram 2\n", false},
        {"row too short", header + "-1 -2\n-1 -2 -3\n-1 -2 -3\n", false},
        {"positive log probability", header + "-1 -2 3\n-1 -2 -3\n-1 -2 -3\n", false},
        {"missing rows", header + "-1 -2 -3\n", false},
        {"not numbers", header + "a b c\n-1 -2 -3\n-1 -2 -3\n", false},
        {"ASCII letter in the alphabet", "tessaron-bigram 1\nlanguage xx\nalphabet ab\n", false},
        {"empty", "", false},
    };
    // Each case is parsed straight from bytes, and only ok() is compared.
    for (const Case& c : cases)
        EXPECT_EQ(BigramModel::parse(c.bytes).ok(), c.ok) << c.name;
}
