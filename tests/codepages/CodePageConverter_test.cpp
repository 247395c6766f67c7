/*
 * Checks the code page tables behind the converters. It covers which pages are offered and
 * described, a sample word in several pages, the counting of undefined bytes and unencodable
 * characters, and the ICU converter names. A reference file read from the fixtures is compared
 * with each offered single-byte page, byte by byte, on every conversion path. Known differences
 * are kept in a separate list and reported. Last, the Transcoder must equal decode-then-encode for
 * every pair of a set of pages at any block size.
 */
#include "codepages/BlockCodec.h"
#include "codepages/CodePageConverter.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>

using namespace tessaron::codepages;

namespace {

QByteArray allBytes()
{
    // Byte b sits at index b, so character b of the decoded text belongs to byte b.
    QByteArray bytes(256, '\0');
    for (int b = 0; b < 256; ++b)
        bytes[b] = char(b);
    return bytes;
}

}  // namespace

TEST(CodePageTable, OpensTheCodePagesTheProgramNeeds)
{
    for (int cp : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 866, 855, 437, 850, 852, 20866, 21866,
                   28591, 28595, 860, 863, 864, 865, 10007, 10000, 65000, 65001})
        EXPECT_TRUE(isCodePageAvailable(cp)) << "code page " << cp;
    const auto& installed = installedCodePages();
    // At least 21 pages must be installed, and each one needs a non-empty description.
    EXPECT_GE(installed.size(), 21u);
    for (int cp : installed)
        EXPECT_FALSE(codePageDescription(cp).isEmpty()) << "code page " << cp;
    // An unknown number, zero and a negative value must all be reported unavailable.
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
    // Both directions must match exactly, so encoding must pick exactly these bytes.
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
    // For each installed single-byte page, the first undefined byte is decoded between 'a' and
    // 'z', to show that its neighbours are unaffected. The loop breaks after one byte per page.
    // Pages without a single-byte table get a null table and are skipped by the loop condition.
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
    // At least one page must have an undefined byte, or the loop above tested nothing.
    EXPECT_GT(checked, 0);
    qsizetype missing = 0;
    // The emoji is two UTF-16 units but one character, so it yields a single '?'. Together with é
    // it makes two missing.
    EXPECT_EQ(encode(1251, QStringLiteral("a\u00E9\U0001F600b"), &missing), QByteArray("a??b"));
    EXPECT_EQ(missing, 2);
}

