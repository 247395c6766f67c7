/*
 * Covers two things: reading the MultiCode file through loadMultiCode, and StartEncodings, which
 * reads the [Setup] values into an engine. In StartEncodings, values out of range are repaired and
 * the result is written back to the file. Each test creates a temporary directory and a
 * ScriptedPlatform rooted in it before touching any file.
 */
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::encoding;

namespace {

// An ASSERT here only returns from this helper, not from the calling test. The QFile closes when
// it goes out of scope, so its bytes are on disk before the caller reads the file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(MultiCodeFile, ReadOnceThroughTheSettingsReader)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform p(dir.path());
    const QString path = dir.filePath(QStringLiteral("MultiCode.ini"));
    // CR LF breaks, a mixed-case section name, spaces around `=` and a gap at key 2 are all in one
    // file.
    writeFile(path, "[CP_Names]\r\n20866=KOI8-R\r\n[1049]\r\n0=20866\r\n1=28595\r\n3=855\r\nScanLen = 1000 \r\n");
    auto loaded = loadMultiCode(path);
    ASSERT_TRUE(loaded.ok());
    // The lookup succeeds for "cp_names" even though the file has "CP_Names", so section names
    // match without regard to case.
    EXPECT_EQ(loaded.value(QStringLiteral("cp_names"), QStringLiteral("20866")), QStringLiteral("KOI8-R"));
    EXPECT_EQ(multiCodeNumber(loaded.value(QStringLiteral("1049"), QStringLiteral("ScanLen"))), 1000);
    // A key that is absent reads as an empty string.
    EXPECT_EQ(loaded.value(QStringLiteral("1049"), QStringLiteral("2")), QString());
}

TEST(MultiCodeFile, GarbageAndOversizedFiles)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform p(dir.path());
    const QString garbage = dir.filePath(QStringLiteral("garbage.ini"));
    QByteArray noise;
    // Produces 5000 bytes that are the same on every run and form no usable section.
    for (int i = 0; i < 5000; ++i)
        noise.append(char((i * 7919) % 256));
    writeFile(garbage, noise);
    auto loaded = loadMultiCode(garbage);
    ASSERT_TRUE(loaded.ok());
    EncodingEngine e;
    e.setMultiCode(loaded.value);
    e.BuildBaseTable();
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    // Garbage adds no rows, so the table stays at the 7 fixed rows plus the 4 Russian group rows.
    EXPECT_EQ(e.EncodingTable().size(), 11u);
    EXPECT_GE(e.DetectEncoding(noise), 0);

    const QString huge = dir.filePath(QStringLiteral("huge.ini"));
    writeFile(huge, QByteArray(5 * 1024 * 1024, 'x'));
    // A 5 MiB file is refused, while a file that is absent still loads as ok.
    EXPECT_FALSE(loadMultiCode(huge).ok());
    EXPECT_TRUE(loadMultiCode(dir.filePath(QStringLiteral("absent.ini"))).ok());
}

TEST(StartEncodings, ReadsAndRepairsTheSettings)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform p(dir.path());
    struct Case {
        const char* name;
        QByteArray setup;
        int locale;          // CurrentLocaleIndex
        int encoding;        // CurrentEncoding
        const char* written; // what must now be in the file
    } cases[] = {
        {"nothing set", "", 0, 0, "TextLoc=0"},
        {"group and encoding", "Locales=1058\nTextLoc=1\nTextCode=8\n", 1, 8, "TextCode=8"},
        {"detection on", "TextLoc=0\nTextCode=7\nScanCode=-1\n", 0, -1, "TextCode=7"},
        {"out of range repaired", "TextLoc=7\nTextCode=99\n", 0, 0, "TextCode=0"},
        {"all code pages", "TextLoc=-1\nTextCode=3\n", -1, 3, "ScanLoc=0"},
    };
    // Each case rewrites the same ini file and points both settings paths at it before starting a
    // fresh engine.
    for (const Case& c : cases) {
        const QString ini = dir.filePath(QStringLiteral("Tessaron.ini"));
        writeFile(ini, "[Setup]\n" + c.setup);
        settings::Settings().setMainPath(ini);
        settings::Settings().setActivePath(ini);
        EncodingEngine e;
        StartEncodings(e);
        EXPECT_EQ(e.CurrentLocaleIndex(), c.locale) << c.name;
        EXPECT_EQ(e.CurrentEncoding(), c.encoding) << c.name;
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // This is only a substring check. For example, in "out of range repaired", TextLoc=7 and
        // TextCode=99 fall back to group 0 and row 0, and "TextCode=0" must be written back.
        EXPECT_TRUE(f.readAll().contains(c.written)) << c.name;
    }
}
