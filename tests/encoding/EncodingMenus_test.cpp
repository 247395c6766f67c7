#include "encoding/EncodingMenus.h"
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::encoding;

namespace {

class EncodingMenusTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    EncodingEngine e;
    QString ini;

    void SetUp() override
    {
        ini = dir.filePath(QStringLiteral("Tessaron.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Setup]\n");
        f.close();
        settings::Settings().setMainPath(ini);
        settings::Settings().setActivePath(ini);
    }
    void russianWithKoi()
    {
        e.setMultiCode(multiCodeFromValues({{"CP_Names", "20866", "KOI8-R"}, {"1049", "0", "20866"}, {"1049", "1", "28595"}}));
        e.BuildBaseTable(QStringLiteral("1058"));
        ASSERT_TRUE(e.SelectLanguageGroup(0));
    }
    QString setting(const char* key)
    {
        return settings::ReadIniValue(QStringLiteral("Setup"), QString::fromLatin1(key));
    }
};

std::vector<QString> captionsOf(const std::vector<EncodingMenuEntry>& entries)
{
    std::vector<QString> captions;
    for (const auto& entry : entries)
        captions.push_back(entry.caption);
    return captions;
}

}  // namespace

// The encoding items of a Russian group with extra code pages from the configuration file: long
// labels, the Ctrl+ keys of the first thirteen rows, the separator row and the check mark.
TEST_F(EncodingMenusTest, EncodingItemsOfARussianGroupWithExtraCodePages)
{
    russianWithKoi();
    e.setCurrentEncoding(11);
    const std::vector<EncodingMenuEntry> entries = EncodingMenuEntries(e);
    const std::vector<QString> want = {
        "System (ANSI - Cyrillic) CP-1251\tCtrl+`",
        "RTF (Rich Text Format)\tCtrl+1",
        "UTF-7  CP-65000\tCtrl+2",
        "UTF-8  CP-65001\tCtrl+3",
        "Unicode \tCtrl+4",
        "Unicode+BOM \tCtrl+5",
        "-",
        "WIN (ANSI - Cyrillic) CP-1251\tCtrl+6",
        "DOS (OEM - Russian) CP-866\tCtrl+7",
        "DOS+ (OEM - Russian) CP-866\tCtrl+8",
        "MAC (MAC - Cyrillic) CP-10007\tCtrl+9",
        "KOI8-R (Russian - KOI8-R) CP-20866\tCtrl+0",
        "CP-28595 (ISO 8859-5 Cyrillic)\tCtrl+-",
    };
    EXPECT_EQ(captionsOf(entries), want);
    ASSERT_EQ(entries.size(), want.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].separator, i == 6) << "row " << i;
        EXPECT_EQ(entries[i].checked, i == 11) << "row " << i;
        EXPECT_TRUE(entries[i].enabled) << "row " << i;
    }
}

TEST_F(EncodingMenusTest, KeysAndRowsBothWays)
{
    struct Case {
        int row;
        const char* group;
        const char* all;
    } cases[] = {{0, "`", "`"}, {3, "3", "3"}, {5, "5", "5"}, {6, "", ""},  {7, "6", ""},
                 {10, "9", ""}, {11, "0", ""}, {12, "-", ""}, {13, "", ""}, {40, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(EncodingKeyLabel(c.row, false), QString::fromLatin1(c.group)) << "row " << c.row;
        EXPECT_EQ(EncodingKeyLabel(c.row, true), QString::fromLatin1(c.all)) << "row " << c.row;
        if (*c.group)
            EXPECT_EQ(EncodingRowForKey(QString::fromLatin1(c.group), false), c.row) << c.group;
        if (*c.all)
            EXPECT_EQ(EncodingRowForKey(QString::fromLatin1(c.all), true), c.row) << c.all;
    }
    EXPECT_EQ(EncodingRowForKey(QStringLiteral("6"), true), -1);
    EXPECT_EQ(EncodingRowForKey(QStringLiteral("="), false), -1);
}

// In the all-code-pages mode only the first six items carry keys, unknown code pages are
// disabled, and there is nothing to recode.
TEST_F(EncodingMenusTest, AllCodePagesMode)
{
    russianWithKoi();
    ASSERT_TRUE(ChooseGroup(e, 2));  // after Russian and Ukrainian: all code pages
    EXPECT_EQ(e.CurrentLocaleIndex(), -1);
    const std::vector<EncodingMenuEntry> entries = EncodingMenuEntries(e);
    ASSERT_GT(entries.size(), 20u);
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].caption.contains(QStringLiteral("\tCtrl+")), i <= 5) << entries[i].caption.toStdString();
    EXPECT_TRUE(RecodingPairs(e).empty());
    RecodingMenu menu;
    menu.fill(e);
    const auto shown = menu.entries();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Список пуст"));
    EXPECT_FALSE(shown[0].enabled);
    EXPECT_EQ(GroupMenuCaption(e), QStringLiteral("Группа (язык): Все кодировки\tCtrl+="));
    EXPECT_EQ(setting("TextLoc"), QStringLiteral("-1"));
}

