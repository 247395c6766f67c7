#include "EditorRecorder.h"

#include "codepages/CodePageConverter.h"
#include "encoding/EncodingTable.h"
#include "platform/ScriptedServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

using namespace tessaron;
using namespace tessaron::editor;
using tessaron::editor::testing::Recorder;
using tessaron::editor::testing::str;

using tessaron::testing::readFile;
using tessaron::testing::writeFile;

namespace {

class StreamTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    encoding::EncodingEngine enc;
    Recorder rec;
    HSRichEdit edit;

    void SetUp() override
    {
        enc.BuildBaseTable();
        ASSERT_TRUE(enc.SelectLanguageGroup(0));
        edit.setEncodingEngine(&enc);
        edit.setOwner(&rec);
        edit.setEvents(&rec);
        edit.resize(500, 300);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    int row(qint32 kind) const { return enc.FindEncodingByKind(kind); }

    // Chooses the encoding of the next load: a row, or a bare code page (-2).
    void useCodePage(int codePage)
    {
        const int r = enc.FindEncodingByCodePage(codePage);
        if (r >= encoding::kFirstGroupRow || codePage == 65001 || codePage == 65000) {
            enc.setCurrentEncoding(r);
        } else {
            enc.CurrentEncoding = -2;
            enc.CurrentCodePage = codePage;
        }
    }
};

struct RoundTrip {
    const char* file;  // fixture base name
    int codePage;      // 0: the Unicode rows
    qint32 kind;       // for the Unicode rows
};

}  // namespace

TEST_F(StreamTest, FixturesLoadAndSaveByteIdentical)
{
    const RoundTrip encodings[] = {
        {"cp1251", 1251, 0},       {"cp866", 866, 0},
        {"koi8_r", 20866, 0},      {"iso8859_5", 28595, 0},
        {"utf-8", 65001, 0},       {"utf-8-sig", 65001, 0},
        {"utf-16-le", 0, encoding::KindUnicode}, {"utf-16-bom", 0, encoding::KindUnicodeBom},
        {"mac_cyrillic", 10007, 0},
    };
    const char* eols[] = {"crlf", "lf", "cr"};
    for (const RoundTrip& r : encodings) {
        for (const char* eol : eols) {
            const bool mac = r.codePage == 10007;
            if (mac && QByteArray(eol) != "cr")
                continue;  // the MAC row always saves CR line ends
            const QString name = QStringLiteral("%1.%2.txt").arg(QLatin1String(r.file), QLatin1String(eol));
            const QString fixture = QStringLiteral(TESSARON_TEST_FIXTURES "/editor/roundtrip/") + name;
            const QByteArray original = readFile(fixture);
            ASSERT_NE(original, "<unreadable>") << name.toStdString();
            if (r.codePage)
                useCodePage(r.codePage);
            else
                enc.setCurrentEncoding(row(r.kind));
            edit.SetBomSniffing(false);
            ASSERT_TRUE(edit.LoadFromFile(fixture, SF_TEXT)) << name.toStdString();
            EXPECT_FALSE(edit.ReloadFlag()) << name.toStdString();
            const QString text = edit.TextInRange(0, -1);
            EXPECT_TRUE(text.startsWith(QString::fromUtf8("Съешь же ещё"))) << name.toStdString() << ": " << text.left(20).toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("last line without a break"))) << name.toStdString();
            EXPECT_FALSE(text.contains(QChar(0xFEFF))) << "no byte-order mark in the text: " << name.toStdString();
            EXPECT_EQ(edit.LineCount(), 5) << name.toStdString();
            EXPECT_EQ(edit.UndefinedBytesLoaded(), 0) << name.toStdString();
            const QString out = path(QStringLiteral("out.") + name);
            ASSERT_TRUE(edit.SaveToFile(out, SF_TEXT)) << name.toStdString() << edit.LastStreamMessage().toStdString();
            EXPECT_EQ(readFile(out), original) << "round trip of " << name.toStdString();
        }
    }
}

