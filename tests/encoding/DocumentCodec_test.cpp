/*
 * Runs DocumentDecoder and DocumentEncoder over the Russian group's encoding table, feeding the
 * input in blocks of several sizes. Each case must give the same text, line-end style and UTF-8
 * mark however its bytes are cut. The helpers save and load send every block with final=false and
 * then send one empty block with final=true. Because `p` is declared before `e`, the scripted
 * platform is built before the engine that reads from it. Further tests cover marks tied to their
 * rows, counts of bad input, the longest line, mark-based detection and the mapping from row to
 * code page.
 */
#include "encoding/DocumentCodec.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::encoding;

namespace {

// Sends the input in slices of at most blockSize bytes, so the last slice can be shorter: 5 bytes
// in blocks of 2 go out as 2, 2 and 1. The 1251 given to the encoder is the same value that load
// gives the decoder.
QByteArray save(const EncodingEntry& row, const QByteArray& utf8, LineEndKind lineEnds, bool utf8Mark, qsizetype blockSize)
{
    DocumentEncoder encoder(row, 1251, lineEnds, utf8Mark);
    QByteArray out;
    for (qsizetype at = 0; at < utf8.size(); at += blockSize)
        encoder.encode(QByteArrayView(utf8).sliced(at, std::min(blockSize, utf8.size() - at)), false, out);
    // The empty final call lets the encoder write out anything it still holds from the last block.
    encoder.encode({}, true, out);
    return out;
}

// Holds what a load returns: the decoded text, plus what the decoder found in the file.
struct Loaded {
    QByteArray utf8;
    LineEndKind lineEnds;
    bool utf8Mark;
};

Loaded load(const EncodingEntry& row, const QByteArray& bytes, qsizetype blockSize)
{
    DocumentDecoder decoder(row, 1251);
    QByteArray out;
    for (qsizetype at = 0; at < bytes.size(); at += blockSize)
        decoder.decode(QByteArrayView(bytes).sliced(at, std::min(blockSize, bytes.size() - at)), false, out);
    // lineEnds() and hadUtf8Mark() are read only after the final call, when the decoder has seen
    // every byte.
    decoder.decode({}, true, out);
    return {out, decoder.lineEnds(), decoder.hadUtf8Mark()};
}

// The Russian group's table: 7 WIN 1251, 8 DOS 866, 9 DOS+, 10 MAC 10007.
class DocumentCodec : public ::testing::Test {
protected:
    platform::ScriptedPlatform p;
    EncodingEngine e;
    void SetUp() override
    {
        e.BuildBaseTable();
        // An ASSERT inside SetUp ends the test before its body runs, so no case ever uses a table
        // without a selected group.
        ASSERT_TRUE(e.SelectLanguageGroup(0));
    }
};

}  // namespace

TEST_F(DocumentCodec, EachKindBothWaysWhereverBlocksAreCut)
{
    struct Case {
        const char* name;
        int row;
        QByteArray file;       // the file's bytes
        QString text;          // the text as the buffer holds it (LF breaks)
        LineEndKind lineEnds;  // the file's style, found on loading and written on saving
        bool utf8Mark;
    } cases[] = {
        {"WIN keeps CR LF", 7, "\xDF\r\n\xC0", QStringLiteral("Я\nА"), LineEndKind::CrLf, false},
        {"System row is the ANSI code page", 0, "\xDF\n", QStringLiteral("Я\n"), LineEndKind::Lf, false},
        {"DOS with CR breaks", 8, "\x9F\r\x80", QStringLiteral("Я\nА"), LineEndKind::Cr, false},
        {"MAC writes CR", 10, "\x9F\rb\r", QStringLiteral("Я\nb\n"), LineEndKind::Cr, false},
        {"UTF-8", 3, "\xD0\xAF\r\n", QStringLiteral("Я\n"), LineEndKind::CrLf, false},
        {"UTF-8 with its mark", 3, "\xEF\xBB\xBF\xD0\xAF\n", QStringLiteral("Я\n"), LineEndKind::Lf, true},
        {"UTF-7", 2, "+BC8\n", QStringLiteral("Я\n"), LineEndKind::Lf, false},
        {"Unicode", 4, QByteArray("\x1F\x04\x40\x04\r\x00\n\x00", 8), QStringLiteral("Пр\n"), LineEndKind::CrLf, false},
        {"Unicode+BOM", 5, QByteArray("\xFF\xFE\x1F\x04\x40\x04", 6), QStringLiteral("Пр"), LineEndKind::None, false},
        {"surrogate pair in UTF-16", 4, QByteArray("\x34\xD8\x1E\xDD", 4), QString::fromUtf8("𝄞"), LineEndKind::None, false},
    };
    for (const Case& c : cases) {
        const EncodingEntry& row = e.EncodingTable()[size_t(c.row)];
        // Blocks of 1, 2 and 3 bytes cut multibyte characters and CR LF pairs at every offset. A
        // block of 64 is larger than every case, so the whole file goes in one piece.
        for (qsizetype blockSize : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(64)}) {
            const Loaded got = load(row, c.file, blockSize);
            EXPECT_EQ(QString::fromUtf8(got.utf8), c.text) << c.name << ", blocks of " << blockSize;
            EXPECT_EQ(got.lineEnds, c.lineEnds) << c.name << ", blocks of " << blockSize;
            EXPECT_EQ(got.utf8Mark, c.utf8Mark) << c.name << ", blocks of " << blockSize;
            // Saving uses the case's expected style and mark rather than what the load returned,
            // so a wrong load result cannot hide a saving error.
            EXPECT_EQ(save(row, c.text.toUtf8(), c.lineEnds, c.utf8Mark, blockSize), c.file)
                << c.name << ", blocks of " << blockSize;
        }
    }
}

