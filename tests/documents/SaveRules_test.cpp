// The save rules: the attribute guard's names and question, the bytes of the selection
// commands, the check of a text against a code page, the backup's name.
#include "documents/SaveRules.h"
#include "documents/TextFile.h"
#include "codepages/CodePageConverter.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::documents;

namespace {

// Only an existing file with readOnly set yields the given label. The hidden flag, and any flag on
// a file that does not exist, yield nothing.
TEST(SaveRules, AttributeNamesAndQuestion)
{
    platform::FileAttributes a;
    a.exists = true;
    EXPECT_TRUE(GuardedAttributeNames(a, QStringLiteral("ro")).isEmpty());
    a.hidden = true;
    EXPECT_TRUE(GuardedAttributeNames(a, QStringLiteral("ro")).isEmpty()) << "a dot-file is an ordinary file";
    a.readOnly = true;
    EXPECT_EQ(GuardedAttributeNames(a, QStringLiteral("ro")), QStringList{QStringLiteral("ro")});
    a.exists = false;
    EXPECT_TRUE(GuardedAttributeNames(a, QStringLiteral("ro")).isEmpty());

    const QString t = QStringLiteral("Для файла '%1'\n%2!\n\nВсе равно сохранить?");
    // The path fills %1 and the singular prefix with the names fills %2. The "%2" inside the path
    // stays literal in the result, so the substituted path is not scanned again.
    EXPECT_EQ(AttributeQuestion(t, QStringLiteral("установлен атрибут: "), QStringLiteral("установлены атрибуты: "),
                                QStringLiteral("/a/%2.txt"), {QStringLiteral("только для чтения")}),
              QStringLiteral("Для файла '/a/%2.txt'\nустановлен атрибут: только для чтения!\n\nВсе равно сохранить?"));
    // With two names, the plural prefix is used and the names are joined by ", ".
    EXPECT_TRUE(AttributeQuestion(t, QStringLiteral("one: "), QStringLiteral("several: "), QStringLiteral("/p"),
                                  {QStringLiteral("a"), QStringLiteral("b")})
                    .contains(QStringLiteral("several: a, b!")));
}

// The text's "\n" becomes the given line end before encoding, as code page 1251 or as UTF-16 in
// host order. Save modes replace the file and append modes do not. A new-line append to a
// non-empty file first writes a line end, encoded like the text.
TEST(SaveRules, SelectionBytesOfTheSaveModes)
{
    const QString text = QStringLiteral("да\nнет");
    const QByteArray cp = codepages::encode(1251, QStringLiteral("да\r\nнет"));
    const QString u = QStringLiteral("да\r\nнет");
    const QByteArray u16(reinterpret_cast<const char*>(u.utf16()), u.size() * 2);
    const QByteArray crlf16("\r\0\n\0", 4);
    struct Case {
        const char* name;
        SaveMode mode;
        bool utf16;
        bool bom;
        QByteArray existing;
        QByteArray expected;
        bool replace;
    } cases[] = {
        {"save", SaveSelection, false, false, "old", cp, true},
        {"append", AppendSelection, false, false, "old", cp, false},
        {"append on a new line to an empty file", AppendSelectionOnNewLine, false, false, "", cp, false},
        {"append on a new line", AppendSelectionOnNewLine, false, false, "old", "\r\n" + cp, false},
        {"unicode with mark", SaveSelection, true, true, "", QByteArray("\xFF\xFE", 2) + u16, true},
        {"unicode without mark", SaveSelection, true, false, "", u16, true},
        {"unicode append on a new line", AppendSelectionOnNewLine, true, true, QByteArray("x\0", 2), crlf16 + u16, false},
    };
    for (const Case& c : cases) {
        const SelectionWrite w = SelectionBytes(text, c.mode, 1251, c.utf16, c.bom, "\r\n", c.existing);
        EXPECT_EQ(w.bytes, c.expected) << "case " << c.name;
        EXPECT_EQ(w.replace, c.replace) << "case " << c.name;
    }
    // With code page 10007 and "\r" as the line end, the single "\n" becomes "\r".
    EXPECT_EQ(SelectionBytes(text, SaveSelection, 10007, false, false, "\r", {}).bytes,
              codepages::encode(10007, QStringLiteral("да\rнет")))
        << "MAC line ends";
}

// The count is taken per character: six Cyrillic letters in 1252 count six, a replacement
// character in koi8 counts as unencodable, and a surrogate-pair emoji counts once. Page 932
// encodes both kanji.
TEST(SaveRules, TextLoss)
{
    struct Case {
        const char* name;
        const char* text;
        int codePage;
        qsizetype count;
        const char* first;
    } cases[] = {
        {"cyrillic in 1252", "Привет", 1252, 6, "П"},
        {"cyrillic in 1251", "Привет\n", 1251, 0, ""},
        {"euro in 866", "цена 5€", 866, 1, "€"},
        {"replacement character in koi8", "a\xEF\xBF\xBD" "b", 20866, 1, "\xEF\xBF\xBD"},
        {"emoji counts once", "x\xF0\x9F\x98\x80y", 1251, 1, "\xF0\x9F\x98\x80"},
        {"double-byte page", "日本", 932, 0, ""},
    };
    for (const Case& c : cases) {
        const TextLossReport r = CheckTextForCodePage(QString::fromUtf8(c.text), c.codePage);
        EXPECT_EQ(r.unencodable, c.count) << "case " << c.name;
        if (c.count > 0) {
            // Only the first UTF-16 unit is compared, so for the emoji this is its high surrogate.
            EXPECT_EQ(QString(r.firstUnencodable), QString::fromUtf8(c.first).left(1)) << "case " << c.name;
        }
    }
    // The backup name is the full path with ".bak" appended.
    EXPECT_EQ(BackupPath(QStringLiteral("/a/b.txt")), QStringLiteral("/a/b.txt.bak"));
}

TEST(SaveRules, TextLossOverASaveSourceMatchesTheWholeText)
{
    // Blocks of the source end on character borders: a long text with the unencodable
    // characters far from the start reports the same count and the same first position.
    QString text = QString(70000, QChar('a')) + QString::fromUtf8("𝄞ж♥") + QString(70000, QChar('b')) + QStringLiteral("♥");
    // The source holds UTF-8 bytes. The cast selects the TextSource overload of
    // CheckTextForCodePage.
    MemoryText source;
    source.utf8 = text.toUtf8();
    const TextLossReport whole = CheckTextForCodePage(text, 1251);
    const TextLossReport blocks = CheckTextForCodePage(static_cast<TextSource&>(source), 1251);
    // Three characters are counted: "𝄞" (a four-byte UTF-8 sequence) and the two "♥"; "ж" encodes
    // in 1251.
    EXPECT_EQ(whole.unencodable, 3);
    EXPECT_EQ(blocks.unencodable, whole.unencodable);
    EXPECT_EQ(blocks.firstPosition, whole.firstPosition);
    EXPECT_EQ(blocks.firstUnencodable, whole.firstUnencodable);
}

}  // namespace
