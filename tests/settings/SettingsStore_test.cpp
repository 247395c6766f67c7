/*
 * Tests the INI settings layer from the pure text helpers up to the file-backed store. Parsers and
 * rewriters such as iniValue, withIniValue and listSectionBody are checked against tables of input
 * text. A SettingsStore aimed at a temporary folder is then driven through real reads and writes.
 * The fixture gives each test a fresh folder, a ScriptedPlatform rooted there that can fail reads
 * or writes per path and records every dialog shown, and a store whose main file lies in that
 * folder. Tests that touch the process-wide Settings() store or the once-per-file write report
 * restore both before they end, and two tests fork child processes to check concurrent and killed
 * writers.
 */
#include "settings/IniText.h"
#include "settings/SettingsStore.h"

#include "platform/ScriptedServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessaron;
using namespace tessaron::settings;

using tessaron::testing::readFile;
using tessaron::testing::writeFile;

namespace {

class SettingsFixture : public ::testing::Test {
protected:
    // Removed with everything in it when the fixture is destroyed, so no test sees files left by
    // another.
    QTemporaryDir dir;
    // Declared after dir because members are built in declaration order, and dir.path() must
    // already name the temporary folder when the scripted platform is rooted there.
    platform::ScriptedPlatform platform{dir.path()};
    SettingsStore store;
    // Also relies on dir being built first; the file itself is not created here, so each test
    // starts with no main file on disk.
    QString mainPath = dir.filePath(QStringLiteral("Tessaron.ini"));

    // SetUp runs after every member is built, so the store knows its main file before any test
    // body reads or writes.
    void SetUp() override { store.setMainPath(mainPath); }
};

}  // namespace

// ---- Reading values ------------------------------------------------------------------------------

struct ValueCase {
    // Streamed after each expectation so a failure names the table row it came from.
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: absent
};

// The table pins the lookup rules: section and key names compare without case, blanks around key
// and value are trimmed, one outer pair of double quotes is stripped while an unmatched quote
// stays, the first of two equal sections wins, and only the first '=' splits key from value.
TEST(IniText, ReadsValuesWithProfileStringRules)
{
    const QString longValue = QString(600, QLatin1Char('x'));
    const ValueCase cases[] = {
        {"plain value", "[Setup]\nKey=value\n", "Setup", "Key", "value"},
        {"section and key ignore case", "[SETUP]\nkEy=v\n", "setup", "KEY", "v"},
        {"blanks around key and value", "[Setup]\n  Key  =   v w  \n", "Setup", "Key", "v w"},
        {"one pair of quotes dropped", "[Setup]\nKey=\"\"quoted\"\"\n", "Setup", "Key", "\"quoted\""},
        {"single quote kept", "[Setup]\nKey=\"half\n", "Setup", "Key", "\"half"},
        {"CR LF line ends", "[A]\r\nx=1\r\n[Setup]\r\nKey=2\r\n", "Setup", "Key", "2"},
        {"first section wins", "[Setup]\nKey=1\n[Setup]\nKey=2\n", "Setup", "Key", "1"},
        {"key in another section", "[Other]\nKey=1\n[Setup]\nX=2\n", "Setup", "Key", nullptr},
        {"missing section", "[Other]\nKey=1\n", "Setup", "Key", nullptr},
        {"equals inside value", "[Setup]\nKey=a=b\n", "Setup", "Key", "a=b"},
        {"empty value", "[Setup]\nKey=\n", "Setup", "Key", ""},
        {"no final line end", "[Setup]\nKey=last", "Setup", "Key", "last"},
        {"Cyrillic", "[Setup]\nКлюч=Значение\n", "Setup", "Ключ", "Значение"},
    };
    for (const auto& c : cases) {
        // normalizeLineEnds runs before the lookup, so the CR LF row is searched in the same LF
        // form as the other rows.
        const auto got = iniValue(normalizeLineEnds(QString::fromUtf8(c.text)), QString::fromUtf8(c.section),
                                  QString::fromUtf8(c.key));
        // A null expected pointer means the key must be absent, so the optional has to be empty;
        // every other row must hold a value before it is compared.
        if (!c.expected) {
            EXPECT_FALSE(got.has_value()) << c.name;
        } else {
            // ASSERT leaves the test here on failure, so the dereference on the next line never
            // runs on an empty optional.
            ASSERT_TRUE(got.has_value()) << c.name;
            // Compared as std::string so a failure prints both values readably in gtest's output.
            EXPECT_EQ(got->toStdString(), std::string(c.expected)) << c.name;
        }
    }
    // Values are read whole, however long.
    const auto got = iniValue(QStringLiteral("[S]\nk=") + longValue + QStringLiteral("\n"), u"S", u"k");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), 600);
}