TEST_F(DocumentCodec, MarksBelongToTheirRowsOnly)
{
    // FF FE read with the Unicode row (no mark) is a character of the text.
    EXPECT_EQ(load(e.EncodingTable()[kUnicodeRow], QByteArray("\xFF\xFE\x41\x00", 4), 64).utf8, QString(QChar(0xFEFF)) .toUtf8() + "A");
    // EF BB BF in code page 1251 is three letters.
    EXPECT_EQ(QString::fromUtf8(load(e.EncodingTable()[7], "\xEF\xBB\xBF", 64).utf8), QString::fromUtf8("п»ї"));
    // A UTF-8 mark is written only for a file that had one, and never into another code page.
    EXPECT_EQ(save(e.EncodingTable()[7], "a", LineEndKind::Lf, true, 64), QByteArray("a"));
    // A file shorter than the mark it might start with.
    EXPECT_EQ(load(e.EncodingTable()[kUnicodeBomRow], "\xFF", 64).utf8, QString(QChar(0xFFFD)).toUtf8());
}

TEST_F(DocumentCodec, UndefinedBytesAndUnencodableCharactersAreCounted)
{
    DocumentDecoder decoder(e.EncodingTable()[kUtf8Row], 1251);
    QByteArray utf8;
    // One call with final=true decodes the whole input and flushes it.
    decoder.decode("a\xFFz", true, utf8);
    EXPECT_EQ(decoder.undefinedBytes(), 1) << "0xFF is never UTF-8";
    EXPECT_EQ(QString::fromUtf8(utf8), QString::fromUtf8("a\uFFFDz"));
    DocumentEncoder encoder(e.EncodingTable()[7], 1251, LineEndKind::Lf, false);
    QByteArray out;
    encoder.encode(QString::fromUtf8("Я♥𝄞").toUtf8(), true, out);
    // Each character outside code page 1251 becomes a single '?'. This holds for the surrogate
    // pair too, so two characters are counted and two bytes are written.
    EXPECT_EQ(out, QByteArray("\xDF??"));
    EXPECT_EQ(encoder.unencodable(), 2);
}

TEST_F(DocumentCodec, LongestLineCountsTheLineStillOpen)
{
    DocumentDecoder decoder(e.EncodingTable()[kUtf8Row], 1251);
    QByteArray utf8;
    // Since final is false and "cdefg" has no break yet, longestLine must already count its 5
    // characters rather than the 2 of "ab".
    decoder.decode("ab\ncdefg", false, utf8);
    EXPECT_EQ(decoder.longestLine(), 5) << "the open line is known before its break comes";
}

TEST_F(DocumentCodec, ByteOrderMarkChoosesUnicodeBomWithoutDetection)
{
    EXPECT_EQ(DetectFileEncoding(e, QByteArray("\xFF\xFE\x41\x00", 4)), kUnicodeBomRow);
    // RTF is chosen from the text's opening, while the Unicode+BOM row is chosen from its mark
    // alone.
    EXPECT_EQ(DetectFileEncoding(e, "{\\rtf1}"), kRtfRow);
}

TEST_F(DocumentCodec, OneRuleTurnsARowIntoACodePage)
{
    // The system, RTF and separator rows all take this ANSI code page. The pseudo rows map to
    // 65000, 65001 and 1200.
    const int ansi = e.SystemAnsiCodePage();
    struct Case {
        int row;
        int codePage;
    } cases[] = {{kSystemRow, ansi}, {kRtfRow, ansi}, {kUtf7Row, 65000}, {kUtf8Row, 65001}, {kUnicodeRow, 1200},
                 {kUnicodeBomRow, 1200}, {kSeparatorRow, ansi}, {7, 1251}, {8, 866}, {9, 866}, {10, 10007}};
    for (const Case& c : cases)
        EXPECT_EQ(e.fileCodePage(c.row), c.codePage) << "row " << c.row;
    e.setCurrentEncoding(8);
    // Row -1 borrows the code page of the current encoding, here 866 from row 8.
    EXPECT_EQ(e.fileCodePage(-1), 866) << "a row outside the table is the current code page";
}