TEST_F(StreamTest, Utf7RoundTripAndRunsAcrossBlocks)
{
    const QString text = QString::fromUtf8("Привет, мир! € + 1 = 2\r\nВторая строка — A+B\r\n");
    const QByteArray bytes = codepages::encode(65000, text);
    for (int blockSize : {16, 17, 23, 4096}) {
        writeFile(path("u7.txt"), bytes);
        enc.setCurrentEncoding(encoding::kUtf7Row);
        edit.SetStreamBlockSize(blockSize);
        ASSERT_TRUE(edit.LoadFromFile(path("u7.txt"), SF_TEXT));
        EXPECT_EQ(edit.Text(SF_TEXT), text) << "block size " << blockSize;
        ASSERT_TRUE(edit.SaveToFile(path("u7.out"), SF_TEXT));
        EXPECT_EQ(readFile(path("u7.out")), bytes) << "block size " << blockSize;
    }
}

TEST_F(StreamTest, BlockBordersInsideEveryKindOfSequence)
{
    // Two-, three- and four-byte UTF-8 sequences, a surrogate pair in UTF-16, CR LF pairs.
    const QString text = QString::fromUtf8("ab ж € ═ 𝄞 x\r\nЁ\r\n𝄞𝄞ж€\r\nend");
    struct Case {
        const char* name;
        int codePage;
        qint32 kind;
    };
    const Case cases[] = {{"UTF-8", 65001, 0}, {"UTF-16", 0, encoding::KindUnicode}};
    for (const Case& c : cases) {
        for (int shift = 0; shift < 16; ++shift) {
            const QString shifted = QString(shift, QChar('.')) + text;
            const QByteArray bytes = c.codePage ? codepages::encode(65001, shifted)
                                                : QByteArray(reinterpret_cast<const char*>(shifted.utf16()), shifted.size() * 2);
            writeFile(path("b.txt"), bytes);
            if (c.codePage)
                enc.setCurrentEncoding(encoding::kUtf8Row);
            else
                enc.setCurrentEncoding(row(c.kind));
            edit.SetStreamBlockSize(16);
            edit.SetBomSniffing(false);
            ASSERT_TRUE(edit.LoadFromFile(path("b.txt"), SF_TEXT));
            EXPECT_EQ(edit.Text(SF_TEXT), shifted) << c.name << " shift " << shift;
            EXPECT_EQ(edit.UndefinedBytesLoaded(), 0) << c.name << " shift " << shift;
            ASSERT_TRUE(edit.SaveToFile(path("b.out"), SF_TEXT));
            EXPECT_EQ(readFile(path("b.out")), bytes) << c.name << " shift " << shift;
        }
    }
}

TEST_F(StreamTest, MacLineEndsAcrossBlockBorders)
{
    // A Windows file opened with the MAC row: CR LF pairs cut by block borders stay one break,
    // and saving writes CR alone.
    QByteArray bytes;
    for (int i = 0; i < 40; ++i)
        bytes += QByteArray("line ") + QByteArray::number(i) + "\r\n";
    writeFile(path("m.txt"), bytes);
    for (int blockSize : {16, 17, 18, 19}) {
        enc.setCurrentEncoding(row(encoding::KindMac));
        edit.SetStreamBlockSize(blockSize);
        ASSERT_TRUE(edit.LoadFromFile(path("m.txt"), SF_TEXT));
        EXPECT_EQ(edit.LineCount(), 41) << "block size " << blockSize;
        ASSERT_TRUE(edit.SaveToFile(path("m.out"), SF_TEXT));
        QByteArray want = bytes;
        want.replace("\r\n", "\r");
        EXPECT_EQ(readFile(path("m.out")), want) << "block size " << blockSize;
    }
}