TEST_F(EncodingMenusTest, GroupItemsCaptionAndChoice)
{
    e.BuildBaseTable(QStringLiteral("1058;999999"));
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    const auto entries = GroupMenuEntries(e);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].caption, QStringLiteral("русский"));
    EXPECT_TRUE(entries[0].checked);
    EXPECT_EQ(entries[1].caption, QStringLiteral("украинский"));
    EXPECT_FALSE(entries[1].checked);
    // A locale without a name.
    EXPECT_EQ(entries[2].caption, QStringLiteral("Locale ID-999999"));
    EXPECT_FALSE(entries[2].enabled);
    EXPECT_EQ(entries[3].caption, QStringLiteral("Все кодировки"));
    EXPECT_FALSE(entries[3].checked);
    EXPECT_EQ(GroupMenuCaption(e), QStringLiteral("Группа (язык): русский\tCtrl+="));
    // A locale the platform has no code pages for falls back to the system locale's group.
    ASSERT_TRUE(ChooseGroup(e, 1));
    ASSERT_TRUE(ChooseGroup(e, 2));
    EXPECT_EQ(e.CurrentLocaleIndex(), 0);
    EXPECT_EQ(setting("TextLoc"), QStringLiteral("0"));
    EXPECT_FALSE(ChooseGroup(e, 4));
    EXPECT_FALSE(ChooseGroup(e, -1));
}

// A group change keeps the text's code page: the row of the same code page in the new table, or
// no row at all (never row 0, which would change what the next save writes).
TEST_F(EncodingMenusTest, GroupChangeKeepsTheCodePage)
{
    russianWithKoi();
    e.SetTextCode(8);  // DOS 866
    ASSERT_TRUE(ChooseGroup(e, 1));
    EXPECT_EQ(e.CurrentLocaleIndex(), 1);
    EXPECT_EQ(e.ScanLocaleIndex(), 1);
    EXPECT_EQ(e.CurrentCodePage(), 866);
    EXPECT_EQ(e.EncodingTable()[size_t(e.CurrentEncoding())].CodePage, 866);
    EXPECT_EQ(setting("TextLoc"), QStringLiteral("1"));
    EXPECT_EQ(setting("ScanLoc"), QStringLiteral("1"));

    ASSERT_TRUE(ChooseGroup(e, 0));
    e.SetTextCode(12);  // ISO-8859-5, only in the Russian group of this configuration
    ASSERT_TRUE(ChooseGroup(e, 1));
    EXPECT_EQ(e.CurrentEncoding(), -2);
    EXPECT_EQ(e.CurrentCodePage(), 28595);
    EXPECT_FALSE(e.detection().prepared());

    e.setCurrentEncoding(-1);  // detection pending: nothing to keep
    ASSERT_TRUE(ChooseGroup(e, 0));
    EXPECT_EQ(e.CurrentEncoding(), -1);
}

// The recoding pairs of a Russian group: every ordered pair of usable rows from WIN on, none
// with DOS+; the last used item carries the check mark and the Ctrl+F6 label, and moving it
// gives the former item its plain caption back.
TEST_F(EncodingMenusTest, RecodingPairsAndTheLastUsedItem)
{
    e.BuildBaseTable();
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    const std::vector<RecodingPair> pairs = RecodingPairs(e);
    std::vector<QString> names;
    for (const RecodingPair& p : pairs)
        names.push_back(e.EncodingLabel(p.fromRow, false) + QStringLiteral(">") + e.EncodingLabel(p.toRow, false));
    const std::vector<QString> want = {"WIN(RUS)>DOS(RUS)", "WIN(RUS)>MAC(RUS)", "DOS(RUS)>WIN(RUS)",
                                       "DOS(RUS)>MAC(RUS)", "MAC(RUS)>WIN(RUS)", "MAC(RUS)>DOS(RUS)"};
    EXPECT_EQ(names, want);
    EXPECT_EQ(pairs[0].caption, QStringLiteral("WIN (ANSI - Cyrillic) CP-1251 --> DOS (OEM - Russian) CP-866"));
    EXPECT_EQ(pairs[0].fromCodePage, 1251);
    EXPECT_EQ(pairs[0].toCodePage, 866);

    settings::WriteIniValue(QStringLiteral("Setup"), QStringLiteral("RecodeInd"), QStringLiteral("99"));
    RecodingMenu menu;
    menu.fill(e);
    EXPECT_EQ(menu.lastUsed(), 0) << "out of range reads as 0";
    menu.markUsed(4);
    auto shown = menu.entries();
    EXPECT_EQ(shown[4].caption, pairs[4].caption + QStringLiteral("\tCtrl+F6"));
    EXPECT_TRUE(shown[4].checked);
    EXPECT_EQ(setting("RecodeInd"), QStringLiteral("4"));
    menu.markUsed(1);
    shown = menu.entries();
    EXPECT_EQ(shown[4].caption, pairs[4].caption);
    EXPECT_FALSE(shown[4].checked);
    EXPECT_TRUE(shown[1].checked);
    EXPECT_EQ(setting("RecodeInd"), QStringLiteral("1"));

    RecodingMenu again;  // a later start reads the stored item
    again.fill(e);
    EXPECT_EQ(again.lastUsed(), 1);
}

// Code pages that cannot be used stay in the menu, disabled, and make no recoding pair.
TEST_F(EncodingMenusTest, UnusableCodePagesDisabledAndNeverRecoded)
{
    e.setMultiCode(multiCodeFromValues({{"1049", "0", "12345"}, {"1049", "1", "20866"}}));
    e.BuildBaseTable();
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    const auto entries = EncodingMenuEntries(e);
    ASSERT_EQ(entries.size(), 13u);
    EXPECT_FALSE(entries[11].enabled) << entries[11].caption.toStdString();
    EXPECT_TRUE(entries[12].enabled);
    for (const RecodingPair& p : RecodingPairs(e)) {
        EXPECT_NE(p.fromCodePage, 12345);
        EXPECT_NE(p.toCodePage, 12345);
    }
    EXPECT_EQ(RecodingPairs(e).size(), 12u);  // WIN, DOS, MAC, KOI8-R: 4 × 3
}
