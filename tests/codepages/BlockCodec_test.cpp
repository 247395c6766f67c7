/*
 * Checks the stateful block decoder and encoder, which carry partial byte sequences or surrogate
 * halves from one call to the next. The helpers cut the input into fixed-size pieces and end with
 * an empty final call that flushes what is held. The results must equal the whole-text
 * conversions. The cases cover UTF-7, UTF-8, double-byte and UTF-16 pages, a surrogate pair cut in
 * a single-byte page, and an unknown page.
 */
#include "codepages/BlockCodec.h"
#include "codepages/CodePageConverter.h"

#include <gtest/gtest.h>

using namespace tessaron::codepages;

namespace {

// Decodes `bytes` cut into pieces of `blockSize`.
QString decodeInBlocks(int codePage, const QByteArray& bytes, qsizetype blockSize)
{
    BlockDecoder decoder(codePage);
    QString out;
    // The last piece is shorter when the size does not divide the input: 10 bytes in blocks of 4
    // give 4, 4 and 2.
    for (qsizetype at = 0; at < bytes.size(); at += blockSize)
        out += decoder.decode(QByteArrayView(bytes).sliced(at, std::min(blockSize, bytes.size() - at)), false);
    // The empty final call flushes bytes still held. Without it, an incomplete trailing sequence
    // would produce nothing.
    out += decoder.decode({}, true);
    return out;
}

QByteArray encodeInBlocks(int codePage, const QString& text, qsizetype blockSize)
{
    BlockEncoder encoder(codePage);
    QByteArray out;
    // Pieces are cut in UTF-16 units, so a surrogate pair can be split between two calls.
    for (qsizetype at = 0; at < text.size(); at += blockSize)
        out += encoder.encode(QStringView(text).sliced(at, std::min(blockSize, text.size() - at)), false);
    out += encoder.encode({}, true);
    return out;
}

}  // namespace

// RFC 2152's examples, and Cyrillic, decoded whole and in blocks of every size.
TEST(Utf7, DecodesTheRfcExamplesWhereverTheBlocksAreCut)
{
    struct Case {
        const char* name;
        QByteArray utf7;
        QString text;
    } cases[] = {
        {"A not identical to Alpha", "A+ImIDkQ.", QStringLiteral("A\u2262\u0391.")},
        {"Hi Mom smiley", "Hi Mom -+Jjo--!", QStringLiteral("Hi Mom -\u263A-!")},
        {"Japanese", "+ZeVnLIqe-", QStringLiteral("\u65E5\u672C\u8A9E")},
        {"plus escape", "1 +- 1 = 2", QStringLiteral("1 + 1 = 2")},
        {"Cyrillic", "+BBwEOARA-", QStringLiteral("Мир")},
        {"surrogate pair", "+2D3eAA-", QStringLiteral("\U0001F600")},
    };
    for (const Case& c : cases) {
        // Every block size from 1 to the whole length, so every cut position is exercised.
        for (qsizetype blockSize = 1; blockSize <= c.utf7.size(); ++blockSize)
            EXPECT_EQ(decodeInBlocks(65000, c.utf7, blockSize), c.text) << c.name << ", blocks of " << blockSize;
        // Our encoder's output decodes back, in blocks too.
        for (qsizetype blockSize : {qsizetype(1), qsizetype(2), qsizetype(100)}) {
            // The encoded bytes are compared by decoding them back, not against the examples'
            // bytes, since only the round trip is required.
            const QByteArray encoded = encodeInBlocks(65000, c.text, blockSize);
            EXPECT_EQ(decode(65000, encoded), c.text) << c.name << " encoded in blocks of " << blockSize << ": " << encoded.constData();
        }
    }
}

TEST(Utf8, SequencesSplitAcrossBlocksDecodeAsWhole)
{
    const QString text = QStringLiteral("Ёлка ─ \u20AC \U0001F600 конец");
    const QByteArray utf8 = text.toUtf8();
    // Sizes 1 to 5 cut inside every UTF-8 sequence of up to four bytes.
    for (qsizetype blockSize = 1; blockSize <= 5; ++blockSize) {
        EXPECT_EQ(decodeInBlocks(65001, utf8, blockSize), text) << "blocks of " << blockSize;
        EXPECT_EQ(encodeInBlocks(65001, text, blockSize), utf8) << "blocks of " << blockSize;
    }
    // A sequence that never completes becomes one replacement character at the end.
    BlockDecoder decoder(65001);
    // The trailing lead byte is held back rather than decoded. Only the final flush turns it into
    // one U+FFFD, counted as one undefined byte.
    EXPECT_EQ(decoder.decode("ab\xD0", false), QStringLiteral("ab"));
    EXPECT_EQ(decoder.decode({}, true), QStringLiteral("\uFFFD"));
    EXPECT_EQ(decoder.undefinedBytes(), 1);
}

TEST(BlockCodecs, DoubleByteAndUtf16SplitAcrossBlocks)
{
    const QString text = QStringLiteral("中文 text 漢字");
    // Both directions must be unchanged by cuts between the bytes of a character.
    for (int cp : {936, 950, 1200}) {
        const QByteArray bytes = encode(cp, text);
        for (qsizetype blockSize = 1; blockSize <= 3; ++blockSize) {
            EXPECT_EQ(decodeInBlocks(cp, bytes, blockSize), text) << "code page " << cp << " blocks of " << blockSize;
            EXPECT_EQ(encodeInBlocks(cp, text, blockSize), bytes) << "code page " << cp << " blocks of " << blockSize;
        }
    }
}

TEST(BlockCodecs, SurrogatePairCutBetweenBlocksIsOneCharacterInASingleByteCodePage)
{
    BlockEncoder encoder(1251);
    const QString smile = QStringLiteral("\U0001F600");
    // The first half of the pair is held until the second arrives, so the whole pair becomes one
    // '?' and counts as one unencodable character, not two.
    QByteArray out = encoder.encode(QStringView(smile).first(1), false);
    out += encoder.encode(QStringView(smile).sliced(1), false);
    out += encoder.encode(u"Я", true);
    EXPECT_EQ(out, QByteArray("?\xDF"));
    EXPECT_EQ(encoder.unencodable(), 1);
}

TEST(BlockCodecs, UnknownCodePageKeepsEveryByte)
{
    // An unknown page maps each byte to the code point of the same value, and counts every byte as
    // undefined, even the ASCII 'a': two in all.
    BlockDecoder decoder(12345);
    EXPECT_EQ(decoder.decode("a\xFF", true), QStringLiteral("a\u00FF"));
    EXPECT_EQ(decoder.undefinedBytes(), 2);
}
