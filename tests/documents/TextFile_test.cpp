// The file loader and saver without any widget: round trips of the fixtures byte for byte,
// block borders inside every kind of sequence, marks, detection before decoding, Escape,
// progress, the preview, an overlong line, RTF, failures that change nothing.
#include "documents/TextFile.h"
#include "codepages/CodePageConverter.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

using namespace tessaron;
using namespace tessaron::documents;
using encoding::LineEndKind;

using tessaron::testing::readFile;
using tessaron::testing::writeFile;

namespace {

// Each test gets a fresh temporary folder, scripted platform, engine and text. Members are built
// in declaration order, so `dir` must stay above `platform`, which takes its path.
class TextFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    encoding::EncodingEngine enc;
    MemoryText text;
    // Holds every (done, total) pair the load helper reports. It is never cleared, so after
    // several loads `back()` is the last report of the latest load.
    std::vector<std::pair<int64_t, int64_t>> progress;

    // Empty model folders and language group 0 give a table with no detection models. A failed
    // ASSERT here ends the test before its body runs.
    void SetUp() override
    {
        enc.setModelFolders({});
        enc.BuildBaseTable();
        ASSERT_TRUE(enc.SelectLanguageGroup(0));
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Callers treat a negative result as "no such row" and assert against it.
    int row(qint32 kind) const { return enc.FindEncodingByKind(kind); }

    // Mark sniffing is on unless a test turns it off. Progress goes into `progress`, and the
    // decoded UTF-8 lands in `text`, replacing what the previous load left.
    LoadedText load(const QString& file, int encodingRow, int blockSize = 4096, bool sniff = true)
    {
        TextLoadOptions o;
        o.encodingRow = encodingRow;
        o.sniffMark = sniff;
        o.blockSize = blockSize;
        o.progress = [this](int64_t done, int64_t total) { progress.emplace_back(done, total); };
        return LoadTextFile(file, enc, text, o);
    }
    QString shown() const { return QString::fromUtf8(text.utf8); }
    // Saves with the format the load reported and returns the bytes on disk. A failed save is only
    // an EXPECT, so the byte comparison still runs and shows what was written.
    QByteArray saved(const LoadedText& loaded, const QString& name)
    {
        const Status st = SaveTextFile(path(name), text, enc, loaded.format);
        EXPECT_TRUE(st.ok) << st.message.toStdString();
        return readFile(path(name));
    }
};

}  // namespace

