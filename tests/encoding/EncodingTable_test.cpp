/*
 * Checks the locale helpers and how EncodingEngine builds its table. Every table starts with seven
 * fixed rows, followed by rows from the group locale's default code pages and from numbered
 * MultiCode keys. Other tests cover the all-code-pages mode, lookups, labels, the need for
 * conversion, RecodeText, ReadTextFile and the DOS+ font swap. Row copies the three compared
 * fields of each table entry, and describe turns a table into text for failure messages.
 */
#include "encoding/EncodingEngine.h"
#include "encoding/Locales.h"
#include "platform/ScriptedServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::encoding;

namespace {

// `unavailable` defaults to false, so a brace list with two values describes a usable row.
struct Row {
    qint32 codePage;
    qint32 kind;
    bool unavailable = false;
};

std::vector<Row> rowsOf(const EncodingEngine& e)
{
    std::vector<Row> rows;
    for (const auto& entry : e.EncodingTable())
        rows.push_back({entry.CodePage, entry.Kind, entry.Unavailable});
    return rows;
}

std::string describe(const std::vector<Row>& rows)
{
    std::string s;
    for (const Row& r : rows)
        s += std::to_string(r.codePage) + "/" + std::to_string(r.kind) + (r.unavailable ? "!" : "") + " ";
    return s;
}

// Lets EXPECT_EQ compare vectors of Row. It is found by argument-dependent lookup because it
// shares Row's unnamed namespace.
bool operator==(const Row& a, const Row& b)
{
    return a.codePage == b.codePage && a.kind == b.kind && a.unavailable == b.unavailable;
}

// Rows 0 to 6 have kinds 0 to 6. In rows 1, 4 and 5 the stored code page equals the kind, and the
// separator row holds -1.
const std::vector<Row> kFixedRows = {{1251, 0}, {1, 1}, {65000, 2}, {65001, 3}, {4, 4}, {5, 5}, {-1, 6}};

std::vector<Row> fixedPlus(std::initializer_list<Row> more)
{
    // The group rows always follow the fixed rows, so expected tables are written as only the
    // extra rows.
    std::vector<Row> rows = kFixedRows;
    rows.insert(rows.end(), more);
    return rows;
}

}  // namespace

TEST(Locales, IdentifiersNamesAndCodePages)
{
    platform::ScriptedPlatform p;
    EXPECT_EQ(parseLocale(QStringLiteral("ru")), 1049);
    EXPECT_EQ(parseLocale(QStringLiteral("ru_RU.UTF-8")), 1049);
    EXPECT_EQ(parseLocale(QStringLiteral("uk-UA")), 1058);
    EXPECT_EQ(parseLocale(QStringLiteral("1058")), 1058);
    // Decimal ids, bare language codes, and forms with an underscore, dash or suffix are all
    // accepted. Text that matches nothing gives 0.
    EXPECT_EQ(parseLocale(QStringLiteral("nonsense")), 0);
    EXPECT_EQ(LanguageName(1049, true), QStringLiteral("RUS"));
    EXPECT_EQ(LanguageName(1058, true), QStringLiteral("UKR"));
    EXPECT_EQ(LanguageName(1049, false), QStringLiteral("русский"));
    EXPECT_EQ(LocaleNumber(1049, LocaleItem::DefaultAnsiCodePage), 1251);
    EXPECT_EQ(LocaleNumber(1049, LocaleItem::DefaultOemCodePage), 866);
    EXPECT_EQ(LocaleNumber(1049, LocaleItem::DefaultMacCodePage), 10007);
    EXPECT_EQ(LocaleNumber(3098, LocaleItem::DefaultOemCodePage), 855);   // Serbian (Cyrillic)
    EXPECT_EQ(LocaleNumber(1081, LocaleItem::DefaultAnsiCodePage), 0);    // Hindi: Unicode only
    // Here 0 means the locale has no such code page, while -1 means the locale is unknown.
    EXPECT_EQ(LocaleNumber(999999, LocaleItem::DefaultAnsiCodePage), -1);
}

TEST(EncodingTable, RussianGroupWithoutMultiCodeFile)
{
    platform::ScriptedPlatform p;
    EncodingEngine e;
    e.BuildBaseTable();
    EXPECT_EQ(e.SystemLocale(), 1049);
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    // DOS and DOS+ are separate rows that share code page 866.
    const auto want = fixedPlus({{1251, 7}, {866, 8}, {866, 9}, {10007, 10}});
    EXPECT_EQ(rowsOf(e), want) << describe(rowsOf(e));
    EXPECT_FALSE(e.MacUnavailable());
    EXPECT_EQ(e.GroupKeyboardLanguage(), 0x19);
}