TEST_F(StreamTest, UnicodeByteOrderMarkIsSniffedAndWrittenOnce)
{
    const QString text = QString::fromUtf8("Юникод\r\nтекст");
    QByteArray bytes("\xFF\xFE", 2);
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    writeFile(path("bom.txt"), bytes);
    enc.setCurrentEncoding(row(encoding::KindWin));
    edit.SetBomSniffing(true);
    ASSERT_TRUE(edit.LoadFromFile(path("bom.txt"), SF_TEXT));
    EXPECT_EQ(enc.CurrentEncoding, encoding::kUnicodeBomRow);
    EXPECT_EQ(edit.Text(SF_TEXT), text);
    ASSERT_TRUE(edit.SaveToFile(path("bom.out"), SF_TEXT));
    EXPECT_EQ(readFile(path("bom.out")), bytes);
    enc.setCurrentEncoding(encoding::kUnicodeRow);
    ASSERT_TRUE(edit.SaveToFile(path("nobom.out"), SF_TEXT));
    EXPECT_EQ(readFile(path("nobom.out")), bytes.mid(2)) << "Unicode is written without a mark";
}

TEST_F(StreamTest, DetectionAsksForAReloadWhenTheEncodingNeedsConversion)
{
    const QString text = QString::fromUtf8("Это текст в кодировке UTF-8, довольно длинный, чтобы его распознать.\n"
                                           "Ещё одна строка русского текста для распознавания кодировки.\n");
    writeFile(path("k.txt"), codepages::encode(65001, text));
    edit.SetText(SF_TEXT, QStringLiteral("previous"));
    enc.setCurrentEncoding(-1);
    ASSERT_TRUE(edit.LoadFromFile(path("k.txt"), SF_TEXT));
    ASSERT_TRUE(edit.ReloadFlag());
    EXPECT_NE(enc.CurrentEncoding, -1);
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("previous")) << "the shown text stays until the real load";
    edit.ClearReloadFlag();
    ASSERT_TRUE(edit.LoadFromFile(path("k.txt"), SF_TEXT));
    EXPECT_FALSE(edit.ReloadFlag());
    EXPECT_EQ(enc.CurrentCodePage, 65001);
    EXPECT_EQ(edit.Text(SF_TEXT), QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

TEST_F(StreamTest, WithoutDetectionALoadTakesTheLastEncodingSet)
{
    // All code pages and no locale to detect with: detection is impossible.
    enc.SelectAllCodePages();
    enc.ScanLocaleIndex = -1;
    const int dos = enc.FindEncodingByCodePage(866);
    const int koi = enc.FindEncodingByCodePage(20866);
    ASSERT_GT(dos, 0);
    ASSERT_GT(koi, 0);
    enc.DefaultEncoding = koi;  // the stored TextCode does not decide
    const QString text = QString::fromUtf8("Привет, мир");
    writeFile(path("dos.txt"), codepages::encode(866, text));

    enc.setCurrentEncoding(-1);
    ASSERT_TRUE(edit.LoadFromFile(path("dos.txt"), SF_TEXT));
    EXPECT_EQ(enc.CurrentEncoding, encoding::kSystemRow) << "before any choice: row 0";

    enc.SetTextCode(dos);
    enc.setCurrentEncoding(-1);
    ASSERT_TRUE(edit.LoadFromFile(path("dos.txt"), SF_TEXT));
    EXPECT_FALSE(edit.ReloadFlag());
    EXPECT_EQ(enc.CurrentEncoding, dos);
    EXPECT_EQ(edit.TextInRange(0, -1), text);
}

TEST_F(StreamTest, FullyKnownLimitAndProgress)
{
    struct Case {
        qint64 size;
        bool known;
    };
    for (const Case c : {Case{999999, true}, Case{1000000, false}}) {
        QByteArray bytes(c.size, 'a');
        for (qint64 i = 79; i < c.size; i += 80)
            bytes[i] = '\n';
        writeFile(path("s.txt"), bytes);
        enc.setCurrentEncoding(row(encoding::KindWin));
        edit.SetStreamBlockSize(4096);
        rec.log.clear();
        ASSERT_TRUE(edit.LoadFromFile(path("s.txt"), SF_TEXT));
        EXPECT_EQ(edit.IsLoadAllText(), c.known) << "size " << c.size;
        EXPECT_EQ(edit.TextLength(false), c.size) << "the cached length is the file size";
        const QStringList progress = rec.take("ProgressStatus");
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.back(), QStringLiteral("ProgressStatus %1 %1").arg(c.size));
        EXPECT_EQ(progress.size(), (c.size + 4095) / 4096) << "one report per block";
        EXPECT_EQ(edit.ProgressType(), 0);
    }
}