// Nine encodings times three line ends gives 27 fixtures. Each must load with the given row and
// save back unchanged.
TEST_F(TextFileTest, FixturesLoadAndSaveByteIdentical)
{
    struct RoundTrip {
        const char* file;  // fixture base name
        // When `codePage` is 0, the row is looked up by `kind` instead.
        int codePage;      // 0: the Unicode rows
        qint32 kind;       // for the Unicode rows
    };
    const RoundTrip encodings[] = {
        {"cp1251", 1251, 0},       {"cp866", 866, 0},
        {"koi8_r", 20866, 0},      {"iso8859_5", 28595, 0},
        {"utf-8", 65001, 0},       {"utf-8-sig", 65001, 0},
        {"utf-16-le", 0, encoding::KindUnicode}, {"utf-16-bom", 0, encoding::KindUnicodeBom},
        {"mac_cyrillic", 10007, 0},
    };
    // Every code page has a row when the table holds all installed code pages.
    enc.SelectAllCodePages();
    // `kinds` and `eols` run in parallel: index 0 is "crlf" and `LineEndKind::CrLf`, and so on.
    const LineEndKind kinds[] = {LineEndKind::CrLf, LineEndKind::Lf, LineEndKind::Cr};
    const char* eols[] = {"crlf", "lf", "cr"};
    for (const RoundTrip& r : encodings) {
        for (int e = 0; e < 3; ++e) {
            // For example, "cp1251" and "lf" give "cp1251.lf.txt".
            const QString name = QStringLiteral("%1.%2.txt").arg(QLatin1String(r.file), QLatin1String(eols[e]));
            const QString fixture = QStringLiteral(TESSARON_TEST_FIXTURES "/editor/roundtrip/") + name;
            const QByteArray original = readFile(fixture);
            ASSERT_NE(original, "<unreadable>") << name.toStdString();
            // Sniffing is off in the load below, so this row alone picks the decoding.
            const int encodingRow = r.codePage ? enc.FindEncodingByCodePage(r.codePage) : row(r.kind);
            ASSERT_GE(encodingRow, 0) << name.toStdString();
            const LoadedText loaded = load(fixture, encodingRow, 4096, false);
            ASSERT_TRUE(loaded.status.ok) << name.toStdString() << loaded.status.message.toStdString();
            EXPECT_EQ(loaded.format.encodingRow, encodingRow) << name.toStdString();
            EXPECT_EQ(loaded.format.lineEnds, kinds[e]) << name.toStdString();
            // Only the "utf-8-sig" fixtures carry the UTF-8 mark. The load must record it in the
            // format, never in the text.
            EXPECT_EQ(loaded.format.utf8Mark, QByteArray(r.file) == "utf-8-sig") << name.toStdString();
            EXPECT_TRUE(shown().startsWith(QString::fromUtf8("Съешь же ещё"))) << name.toStdString() << ": " << shown().left(20).toStdString();
            EXPECT_TRUE(shown().endsWith(QStringLiteral("last line without a break"))) << name.toStdString();
            EXPECT_FALSE(text.utf8.contains("\xEF\xBB\xBF")) << "no byte-order mark in the text: " << name.toStdString();
            EXPECT_FALSE(shown().contains(QChar('\r'))) << name.toStdString();
            // Every fixture has five lines, the last without a break, so the text holds four LF
            // bytes whatever the file's line ends were.
            EXPECT_EQ(text.utf8.count('\n'), 4) << name.toStdString();
            EXPECT_EQ(loaded.undefinedBytes, 0) << name.toStdString();
            EXPECT_FALSE(loaded.mixedLineEnds) << name.toStdString();
            // Saving with the loaded format must rebuild the mark and the original CR LF, LF or CR
            // breaks byte for byte. For example, "cp1251.cr.txt" is written to
            // "out.cp1251.cr.txt".
            EXPECT_EQ(saved(loaded, QStringLiteral("out.") + name), original) << "round trip of " << name.toStdString();
        }
    }
}

// The sample is written as UTF-7 with code page 65000. Block sizes 16, 17 and 23 cut the encoded
// runs at different offsets; 4096 reads the whole file in one block.
TEST_F(TextFileTest, Utf7RoundTripAndRunsAcrossBlocks)
{
    const QString original = QString::fromUtf8("Привет, мир! € + 1 = 2\r\nВторая строка — A+B\r\n");
    const QByteArray bytes = codepages::encode(65000, original);
    writeFile(path(QStringLiteral("u7.txt")), bytes);
    for (int blockSize : {16, 17, 23, 4096}) {
        const LoadedText loaded = load(path(QStringLiteral("u7.txt")), encoding::kUtf7Row, blockSize);
        ASSERT_TRUE(loaded.status.ok);
        // The loaded text holds LF only, so the expectation drops each CR from CR LF. Saving must
        // put it back.
        EXPECT_EQ(shown(), QString(original).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))) << "block size " << blockSize;
        EXPECT_EQ(saved(loaded, QStringLiteral("u7.out")), bytes) << "block size " << blockSize;
    }
}

