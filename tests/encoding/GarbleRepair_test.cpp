/*
 * Checks two things for a Russian group of code pages. First, that garbleText reproduces how text
 * is misread through a chain of code-page readings and that ungarbleText reverses it. Second, that
 * one shared GarbleRepairer, built over those pages and the shipped letter-pair models, handles
 * text correctly. It must restore garbled text exactly and name the chain it undid. It must report
 * Clean with an empty result for plausible input, and refuse lossy input. It must repair only the
 * damaged lines of mixed text, and it must judge looksGarbled on the head of the text alone.
 */
#include "encoding/BigramModel.h"
#include "encoding/EncodingEngine.h"
#include "encoding/GarbleRepair.h"
#include "platform/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::encoding;

namespace {

// Comes from the build definition TESSARON_SOURCE_DATA_DIR. Both the letter-pair models and
// MultiCode.ini are read from here, so these tests depend on the source tree's data files.
const QString kDataDir = QStringLiteral(TESSARON_SOURCE_DATA_DIR);

// The Russian group's single-byte pages in table order: WIN, DOS, MAC, then the numbered ones.
const std::vector<int> kRussianPages = {1251, 866, 10007, 20866, 28595, 21866};

// The function-local static is built on the first call and then shared by every test. If the
// models are absent, ModelsAreShipped fails with a clear message, while the repair tests fail in
// less obvious ways.
const GarbleRepairer& russianRepairer()
{
    // The page list given here is extended by the repairer itself; PagesComeFromTheLanguageGroup
    // shows it ends up three pages longer.
    static const GarbleRepairer repairer(kRussianPages, loadPlausibilityScorer({kDataDir}));
    return repairer;
}

// Several sentences plus a newline give the scorer enough letter pairs to judge. The same text
// serves as the source for every chain round trip and as plausible input that must stay untouched.
const QString kRussian = QStringLiteral(
    "Привет, мир! Вчера вечером мы долго гуляли по набережной, смотрели на корабли и говорили "
    "о том, куда поедем следующим летом.\nСестра предлагала горы, а я хотел к морю.");

// Tests compare chains through this string, so a mismatch prints readable names.
// LooksGarbledJudgesOnlyTheHead expects "UTF-8 read as CP1251" for the step {65001, 1251}. So %1
// takes the page the bytes really were in, and %2 the page they were read as.
std::string show(const GarbleChain& chain)
{
    return describeGarbleChain(chain, QStringLiteral("%1 read as %2"), QStringLiteral(", then ")).toStdString();
}

// Maps the outcome to a word so that EXPECT_EQ failures print a name rather than a number. The "?"
// after the switch is returned only for a value outside the three enumerators.
std::string show(GarbleOutcome outcome)
{
    switch (outcome) {
    case GarbleOutcome::Clean: return "clean";
    case GarbleOutcome::Repaired: return "repaired";
    case GarbleOutcome::NotUndoable: return "not undoable";
    }
    return "?";
}

}  // namespace

// Without models, hasModels is false and the repairer has no way to score plausibility, so this
// test points straight at a missing data folder.
TEST(GarbleRepair, ModelsAreShipped)
{
    const PlausibilityScorer scorer = loadPlausibilityScorer({kDataDir});
    ASSERT_TRUE(scorer.hasModels()) << "no letter-pair models in " << kDataDir.toStdString();
}