// withIniValue returns the whole text with one key set and every other line copied unchanged. An
// existing key is replaced in its own line. A new key goes after the section's last key line,
// ahead of the blank line before the next section, so "[Setup]\nA=1\n\n[Next]" gets Key=new right
// after A=1. A missing section is appended after one empty line, and a last line without a line
// end first gets one.
TEST(IniText, WritesKeepEveryOtherLine)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    } cases[] = {
        {"replace in place", "; note\n[Setup]\nA=1\nKey=old\nB=2\n", "; note\n[Setup]\nA=1\nKey=new\nB=2\n"},
        {"add after last key of the section", "[Setup]\nA=1\n\n[Next]\nC=3\n", "[Setup]\nA=1\nKey=new\n\n[Next]\nC=3\n"},
        {"append section", "[Other]\nA=1\n", "[Other]\nA=1\n\n[Setup]\nKey=new\n"},
        {"empty file", "", "[Setup]\nKey=new\n"},
        {"section without final line end", "[Setup]\nA=1", "[Setup]\nA=1\nKey=new\n"},
    };
    for (const auto& c : cases) {
        const QString got = withIniValue(QString::fromUtf8(c.before), u"Setup", u"Key", u"new");
        EXPECT_EQ(got.toStdString(), std::string(c.after)) << c.name;
    }
}

// ---- Typed values --------------------------------------------------------------------------------

TEST(ValueConventions, FlagsAndNumbers)
{
    // One text per row and what three parsers make of it. A flag is true only when the text parses
    // as a nonzero small integer, so "40000" is off although it is a valid long. Both integer
    // parsers give -1 for empty, non-numeric, fractional or out-of-range text, so "-1" and "yes"
    // give the same small int. "3000000000" is above the qint32 maximum of 2147483647, so
    // longIntFromText also gives -1. Blanks around " 12 " are trimmed.
    struct Case {
        const char* text;
        bool flag;
        int small;
        qint32 longValue;
    } cases[] = {
        {"1", true, 1, 1},
        {"-1", true, -1, -1},
        {"2", true, 2, 2},
        {"0", false, 0, 0},
        {"", false, -1, -1},
        {"yes", false, -1, -1},
        {" 12 ", true, 12, 12},
        {"40000", false, -1, 40000},
        {"3000000000", false, -1, -1},
        {"1.5", false, -1, -1},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(flagFromText(text), c.flag) << "flag of '" << c.text << "'";
        EXPECT_EQ(smallIntFromText(text), c.small) << "small int of '" << c.text << "'";
        EXPECT_EQ(longIntFromText(text), c.longValue) << "long int of '" << c.text << "'";
    }
    // True is written as "-1", which flagFromText reads back as true since any nonzero small
    // integer counts.
    EXPECT_EQ(flagText(true), QStringLiteral("-1"));
    EXPECT_EQ(flagText(false), QStringLiteral("0"));
}

