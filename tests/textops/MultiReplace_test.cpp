/*
 * Tests multi-replace tables. `run` passes a table's content and a text through `runReplEntry`,
 * with macros expanded. The listed cases pin down pair order, macros, case sensitivity and lists
 * of unequal length. The stored-value tests cover the "name;content" split and name validation.
 * The StoredTables fixture points both the main and active settings paths at an ini file in a
 * temporary directory, so saving, loading and deleting entries touch only that file, and it
 * restores both paths afterwards.
 */
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"
#include "textops/MultiReplace.h"
#include "textops/TextMacros.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::textops;

namespace {

// Applies one table to one text, with a callback through which `runReplEntry` expands macros such
// as `#sem#` and `#cr#`.
QString run(const char16_t* content, const char16_t* text)
{
    // Both macro modes are switched on only for this call, because the guard object is destroyed
    // on return.
    ScopedMacroModes modes(true, true);
    return runReplEntry(QString::fromUtf16(content), QString::fromUtf16(text),
                        [](const QString& t) { return ExpandMacros(t); });
}

TEST(MultiReplace, RunsPairsInOrder)
{
    struct Case {
        const char* name;
        const char16_t* content;
        const char16_t* text;
        const char16_t* expected;
    };
    // Worked cases: "a;b = b;c" on "a" first turns a into b, then that b into c, giving "c", so
    // each pair sees the previous pair's output. In "x;y = 1" on "xyx", y has no partner and is
    // deleted, giving "11". In "a;;b = 1;2;3" the empty find is skipped but still uses up "2", so
    // a becomes 1 and b becomes 3.
    const Case cases[] = {
        {"letters to Cyrillic", u"q;Q;w;W = й;Й;ц;Ц", u"qwQW", u"йцЙЦ"},
        {"line breaks to semicolons", u"#cr# = #sem#", u"a\rb\rc", u"a;b;c"},
        {"pairs apply in order", u"a;b = b;c", u"a", u"c"},
        {"a semicolon to a comma", u"#sem# = ,", u"x;y", u"x,y"},
        {"case matters", u"a = b", u"aA", u"bA"},
        {"no equals sign leaves the text", u"abc", u"abc", u"abc"},
        {"empty find strings change nothing", u"a;;b = 1;2;3", u"ab", u"13"},
        {"shorter right list deletes", u"x;y = 1", u"xyx", u"11"},
        {"replacement holding the find text", u"a = aa", u"aa", u"aaaa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.content, c.text).toStdString(), QString::fromUtf16(c.expected).toStdString()) << c.name;
}

// A stored value splits at its first semicolon into a trimmed name and trimmed content, so
// semicolons inside the content stay. An empty name reads back as the default name. Names holding
// a semicolon or only blanks are rejected.
TEST(MultiReplace, StoredValuesSplitAtTheFirstSemicolon)
{
    EXPECT_EQ(replEntryFromValue(QStringLiteral(" T1 ; a;b = c;d ")).name, QStringLiteral("T1"));
    EXPECT_EQ(replEntryFromValue(QStringLiteral(" T1 ; a;b = c;d ")).content, QStringLiteral("a;b = c;d"));
    EXPECT_EQ(replEntryFromValue(QStringLiteral(";a = b")).name, QStringLiteral("Без названия"));
    EXPECT_EQ(replEntryValue({QStringLiteral("N"), QStringLiteral("a = b")}), QStringLiteral("N;a = b"));
    EXPECT_FALSE(isValidReplName(QStringLiteral("a;b")));
    EXPECT_FALSE(isValidReplName(QStringLiteral("  ")));
    EXPECT_TRUE(isValidReplName(QStringLiteral("Мульти-замена3")));
}

class StoredTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMain = settings::Settings().mainPath();
        savedActive = settings::Settings().activePath();
        settings::Settings().setMainPath(iniPath);
        settings::Settings().setActivePath(iniPath);
    }
    void TearDown() override
    {
        settings::Settings().setMainPath(savedMain);
        settings::Settings().setActivePath(savedActive);
    }
    QByteArray fileBytes()
    {
        QFile f(iniPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    QString iniPath = dir.filePath(QStringLiteral("Tessaron.ini"));
    QString savedMain, savedActive;
};

TEST_F(StoredTables, SaveReadBackAndDelete)
{
    // The second entry has an empty name; it is written as "2=; = x" and reads back with the
    // default name and its content trimmed to "= x".
    std::vector<ReplEntry> entries = {
        {QStringLiteral("One"), QStringLiteral("#sem#;| = ,;!")},
        {QStringLiteral(""), QStringLiteral(" = x")},
        {QStringLiteral("Three"), QStringLiteral("a=b")},
    };
    for (int i = 0; i < 3; ++i)
        saveReplEntry(i, entries[size_t(i)]);
    // Keys in [ReplList] are 1-based positions, so the entry at index 0 is saved under key 1.
    EXPECT_TRUE(fileBytes().contains("[ReplList]\n1=One;#sem#;| = ,;!\n2=; = x\n3=Three;a=b")) << fileBytes().toStdString();

    std::vector<ReplEntry> read = loadReplList();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].content, QStringLiteral("#sem#;| = ,;!"));
    EXPECT_EQ(read[1].name, QStringLiteral("Без названия")) << "an empty name";
    EXPECT_EQ(read[1].content, QStringLiteral("= x"));

    // The entry is removed both from the vector and from the file: the list reloaded from the file
    // also has two entries, with Three second.
    deleteReplEntry(read, 0);
    ASSERT_EQ(read.size(), 2u);
    read = loadReplList();
    ASSERT_EQ(read.size(), 2u) << fileBytes().toStdString();
    EXPECT_EQ(read[1].name, QStringLiteral("Three"));

    // Deleting the last item leaves one entry in the file.
    deleteReplEntry(read, 1);
    EXPECT_EQ(loadReplList().size(), 1u) << "the last of the list deleted";
}

}  // namespace
