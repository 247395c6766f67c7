/*
 * Tests Utf8Pattern searches over UTF-8 byte spans: forward and backward finds within a byte
 * range, with case folding, whole-word matching and line breaks written as CR or CR LF. It also
 * covers spans that start inside a larger buffer, and replaceAllUtf8 with its match count, UTF-16
 * length change and a callback that can stop it part way.
 */
#include "editor/TextSearch.h"

#include <gtest/gtest.h>

using namespace tessaron::editor;

namespace {

// For backward rows, from is the position searched back from and to is the lower limit.
struct SearchCase {
    const char* name;
    const char* text;
    const char* needle;
    bool matchCase, wholeWord, down;
    int64_t from, to;         // byte offsets
    int64_t start, end;       // expected match, -1 none
};

TEST(TextSearch, FindsForwardsAndBackwardsInRange)
{
    // In "abcabc" searched from 1 to 5, the match at 3 ends at 6, past the range, so a forward
    // match must end within it. Backwards from 10 in "abc abc abc", the nearest match ending by 10
    // is 4..7.
    const SearchCase cases[] = {
        {"ASCII ignoring case", "xx ABC abc", "abc", false, false, true, 0, 10, 3, 6},
        {"ASCII matching case", "xx ABC abc", "abc", true, false, true, 0, 10, 7, 10},
        {"Cyrillic Ё and ё", "ель Ёлка", "ёлка", false, false, true, 0, 100, 7, 15},
        {"Cyrillic И and и", "ИВАН", "иван", false, false, true, 0, 100, 0, 8},
        {"match must end inside the range", "abcabc", "abc", false, false, true, 1, 5, -1, -1},
        {"whole word skips a longer word", "abcd abc", "abc", false, true, true, 0, 8, 5, 8},
        {"whole word with Cyrillic neighbours", "жabc abc", "abc", false, true, true, 0, 100, 6, 9},
        {"backwards: nearest ending at the start", "abc abc abc", "abc", false, false, false, 10, 0, 4, 7},
        {"backwards stops at the range start", "abc abc", "abc", false, false, false, 7, 1, 4, 7},
        {"backwards finds nothing after the start", "xx abc", "abc", false, false, false, 2, 0, -1, -1},
        {"line break written as CR", "a\nb", "a\rb", true, false, true, 0, 3, 0, 3},
        {"line break written as CR LF", "a\nb", "a\r\nB", false, false, true, 0, 3, 0, 3},
    };
    for (const SearchCase& c : cases) {
        const QByteArray text(c.text);
        const Utf8Span span{text.constData(), 0, text.size()};
        const Utf8Pattern pattern(QString::fromUtf8(c.needle), c.matchCase, c.wholeWord);
        // Rows use 100 to mean the end of the text, so both bounds are clamped to its byte length.
        // In "ель Ёлка" the match then starts at byte 7, after three two-byte letters and a space,
        // and ends at 15.
        const int64_t to = std::min<int64_t>(c.to, text.size());
        const int64_t from = std::min<int64_t>(c.from, text.size());
        const Utf8Match m = c.down ? pattern.findForward(span, from, to) : pattern.findBackward(span, from, to);
        EXPECT_EQ(m.start, c.start) << c.name;
        EXPECT_EQ(m.end, c.end) << c.name;
    }
}

TEST(TextSearch, SpanMayCoverOnlyPartOfTheText)
{
    const QByteArray whole("0123 abc 789");
    // The pointer addresses the byte at offset 4, while the offsets stay those of the whole text,
    // so the match comes back as 5..8. The blanks around abc let it count as a whole word.
    const Utf8Span part{whole.constData() + 4, 4, 9};  // " abc "
    const Utf8Pattern pattern(QStringLiteral("ABC"), false, true);
    const Utf8Match m = pattern.findForward(part, 4, 9);
    EXPECT_EQ(m.start, 5);
    EXPECT_EQ(m.end, 8);
}

TEST(TextSearch, ReplaceAllCountsUnitsAndStopsWhenAsked)
{
    const QByteArray text = QString::fromUtf8("ёж ЁЖ 𝄞ёж").toUtf8();
    const Utf8Span span{text.constData(), 0, text.size()};
    const Utf8Pattern pattern(QStringLiteral("ёж"), false, false);
    const Utf8ReplaceResult r = replaceAllUtf8(span, 0, text.size(), pattern, QByteArray("x"), false);
    EXPECT_EQ(r.count, 3);
    // Each match is two UTF-16 units replaced by one, so three replacements give -3. firstStart
    // and lastEnd run from the first match at 0 to the last, which ends the text.
    EXPECT_EQ(r.unitDelta, -3);
    EXPECT_EQ(QString::fromUtf8(r.text), QString::fromUtf8("x x 𝄞x"));
    EXPECT_EQ(r.firstStart, 0);
    EXPECT_EQ(r.lastEnd, text.size());

    // A large text is interrupted after the first check: what was replaced stays, the rest is
    // left for the caller to keep.
    QByteArray big;
    for (int i = 0; i < 300000; ++i)
        big += "abcdefgh";
    const Utf8Span bigSpan{big.constData(), 0, big.size()};
    const Utf8Pattern a(QStringLiteral("a"), true, false);
    int asked = 0;
    // The callback answers true on its first call only, and the job is expected to stop with some
    // but not all 300000 matches replaced. Because "A" is as long as "a", the returned text is
    // exactly as long as the range it covers.
    const Utf8ReplaceResult cut = replaceAllUtf8(bigSpan, 0, big.size(), a, QByteArray("A"), false, [&](int64_t) {
        return ++asked == 1;
    });
    EXPECT_TRUE(cut.interrupted);
    EXPECT_GT(cut.count, 0);
    EXPECT_LT(cut.count, 300000);
    EXPECT_EQ(cut.lastEnd - cut.firstStart, cut.text.size());
}

}  // namespace