TEST(ValueConventions, IsInListMatchesWholeItemsIgnoringCase)
{
    // Items are split at ';' and compared whole without case, so "htm" matches the item "htm" but
    // neither "html" nor "xhtm".
    EXPECT_TRUE(IsInList(QStringLiteral("xhtm;htm"), QStringLiteral("htm")));
    EXPECT_FALSE(IsInList(QStringLiteral("xhtm;html"), QStringLiteral("htm")));
    EXPECT_TRUE(IsInList(QStringLiteral("TXT;rtf"), QStringLiteral("txt")));
    // A "$" item matches only the text "$", never another extension.
    EXPECT_FALSE(IsInList(QStringLiteral("$"), QStringLiteral("txt")));
    EXPECT_TRUE(IsInList(QStringLiteral("$;txt;rtf"), QStringLiteral("Rtf")));
    EXPECT_FALSE(IsInList(QString(), QStringLiteral("txt")));
    // An empty item is no item: it never matches a file without an extension.
    for (const char* list : {"", ";", "txt;", ";txt", "txt; ;rtf", " "})
        EXPECT_FALSE(IsInList(QString::fromLatin1(list), QString())) << "list '" << list << "'";
    // A trailing ';' yields an empty item that matches nothing, but the real items before it still
    // match.
    EXPECT_TRUE(IsInList(QStringLiteral("txt;"), QStringLiteral("TXT")));
}

// ---- List sections -------------------------------------------------------------------------------

TEST(ListSections, ReadBodies)
{
    // listSectionBody returns the raw lines under a header line up to the next header, joined by
    // LF and with trailing blank lines dropped. The header must stand alone on its line, so
    // "[RecentFiles]" inside a key value or a body line does not count. The first of two equal
    // headers wins. A missing section and an empty body both give an empty string, so callers
    // cannot tell them apart.
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"at the very start", "[RecentFiles]\n/a|1\n/b|2\n\n[Setup]\nK=1\n", "/a|1\n/b|2"},
        {"in the middle", "[Setup]\nK=1\n\n[RecentFiles]\n/a|1\n\n[Other]\nX=1\n", "/a|1"},
        {"at the end without line end", "[Setup]\nK=1\n[RecentFiles]\n/a|1", "/a|1"},
        {"header ignores case", "[recentfiles]\n/a\n", "/a"},
        {"CR LF file", "[Setup]\r\nK=1\r\n\r\n[RecentFiles]\r\n/a|1\r\n/b|2\r\n\r\n[X]\r\n", "/a|1\n/b|2"},
        {"header inside a line is no header", "[Setup]\nK=[RecentFiles]\n/a\n", ""},
        {"name inside a body is no header", "[Favourite]\nsee [RecentFiles] here\n", ""},
        {"first of two headers", "[RecentFiles]\n/first\n[RecentFiles]\n/second\n", "/first"},
        {"empty body", "[RecentFiles]\n[Setup]\nK=1\n", ""},
        {"missing", "[Setup]\nK=1\n", ""},
    };
    for (const auto& c : cases) {
        // Normalizing first lets the CR LF row yield LF-joined lines like the others.
        const QString got = listSectionBody(normalizeLineEnds(QString::fromUtf8(c.text)), u"RecentFiles");
        EXPECT_EQ(got.toStdString(), std::string(c.expected)) << c.name;
    }
}