namespace {

// The reference tables (see fixtures/codepages/make_codepage_reference.py): code page →
// (reference name, 256 code points, -1 = undefined).
struct ReferencePage {
    QString source;
    std::array<int, 256> character{};
};

std::map<int, ReferencePage> readReference()
{
    std::map<int, ReferencePage> pages;
    // A missing file yields an empty map, which the comparison test then rejects with its "cannot
    // read" message.
    QFile file(QStringLiteral(TESSARON_TEST_FIXTURES "/codepages/codepage-reference.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return pages;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // `simplified()` collapses runs of whitespace. A usable line holds the page number, a name
        // and 256 fields; comment lines and lines of any other length are skipped.
        const QList<QByteArray> fields = raw.simplified().split(' ');
        if (raw.startsWith('#') || fields.size() != 2 + 256)
            continue;
        ReferencePage page;
        page.source = QString::fromLatin1(fields[1]);
        for (int b = 0; b < 256; ++b) {
            bool ok = false;
            // A field that does not parse as hexadecimal becomes -1, meaning undefined.
            const int u = fields[2 + b].toInt(&ok, 16);
            page.character[size_t(b)] = ok ? u : -1;
        }
        // A later line for the same page replaces the earlier one.
        pages[fields[0].toInt()] = page;
    }
    return pages;
}

// Where the program deliberately decodes a byte otherwise than the reference, and why.
struct Deliberate {
    int codePage;
    int byte;
    int character;
    const char* reason;
};

std::vector<Deliberate> deliberateDifferences()
{
    // The reason strings also serve as grouping keys in the printed report.
    const char* const kC1 = "unassigned in the published table; Windows decodes it to the character of the same value";
    const char* const kThaiPrivate = "unassigned in the published table; Windows decodes it to a private-use character";
    const char* const kMacCyrillic = "Microsoft's 10007 has the partial differential here; glibc took Apple's later "
                                     "small ghe with upturn";
    const std::map<int, std::vector<int>> sameValue = {
        {1250, {0x81, 0x83, 0x88, 0x90, 0x98}},
        {1251, {0x98}},
        {1252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
        {1253, {0x81, 0x88, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xAA}},
        {1254, {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E}},
        {1255, {0x81, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F}},
        {1257, {0x81, 0x83, 0x88, 0x8A, 0x8C, 0x90, 0x98, 0x9A, 0x9C, 0x9F}},
        {1258, {0x81, 0x8A, 0x8D, 0x8E, 0x8F, 0x90, 0x9A, 0x9D, 0x9E}},
        {874, {0x81, 0x82, 0x83, 0x84, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x98,
               0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F}},
    };
    std::vector<Deliberate> out;
    // Each listed byte decodes to the character of its own value, for example byte 0x98 of 1251 to
    // U+0098.
    for (const auto& [codePage, bytes] : sameValue) {
        for (int b : bytes)
            out.push_back({codePage, b, b, kC1});
    }
    const int thaiPrivate[] = {0xDB, 0xDC, 0xDD, 0xDE, 0xFC, 0xFD, 0xFE, 0xFF};
    // The eight bytes map to consecutive characters: 0xDB to U+F8C1 and so on, up to 0xFF to
    // U+F8C8.
    for (int k = 0; k < 8; ++k)
        out.push_back({874, thaiPrivate[k], 0xF8C1 + k, kThaiPrivate});
    out.push_back({10007, 0xB6, 0x2202, kMacCyrillic});
    return out;
}

QString hexByte(int b)
{
    // Two uppercase hex digits: 10 becomes "0A".
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

QString codePoint(int u)
{
    // -1 prints as "--"; others get four uppercase digits, so 0xB5 becomes "00B5".
    return u < 0 ? QStringLiteral("--") : QStringLiteral("%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// Every single-byte code page the program offers decodes and encodes all 256 bytes as an
// independent reference does, on each path the program converts by: whole texts, the block
// decoder and encoder of the streams, and transcoding to and from UTF-8.
TEST(CodePageTable, EverySingleBytePageAgreesWithTheReference)
{
    const std::map<int, ReferencePage> reference = readReference();
    // At least 40 pages must be read.
    ASSERT_GE(reference.size(), 40u) << "cannot read the reference tables";
    const std::vector<Deliberate> deliberate = deliberateDifferences();
    const QByteArray bytes = allBytes();
    // Every character of the BMP but the surrogates, for the encoding direction.
    QString everyCharacter;
    // 65536 values minus the 2048 surrogates leaves 63488 characters, each a single UTF-16 unit,
    // so one encoded byte per character is expected.
    for (int u = 0; u < 0x10000; ++u) {
        if (u < 0xD800 || u > 0xDFFF)
            everyCharacter.append(QChar(char16_t(u)));
    }
    int compared = 0;
    for (int cp : installedCodePages()) {
        // Pages without a single-byte table are not compared here.
        if (!singleByteTable(cp))
            continue;
        ++compared;
        const auto found = reference.find(cp);
        ASSERT_NE(found, reference.end()) << "code page " << cp << " is offered but has no reference table";
        const ReferencePage& ref = found->second;
        // A copy of the reference, corrected by the listed differences, so that only unlisted
        // differences fail.
        std::array<int, 256> want = ref.character;
        // The remaining differences, grouped by their reason: "byte ours/reference".
        std::map<std::string, QStringList> differences;
        int differing = 0;
        for (const Deliberate& d : deliberate) {
            if (d.codePage != cp)
                continue;
            const int r = want[size_t(d.byte)];
            // Each listed difference must really differ from the reference; an entry that agrees
            // fails here.
            EXPECT_NE(r, d.character)
                << "code page " << cp << " byte " << hexByte(d.byte).toStdString() << " is listed as a difference but agrees";
            differences[d.reason].append(QStringLiteral("%1 %2/%3").arg(hexByte(d.byte), codePoint(d.character), codePoint(r)));
            ++differing;
            want[size_t(d.byte)] = d.character;
        }
        QString wantText;
        qsizetype wantUndefined = 0;
        for (int b = 0; b < 256; ++b) {
            // Undefined entries are expected as U+FFFD and are counted, for the undefined-byte
            // totals below.
            wantText.append(QChar(char16_t(want[size_t(b)] < 0 ? 0xFFFD : want[size_t(b)])));
            wantUndefined += want[size_t(b)] < 0;
        }
        const std::string page = "code page " + std::to_string(cp) + " against " + ref.source.toStdString();

        // Decoding: the block decoder of the streams, whole texts, and transcoding to UTF-8.
        BlockDecoder blocks(cp);
        // The cut at byte 100 makes the block decoder carry its state across two calls.
        QString viaBlocks = blocks.decode(QByteArrayView(bytes).first(100));
        viaBlocks += blocks.decode(QByteArrayView(bytes).sliced(100), true);
        QString viaText = decode(cp, bytes);
        QByteArray viaTranscoder;
        Transcoder toUtf8(cp, 65001);
        toUtf8.convert(bytes, true, viaTranscoder);
        // Position b of each result is compared with the expected character for byte b.
        for (int b = 0; b < 256; ++b) {
            const int w = wantText.at(b).unicode();
            EXPECT_EQ(int(viaBlocks.at(b).unicode()), w) << page << ", byte " << hexByte(b).toStdString() << " (block decoder)";
            EXPECT_EQ(int(viaText.at(b).unicode()), w) << page << ", byte " << hexByte(b).toStdString() << " (whole text)";
        }
        EXPECT_EQ(blocks.undefinedBytes(), wantUndefined) << page;
        EXPECT_EQ(QString::fromUtf8(viaTranscoder), wantText) << page << " (transcoding to UTF-8)";
        EXPECT_EQ(toUtf8.undefinedBytes(), wantUndefined) << page;

        // Encoding: each character the page holds becomes its byte, every other one '?'.
        std::map<int, std::vector<int>> bytesOf;
        for (int b = 0; b < 256; ++b) {
            if (want[size_t(b)] >= 0)
                bytesOf[want[size_t(b)]].push_back(b);
        }
        BlockEncoder encoder(cp);
        const QByteArray encoded = encoder.encode(everyCharacter, true);
        QByteArray fromUtf8;
        Transcoder fromUtf8Transcoder(65001, cp);
        fromUtf8Transcoder.convert(everyCharacter.toUtf8(), true, fromUtf8);
        // One byte per character is required before indexing the output by character position.
        ASSERT_EQ(encoded.size(), everyCharacter.size()) << page;
        EXPECT_EQ(fromUtf8, encoded) << page << " (transcoding from UTF-8)";
        qsizetype wantMissing = 0;
        int wrong = 0;
        // The loop stops after five wrong characters to keep the output short.
        for (qsizetype i = 0; i < everyCharacter.size() && wrong < 5; ++i) {
            const int u = everyCharacter.at(i).unicode();
            const int got = static_cast<unsigned char>(encoded.at(i));
            const auto it = bytesOf.find(u);
            if (it == bytesOf.end()) {
                ++wantMissing;
                if (got != '?') {
                    ++wrong;
                    ADD_FAILURE() << page << ": U+" << QString::number(u, 16).toStdString() << " is not in the page but encodes to "
                                  << hexByte(got).toStdString();
                }
            } else if (std::find(it->second.begin(), it->second.end(), got) == it->second.end()) {
                ++wrong;
                ADD_FAILURE() << page << ": U+" << QString::number(u, 16).toStdString() << " encodes to " << hexByte(got).toStdString()
                              << " instead of " << hexByte(it->second.front()).toStdString();
            }
        }
        // The count is compared only when the loop ran to the end; after an early stop
        // `wantMissing` would be too small.
        if (wrong == 0) {
            EXPECT_EQ(encoder.unencodable(), wantMissing) << page;
        }

        // A summary per page is printed, with the listed differences grouped by reason.
        std::printf("%-6d %-19s 256 bytes compared, %d differ\n", cp, ref.source.toLatin1().constData(), differing);
        for (const auto& [reason, list] : differences)
            std::printf("         %s: %s\n", reason.c_str(), list.join(QStringLiteral(", ")).toLatin1().constData());
    }
    // At least 40 single-byte pages must have been compared.
    EXPECT_GE(compared, 40);
}

TEST(CodePageTable, PagesIcuKnowsUnderOtherNamesAreOffered)
{
    // Each page must map to this ICU converter name and also be installed.
    const std::pair<int, const char*> cases[] = {
        {28591, "ISO-8859-1"}, {860, "ibm-860"}, {863, "ibm-863"}, {864, "ibm-864"}, {865, "ibm-865"}, {866, "windows-866"},
    };
    const auto& installed = installedCodePages();
    for (auto [cp, name] : cases) {
        EXPECT_EQ(icuConverterName(cp), QLatin1String(name)) << "code page " << cp;
        EXPECT_TRUE(std::find(installed.begin(), installed.end(), cp) != installed.end()) << "code page " << cp;
    }
    // The same table rules hold there: a DOS end-of-file mark stays, 0xE6 is the micro sign.
    EXPECT_EQ(decode(865, QByteArray("a\x1A\x7F\x1C\xE6")), QStringLiteral("a\u001A\u007F\u001C\u00B5"));
    // In 28591, byte 0x80 decodes to the C1 control U+0080.
    EXPECT_EQ(decode(28591, QByteArray("\xE9\x80")), QStringLiteral("\u00E9\u0080"));
    // An unknown page has an empty converter name.
    EXPECT_TRUE(icuConverterName(12345).isEmpty());
}

TEST(Transcoder, EqualsDecodeThenEncodeForAllRoutes)
{
    // A fixed seed gives the same input on every run, so a failure can be repeated.
    QRandomGenerator random(20261212);
    const int pages[] = {1251, 866, 20866, 10007, 28595, 65001, 65000, 936, 1252};
    for (int from : pages) {
        for (int to : pages) {
            // Random bytes are mostly invalid in the UTF-7, UTF-8 and multi-byte pages, so both
            // replacements and undefined bytes are exercised.
            QByteArray input(4000, '\0');
            for (auto& b : input)
                b = char(random.bounded(256));
            // Some valid Cyrillic UTF-8 too, so that the UTF-8 routes see real sequences.
            input += QStringLiteral("Съешь же ещё этих мягких французских булок").toUtf8();
            const QByteArray expected = encode(to, decode(from, input));
            // Block size 4096 exceeds the input, so the whole input goes in one call.
            for (qsizetype blockSize : {qsizetype(1), qsizetype(3), qsizetype(7), qsizetype(4096)}) {
                Transcoder transcoder(from, to);
                QByteArray out;
                for (qsizetype at = 0; at < input.size(); at += blockSize) {
                    const qsizetype length = std::min(blockSize, input.size() - at);
                    // The final flag is set only on the last block, so held bytes are flushed
                    // exactly once.
                    transcoder.convert(QByteArrayView(input).sliced(at, length), at + length >= input.size(), out);
                }
                EXPECT_EQ(out, expected) << "from " << from << " to " << to << " blocks of " << blockSize;
            }
        }
    }
}
