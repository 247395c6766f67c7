/*
 * Tests editing of another program's ini file. withForeignKeys applies a list of key changes to
 * text, and changeForeignConfig does the same on a file while keeping its encoding and untouched
 * bytes. readForeignText with foreignValue reads a value back. The cases check that only the named
 * keys change, that line ends and unknown bytes survive, and that each failure is reported with
 * the path and leaves the disk as it was.
 */
#include "settings/ForeignConfig.h"

#include "codepages/CodePageConverter.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include "support/Utf16.h"

using namespace tessaron;
using namespace tessaron::settings;

using tessaron::testing::readFile;
using tessaron::testing::utf16leWithBom;
using tessaron::testing::writeFile;

namespace {

// Passed as the last argument of withForeignKeys; it hands each string back unchanged, so the
// expected texts hold the values exactly as given.
QString same(const QString& v)
{
    return v;
}

struct EditCase {
    const char* name;
    const char* text;
    // A change whose value is std::nullopt removes the key, while an empty QString writes "key="
    // with nothing after it.
    std::vector<ForeignKeyChange> changes;
    const char* expected;
};


}  // namespace

TEST(ForeignConfig, ChangesOnlyTheNamedKeysAndKeepsEveryOtherCharacter)
{
    const QString s = QStringLiteral("Configuration");
    const QString v = QStringLiteral("Viewer");
    // Each case names the rule it checks; the expected texts show that lines no change names,
    // including comments and spacing, come back character for character.
    const EditCase cases[] = {
        {"a value changes in place, CR LF kept",
         "; comment\r\n[Configuration]\r\nViewer=old\r\n  Other = x \r\n",
         {{s, v, QStringLiteral("new")}},
         "; comment\r\n[Configuration]\r\nViewer=new\r\n  Other = x \r\n"},
        {"the section and key are found without regard to case",
         "[configuration]\nVIEWER=old\n", {{s, v, QStringLiteral("new")}}, "[configuration]\nViewer=new\n"},
        {"a new key goes after the section's last line, before its blank lines",
         "[Configuration]\r\nA=1\r\n\r\n[Next]\r\nB=2\r\n", {{s, v, QStringLiteral("n")}},
         "[Configuration]\r\nA=1\r\nViewer=n\r\n\r\n[Next]\r\nB=2\r\n"},
        {"a missing section is appended with the file's line end",
         "[Other]\r\nA=1\r\n", {{s, v, QStringLiteral("n")}},
         "[Other]\r\nA=1\r\n[Configuration]\r\nViewer=n\r\n"},
        {"a last line without a line end gets one before the new key",
         "[Configuration]\nA=1", {{s, v, QStringLiteral("n")}}, "[Configuration]\nA=1\nViewer=n\n"},
        {"an empty value is written as key=", "[Configuration]\nViewer=x\n", {{s, v, QString()}},
         "[Configuration]\nViewer=\n"},
        {"removing takes every line of the key in the section only",
         "[Configuration]\nViewer=1\nA=2\nviewer=3\n[Other]\nViewer=4\n", {{s, v, std::nullopt}},
         "[Configuration]\nA=2\n[Other]\nViewer=4\n"},
        {"a duplicate key keeps the first line changed and drops the others",
         "[Configuration]\nViewer=1\nViewer=2\n", {{s, v, QStringLiteral("n")}}, "[Configuration]\nViewer=n\n"},
        {"a commented key is not a key", "[Configuration]\n;Viewer=1\n", {{s, v, QStringLiteral("n")}},
         "[Configuration]\n;Viewer=1\nViewer=n\n"},
        {"removing an absent key changes nothing", "[Configuration]\r\nA=1", {{s, v, std::nullopt}},
         "[Configuration]\r\nA=1"},
        {"changes are made in order", "[Configuration]\nViewer=1\nEditor=2\n",
         {{s, v, QStringLiteral("a")}, {s, QStringLiteral("Viewertype"), QStringLiteral("2")},
          {s, QStringLiteral("Editor"), QString()}},
         "[Configuration]\nViewer=a\nEditor=\nViewertype=2\n"},
    };
    for (const EditCase& c : cases) {
        // The third argument is a line end given by the caller; where the text already uses CR LF,
        // the cases expect new lines in CR LF as well.
        const QString got = withForeignKeys(QString::fromUtf8(c.text), c.changes, QStringLiteral("\n"), same);
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(ForeignConfig, KeepsTheFilesEncodingAndBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Wincmd.ini"));
    // The value holds backslashes and Cyrillic letters, so it has to go through the file's
    // encoding on the way in and out.
    const QString viewer = QStringLiteral("Z:\\home\\юзер\\tessaron /list");
    struct FileCase {
        const char* name;
        QByteArray before;
        int codePage;
        QByteArray after;
    };
    const QString head = QStringLiteral("[Configuration]\r\nЦвет=синий\r\nViewer=notepad\r\n[Lister]\r\nX=1\r\n");
    // The expected text differs from the starting one only in the Viewer value.
    const QString tail = QStringLiteral("[Configuration]\r\nЦвет=синий\r\nViewer=") + viewer
                         + QStringLiteral("\r\n[Lister]\r\nX=1\r\n");
    // The undefined-bytes case passes only if the unchanged line's raw bytes are copied as they
    // were, and the odd-byte case keeps a trailing byte that is no whole UTF-16 unit.
    const FileCase cases[] = {
        {"UTF-16 LE with BOM stays UTF-16", utf16leWithBom(head), 1251, utf16leWithBom(tail)},
        {"ANSI (1251) stays ANSI, the value in the code page", codepages::encode(1251, head), 1251,
         codepages::encode(1251, tail)},
        {"bytes the code page does not define are kept",
         QByteArray("[Configuration]\r\n\x98\xFF=\x81\r\nViewer=a\r\n"), 1251,
         QByteArray("[Configuration]\r\n\x98\xFF=\x81\r\nViewer=") + codepages::encode(1251, viewer)
             + QByteArray("\r\n")},
        {"an odd last byte of a UTF-16 file stays", utf16leWithBom(head) + QByteArray("\x41", 1), 1251,
         utf16leWithBom(tail) + QByteArray("\x41", 1)},
    };
    for (const FileCase& c : cases) {
        writeFile(path, c.before);
        // The code page is passed in braces; the ANSI cases expect the new value encoded in it.
        const Status st = changeForeignConfig(path, {{QStringLiteral("Configuration"), QStringLiteral("Viewer"), viewer}},
                                              {c.codePage});
        ASSERT_TRUE(st.ok) << c.name << ": " << st.message.toStdString();
        EXPECT_EQ(readFile(path), c.after) << c.name;
        const auto back = readForeignText(path);
        ASSERT_TRUE(back.ok()) << c.name;
        // Section and key are asked for in lower case, so the lookup has to ignore case to find
        // the value just written.
        EXPECT_EQ(foreignValue(back.value, QStringLiteral("configuration"), QStringLiteral("viewer"), {c.codePage}),
                  std::optional<QString>(viewer))
            << c.name;
    }
}

TEST(ForeignConfig, ReportsEveryFailureAndLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.ini"));
    const std::vector<ForeignKeyChange> change = {{QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")}};

    // Without the fourth argument a missing file is an error whose message holds the path, and no
    // file appears.
    Status st = changeForeignConfig(missing, change);
    EXPECT_FALSE(st.ok) << "a missing file is not created unless asked";
    EXPECT_TRUE(st.message.contains(missing)) << st.message.toStdString();
    EXPECT_FALSE(QFile::exists(missing));

    // With the fourth argument true the file is created, holding just the new section and key with
    // "\n" line ends.
    st = changeForeignConfig(missing, change, {}, true);
    EXPECT_TRUE(st.ok) << st.message.toStdString();
    EXPECT_EQ(readFile(missing), QByteArray("[S]\nK=v\n"));

    const QString inMissingFolder = dir.filePath(QStringLiteral("no/such/folder/x.ini"));
    // Creation does not make missing folders, so this write fails.
    st = changeForeignConfig(inMissingFolder, change, {}, true);
    EXPECT_FALSE(st.ok) << "a write that cannot happen is a failure, never done";
    EXPECT_TRUE(st.message.contains(inMissingFolder)) << st.message.toStdString();

    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    // A folder under the file's name has to make the change fail and still be a folder afterwards.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    st = changeForeignConfig(folder, change);
    EXPECT_FALSE(st.ok) << "a folder in place of the file";
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