TEST(ListSections, WriteBodies)
{
    // withListSectionBody puts the body right after the header, ends it with a line end, and
    // leaves one empty line before any section that follows. An absent section is appended after
    // one empty line, or with none in an empty file. An empty body for an absent section leaves
    // the text untouched, and only the first of two equal headers is rewritten.
    struct Case {
        const char* name;
        const char* before;
        const char* body;
        const char* after;
    } cases[] = {
        {"append after one empty line", "[Setup]\nK=1\n", "/a|1", "[Setup]\nK=1\n\n[RecentFiles]\n/a|1\n"},
        {"empty file", "", "/a", "[RecentFiles]\n/a\n"},
        {"rewrite keeps following sections", "[RecentFiles]\n/old\n\n[Setup]\nK=1\n", "/new1\n/new2",
         "[RecentFiles]\n/new1\n/new2\n\n[Setup]\nK=1\n"},
        {"rewrite at the end", "[Setup]\nK=1\n\n[RecentFiles]\n/old\n", "/new", "[Setup]\nK=1\n\n[RecentFiles]\n/new\n"},
        {"empty body for an absent section", "[Setup]\nK=1\n", "", "[Setup]\nK=1\n"},
        {"rewrites the first of two headers", "[RecentFiles]\n/1\n[RecentFiles]\n/2\n", "/x",
         "[RecentFiles]\n/x\n\n[RecentFiles]\n/2\n"},
        {"empty body followed by a section", "[RecentFiles]\n[Setup]\nK=1\n", "/a", "[RecentFiles]\n/a\n\n[Setup]\nK=1\n"},
    };
    for (const auto& c : cases) {
        // The before text is used as given; the read-back check below compares with the body minus
        // trailing line breaks, since the reader never returns them.
        const QString after = withListSectionBody(QString::fromUtf8(c.before), u"RecentFiles", QString::fromUtf8(c.body));
        EXPECT_EQ(after.toStdString(), std::string(c.after)) << c.name;
        // What the writer wrote, the reader reads back.
        EXPECT_EQ(listSectionBody(after, u"RecentFiles").toStdString(),
                  TrimTrailingLineBreaks(QString::fromUtf8(c.body)).toStdString()) << c.name;
    }
}

TEST(ListSections, TrimTrailingLineBreaks)
{
    // Only a run of CR and LF at the very end is removed; inner breaks stay, and text made only of
    // line breaks becomes empty.
    EXPECT_EQ(TrimTrailingLineBreaks(QStringLiteral("a\r\n\r\n")), QStringLiteral("a"));
    EXPECT_EQ(TrimTrailingLineBreaks(QStringLiteral("a\n\n")), QStringLiteral("a"));
    EXPECT_EQ(TrimTrailingLineBreaks(QStringLiteral("a\nb")), QStringLiteral("a\nb"));
    EXPECT_EQ(TrimTrailingLineBreaks(QStringLiteral("\r\n")), QString());
}

// ---- The store over real files -----------------------------------------------------------------

TEST_F(SettingsFixture, MainAndActiveFilesSplitTheKeys)
{
    // The store routes each key by name to one of two files. In this test FileLng, MaxLineAudit
    // and LastGroup land in the main file, and IsSaveBak lands only in the active profile file set
    // here.
    const QString profile = dir.filePath(QStringLiteral("web.ini"));
    store.setActivePath(profile);
    ASSERT_TRUE(store.WriteIniValue(QStringLiteral("Setup"), QStringLiteral("FileLng"), QStringLiteral("English")).ok);
    ASSERT_TRUE(store.WriteIniValue(QStringLiteral("Setup"), QStringLiteral("MaxLineAudit"), QStringLiteral("10")).ok);
    ASSERT_TRUE(store.WriteIniValue(QStringLiteral("IniFiles"), QStringLiteral("LastGroup"), QStringLiteral("1")).ok);
    ASSERT_TRUE(store.WriteIniValue(QStringLiteral("Setup"), QStringLiteral("IsSaveBak"), QStringLiteral("-1")).ok);
    const QString mainText = QString::fromUtf8(readFile(mainPath));
    const QString profileText = QString::fromUtf8(readFile(profile));
    EXPECT_TRUE(mainText.contains(QStringLiteral("FileLng=English"))) << mainText.toStdString();
    EXPECT_TRUE(mainText.contains(QStringLiteral("MaxLineAudit=10")));
    EXPECT_TRUE(mainText.contains(QStringLiteral("LastGroup=1")));
    EXPECT_FALSE(mainText.contains(QStringLiteral("IsSaveBak")));
    EXPECT_TRUE(profileText.contains(QStringLiteral("IsSaveBak=-1")));
    // ReadIniFlag and ReadIniInt take just a key name and find the section and file themselves;
    // IsSaveBak is found in the profile, and its "-1" reads as true.
    EXPECT_TRUE(store.ReadIniFlag(QStringLiteral("IsSaveBak")));
    // Section and key names in another case still match, as in the IniText rules.
    EXPECT_EQ(store.ReadIniValue(QStringLiteral("setup"), QStringLiteral("filelng")), QStringLiteral("English"));
    EXPECT_EQ(store.ReadIniInt(QStringLiteral("MaxLineAudit")), 10);
}