// With 16-byte blocks, prefixing 0 to 15 dots moves every multi-byte sequence across a block
// border at each possible offset.
TEST_F(TextFileTest, BlockBordersInsideEveryKindOfSequence)
{
    // Two-, three- and four-byte UTF-8 sequences, a surrogate pair in UTF-16, CR LF pairs.
    const QString sample = QString::fromUtf8("ab ж € ═ 𝄞 x\r\nЁ\r\n𝄞𝄞ж€\r\nend");
    struct Case {
        const char* name;
        int row;
    };
    // `c.row` also decides below how the bytes are built: UTF-8 through code page 65001, otherwise
    // the raw UTF-16 units of the string.
    const Case cases[] = {{"UTF-8", encoding::kUtf8Row}, {"UTF-16", encoding::kUnicodeRow}};
    for (const Case& c : cases) {
        for (int shift = 0; shift < 16; ++shift) {
            const QString shifted = QString(shift, QChar('.')) + sample;
            const QByteArray bytes = c.row == encoding::kUtf8Row
                ? codepages::encode(65001, shifted)
                : QByteArray(reinterpret_cast<const char*>(shifted.utf16()), shifted.size() * 2);
            writeFile(path(QStringLiteral("b.txt")), bytes);
            const LoadedText loaded = load(path(QStringLiteral("b.txt")), c.row, 16, false);
            ASSERT_TRUE(loaded.status.ok);
            EXPECT_EQ(shown(), QString(shifted).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))) << c.name << " shift " << shift;
            EXPECT_EQ(loaded.undefinedBytes, 0) << c.name << " shift " << shift;
            EXPECT_EQ(saved(loaded, QStringLiteral("b.out")), bytes) << c.name << " shift " << shift;
        }
    }
}

// Each line "line N\r\n" is 8 or 9 bytes. Block sizes 16 to 19 therefore put some borders between
// a CR and its LF, and the pair must still count as one break.
TEST_F(TextFileTest, MacLineEndsAcrossBlockBorders)
{
    // A Windows file opened with the MAC row: CR LF pairs cut by block borders stay one break,
    // and saving writes CR alone.
    QByteArray bytes;
    for (int i = 0; i < 40; ++i)
        bytes += QByteArray("line ") + QByteArray::number(i) + "\r\n";
    writeFile(path(QStringLiteral("m.txt")), bytes);
    for (int blockSize : {16, 17, 18, 19}) {
        const LoadedText loaded = load(path(QStringLiteral("m.txt")), row(encoding::KindMac), blockSize);
        ASSERT_TRUE(loaded.status.ok);
        // Forty lines give forty breaks, whatever the block size.
        EXPECT_EQ(text.utf8.count('\n'), 40) << "block size " << blockSize;
        QByteArray want = bytes;
        want.replace("\r\n", "\r");
        EXPECT_EQ(saved(loaded, QStringLiteral("m.out")), want) << "block size " << blockSize;
    }
}

// The load asks for the Windows row, but sniffing is on, so the FF FE mark must win and choose the
// Unicode row with a mark.
TEST_F(TextFileTest, UnicodeByteOrderMarkIsSniffedAndWrittenOnce)
{
    const QString sample = QString::fromUtf8("Юникод\r\nтекст");
    QByteArray bytes("\xFF\xFE", 2);
    bytes += QByteArray(reinterpret_cast<const char*>(sample.utf16()), sample.size() * 2);
    writeFile(path(QStringLiteral("bom.txt")), bytes);
    LoadedText loaded = load(path(QStringLiteral("bom.txt")), row(encoding::KindWin));
    ASSERT_TRUE(loaded.status.ok);
    EXPECT_EQ(loaded.format.encodingRow, encoding::kUnicodeBomRow) << "the mark chooses the row";
    EXPECT_EQ(shown(), QString::fromUtf8("Юникод\nтекст"));
    EXPECT_EQ(saved(loaded, QStringLiteral("bom.out")), bytes);
    // Switching the row to plain Unicode must write the same units without the two mark bytes.
    loaded.format.encodingRow = encoding::kUnicodeRow;
    EXPECT_EQ(saved(loaded, QStringLiteral("nobom.out")), bytes.mid(2)) << "Unicode is written without a mark";
}

