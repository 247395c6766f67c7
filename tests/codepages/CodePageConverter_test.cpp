#include "codepages/BlockCodec.h"
#include "codepages/CodePageConverter.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace tessaron::codepages;

namespace {

QByteArray allBytes()
{
    QByteArray bytes(256, '\0');
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    return bytes;
}

}  // namespace

TEST(CodePageTable, OpensTheCodePagesTheProgramNeeds)
{
    for (int cp : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 866, 855, 437, 850, 852, 20866, 21866,
                   28595, 10007, 10000, 65000, 65001})
        EXPECT_TRUE(isCodePageAvailable(cp)) << "code page " << cp;
    const auto& installed = installedCodePages();
    EXPECT_GE(installed.size(), 21u);
    for (int cp : installed)
        EXPECT_FALSE(codePageDescription(cp).isEmpty()) << "code page " << cp;
    EXPECT_FALSE(isCodePageAvailable(12345));
    EXPECT_FALSE(isCodePageAvailable(0));
    EXPECT_FALSE(isCodePageAvailable(-7));
}

TEST(CodePageTable, CyrillicLettersInEachCodePage)
{
    // "Щука" (Shchuka) in each code page.
    struct Case {
        int codePage;
        QByteArray bytes;
    } cases[] = {
        {1251, "\xD9\xF3\xEA\xE0"}, {866, "\x99\xE3\xAA\xA0"}, {20866, "\xFD\xD5\xCB\xC1"},
        {21866, "\xFD\xD5\xCB\xC1"}, {28595, "\xC9\xE3\xDA\xD0"}, {10007, "\x99\xF3\xEA\xE0"},
        {855, "\xFA\xE7\xC6\xA0"}, {65001, "\xD0\xA9\xD1\x83\xD0\xBA\xD0\xB0"},
    };
    const QString word = QStringLiteral("Щука");
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.codePage, c.bytes), word) << "code page " << c.codePage;
        EXPECT_EQ(encode(c.codePage, word), c.bytes) << "code page " << c.codePage;
    }
}

TEST(CodePageTable, UndefinedBytesAndUnencodableCharactersAreCounted)
{
    // 0x98 is a C1 control in 1251, as on Windows; bytes a code page leaves undefined decode to
    // U+FFFD and are counted.
    EXPECT_EQ(decode(1251, QByteArray("\x98")), QStringLiteral("\u0098"));
    int checked = 0;
    for (int cp : installedCodePages()) {
        const SingleByteTable* table = singleByteTable(cp);
        for (int b = 0; table && b < 256; ++b) {
            if (table->defined[b])
                continue;
            qsizetype undefined = 0;
            const char bytes[] = {'a', char(b), 'z'};
            EXPECT_EQ(decode(cp, QByteArrayView(bytes, 3), &undefined), QStringLiteral("a\uFFFDz")) << "code page " << cp;
            EXPECT_EQ(undefined, 1) << "code page " << cp << " byte " << b;
            ++checked;
            break;
        }
    }
    EXPECT_GT(checked, 0);
    qsizetype missing = 0;
    EXPECT_EQ(encode(1251, QStringLiteral("a\u00E9\U0001F600b"), &missing), QByteArray("a??b"));
    EXPECT_EQ(missing, 2);
}

// The single-byte table walk must give exactly what ICU gives.
TEST(CodePageTable, TableWalkAgreesWithIcuForEverySingleByteCodePage)
{
    const QByteArray bytes = allBytes();
    int singleByte = 0;
    for (int cp : installedCodePages()) {
        const SingleByteTable* table = singleByteTable(cp);
        if (!table)
            continue;
        ++singleByte;
        BlockDecoder viaBlocks(cp);
        const QString decoded = decode(cp, bytes);
        ASSERT_EQ(decoded.size(), 256) << "code page " << cp;
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(decoded.at(b).unicode(), table->toUnicode[b]) << "code page " << cp << " byte " << b;
        // Round trip of every defined byte.
        QByteArray defined;
        for (int b = 0; b < 256; ++b)
            if (table->defined[b])
                defined.append(char(b));
        EXPECT_EQ(encode(cp, decode(cp, defined)), defined) << "code page " << cp;
    }
    EXPECT_GE(singleByte, 15);
}

TEST(Transcoder, EqualsDecodeThenEncodeForAllRoutes)
{
    QRandomGenerator random(20261212);
    const int pages[] = {1251, 866, 20866, 10007, 28595, 65001, 65000, 936, 1252};
    for (int from : pages) {
        for (int to : pages) {
            QByteArray input(4000, '\0');
            for (auto& b : input)
                b = char(random.bounded(256));
            // Some valid Cyrillic UTF-8 too, so that the UTF-8 routes see real sequences.
            input += QStringLiteral("Съешь же ещё этих мягких французских булок").toUtf8();
            const QByteArray expected = encode(to, decode(from, input));
            for (qsizetype blockSize : {qsizetype(1), qsizetype(3), qsizetype(7), qsizetype(4096)}) {
                Transcoder transcoder(from, to);
                QByteArray out;
                for (qsizetype at = 0; at < input.size(); at += blockSize) {
                    const qsizetype length = std::min(blockSize, input.size() - at);
                    transcoder.convert(QByteArrayView(input).sliced(at, length), at + length >= input.size(), out);
                }
                EXPECT_EQ(out, expected) << "from " << from << " to " << to << " blocks of " << blockSize;
            }
        }
    }
}