TEST_F(SettingsFixture, MissingFileAndKeyGiveDefaults)
{
    // With no file on disk each reader returns its fallback: the given default, -1 for an int (the
    // same value unparsable text gives), false for a flag and an empty list body.
    EXPECT_EQ(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("LastDir"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(store.ReadIniInt(QStringLiteral("ListCase")), -1);
    EXPECT_FALSE(store.ReadIniFlag(QStringLiteral("IsSaveBak")));
    EXPECT_TRUE(store.ReadListSection(mainPath, QStringLiteral("RecentFiles")).isEmpty());
    // Checked last, after every reader above has run, so none of them may have created the file.
    EXPECT_FALSE(QFile::exists(mainPath)) << "reading created the file";
}

TEST_F(SettingsFixture, BadFilesGiveDefaultsAndAreNeverReplaced)
{
    // writeFile at the top of the loop replaces the main file for each row, so no row depends on
    // what an earlier row wrote.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool writable;  // whether a write may go through
    } cases[] = {
        {"binary garbage", QByteArray("\x00\x01\xff\xfe[Setup]\x00K=1", 15) + QByteArray(1000, '\x80'), false},
        {"10 MB line", QByteArray("[Setup]\nK=") + QByteArray(10 * 1024 * 1024, 'x') + "\n", true},
        {"not UTF-8 (CP1251)", QByteArray("[Setup]\nLastDir=/home/\xcf\xf0\xe8\xe2\xe5\xf2\n"), true},
    };
    for (const auto& c : cases) {
        writeFile(mainPath, c.bytes);
        // Reading a missing key gives the default in every row, even the row the store refuses to
        // write.
        EXPECT_EQ(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("Missing"), QStringLiteral("d")),
                  QStringLiteral("d")) << c.name;
        // The write either goes through and can be read back, or fails with a message and leaves
        // every byte in place; a file the store cannot make sense of is not replaced by a fresh
        // one.
        const Status status = store.WriteIniValue(QStringLiteral("Setup"), QStringLiteral("IndexFilter"), QStringLiteral("1"));
        EXPECT_EQ(status.ok, c.writable) << c.name << ": " << status.message.toStdString();
        if (!c.writable) {
            EXPECT_EQ(readFile(mainPath), c.bytes) << c.name << ": file was changed";
            EXPECT_FALSE(status.message.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("IndexFilter")), QStringLiteral("1")) << c.name;
        }
    }
    // The CP1251 value was read in the system ANSI code page (the scripted locale is Russian).
    writeFile(mainPath, QByteArray("[Setup]\nLastDir=/home/\xcf\xf0\xe8\xe2\xe5\xf2\n"));
    EXPECT_EQ(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("LastDir")), QStringLiteral("/home/Привет"));
}