// Detection needs the multi-code data and the models. The table is rebuilt with them, replacing
// the empty setup from `SetUp`.
TEST_F(TextFileTest, DetectionChoosesTheRowBeforeDecoding)
{
    enc.setMultiCode(encoding::multiCodeFromFile(QStringLiteral(TESSARON_SOURCE_DATA_DIR "/MultiCode.ini")));
    enc.setModelFolders({QStringLiteral(TESSARON_SOURCE_DATA_DIR)});
    enc.BuildBaseTable();
    ASSERT_TRUE(enc.SelectLanguageGroup(0));
    const QString sample = QString::fromUtf8("Это текст в кодировке KOI8-R, довольно длинный, чтобы его распознать.\n"
                                             "Ещё одна строка русского текста для распознавания кодировки.\n");
    // Row -1 asks the load to detect. The detected row must map back to the code page the file was
    // written in, and the text must decode exactly.
    for (int codePage : {20866, 65001, 866}) {
        writeFile(path(QStringLiteral("k.txt")), codepages::encode(codePage, sample));
        const LoadedText loaded = load(path(QStringLiteral("k.txt")), -1);
        ASSERT_TRUE(loaded.status.ok);
        EXPECT_EQ(enc.fileCodePage(loaded.format.encodingRow), codePage);
        EXPECT_EQ(shown(), sample) << "code page " << codePage;
    }
}

// Without detection, a -1 load takes the engine's text code. That is the system row at first and
// 866 after `SetTextCode(dos)`. The default encoding, set to KOI8-R, plays no part.
TEST_F(TextFileTest, WithoutDetectionALoadTakesTheLastEncodingSet)
{
    // All code pages and no locale to detect with: detection is impossible.
    enc.SelectAllCodePages();
    enc.setScanLocaleIndex(-1);
    const int dos = enc.FindEncodingByCodePage(866);
    const int koi = enc.FindEncodingByCodePage(20866);
    // Both rows must be above 0, so that neither can be mistaken for the system row expected from
    // the first load.
    ASSERT_GT(dos, 0);
    ASSERT_GT(koi, 0);
    enc.setDefaultEncoding(koi);  // the stored TextCode does not decide
    const QString sample = QString::fromUtf8("Привет, мир");
    writeFile(path(QStringLiteral("dos.txt")), codepages::encode(866, sample));

    LoadedText loaded = load(path(QStringLiteral("dos.txt")), -1);
    EXPECT_EQ(loaded.format.encodingRow, encoding::kSystemRow) << "before any choice: row 0";

    enc.SetTextCode(dos);
    // Cleared so that `shown()` can only match if the second load wrote the text.
    text.utf8.clear();
    loaded = load(path(QStringLiteral("dos.txt")), -1);
    ASSERT_TRUE(loaded.status.ok);
    EXPECT_EQ(loaded.format.encodingRow, dos);
    EXPECT_EQ(shown(), sample);
}

// Two thousand 1251 lines in 256-byte blocks must give one report per block: `(size + 255) / 256`.
// The last report is (size, size).
TEST_F(TextFileTest, ProgressOnceABlockAndEscapeStopsTheLoad)
{
    QByteArray bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += "строка " + QByteArray::number(i) + "\n";
    bytes = codepages::encode(1251, QString::fromUtf8(bytes));
    writeFile(path(QStringLiteral("e.txt")), bytes);
    LoadedText loaded = load(path(QStringLiteral("e.txt")), row(encoding::KindWin), 256);
    ASSERT_TRUE(loaded.status.ok);
    EXPECT_FALSE(loaded.stopped);
    EXPECT_EQ(int64_t(progress.size()), (bytes.size() + 255) / 256) << "one report a block";
    EXPECT_EQ(progress.back(), std::make_pair(int64_t(bytes.size()), int64_t(bytes.size())));

    // Escape counts as pressed from the current poll onward. The next load stops at its first
    // check, yet returns ok with `stopped` and `partial` set.
    platform.keys.escapeAfterPolls = platform.keys.polls;  // Escape is down when the load starts
    loaded = load(path(QStringLiteral("e.txt")), row(encoding::KindWin), 256);
    ASSERT_TRUE(loaded.status.ok) << "a stopped load still succeeds";
    EXPECT_TRUE(loaded.stopped);
    EXPECT_TRUE(loaded.partial);
    // One 256-byte block of 1251 text becomes at most 512 UTF-8 bytes, so 600 bounds what a load
    // stopped early can hold.
    EXPECT_LT(text.utf8.size(), 600) << "the text is the part read";
}