TEST_F(StreamTest, EscapeStopsTheLoadAndSavingOverTheFileAsks)
{
    QByteArray bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += "строка " + QByteArray::number(i) + "\n";
    bytes = codepages::encode(1251, QString::fromUtf8(bytes));
    writeFile(path("e.txt"), bytes);
    enc.setCurrentEncoding(row(encoding::KindWin));
    edit.SetStreamBlockSize(256);
    platform.keys.escapeAfterPolls = 0;
    ASSERT_TRUE(edit.LoadFromFile(path("e.txt"), SF_TEXT)) << "an interrupted load still succeeds";
    EXPECT_TRUE(edit.IsIncompleteLoad());
    EXPECT_LT(edit.TextInRange(0, -1).size(), 300);
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].text, QString::fromUtf8("Прервана загрузка текста!\n\nДалее нажмите на любую кнопку!"));
    EXPECT_EQ(platform.dialogs.shown[0].title, QStringLiteral("Tessaron"));
    EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Question);
    EXPECT_TRUE(rec.take().contains("SetFocusCurAll"));

    platform.dialogs.answers.push_back(platform::MessageAnswer::No);
    EXPECT_FALSE(edit.SaveToFile(path("e.txt"), SF_TEXT));
    EXPECT_EQ(readFile(path("e.txt")), bytes) << "the file keeps its full text";
    ASSERT_TRUE(edit.SaveToFile(path("other.txt"), SF_TEXT)) << "another file needs no question";
    EXPECT_EQ(platform.dialogs.shown.size(), 2u);
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    ASSERT_TRUE(edit.SaveToFile(path("e.txt"), SF_TEXT));
    EXPECT_LT(readFile(path("e.txt")).size(), bytes.size());
    EXPECT_FALSE(edit.IsIncompleteLoad());
}

TEST_F(StreamTest, FailuresLeaveTextAndFilesAlone)
{
    edit.SetText(SF_TEXT, QStringLiteral("keep me"));
    enc.setCurrentEncoding(row(encoding::KindWin));
    EXPECT_FALSE(edit.LoadFromFile(path("missing.txt"), SF_TEXT));
    EXPECT_FALSE(edit.LastStreamMessage().isEmpty());
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("keep me"));
    EXPECT_EQ(edit.ProgressType(), 0);

    writeFile(path("target.txt"), "old contents");
    platform.files.failWrites[path("target.txt")] = QStringLiteral("No space left on device");
    EXPECT_FALSE(edit.SaveToFile(path("target.txt"), SF_TEXT));
    EXPECT_TRUE(edit.LastStreamMessage().contains(QStringLiteral("No space left"))) << edit.LastStreamMessage().toStdString();
    EXPECT_EQ(readFile(path("target.txt")), "old contents");
    platform.files.failWrites.clear();
    EXPECT_TRUE(edit.SaveToFile(path("target.txt"), SF_TEXT));
    EXPECT_EQ(readFile(path("target.txt")), "keep me");
}