TEST_F(SettingsFixture, UnreadableFileIsNeverReplaced)
{
    writeFile(mainPath, "[Setup]\nK=1\n");
    // failReads makes the scripted file service fail reads of this path with the given reason; the
    // bytes on disk stay as they are, and the test's own readFile still sees them below.
    platform.files.failReads[mainPath] = QStringLiteral("Permission denied");
    EXPECT_EQ(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    // A write needs the old text first, so a failed read makes the write fail with the read's
    // reason instead of replacing the file.
    const Status status = store.WriteIniValue(QStringLiteral("Setup"), QStringLiteral("IndexFilter"), QStringLiteral("1"));
    EXPECT_FALSE(status.ok);
    EXPECT_TRUE(status.message.contains(QStringLiteral("Permission denied"))) << status.message.toStdString();
    EXPECT_EQ(readFile(mainPath), QByteArray("[Setup]\nK=1\n"));
}

TEST_F(SettingsFixture, FailedWriteLeavesFileAndSaysSo)
{
    writeFile(mainPath, "[Setup]\nK=1\n");
    // Reads still work here, so the write gets as far as producing new text and fails only when it
    // saves.
    platform.files.failWrites[mainPath] = QStringLiteral("Read-only file system");
    const Status status = store.WriteIniValue(QStringLiteral("Setup"), QStringLiteral("K"), QStringLiteral("2"));
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(readFile(mainPath), QByteArray("[Setup]\nK=1\n"));

    // WriteFileText shows the message with the file and the reason unless quiet.
    EXPECT_FALSE(WriteFileText(mainPath, "x", WriteMode::Replace, /*quiet=*/true).ok);
    EXPECT_TRUE(platform.dialogs.shown.empty());
    EXPECT_FALSE(WriteFileText(mainPath, "x", WriteMode::Replace, /*quiet=*/false).ok);
    // ASSERT stops the test if no dialog was shown, so the shown[0] reads below never index an
    // empty list.
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    // The box carries the fixed application title and an error icon, and its text names both the
    // file and the platform's reason.
    EXPECT_EQ(platform.dialogs.shown[0].title, QStringLiteral("Tessaron"));
    EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Error);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(mainPath));
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(QStringLiteral("Read-only file system")));
}

// A settings file that cannot be written is named once in a session, with the reason; a second
// file gets its own message; a write that works shows nothing.
TEST_F(SettingsFixture, UnwritableSettingsFileIsReportedOncePerFile)
{
    // The once-per-file record is process-wide, so it is cleared at the start and again at the
    // end; otherwise another test's report could silence this one, or this one's could silence
    // later tests.
    resetSettingsWriteReports();
    const QString profilePath = dir.filePath(QStringLiteral("Profile.ini"));
    writeFile(mainPath, "[Setup]\nK=1\n");
    // SaveIniValue writes through this shared store, so its paths are saved here and restored at
    // the end.
    SettingsStore& global = Settings();
    const QString oldMain = global.mainPath(), oldActive = global.activePath();
    global.setMainPath(mainPath);
    global.setActivePath(profilePath);
    platform.files.failWrites[mainPath] = QStringLiteral("Read-only file system");
    platform.files.failWrites[profilePath] = QStringLiteral("No space left on device");

    EXPECT_FALSE(SaveIniValue(QStringLiteral("Setup"), QStringLiteral("FileLng"), QStringLiteral("English")));
    EXPECT_FALSE(SaveIniValue(QStringLiteral("RecentFiles"), QStringLiteral("1"), QStringLiteral("a")));
    // Both failed saves went to the main file, and the second one adds no dialog, so exactly one
    // is shown.
    ASSERT_EQ(platform.dialogs.shown.size(), 1u) << "one message for the main file";
    const platform::ShownMessage first = platform.dialogs.shown[0];
    EXPECT_EQ(first.icon, platform::MessageIcon::Error);
    EXPECT_TRUE(first.text.contains(mainPath)) << first.text.toStdString();
    EXPECT_TRUE(first.text.contains(QStringLiteral("Read-only file system"))) << first.text.toStdString();

    // LastExt goes to the profile, so this failure brings the profile's first message with the
    // platform's reason. The direct ReportSettingsWrite call for the same file then returns false
    // and shows nothing more, which is why the count is two and the text holds the device reason
    // rather than "again".
    EXPECT_FALSE(SaveIniValue(QStringLiteral("Setup"), QStringLiteral("LastExt"), QStringLiteral("txt")));
    EXPECT_FALSE(ReportSettingsWrite(profilePath, Status::failure(QStringLiteral("again"))));
    ASSERT_EQ(platform.dialogs.shown.size(), 2u) << "one more for the profile file";
    EXPECT_TRUE(platform.dialogs.shown[1].text.contains(profilePath)) << platform.dialogs.shown[1].text.toStdString();
    EXPECT_TRUE(platform.dialogs.shown[1].text.contains(QStringLiteral("No space left on device")));

    platform.files.failWrites.clear();
    // Once writes work, a save returns true and shows no dialog.
    EXPECT_TRUE(SaveIniValue(QStringLiteral("Setup"), QStringLiteral("LastExt"), QStringLiteral("txt")));
    EXPECT_EQ(platform.dialogs.shown.size(), 2u);
    EXPECT_EQ(global.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("LastExt")), QStringLiteral("txt"));
    global.setMainPath(oldMain);
    global.setActivePath(oldActive);
    resetSettingsWriteReports();
}