// A preview uses the default options with `preview` set. 'x' is one byte both in the file and in
// UTF-8, so 4096 text bytes means exactly 4096 file bytes were read.
TEST_F(TextFileTest, PreviewReadsTheFirstBlockOnly)
{
    writeFile(path(QStringLiteral("p.txt")), QByteArray(20000, 'x'));
    TextLoadOptions o;
    o.encodingRow = row(encoding::KindWin);
    o.preview = true;
    const LoadedText loaded = LoadTextFile(path(QStringLiteral("p.txt")), enc, text, o);
    ASSERT_TRUE(loaded.status.ok);
    EXPECT_EQ(text.utf8.size(), 4096);
    EXPECT_TRUE(loaded.partial);
    EXPECT_FALSE(loaded.stopped);
}

TEST_F(TextFileTest, AnOverlongLineIsRefusedWithTheLimitNamed)
{
    QByteArray bytes(qsizetype(kMaxLineBytes + 4096), 'x');
    writeFile(path(QStringLiteral("long.txt")), bytes);
    LoadedText loaded = load(path(QStringLiteral("long.txt")), row(encoding::KindWin), 65536);
    EXPECT_FALSE(loaded.status.ok);
    EXPECT_TRUE(loaded.status.message.contains(QStringLiteral("2 МБ"))) << loaded.status.message.toStdString();
    // The last progress report may pass the limit by at most one 64 KB block. This shows the
    // refusal comes while reading, not after the whole file.
    EXPECT_LE(progress.back().first, kMaxLineBytes + 65536) << "refused once the line passes the limit, not at the end";
    // A break in the middle splits the bytes into lines of `kMaxLineBytes / 2` and `kMaxLineBytes
    // / 2 + 4095` bytes, and each must load.
    bytes[qsizetype(kMaxLineBytes / 2)] = '\n';
    writeFile(path(QStringLiteral("long.txt")), bytes);
    loaded = load(path(QStringLiteral("long.txt")), row(encoding::KindWin), 65536);
    EXPECT_TRUE(loaded.status.ok) << "two lines under the limit load";
}

// A missing file fails with a non-empty message. A refused append gives a message naming the
// file's size. A failed write leaves the old file untouched.
TEST_F(TextFileTest, FailuresChangeNothing)
{
    LoadedText loaded = load(path(QStringLiteral("missing.txt")), row(encoding::KindWin));
    EXPECT_FALSE(loaded.status.ok);
    EXPECT_FALSE(loaded.status.message.isEmpty());

    // The sink accepts the start of a load but refuses every append, so the failure happens
    // mid-load.
    struct NoMemory final : TextSink {
        bool beginText(int64_t) override { return true; }
        bool appendText(QByteArrayView) override { return false; }
    } full;
    writeFile(path(QStringLiteral("a.txt")), "abc");
    TextLoadOptions o;
    o.encodingRow = row(encoding::KindWin);
    loaded = LoadTextFile(path(QStringLiteral("a.txt")), enc, full, o);
    // "abc" is 3 bytes, the size the message must name.
    EXPECT_EQ(loaded.status.message, QStringLiteral("Недостаточно памяти для загрузки 3 байт."));

    text.utf8 = "keep me";
    writeFile(path(QStringLiteral("target.txt")), "old contents");
    // The scripted file service fails writes to this path with the given text. The save's message
    // must carry that text.
    platform.files.failWrites[path(QStringLiteral("target.txt"))] = QStringLiteral("No space left on device");
    const Status st = SaveTextFile(path(QStringLiteral("target.txt")), text, enc, TextFileFormat{row(encoding::KindWin)});
    EXPECT_FALSE(st.ok);
    EXPECT_TRUE(st.message.contains(QStringLiteral("No space left"))) << st.message.toStdString();
    EXPECT_EQ(readFile(path(QStringLiteral("target.txt"))), "old contents");
}

