#include "encoding/DocumentCodec.h"
#include "platform/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::encoding;

namespace {

QByteArray save(const EncodingEntry& row, const QString& text, qsizetype blockSize)
{
    DocumentEncoder encoder(row, 1251);
    QByteArray out;
    for (qsizetype at = 0; at < text.size(); at += blockSize)
        out += encoder.encode(QStringView(text).sliced(at, std::min(blockSize, text.size() - at)), false);
    out += encoder.encode({}, true);
    return out;
}

QString load(const EncodingEntry& row, const QByteArray& bytes, qsizetype blockSize)
{
    DocumentDecoder decoder(row, 1251);
    QString out;
    for (qsizetype at = 0; at < bytes.size(); at += blockSize)
        out += decoder.decode(QByteArrayView(bytes).sliced(at, std::min(blockSize, bytes.size() - at)), false);
    out += decoder.decode({}, true);
    return out;
}

}  // namespace

TEST(DocumentCodec, SavingAndLoadingEachKindInBlocks)
{
    platform::ScriptedPlatform p;
    EncodingEngine e;
    e.BuildBaseTable();
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    struct Case {
        const char* name;
        int row;
        QString text;
        QByteArray bytes;
        QString loaded;  // what loading the bytes gives back (line ends of MAC stay CR)
    } cases[] = {
        {"MAC line ends", 10, QStringLiteral("a\r\nb"), "a\rb", QStringLiteral("a\rb")},
        {"MAC with lone LF and a Cyrillic letter", 10, QStringLiteral("Я\nb\r\n"), "\x9F\rb\r", QStringLiteral("Я\rb\r")},
        {"Unicode+BOM", 5, QStringLiteral("Пр"), QByteArray("\xFF\xFE\x1F\x04\x40\x04", 6), QStringLiteral("Пр")},
        {"Unicode", 4, QStringLiteral("Пр"), QByteArray("\x1F\x04\x40\x04", 4), QStringLiteral("Пр")},
        {"WIN keeps CR LF", 7, QStringLiteral("Я\r\n"), "\xDF\r\n", QStringLiteral("Я\r\n")},
        {"System row is the ANSI code page", 0, QStringLiteral("Я"), "\xDF", QStringLiteral("Я")},
        {"UTF-8", 3, QStringLiteral("Я"), "\xD0\xAF", QStringLiteral("Я")},
    };
    for (const Case& c : cases) {
        for (qsizetype blockSize : {qsizetype(1), qsizetype(2), qsizetype(64)}) {
            EXPECT_EQ(save(e.EncodingTable[size_t(c.row)], c.text, blockSize), c.bytes) << c.name << ", blocks of " << blockSize;
            EXPECT_EQ(load(e.EncodingTable[size_t(c.row)], c.bytes, blockSize), c.loaded) << c.name << ", blocks of " << blockSize;
        }
    }
}

TEST(DocumentCodec, ByteOrderMarkChoosesUnicodeBomWithoutDetection)
{
    platform::ScriptedPlatform p;
    EncodingEngine e;
    e.BuildBaseTable();
    ASSERT_TRUE(e.SelectLanguageGroup(0));
    EXPECT_EQ(DetectFileEncoding(e, QByteArray("\xFF\xFE\x41\x00", 4)), kUnicodeBomRow);
    EXPECT_EQ(DetectFileEncoding(e, "{\\rtf1}"), kRtfRow);
}