TEST_F(SettingsFixture, ValuesWithLineBreaksAreRefused)
{
    // A line break inside a value would become a second line, and so a stray key on the next read,
    // so the write is refused before any file is created.
    const Status status = store.WriteIniValue(QStringLiteral("Setup"), QStringLiteral("LastDir"), QStringLiteral("/a\nb"));
    EXPECT_FALSE(status.ok);
    EXPECT_FALSE(QFile::exists(mainPath));
}

TEST_F(SettingsFixture, ListSectionsThroughFiles)
{
    // The existing file uses CR LF line ends.
    writeFile(mainPath, "[Setup]\r\nK=1\r\n");
    ASSERT_TRUE(store.WriteListSection(mainPath, QStringLiteral("RecentFiles"), QStringLiteral("/a|1\n/b|2")).ok);
    EXPECT_EQ(store.ReadListSection(mainPath, QStringLiteral("RecentFiles")), QStringLiteral("/a|1\n/b|2"));
    EXPECT_EQ(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("K")), QStringLiteral("1"));
    // The rewritten file comes out with LF line ends throughout and one empty line before the
    // appended section.
    EXPECT_EQ(readFile(mainPath), QByteArray("[Setup]\nK=1\n\n[RecentFiles]\n/a|1\n/b|2\n"));
}

TEST_F(SettingsFixture, StartupCacheSeesItsOwnWrites)
{
    writeFile(mainPath, "[Setup]\nK=1\n");
    // Between beginStartupCache and endStartupCache the store serves reads from a cache. Its own
    // writes of both key values and list sections must show up there at once, and a read after the
    // cache ends still gives the written value.
    store.beginStartupCache();
    EXPECT_EQ(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("K")), QStringLiteral("1"));
    ASSERT_TRUE(store.WriteIniValue(QStringLiteral("Setup"), QStringLiteral("K"), QStringLiteral("2")).ok);
    EXPECT_EQ(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("K")), QStringLiteral("2"));
    ASSERT_TRUE(store.WriteListSection(mainPath, QStringLiteral("Favourite"), QStringLiteral("/f")).ok);
    EXPECT_EQ(store.ReadListSection(mainPath, QStringLiteral("Favourite")), QStringLiteral("/f"));
    store.endStartupCache();
    EXPECT_EQ(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("K")), QStringLiteral("2"));
}

TEST_F(SettingsFixture, ConcurrentWritersLoseNoKeys)
{
    // Several processes each add their own keys; every key survives.
    constexpr int kWriters = 4;
    // 4 writers times 15 keys gives 60 keys, each named W<writer>K<key> and holding its key number
    // as text.
    constexpr int kKeys = 15;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        // After fork each child has its own copy of the fixture's store; the only state the
        // writers share is the file on disk.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int k = 0; k < kKeys; ++k)
                store.WriteIniValue(QStringLiteral("Setup"), QStringLiteral("W%1K%2").arg(w).arg(k), QStringLiteral("%1").arg(k));
            // _exit ends the child without running destructors or exit handlers, so the copied
            // QTemporaryDir in the child never removes the folder the parent still reads.
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        // All children are reaped before any read, so the checks see the file after the last
        // write.
        waitpid(pid, &status, 0);
    }
    // Every one of the 60 keys must read back, so no writer's read-modify-write may overwrite keys
    // another writer added in between.
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("W%1K%2").arg(w).arg(k)),
                      QStringLiteral("%1").arg(k)) << "writer " << w << " key " << k;
}