// The garbled forms, written down independently of the code under test.
TEST(GarbleRepair, GarblesAsWindowsDoes)
{
    const QString hello = QStringLiteral("Привет, мир! Как у тебя дела сегодня?");
    struct Case {
        GarbleChain chain;
        QString garbled;
    } cases[] = {
        {{{65001, 1251}}, QStringLiteral("РџСЂРёРІРµС‚, РјРёСЂ! РљР°Рє Сѓ С‚РµР±СЏ РґРµР»Р° СЃРµРіРѕРґРЅСЏ?")},
        {{{20866, 1251}}, QStringLiteral("рТЙЧЕФ, НЙТ! лБЛ Х ФЕВС ДЕМБ УЕЗПДОС?")},
        {{{1251, 20866}}, QStringLiteral("оПХБЕР, ЛХП! йЮЙ С РЕАЪ ДЕКЮ ЯЕЦНДМЪ?")},
        {{{1251, 866}}, QStringLiteral("╧ЁштхЄ, ьшЁ! ╩ръ є Єхс\u00A0 фхыр ёхуюфэ\u00A0?")},
        {{{1251, 28591}}, QStringLiteral("Ïðèâåò, ìèð! Êàê ó òåáÿ äåëà ñåãîäíÿ?")},
        {{{65001, 1252}},
         QStringLiteral("ÐŸÑ€Ð¸Ð²ÐµÑ‚, Ð¼Ð¸Ñ€! ÐšÐ°Ðº Ñƒ Ñ‚ÐµÐ±Ñ\u008F Ð´ÐµÐ»Ð° Ñ\u0081ÐµÐ³Ð¾Ð´Ð½Ñ\u008F?")},
    };
    // Both directions are checked against the same literal: garbling hello must give exactly the
    // string, and ungarbling the string must give hello back.
    for (const Case& c : cases) {
        const auto garbled = garbleText(hello, c.chain);
        ASSERT_TRUE(garbled.has_value()) << show(c.chain);
        EXPECT_EQ(garbled->toStdString(), c.garbled.toStdString()) << show(c.chain);
        const auto back = ungarbleText(c.garbled, c.chain);
        ASSERT_TRUE(back.has_value()) << show(c.chain);
        EXPECT_EQ(back->toStdString(), hello.toStdString()) << show(c.chain);
    }
}

TEST(GarbleRepair, UndoesEachChainOneAndTwoLevelsDeep)
{
    // One-step chains, each read back by the repairer on its own. The two-step chains below are
    // built from this list.
    const GarbleChain singles[] = {
        {{65001, 1251}}, {{20866, 1251}}, {{1251, 20866}}, {{1251, 866}},
        {{1251, 1252}}, {{65001, 1252}}, {{866, 1251}}, {{65001, 866}},
    };
    // The two-step chains repeat the first step when its actual page is 65001, and otherwise
    // follow it with UTF-8 read as CP1251. For example, {1251, 866} becomes {1251, 866} then
    // {65001, 1251}, while {65001, 1252} becomes itself twice.
    std::vector<GarbleChain> chains(std::begin(singles), std::end(singles));
    for (const GarbleChain& first : singles)
        chains.push_back({first.front(), first.front().actual == 65001 ? first.front() : GarbleStep{65001, 1251}});
    // One chain mixes a single-byte misreading with a UTF-8 one, which the loop above does not
    // produce.
    chains.push_back({{20866, 1251}, {65001, 1252}});
    // For every chain, the repair must report Repaired, give kRussian back exactly, and name the
    // very chain that was applied.
    for (const GarbleChain& chain : chains) {
        const auto garbled = garbleText(kRussian, chain);
        ASSERT_TRUE(garbled.has_value()) << show(chain);
        const GarbleRepairResult result = russianRepairer().repair(*garbled);
        EXPECT_EQ(show(result.outcome), "repaired") << show(chain) << ": " << garbled->toStdString();
        EXPECT_EQ(result.text.toStdString(), kRussian.toStdString()) << show(chain);
        EXPECT_EQ(show(result.chain), show(chain)) << "the chain found for " << show(chain);
    }
    // Latin-1 and CP1252 read most bytes alike; a dash (0x97 in CP1251) tells them apart.
    const QString dashed = kRussian + QStringLiteral(" Вот и всё — до встречи!");
    for (const GarbleChain& chain : {GarbleChain{{1251, 28591}}, GarbleChain{{1251, 1252}}}) {
        // The dereference relies on garbleText succeeding for both chains on this text.
        const GarbleRepairResult result = russianRepairer().repair(*garbleText(dashed, chain));
        EXPECT_EQ(result.text.toStdString(), dashed.toStdString()) << show(chain);
        EXPECT_EQ(show(result.chain), show(chain));
    }
    // Two readings of the same pair in a short line: undone once, the text is letters as
    // unreadable as before, among the worse single readings; the search must go on from there.
    const QString shortLine = QStringLiteral("открывает папки и файлы или за");
    // Only the restored text is compared here; the chain the repairer reports is not checked.
    for (const GarbleChain& chain : {GarbleChain{{20866, 1251}, {20866, 1251}}, GarbleChain{{1251, 20866}, {1251, 20866}}}) {
        const GarbleRepairResult result = russianRepairer().repair(*garbleText(shortLine, chain));
        EXPECT_EQ(result.text.toStdString(), shortLine.toStdString()) << show(chain);
    }
}