// NUL bytes pass through the text unchanged. The 7 bytes load as 6, because CR LF becomes LF, and
// save back as the same 7.
TEST_F(TextFileTest, NulBytesAndRichText)
{
    const QByteArray withNul("a\0b\0\r\nc", 7);
    writeFile(path(QStringLiteral("nul.txt")), withNul);
    const LoadedText loaded = load(path(QStringLiteral("nul.txt")), row(encoding::KindWin));
    ASSERT_TRUE(loaded.status.ok);
    EXPECT_EQ(text.utf8, QByteArray("a\0b\0\nc", 6));
    EXPECT_EQ(saved(loaded, QStringLiteral("nul.out")), withNul);

    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
        const char* text;
        bool notice;
    } cases[] = {
        {"whole", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8\\b\\'e2}", true, "Прив", false},
        {"cut off", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8\\b\\'e2", true, "Прив", true},
        {"not RTF", "plain text", false, "", false},
    };
    for (const Case& c : cases) {
        writeFile(path(QStringLiteral("t.rtf")), c.bytes);
        const LoadedText rtf = load(path(QStringLiteral("t.rtf")), encoding::kRtfRow);
        EXPECT_EQ(rtf.status.ok, c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(rtf.status.message, QStringLiteral("Файл не является RTF-документом.")) << c.name;
            continue;
        }
        EXPECT_TRUE(rtf.rich) << c.name;
        EXPECT_EQ(rtf.richText.text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(!rtf.notice.isEmpty(), c.notice) << c.name;
        EXPECT_EQ(rtf.format.encodingRow, encoding::kRtfRow) << c.name;
    }
    // Saving the RTF row writes rich text.
    text.utf8 = QString::fromUtf8("Привет").toUtf8();
    // Saving with the RTF row produces rich text. Reading it back with code page 1251 must give
    // the plain text again.
    const QByteArray rtf = EncodeTextFile(text, enc, TextFileFormat{encoding::kRtfRow});
    EXPECT_EQ(editor::readRtf(rtf, 1251).document.text, QStringLiteral("Привет")) << rtf.toStdString();
}

// `lost` starts at -1, so a value afterwards proves it was written.
TEST_F(TextFileTest, UnencodableCharactersAreCountedOnSaving)
{
    text.utf8 = QString::fromUtf8("один\nдва 𝄞 ♥\nтри").toUtf8();
    qsizetype lost = -1;
    const QByteArray bytes = EncodeTextFile(text, enc, TextFileFormat{row(encoding::KindWin), LineEndKind::CrLf}, {}, &lost);
    // The clef is one character even though it takes a surrogate pair. With the heart, that makes
    // two characters 1251 cannot hold, and each is written as '?'.
    EXPECT_EQ(lost, 2) << "the clef and the heart are not in 1251";
    EXPECT_EQ(bytes, codepages::encode(1251, QString::fromUtf8("один\r\nдва ? ?\r\nтри")));
    lost = -1;
    // UTF-8 can hold every character, so nothing is lost.
    EncodeTextFile(text, enc, TextFileFormat{encoding::kUtf8Row}, {}, &lost);
    EXPECT_EQ(lost, 0);
}