TEST_F(SettingsFixture, KilledWriterLeavesOldOrNewFile)
{
    // Kill a writer at many moments of rewriting a large file; the file is always whole.
    const QByteArray oldText = "[Setup]\nK=old\n[Big]\n" + QByteArray(4 * 1024 * 1024, 'a') + "\n";
    // The 4 MB [Big] section makes each rewrite long enough for a kill to land in the middle of
    // one.
    writeFile(mainPath, oldText);
    // Each attempt waits 20000 + attempt * 7000 microseconds before the kill, from 20 ms up to 69
    // ms, so kills land at different moments of a rewrite.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child rewrites K in a loop that never returns; it ends only by the SIGKILL
            // below.
            for (int i = 0;; ++i)
                store.WriteIniValue(QStringLiteral("Setup"), QStringLiteral("K"), QStringLiteral("v%1").arg(i));
        }
        usleep(20000 + attempt * 7000);
        kill(pid, SIGKILL);
        int status = 0;
        // waitpid reaps the killed child, so the file is read only once nothing can still write to
        // it.
        waitpid(pid, &status, 0);
        const QByteArray now = readFile(mainPath);
        // Only K's value differs between versions, so the part from "\n[Big]" to the end must keep
        // the old length exactly; a cut-off file would be shorter there.
        EXPECT_EQ(now.size() - now.indexOf("\n[Big]"), oldText.size() - oldText.indexOf("\n[Big]"))
            << "attempt " << attempt << ": damaged file of " << now.size() << " bytes";
        EXPECT_TRUE(now.startsWith("[Setup]\nK=")) << "attempt " << attempt;
    }
}

TEST_F(SettingsFixture, WriteFileTextModes)
{
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // Replace writes the text as given, keeping its CR LF.
    ASSERT_TRUE(WriteFileText(path, "one\r\ntwo", WriteMode::Replace, true).ok);
    EXPECT_EQ(readFile(path), QByteArray("one\r\ntwo"));
    ASSERT_TRUE(WriteFileText(path, "three", WriteMode::AppendOnNewLine, true).ok);
    EXPECT_EQ(readFile(path), QByteArray("one\r\ntwo\r\nthree")) << "added line end follows the file's style";
    // Append adds the text with no line end in between.
    ASSERT_TRUE(WriteFileText(path, "!", WriteMode::Append, true).ok);
    EXPECT_EQ(readFile(path), QByteArray("one\r\ntwo\r\nthree!"));
    // With ReplaceToo the file is replaced, and macLineEnds turns each CR LF of the text into a
    // lone CR.
    ASSERT_TRUE(WriteFileText(path, "a\r\nb", WriteMode::ReplaceToo, true, /*macLineEnds=*/true).ok);
    EXPECT_EQ(readFile(path), QByteArray("a\rb"));
    // With macLineEnds the separator is a lone CR and the new text is converted too: "a\rb" + "\r"
    // + "c\rd".
    ASSERT_TRUE(WriteFileText(path, "c\r\nd", WriteMode::AppendOnNewLine, true, true).ok);
    EXPECT_EQ(readFile(path), QByteArray("a\rb\rc\rd"));
    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    ASSERT_TRUE(WriteFileText(fresh, "x", WriteMode::AppendOnNewLine, true).ok);
    EXPECT_EQ(readFile(fresh), QByteArray("x")) << "no line end before the first text";
}

TEST_F(SettingsFixture, FirstStartCopiesShippedSettings)
{
    ASSERT_FALSE(QFile::exists(mainPath));
    // installDefaultSettings creates the main file from the shipped defaults only when none
    // exists; the shipped set has ScanCode switched on.
    ASSERT_TRUE(installDefaultSettings(mainPath).ok);
    EXPECT_TRUE(flagFromText(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("ScanCode"))));
    // An existing file is left alone.
    writeFile(mainPath, "[Setup]\nScanCode=0\n");
    ASSERT_TRUE(installDefaultSettings(mainPath).ok);
    EXPECT_EQ(readFile(mainPath), QByteArray("[Setup]\nScanCode=0\n"));
}