// Windows reads a byte its code page leaves undefined as the C1 control of the same value and
// writes that control back to the byte: such text can be undone.
TEST(GarbleRepair, UndefinedBytesFollowWindowsRule)
{
    // The name labels each failure message, because one loop runs all cases.
    struct Case {
        const char* name;
        QString original;
        GarbleChain chain;
        QString garbled;
    } cases[] = {
        {"0x98 of CP1251", QStringLiteral("Иван Иванович пишет письмо сестре в Иркутск"), {{65001, 1251}},
         QStringLiteral("Р\u0098РІР°РЅ Р\u0098РІР°РЅРѕРІРёС‡ РїРёС€РµС‚ РїРёСЃСЊРјРѕ СЃРµСЃС‚СЂРµ РІ Р\u0098СЂРєСѓС‚СЃРє")},
        {"0x81 0x8D 0x8F 0x90 0x9D of CP1252", QStringLiteral("Ёжик и Анна на Неве: это я сам, Нина."),
         {{65001, 1252}},
         QStringLiteral("Ð\u0081Ð¶Ð¸Ðº Ð¸ Ð\u0090Ð½Ð½Ð° Ð½Ð° Ð\u009DÐµÐ²Ðµ: Ñ\u008DÑ‚Ð¾ Ñ\u008F "
                        "Ñ\u0081Ð°Ð¼, Ð\u009DÐ¸Ð½Ð°.")},
    };
    // Two things are checked per case. The garbled form that garbleText builds must match the
    // written one. Repairing that written string must give the original, which shows the C1
    // controls carry the bytes through.
    for (const Case& c : cases) {
        const auto garbled = garbleText(c.original, c.chain);
        ASSERT_TRUE(garbled.has_value()) << c.name;
        EXPECT_EQ(garbled->toStdString(), c.garbled.toStdString()) << c.name;
        const GarbleRepairResult result = russianRepairer().repair(c.garbled);
        EXPECT_EQ(show(result.outcome), "repaired") << c.name;
        EXPECT_EQ(result.text.toStdString(), c.original.toStdString()) << c.name;
    }
    // 0x8F of CP1252 is undefined in Windows' table too: "Џ" (D0 8F) survives a trip through it.
    const auto trip = garbleText(QStringLiteral("Џ"), {{65001, 1252}});
    ASSERT_TRUE(trip.has_value());
    // The lone "Џ" becomes "Ð" and the C1 control U+008F rather than being lost.
    EXPECT_EQ(trip->toStdString(), QStringLiteral("Ð\u008F").toStdString());
}