TEST(EncodingTable, LocalesSettingSkipsBadAndDuplicateEntries)
{
    platform::ScriptedPlatform p;
    EncodingEngine e;
    e.BuildBaseTable(QStringLiteral("1058;x;-5;1049;0;1026"));
    // The system locale 1049 comes first. "x", -5 and 0 are skipped, and the later 1049 is dropped
    // as a duplicate.
    EXPECT_EQ(e.LocaleList(), (std::vector<qint32>{1049, 1058, 1026}));
}

TEST(EncodingTable, NumberedKeysStopAtTheFirstGap)
{
    platform::ScriptedPlatform p;
    EncodingEngine e;
    // Keys 0 and 1 are read, with " 28595 " trimmed. Key 3 is never reached because key 2 is
    // missing. Each of these rows gets kind 11.
    e.setMultiCode(multiCodeFromValues({{"1049", "0", "20866"}, {"1049", "1", " 28595 "}, {"1049", "3", "855"}}));
    e.BuildBaseTable();
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    const auto want = fixedPlus({{1251, 7}, {866, 8}, {866, 9}, {10007, 10}, {20866, 11}, {28595, 11}});
    EXPECT_EQ(rowsOf(e), want) << describe(rowsOf(e));
}

TEST(EncodingTable, BadNumbersEndTheListAndUnknownCodePagesStayDisabled)
{
    platform::ScriptedPlatform p;
    struct Case {
        const char* name;
        MultiCodeValues values;
        std::vector<Row> extra;
    } cases[] = {
        {"garbage", {{"1049", "0", "KOI8"}, {"1049", "1", "20866"}}, {}},
        {"negative", {{"1049", "0", "-3"}}, {}},
        {"huge", {{"1049", "0", "99999999999999"}}, {}},
        {"empty", {{"1049", "0", ""}}, {}},
        {"not installed", {{"1049", "0", "12345"}, {"1049", "1", "20866"}}, {{12345, 11, true}, {20866, 11}}},
    };
    // An unreadable value ends the list at its own key, so in "garbage" the valid key 1 is never
    // reached. A well-formed but unknown 12345 stays in the table, marked unavailable.
    for (const Case& c : cases) {
        EncodingEngine e;
        e.setMultiCode(multiCodeFromValues(c.values));
        e.BuildBaseTable();
        ASSERT_TRUE(e.SelectLanguageGroup(0));
        auto want = fixedPlus({{1251, 7}, {866, 8}, {866, 9}, {10007, 10}});
        want.insert(want.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(rowsOf(e), want) << c.name << ": " << describe(rowsOf(e));
    }
}

TEST(EncodingTable, GroupsOfOtherLocales)
{
    platform::ScriptedPlatform p;
    EncodingEngine e;
    e.setMultiCode(multiCodeFromValues({{"1081", "0", "65001"}, {"1058", "0", "21866"}}));
    // Ukrainian (Mac code page 10017 if ICU lacks it is disabled), Hindi has no ANSI code page,
    // an unknown locale cannot be a group.
    e.BuildBaseTable(QStringLiteral("1058;1081;999999"));
    // Index 1 is 1058, because the system locale 1049 comes first in the list.
    ASSERT_TRUE(e.SelectLanguageGroup(1));
    const bool ukMacMissing = !IsCodePageUsable(10017);
    EXPECT_EQ(rowsOf(e), fixedPlus({{1251, 7}, {866, 8}, {866, 9}, {10017, 10, ukMacMissing}, {21866, 11}}))
        << describe(rowsOf(e));
    EXPECT_EQ(e.MacUnavailable(), ukMacMissing);
    ASSERT_TRUE(e.SelectLanguageGroup(2));
    // The locale with no ANSI code page gets no WIN, DOS or MAC rows, only its numbered 65001.
    EXPECT_EQ(rowsOf(e), fixedPlus({{65001, 11}})) << describe(rowsOf(e));
    EXPECT_FALSE(e.MacUnavailable());
    // Index 3 is the unknown locale, which cannot be selected. The failed call leaves the current
    // index at 2.
    EXPECT_FALSE(e.SelectLanguageGroup(3));
    EXPECT_EQ(e.CurrentLocaleIndex(), 2);
    EXPECT_FALSE(e.SelectLanguageGroup(9));
}

TEST(EncodingTable, AllCodePagesMode)
{
    platform::ScriptedPlatform p;
    EncodingEngine e;
    e.BuildBaseTable();
    e.SelectAllCodePages();
    EXPECT_EQ(e.CurrentLocaleIndex(), -1);
    EXPECT_GT(e.EncodingTable().size(), 25u);
    for (size_t row = 7; row < e.EncodingTable().size(); ++row)
        EXPECT_EQ(e.EncodingTable()[row].Kind, KindNumbered) << "row " << row;
    EXPECT_EQ(e.EncodingLabel(e.FindEncodingByCodePage(866), false), QStringLiteral("CP-866(all)"));
    EXPECT_TRUE(e.NeedsConversion());
}

TEST(EncodingTable, Lookups)
{
    platform::ScriptedPlatform p;
    EncodingEngine e;
    e.BuildBaseTable();
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    // FindEncodingByKind returns the row of that kind, or -1 when the table has none.
    EXPECT_EQ(e.FindEncodingByKind(KindDosPlus), 9);
    EXPECT_EQ(e.FindEncodingByKind(KindNumbered), -1);
    EXPECT_EQ(e.FindEncodingByCodePage(1251), 7);   // the WIN row before row 0
    EXPECT_EQ(e.FindEncodingByCodePage(866), 8);
    EXPECT_EQ(e.FindEncodingByCodePage(437), -1);
    // The pseudo code pages 1 and 5 count as usable, while an unknown number does not.
    EXPECT_TRUE(IsCodePageUsable(1));
    EXPECT_TRUE(IsCodePageUsable(5));
    EXPECT_FALSE(IsCodePageUsable(12345));
}

TEST(EncodingTable, LabelsInBothForms)
{
    platform::ScriptedPlatform p;
    EncodingEngine e;
    // Only 20866 gets a name from CP_Names. So 28595's label falls back to "CP-28595" in both
    // forms.
    e.setMultiCode(multiCodeFromValues({{"CP_Names", "20866", "KOI8-R"}, {"1049", "0", "20866"}, {"1049", "1", "28595"}}));
    e.BuildBaseTable();
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    struct Case {
        int row;
        QString shortForm;
        QString longForm;
    } cases[] = {
        {0, "System(RUS)", "System (ANSI - Cyrillic) CP-1251"},
        {1, "RTF", "RTF (Rich Text Format)"},
        {2, "UTF-7", "UTF-7  CP-65000"},
        {3, "UTF-8", "UTF-8  CP-65001"},
        {4, "Unicode", "Unicode "},
        {5, "Unicode+BOM", "Unicode+BOM "},
        {6, "", ""},
        {7, "WIN(RUS)", "WIN (ANSI - Cyrillic) CP-1251"},
        {8, "DOS(RUS)", "DOS (OEM - Russian) CP-866"},
        {9, "DOS+(RUS)", "DOS+ (OEM - Russian) CP-866"},
        {10, "MAC(RUS)", "MAC (MAC - Cyrillic) CP-10007"},
        {11, "KOI8-R(RUS)", "KOI8-R (Russian - KOI8-R) CP-20866"},
        {12, "CP-28595(RUS)", "CP-28595 (ISO 8859-5 Cyrillic)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.EncodingLabel(c.row, false), c.shortForm) << "row " << c.row;
        EXPECT_EQ(e.EncodingLabel(c.row, true), c.longForm) << "row " << c.row;
    }
    e.setCurrentEncoding(8);
    // Row -1 is labelled with the current encoding's code page, here 866.
    EXPECT_EQ(e.EncodingLabel(-1, false), QStringLiteral("CP-866"));
}

TEST(EncodingTable, NeedsConversionOnlyOutsideTheSystemCodePage)
{
    platform::ScriptedPlatform p;
    EncodingEngine e;
    e.BuildBaseTable();
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    // Rows 0 and 7 both use 1251, which is the scripted system ANSI code page, so only they need
    // no conversion.
    const std::pair<int, bool> cases[] = {{0, false}, {7, false}, {8, true}, {3, true}, {1, true}, {-1, true}};
    for (auto [row, needs] : cases) {
        e.setCurrentEncoding(row);
        EXPECT_EQ(e.NeedsConversion(), needs) << "row " << row;
    }
}

TEST(RecodeText, ByteStringsBetweenCodePages)
{
    platform::ScriptedPlatform p;
    // "Привет" in KOI8-R, seen through 1251 as wrong letters; recoded 20866 → 1251 it reads right.
    const QString koiSeenAs1251 = QString::fromUtf8("рТЙЧЕФ");
    EXPECT_EQ(RecodeText(koiSeenAs1251, 20866, 1251), QStringLiteral("Привет"));
    EXPECT_EQ(RecodeText(QStringLiteral("Привет"), 1251, 20866), koiSeenAs1251);
    // To a double-byte or a UTF-8 code page the result is not cut to the input's length.
    const QString asUtf8 = RecodeText(QStringLiteral("Привет"), 1251, 65001);
    // Each of the six letters takes two UTF-8 bytes, giving a 12-character result.
    EXPECT_EQ(asUtf8.size(), 12);
    EXPECT_EQ(RecodeText(asUtf8, 65001, 1251), QStringLiteral("Привет"));
    // Going through a double-byte code page and back must also give the original word.
    EXPECT_EQ(RecodeText(RecodeText(QStringLiteral("Привет"), 1251, 936), 936, 1251), QStringLiteral("Привет"));
    // Pseudo or missing code pages leave the text alone rather than emptying it.
    EXPECT_EQ(RecodeText(QStringLiteral("abc"), 1251, 4), QStringLiteral("abc"));
    EXPECT_EQ(RecodeText(QStringLiteral("abc"), 12345, 1251), QStringLiteral("abc"));
}

TEST(ReadTextFile, EncodingsByteOrderMarkAndFailure)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform p(dir.path());
    EncodingEngine e;
    e.BuildBaseTable();
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString bom = write("bom.txt", QByteArray("\xFF\xFE\x1F\x04\x40\x04", 6));
    const QString dos = write("dos.txt", "\x8F\xE0\xA8\xA2\xA5\xE2");
    const QString win = write("win.txt", "\xCF\xF0\xE8\xE2\xE5\xF2");

    int row = -1;
    // The row goes in and comes out by reference. With -1, the file's encoding is found, and for
    // both files the test expects row 7 afterwards.
    auto r = ReadTextFile(bom, row, false, false, &e);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value.utf16);
    EXPECT_EQ(r.value.text, QStringLiteral("Пр"));
    EXPECT_EQ(row, 7);

    row = -1;
    r = ReadTextFile(win, row, false, false, &e);
    EXPECT_FALSE(r.value.utf16);
    EXPECT_EQ(r.value.text, QStringLiteral("Привет"));
    EXPECT_EQ(row, 7);

    // Giving row 8 reads the file as DOS, so the same word comes back from different bytes.
    row = 8;
    r = ReadTextFile(dos, row, false, false, &e);
    EXPECT_EQ(r.value.text, QStringLiteral("Привет"));

    row = 0;
    // The scripted platform fails reads of this path with the given message. ReadTextFile must
    // then return an error whose message starts with the expected prefix.
    p.files.failReads[dir.filePath(QStringLiteral("gone.txt"))] = QStringLiteral("No such file or directory (2).");
    r = ReadTextFile(dir.filePath(QStringLiteral("gone.txt")), row, false, false, &e);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.status.message.startsWith(QStringLiteral("Не удалось прочитать содержимое файла '")))
        << r.status.message.toStdString();
}

TEST(DosPlusFont, RememberedWhileDosPlusIsCurrentAndRestoredAfter)
{
    platform::ScriptedPlatform p;
    EncodingEngine e;
    e.BuildBaseTable();
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    e.setCurrentEncoding(9);
    // While DOS+ is current, the engine asks for DejaVu Sans Mono with the text cleared, and
    // remembers Noto Sans.
    auto a = e.ApplyDosPlusFont(QStringLiteral("Noto Sans"));
    EXPECT_TRUE(a.change && a.clearText);
    EXPECT_EQ(a.family, QStringLiteral("DejaVu Sans Mono"));
    a = e.ApplyDosPlusFont(QStringLiteral("DejaVu Sans Mono"));  // again: the first font stays remembered
    e.setCurrentEncoding(7);
    // After leaving DOS+, the engine restores the remembered font without clearing the text. A
    // later call with that font already set asks for no change.
    a = e.ApplyDosPlusFont(QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(a.change);
    EXPECT_FALSE(a.clearText);
    EXPECT_EQ(a.family, QStringLiteral("Noto Sans"));
    a = e.ApplyDosPlusFont(QStringLiteral("Noto Sans"));
    EXPECT_FALSE(a.change);
}
