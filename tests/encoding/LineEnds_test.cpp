/*
 * Checks LineEndReader, which turns CR, LF and CR LF breaks into LF and records the first kind
 * seen, whether kinds were mixed, the longest line and the number of breaks. It also checks
 * writeLineEnds, which turns LF back into a chosen style. Conversion must give the same result
 * however the input is cut into blocks.
 */
#include "encoding/LineEnds.h"

#include <gtest/gtest.h>

using namespace tessaron::encoding;

namespace {

// Feeds the input in slices of blockSize, the last one possibly shorter, each with final set to
// false. A last empty call with final set to true lets the reader settle a CR left at the very
// end.
QByteArray convertInBlocks(const QByteArray& in, int blockSize, LineEndReader& reader)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); i += blockSize)
        reader.convert(QByteArrayView(in).sliced(i, std::min<qsizetype>(blockSize, in.size() - i)), false, out);
    reader.convert(QByteArrayView(), true, out);
    return out;
}

}  // namespace

TEST(LineEnds, BreaksBecomeLfWhereverBlocksAreCut)
{
    struct Case {
        const char* name;
        QByteArray in;
        QByteArray out;
        LineEndKind first;
        bool mixed;
    };
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", "a\nb\n", LineEndKind::CrLf, false},
        {"LF", "a\nb\nc", "a\nb\nc", LineEndKind::Lf, false},
        {"CR", "a\rb\r", "a\nb\n", LineEndKind::Cr, false},
        {"CR CR LF is two breaks", "a\r\r\nb", "a\n\nb", LineEndKind::Cr, true},
        {"mixed", "a\nb\r\nc", "a\nb\nc", LineEndKind::Lf, true},
        {"no breaks", "abc", "abc", LineEndKind::None, false},
        {"empty", "", "", LineEndKind::None, false},
        {"ends with CR", "abc\r", "abc\n", LineEndKind::Cr, false},
    };
    for (const Case& c : cases) {
        // With these short inputs, block sizes 1 to 4 cut a CR LF pair at every possible place.
        for (int block = 1; block <= 4; ++block) {
            LineEndReader reader;
            EXPECT_EQ(convertInBlocks(c.in, block, reader), c.out) << "case " << c.name << " block " << block;
            EXPECT_EQ(reader.firstKind(), c.first) << "case " << c.name << " block " << block;
            EXPECT_EQ(reader.mixed(), c.mixed) << "case " << c.name << " block " << block;
        }
    }
}

TEST(LineEnds, WritingTheFileStyle)
{
    const QByteArray buffer = "a\nb\n\nc";
    struct Case {
        LineEndKind kind;
        QByteArray want;
    };
    // None writes the buffer unchanged, the same as Lf.
    for (const Case& c : {Case{LineEndKind::CrLf, "a\r\nb\r\n\r\nc"}, Case{LineEndKind::Cr, "a\rb\r\rc"},
                          Case{LineEndKind::Lf, "a\nb\n\nc"}, Case{LineEndKind::None, "a\nb\n\nc"}}) {
        QByteArray out;
        writeLineEnds(buffer, c.kind, out);
        EXPECT_EQ(out, c.want) << "kind " << int(c.kind);
    }
}

// In "ab\r\nabcdef\nabc" the longest line is "abcdef", 6 bytes not counting its break. There are 2
// breaks, because the last line has none.
TEST(LineEnds, LongestLine)
{
    LineEndReader reader;
    QByteArray out;
    reader.convert("ab\r\nabcdef\nabc", true, out);
    EXPECT_EQ(reader.longestLine(), 6);
    EXPECT_EQ(reader.breaks(), 2);
}