// Each case is text the repairer must leave alone. A Clean outcome also means result.text stays
// empty rather than holding a copy of the input. On failure, the message prints the chain and text
// the repairer would have produced, which shows which wrong reading scored better.
TEST(GarbleRepair, PlausibleTextIsNeverChanged)
{
    struct Case {
        const char* name;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"ASCII", QStringLiteral("int main() { return 0; }\n")},
        {"Russian", kRussian},
        {"Ukrainian", QStringLiteral("Її батько з'їздив до Києва, щоб купити ґудзики та нову шапку. Вони "
                                     "повернулися пізно ввечері, втомлені, але щасливі.")},
        {"Bulgarian", QStringLiteral("Всяка сутрин той пиеше кафе на терасата и четеше вестника, докато "
                                     "слънцето се издигаше над планината.")},
        {"a few Latin-1 letters", QStringLiteral("We met at the Café de Flore; the naïve façade hid a crème "
                                                 "brûlée worth the trip. Señor Müller paid.")},
        {"Latin-1 letters beside Russian", QStringLiteral("Кафе «Café de Flore» в Париже, où l'on mange bien: "
                                                          "там подают crème brûlée и пьют café au lait.")},
        {"signs", QStringLiteral("Цена — 100 € (±5 %), № 7, «кавычки», „ещё“ и… 20 °C, © 2024.")},
        {"box drawing", QStringLiteral("┌──────────┬──────┐\n│ Имя      │ Год  │\n├──────────┼──────┤\n"
                                       "│ Пётр     │ 1990 │\n│ Анна     │ 1985 │\n└──────────┴──────┘\n")},
        {"code", QStringLiteral("// Сохраняет файл и возвращает код ошибки\nint save(const char* path) {\n"
                                "    if (!path) return -1;  // нет имени\n    puts(\"Файл сохранён\");\n"
                                "    return 0;\n}\n")},
        {"a lone word", QStringLiteral("à")},
        // shades that a wrong reading turns into a long word of one letter repeated, or into
        // one-letter words between signs
        {"bars of full blocks", QStringLiteral("которая       ░░░░░░░░░░░░░░░░ 0%\nгрупп         ███████████████████████████ 92%\n"
                                               "открывает     ▓▓▓▓▓▓▓▓▓▓ 84%\n")},
        {"progress bars of CP866 signs", QStringLiteral("[■■■∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙] языке 12%\n"
                                                        "переноса: ■■■■■■■■■■■■■∙∙∙∙∙∙∙∙∙∙∙ 54%\n")},
        // block letters drawn with half blocks, which two readings turn into short Cyrillic words
        {"block letters", QStringLiteral("▌▀▌  █▀▌  ▌▐  ▄█▀ ▐█▀█ ▄  соо")},
        {"shades after words", QStringLiteral("окно█░░░░░░░░░░░░░░░░░░░░░░░ 4%\nыдущую    ░░░░░░░░░░░░░░░░\n"
                                              "ь     ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ 53%\n")},
        {"a bar after a word", QStringLiteral("║ мыши              ║ значков           ║\n"
                                              "GETFILECOMPRESSEDSIZE░░░░░░░░░░░░░░░ 70%\n")},
        // alphabets written out in a program read badly as words, and a wrong reading of them
        // reads better: they are listings, not text, also where the text's edge cuts them
        {"alphabets in code", QStringLiteral("    'ru': dict(alphabet='абвгдеёжзийклмнопрстуфхцчшщъыьэюя'),\n"
                                             "    'bg': dict(alphabet='абвгдежзийклмнопрстуфхцчшщъьюя'),\n"
                                             "ALPHABET = 'àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ'\n")},
        {"the end of an alphabet", QStringLiteral("цчшщъьюя', package='hunspell-bg', dic='/usr/share/hunspe")},
        {"the start of an alphabet", QStringLiteral("PACKAGES = ['manpages-de', 'manpages-fr', 'manpages-es']\n"
                                                    "# Выбор файлов и папок для файловых операций\n"
                                                    "ALPHABET = 'àáâ")},
        // single signs and frame characters in code, which a wrong reading turns into letters
        // standing alone (CP866 read as KOI8-R: "├" → "Ж"; CP866 read as CP1252: "£" → "г")
        {"frame characters in C comments",
         QStringLiteral("    const char* left;   // ├ ╠\n    const char* right;  // ┤ ╣\n    const char* top;    // ┬ ╦\n"
                        "    const char* bottom; // ┴ ╩\n    const char* cross;  // ┼ ╬\n};\n\n"
                        "constexpr Frame kSingle{\"─\", \"│\", \"┌\", \"┐\", \"└\", \"┘\", \"├\", \"┤")},
        {"frame characters in a table of strings",
         QStringLiteral("', mm='┼')\nDOPPELT = dict(h='═', v='║', ol='╔', or_='╗', ul='╚', ur='╝', ml='╠', mr='╣', "
                        "mo='╦', mu='╩', mm='╬')\nGEMISCHT = dict(h='─', v='║', ol='╓', or_='╖', ul='╙', ur='╜', "
                        "ml='╟', mr='╢', mo='╥', mu='╨', mm='")},
        {"frame characters as arguments",
         QStringLiteral("owheader=Line(\"╞\", \"═\", \"╪\", \"╡\"),\n        linebetweenrows=Line(\"├\", \"─\", "
                        "\"┼\", \"┤\"),\n        linebelow=Line(\"╘\", \"═\", \"╧\", \"╛\"),\n        "
                        "headerrow=DataRow(\"│\", \"│\", \"│\"),\n        datarow=DataRow(\"│\", \"│\", \"│\"),\n        p")},
        {"a line of currency signs", QStringLiteral(" € 12,50 ; £ 9.99 ; ¥ 1 200 ; ¢ 75 ; ¤ pour « monnaie inc")},
        // French with guillemets, which UTF-8 read as CP1251 would make of it ("В«"): undoing a
        // reading of CP1251 as UTF-8 is no repair
        {"French with guillemets",
         QStringLiteral("ermes et en commencent de nouveaux. Par\nexemple, « ~mDaniel Burrows » fera\ncorrespondre "
                        "tous les paquets dont le nom du responsable contient\n« Daniel » et dont le nom contient\n"
                        "« Burrows », alors que\n« ~i~napt » fera correspondre tous les paquets\nin")},
        // a docstring that draws the frame characters bare, junctions side by side ("┬┐", "┼┤"):
        // two single-byte readings make short words of them
        {"frame characters in a docstring",
         QStringLiteral("    \"\"\"Characters of a frame:\n\n    ┌─┬┐ top\n    │ ││ head\n    ├─┼┤ head_row\n"
                        "    │ ││ mid\n    ├─┼┤ row\n    └─┴┘ bottom\n    \"\"\"\n")},
        {"a frame drawn bare", QStringLiteral("┌─┬┐\n│ ││\n├─┼┤\n│ ││\n├─┼┤\n└─┴┘\n")},
        {"vertical bars as arguments, Russian comment",
         QStringLiteral(" \"╛\"),\n        headerrow=DataRow(\"│\", \"│\", \"│\"),\n        datarow=DataRow(\"│\", "
                        "\"│\", \"│\"),\n        # Инвертировать порядок сортировки в активной панели\n        "
                        "padding=1,\n        with_header_hide=Non")},
    };
    // This runs every case through the same repairer. The inputs range from an empty string and a
    // single letter to long listings of frame and block characters.
    for (const Case& c : cases) {
        const GarbleRepairResult result = russianRepairer().repair(c.text);
        EXPECT_EQ(show(result.outcome), "clean") << c.name << ": " << show(result.chain) << " would give "
                                                 << result.text.toStdString();
        EXPECT_TRUE(result.text.isEmpty()) << c.name;
    }
}