TEST_F(StreamTest, NulBytesAndTruncatedRtf)
{
    const QByteArray withNul("a\0b\0\r\nc", 7);
    writeFile(path("nul.txt"), withNul);
    enc.setCurrentEncoding(row(encoding::KindWin));
    ASSERT_TRUE(edit.LoadFromFile(path("nul.txt"), SF_TEXT));
    EXPECT_EQ(edit.TextLength(true), 6);
    EXPECT_EQ(edit.TextInRange(0, -1), QString::fromLatin1("a\0b\0\rc", 6));
    ASSERT_TRUE(edit.SaveToFile(path("nul.out"), SF_TEXT));
    EXPECT_EQ(readFile(path("nul.out")), withNul);

    writeFile(path("t.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8\\b\\'e2");
    enc.setCurrentEncoding(encoding::kRtfRow);
    ASSERT_TRUE(edit.LoadFromFile(path("t.rtf"), SF_RTF));
    EXPECT_EQ(edit.TextInRange(0, -1), QString::fromUtf8("Прив"));
    EXPECT_FALSE(edit.LastStreamMessage().isEmpty()) << "a cut-off RTF is reported";
}

TEST_F(StreamTest, PreviewLoadsOnlyTheFirstBlock)
{
    writeFile(path("p.txt"), QByteArray(20000, 'x'));
    enc.setCurrentEncoding(row(encoding::KindWin));
    edit.SetStreamBlockSize(4096);
    rec.previewing = true;
    ASSERT_TRUE(edit.LoadFromFile(path("p.txt"), SF_TEXT));
    EXPECT_EQ(edit.TextLength(true), 4096);
}

TEST_F(StreamTest, MemoryStreamsOfTextAndSelection)
{
    EXPECT_EQ(edit.Text(SF_TEXT), QString());
    edit.SetText(SF_TEXT, QString::fromUtf8("один\r\nдва\rтри\nчетыре"));
    EXPECT_EQ(edit.LineCount(), 4);
    EXPECT_EQ(edit.Text(SF_TEXT), QString::fromUtf8("один\r\nдва\r\nтри\r\nчетыре"));
    EXPECT_EQ(edit.Text(SF_TEXT | SF_UNICODE), edit.Text(SF_TEXT));
    EXPECT_FALSE(edit.Modified());
    edit.SetSelection(5, 8);
    EXPECT_EQ(edit.SelText(SF_TEXT), QString::fromUtf8("два"));
    edit.SetSelText(SF_TEXT, QStringLiteral("2\r\n2"));
    EXPECT_EQ(edit.TextInRange(0, -1), QString::fromUtf8("один\r2\r2\rтри\rчетыре"));
    EXPECT_TRUE(edit.Modified());
    enc.setCurrentEncoding(encoding::kUtf8Row);
    edit.SetSelection(0, 1);
    EXPECT_EQ(edit.SelTextInDocumentEncoding(), QByteArray("\xD0\xBE"));
    enc.setCurrentEncoding(row(encoding::KindWin));
    EXPECT_EQ(edit.SelTextInDocumentEncoding(), QByteArray("\xEE"));
}

TEST_F(StreamTest, AnOverlongLineIsRefusedWithTheLimitNamed)
{
    edit.SetText(SF_TEXT, QStringLiteral("previous text"));
    QByteArray bytes(qsizetype(HSRichEdit::kMaxLineBytes + 4096), 'x');
    writeFile(path("long.txt"), bytes);
    enc.setCurrentEncoding(row(encoding::KindWin));
    EXPECT_FALSE(edit.LoadFromFile(path("long.txt"), SF_TEXT));
    EXPECT_TRUE(edit.LastStreamMessage().contains(QStringLiteral("2 МБ"))) << edit.LastStreamMessage().toStdString();
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("previous text")) << "a failed load leaves the shown text";
    bytes[qsizetype(HSRichEdit::kMaxLineBytes / 2)] = '\n';
    writeFile(path("long.txt"), bytes);
    EXPECT_TRUE(edit.LoadFromFile(path("long.txt"), SF_TEXT)) << "two lines under the limit load";
}

TEST_F(StreamTest, SelectionOnlyAndCharactersTheCodePageLacks)
{
    edit.SetText(SF_TEXT, QString::fromUtf8("один\nдва 𝄞 ♥\nтри"));
    enc.setCurrentEncoding(row(encoding::KindWin));
    EXPECT_EQ(edit.UnencodableInDocumentEncoding(), 2) << "the clef and the heart are not in 1251";
    enc.setCurrentEncoding(encoding::kUtf8Row);
    EXPECT_EQ(edit.UnencodableInDocumentEncoding(), 0);
    edit.SetFileLineEnds(LineEndKind::CrLf);
    edit.SetSelection(5, 14);
    ASSERT_TRUE(edit.SaveToFile(path("sel.txt"), SF_TEXT | SFF_SELECTION));
    EXPECT_EQ(readFile(path("sel.txt")), QString::fromUtf8("два 𝄞 ♥\r\n").toUtf8());
    EXPECT_EQ(edit.Text(SF_TEXT | SFF_SELECTION), QString::fromUtf8("два 𝄞 ♥\r\n"));
}
