/*
 * Tests where `ExpandMacros` gets its data. Alias macros come from the [SubStr] section of the
 * active ini. `#file:...#` macros are read through the scripted platform, and a failed read shows
 * an error dialog. File and character-code decoding follows the encoding engine's table, and
 * prompt values are stored in [Setup]. The InstalledSources fixture sets the program folder and
 * both settings paths to a temporary directory, so the relative names in file macros are found
 * there and settings writes stay in that ini.
 */
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"
#include "encoding/EncodingEngine.h"
#include "textops/LineOperations.h"
#include "textops/TextMacros.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::textops;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class InstalledSources : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform.folders.program = dir.path();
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

    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    QString iniPath = dir.filePath(QStringLiteral("Tessaron.ini"));
    QString savedMain, savedActive;
};

}  // namespace

TEST_F(InstalledSources, AliasesComeFromTheSubstitutionSection)
{
    // Section lines are trimmed and empty ones skipped, `#cr#` expands to CR, and `#sig#` inside
    // other's text is expanded too. A section name such as Setup is not an alias, so `#Setup#`
    // stays as typed.
    writeBytes(iniPath, "[Setup]\r\nX=1\r\n[SubStr]\r\n  sig=Best regards,#cr#Anna \t\r\n\r\nother=#sig#!\r\n[Next]\r\n");
    EXPECT_EQ(ExpandMacros(QStringLiteral("#other#")), QStringLiteral("Best regards,\rAnna!"));
    EXPECT_EQ(ExpandMacros(QStringLiteral("#Setup#")), QStringLiteral("#Setup#"));
}

// The failure is scripted on the absolute path, so the macro's relative name must be resolved
// against the program folder before reading. A failed read expands to nothing and shows exactly
// one error dialog whose text names that path.
TEST_F(InstalledSources, FileMacrosReadThroughThePlatformAndReportFailures)
{
    writeBytes(dir.filePath(QStringLiteral("note.txt")), "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82");
    EXPECT_EQ(ExpandMacros(QStringLiteral("<#file:note.txt#>")), QStringLiteral("<Текст>"));
    const QString locked = dir.filePath(QStringLiteral("note.txt"));
    platform.files.failReads[locked] = QStringLiteral("Permission denied");
    EXPECT_EQ(ExpandMacros(QStringLiteral("<#file:note.txt#>")), QStringLiteral("<>"));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].title, QStringLiteral("Tessaron"));
    EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Error);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(locked));
}

// Without a `<CODE:...>` tag the ansi file still decodes as expected, matching the explicit WIN
// tag. `<CODE:AUTO>` and `<UNICODE>` both read wide.txt to the same letter.
TEST_F(InstalledSources, FileEncodingsComeFromTheEncodingTable)
{
    platform.locale.locale = QStringLiteral("ru_RU");
    encoding::EncodingEngine& engine = encoding::Encodings();
    // The base table is built and the first language group is selected before any file macro is
    // expanded, with the ru_RU locale already set.
    engine.BuildBaseTable();
    ASSERT_TRUE(engine.SelectLanguageGroup(0));
    writeBytes(dir.filePath(QStringLiteral("dos.txt")), "\x8F\xE0\xA8");             // "При" in 866
    writeBytes(dir.filePath(QStringLiteral("ansi.txt")), "\xCF\xF0\xE8");            // "При" in 1251
    writeBytes(dir.filePath(QStringLiteral("wide.txt")), QByteArray("\xFF\xFE\x2E\x04", 4));  // "Ю"
    struct Case {
        const char* macro;
        const char16_t* expected;
    } cases[] = {
        {"#file:dos.txt<CODE:DOS>#", u"При"},
        {"#file:ansi.txt#", u"При"},
        {"#file:ansi.txt<CODE:WIN>#", u"При"},
        {"#file:wide.txt<CODE:AUTO>#", u"Ю"},
        {"#file:wide.txt<UNICODE>#", u"Ю"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandMacros(QString::fromLatin1(c.macro)), QString::fromUtf16(c.expected)) << c.macro;
    // Character codes follow the document's encoding row; the Unicode rows use the system one.
    engine.setCurrentEncoding(engine.FindEncodingByKind(encoding::KindDos));
    EXPECT_EQ(ExpandMacros(QStringLiteral("#143#")), QStringLiteral("П"));
    engine.setCurrentEncoding(encoding::kUnicodeRow);
    EXPECT_EQ(ExpandMacros(QStringLiteral("#207#|#32#")), QStringLiteral("П| "));
    // Clears the current encoding, so the shared engine does not carry this test's row into later
    // tests.
    engine.setCurrentEncoding(-1);
}

// The value is written under its key in [Setup] with its macro codes unexpanded, and reading it
// back through the store returns the same text.
TEST_F(InstalledSources, PromptValuesAreRememberedInSetup)
{
    PromptValues& store = settingsPromptValues();
    store.write(QStringLiteral("StrToBegin"), QStringLiteral("#32#>#32#"));
    EXPECT_EQ(settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("StrToBegin")), QStringLiteral("#32#>#32#"));
    EXPECT_EQ(store.read(QStringLiteral("StrToBegin")), QStringLiteral("#32#>#32#"));
}