// Each case is garbled text that has already lost bytes, replaced by "?", by U+FFFD, or dropped.
// Any repair would therefore be guesswork.
TEST(GarbleRepair, LossyGarblingIsNotRepaired)
{
    struct Case {
        const char* name;
        QString text;
    } cases[] = {
        // UTF-8 read as CP1251 by a program that had no character for byte 0x98
        {"question mark", QStringLiteral("Р?РІР°РЅ Р?РІР°РЅРѕРІРёС‡ РїРёС€РµС‚ РїРёСЃСЊРјРѕ СЃРµСЃС‚СЂРµ РІ Р?СЂРєСѓС‚СЃРє")},
        {"replacement character",
         QStringLiteral("Р\uFFFDРІР°РЅ Р\uFFFDРІР°РЅРѕРІРёС‡ РїРёС€РµС‚ РїРёСЃСЊРјРѕ СЃРµСЃС‚СЂРµ РІ Р\uFFFDСЂРєСѓС‚СЃРє")},
        // UTF-8 read as CP1252 by a program that dropped the undefined bytes
        {"dropped bytes", QStringLiteral("Ð¶Ð¸Ðº Ð¸ Ð½Ð½Ð° Ð½Ð° ÐµÐ²Ðµ: Ñ‚Ð¾ Ñ Ñ\u00A0Ð°Ð¼, Ð¸Ð½Ð°. Ð¡ÐµÐ³Ð¾Ð´Ð½Ñ Ð¼Ñ‹ "
                                         "Ð¸Ð´ÐµÐ¼ Ð³ÑƒÐ»ÑÑ‚ÑŒ.")},
    };
    // The loop only requires "not repaired", so Clean and NotUndoable both pass. In either case
    // the result text must be empty.
    for (const Case& c : cases) {
        const GarbleRepairResult result = russianRepairer().repair(c.text);
        EXPECT_NE(show(result.outcome), "repaired") << c.name << ": " << result.text.toStdString();
        EXPECT_TRUE(result.text.isEmpty()) << c.name;
    }
    // The question-mark case is the one required to be named NotUndoable specifically.
    EXPECT_EQ(show(russianRepairer().repair(cases[0].text).outcome), "not undoable");
}

// The text is built as two clean lines, two garbled lines and one clean line, each ending in a
// newline. The repair must give back the original and count 2 repaired lines against 3 kept ones
// (2 from clean1, 1 from clean2).
TEST(GarbleRepair, MixedTextRepairsOnlyTheGarbledLines)
{
    const QString clean1 = QStringLiteral("Первая строка осталась такой, какой её написали, и читается хорошо.\n"
                                          "Вторая строка тоже в порядке: в ней нет ничего странного.\n");
    const QString damaged = QStringLiteral("Эту часть письма кто-то открыл не в той кодировке и сохранил заново.\n"
                                           "Теперь её нужно вернуть, не трогая соседние строки текста.\n");
    const QString clean2 = QStringLiteral("Последняя строка снова чистая, и её тоже нельзя менять ни в коем случае.\n");
    for (const GarbleChain& chain : {GarbleChain{{65001, 1251}}, GarbleChain{{20866, 1251}}}) {
        // Only the middle part is garbled; clean1 and clean2 are added around it unchanged.
        const QString text = clean1 + *garbleText(damaged, chain) + clean2;
        const GarbleRepairResult result = russianRepairer().repair(text);
        EXPECT_EQ(show(result.outcome), "repaired") << show(chain);
        EXPECT_EQ(result.text.toStdString(), (clean1 + damaged + clean2).toStdString()) << show(chain);
        EXPECT_EQ(result.repairedLines, 2) << show(chain);
        EXPECT_EQ(result.keptLines, 3) << show(chain);
    }
}

// The BOM is cut off with mid(1) before garbling and put back as a single character. The repaired
// text must keep both the BOM and the \r\n line ends exactly.
TEST(GarbleRepair, KeepsTheByteOrderMarkAndLineEnds)
{
    const QString original = QStringLiteral("\uFEFFПервая строка письма.\r\nВторая строка письма, подлиннее первой.\r\n");
    const QString text = QChar(0xFEFF) + *garbleText(original.mid(1), {{65001, 1251}});
    const GarbleRepairResult result = russianRepairer().repair(text);
    EXPECT_EQ(result.text.toStdString(), original.toStdString());
}

// An engine built from MultiCode.ini, with language group 0 selected, must yield exactly
// kRussianPages. A repairer built over those pages extends them to nine (6 + 3), ending with
// 28591. An empty PlausibilityScorer is enough for checking pages.
TEST(GarbleRepair, PagesComeFromTheLanguageGroup)
{
    platform::ScriptedPlatform p;
    EncodingEngine engine;
    engine.setMultiCode(multiCodeFromFile(kDataDir + QStringLiteral("/MultiCode.ini")));
    engine.BuildBaseTable();
    ASSERT_TRUE(engine.SelectLanguageGroup(0));
    const std::vector<int> pages = garbleRepairPages(engine);
    EXPECT_EQ(pages, kRussianPages);
    const GarbleRepairer repairer(pages, PlausibilityScorer());
    EXPECT_EQ(repairer.pages().back(), 28591);
    EXPECT_EQ(repairer.pages().size(), kRussianPages.size() + 3);
}

// looksGarbled returns the chain it suspects, or nothing for plausible text. Its optional second
// argument limits how much of the text is examined.
TEST(GarbleRepair, LooksGarbledJudgesOnlyTheHead)
{
    const QString garbled = *garbleText(kRussian, {{65001, 1251}});
    const auto chain = russianRepairer().looksGarbled(garbled);
    ASSERT_TRUE(chain.has_value());
    EXPECT_EQ(show(*chain), "UTF-8 read as CP1251");
    EXPECT_FALSE(russianRepairer().looksGarbled(kRussian).has_value());
    // garbled only after the part examined
    QString late = kRussian;
    // Repeating kRussian until the text passes 70000 characters places the garbled part beyond the
    // 65536 examined, so nothing may be found.
    while (late.size() < 70000)
        late += kRussian + QLatin1Char('\n');
    EXPECT_FALSE(russianRepairer().looksGarbled(late + garbled, 65536).has_value());
}
