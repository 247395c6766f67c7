// What the control does with a load's text and for a save: the new buffer filled in pieces and
// shown only when asked, the text's length known or not by size, the buffer's bytes in place,
// rich text, and the memory streams. The file work itself is tested without widgets in
// tests/documents/TextFile_test.cpp.
#include "EditorRecorder.h"

#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::editor;
using tessaron::editor::testing::Recorder;
using tessaron::editor::testing::str;

namespace {

// Each test gets a fresh fixture built in member order, so the temporary directory exists before
// the scripted platform is given its path, and the encoding engine and recorder outlive every call
// the control makes into them.
class StreamTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    encoding::EncodingEngine enc;
    Recorder rec;
    HSRichEdit edit;

    // The table is built and group 0 selected before the engine is handed to the control. An
    // ASSERT here ends the test at once if the group cannot be selected. Owner and events both go
    // to the recorder so that tests can read back the notifications.
    void SetUp() override
    {
        enc.BuildBaseTable();
        ASSERT_TRUE(enc.SelectLanguageGroup(0));
        edit.setEncodingEngine(&enc);
        edit.setOwner(&rec);
        edit.setEvents(&rec);
        edit.resize(500, 300);
    }

    // A load's text given in pieces.
    bool feed(const QList<QByteArray>& pieces)
    {
        // The size hint is always 1024, whatever the pieces add up to. The first failing step
        // returns false so the caller's ASSERT reports it. The text is only gathered here: the
        // caller must follow with ShowLoadedText or DropLoadedText.
        if (!edit.BeginLoadedText(1024))
            return false;
        for (const QByteArray& p : pieces)
            if (!edit.AppendLoadedText(p))
                return false;
        return true;
    }
};

}  // namespace

TEST_F(StreamTest, ALoadedTextReplacesTheShownOneOnlyWhenShown)
{
    edit.SetText(SF_TEXT, QStringLiteral("previous"));
    // Each piece is converted on its own, so the split falls between letters, never inside a
    // multi-byte sequence.
    ASSERT_TRUE(feed({QString::fromUtf8("пер").toUtf8(), QString::fromUtf8("вая\nвторая").toUtf8()}));
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("previous")) << "nothing shows while the load runs";
    // While a load is begun but neither shown nor dropped, ProgressType reads 1; dropping or
    // showing it returns it to 0.
    EXPECT_EQ(edit.ProgressType(), 1);
    edit.DropLoadedText();
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("previous")) << "a failed load leaves the shown text";
    EXPECT_EQ(edit.ProgressType(), 0);

    edit.SetSelection(3, 5);
    ASSERT_TRUE(feed({QString::fromUtf8("первая\nвторая").toUtf8()}));
    // The log is cleared after feeding, so take() below sees only what ShowLoadedText itself
    // reported.
    rec.log.clear();
    // 25 is the byte count of the fed text: twelve two-byte Cyrillic letters plus one LF gives 24
    // + 1.
    edit.ShowLoadedText(25);
    // TextInRange gives a line break as CR, while the buffer keeps the LF that was loaded.
    EXPECT_EQ(edit.TextInRange(0, -1), QString::fromUtf8("первая\rвторая"));
    EXPECT_EQ(edit.LineCount(), 2);
    int64_t a = -1, b = -1;
    edit.GetSelection(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(edit.Modified());
    EXPECT_FALSE(edit.CanUndo()) << "a new text has no undo history";
    EXPECT_TRUE(rec.take("SelectionChange").contains(QStringLiteral("SelectionChange 0 0 0"))) << "the new selection is told";
    edit.SetSelection(0, 0);
    edit.SetSelText(SF_TEXT, QStringLiteral("x"));
    EXPECT_TRUE(edit.Modified());
    EXPECT_TRUE(edit.CanUndo()) << "an edit of a loaded text can be undone";
}

TEST_F(StreamTest, TheLengthIsKnownUpToTheFullyKnownLimit)
{
    struct Case {
        int64_t size;
        bool known;
    };
    // The limit itself still counts as known, and one byte over it does not; the cached length
    // equals the size in both cases.
    for (const Case c : {Case{HSRichEdit::kFullyKnownLimit, true}, Case{HSRichEdit::kFullyKnownLimit + 1, false}}) {
        QByteArray bytes(qsizetype(c.size), 'a');
        // Every 80th byte (indices 79, 159, …) is overwritten with LF. The size stays c.size, and
        // the text becomes lines of 79 letters.
        for (qsizetype i = 79; i < bytes.size(); i += 80)
            bytes[i] = '\n';
        ASSERT_TRUE(feed({bytes}));
        edit.ShowLoadedText(c.size);
        EXPECT_EQ(edit.IsLoadAllText(), c.known) << "size " << c.size;
        EXPECT_EQ(edit.TextLength(false), c.size) << "the cached length is the file size";
        EXPECT_EQ(edit.ProgressType(), 0);
    }
}

TEST_F(StreamTest, NulBytesAndTheBufferForASave)
{
    ASSERT_TRUE(feed({QByteArray("a\0b\0", 4), QByteArray("\nc", 2)}));
    edit.ShowLoadedText(7);
    // 7 is passed as the size but only 6 bytes were fed. TextLength(true) still gives 6, so it
    // counts the text rather than repeating the size passed.
    EXPECT_EQ(edit.TextLength(true), 6);
    // The explicit length keeps the NULs that a plain C string would cut off.
    EXPECT_EQ(edit.TextInRange(0, -1), QString::fromLatin1("a\0b\0\rc", 6));
    EXPECT_EQ(edit.BufferLength(), 6);
    EXPECT_EQ(edit.BufferBytes(0, 6).toByteArray(), QByteArray("a\0b\0\nc", 6));
    // Asking for 100 bytes from offset 4 yields only the two bytes left.
    EXPECT_EQ(edit.BufferBytes(4, 100).toByteArray(), QByteArray("\nc")) << "a range past the end stops at the end";
    edit.SetText(SF_TEXT, QString::fromUtf8("ж𝄞"));
    // After SetText the buffer holds UTF-8: 2 bytes for the first letter and 4 for the one outside
    // the basic plane.
    EXPECT_EQ(edit.BufferBytes(0, edit.BufferLength()).toByteArray(), QString::fromUtf8("ж𝄞").toUtf8());
}

TEST_F(StreamTest, RichTextIsShownWithItsFormats)
{
    edit.SetText(SF_TEXT, QStringLiteral("previous"));
    // The sample is parsed with code page 1251 as the fallback, and isRtf must hold before the
    // parsed document is shown.
    const RtfReadResult r = readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\b\\'f0\\b0\\par x}", 1251);
    ASSERT_TRUE(r.isRtf);
    edit.ShowRichText(r.document, 50);
    EXPECT_EQ(edit.TextInRange(0, -1), QString::fromUtf8("Пр\rx"));
    EXPECT_TRUE(edit.TextOnly()) << "the control's text-only setting stays";
    // Reading the document back from the control checks that the bold run survived the showing,
    // even though TextOnly stays true.
    const RtfDocument back = edit.richDocument(0, -1);
    ASSERT_GE(back.runs.size(), 2u);
    EXPECT_FALSE(back.runs[0].format.bold);
    EXPECT_TRUE(back.runs[1].format.bold);
}

TEST_F(StreamTest, MemoryStreamsOfTextAndSelection)
{
    EXPECT_EQ(edit.Text(SF_TEXT), QString());
    // CR LF, a lone CR and a lone LF each count as one break, which gives 4 lines. Text() returns
    // every break as CR LF.
    edit.SetText(SF_TEXT, QString::fromUtf8("один\r\nдва\rтри\nчетыре"));
    EXPECT_EQ(edit.LineCount(), 4);
    EXPECT_EQ(edit.Text(SF_TEXT), QString::fromUtf8("один\r\nдва\r\nтри\r\nчетыре"));
    EXPECT_EQ(edit.Text(SF_TEXT | SF_UNICODE), edit.Text(SF_TEXT));
    EXPECT_FALSE(edit.Modified());
    // CR LF is one position, so "один" takes 0..3, the break takes 4, and "два" takes 5..8.
    edit.SetSelection(5, 8);
    EXPECT_EQ(edit.SelText(SF_TEXT), QString::fromUtf8("два"));
    // The inserted CR LF becomes one break, shown as CR.
    edit.SetSelText(SF_TEXT, QStringLiteral("2\r\n2"));
    EXPECT_EQ(edit.TextInRange(0, -1), QString::fromUtf8("один\r2\r2\rтри\rчетыре"));
    EXPECT_TRUE(edit.Modified());
    enc.setCurrentEncoding(encoding::kUtf8Row);
    edit.SetSelection(0, 1);
    // SelTextInDocumentEncoding encodes the selection in the engine's current encoding: two bytes
    // for the one letter in the UTF-8 row, one byte in the WIN row.
    EXPECT_EQ(edit.SelTextInDocumentEncoding(), QByteArray("\xD0\xBE"));
    enc.setCurrentEncoding(enc.FindEncodingByKind(encoding::KindWin));
    EXPECT_EQ(edit.SelTextInDocumentEncoding(), QByteArray("\xEE"));
    // Positions 3..6 cover the last letter of the first line, the break and the first "2". The
    // break comes out as two bytes.
    edit.SetSelection(3, 6);
    EXPECT_EQ(edit.SelTextInDocumentEncoding(), QByteArray("\xED\r\n2")) << "breaks as CR LF";
    enc.setCurrentEncoding(encoding::kUnicodeRow);
    edit.SetSelection(0, 1);
    // The Unicode row gives two bytes per letter, so the length is passed explicitly to keep the
    // zero-free pair exact.
    EXPECT_EQ(edit.SelTextInDocumentEncoding(), QByteArray("\x3E\x04", 2));
    EXPECT_EQ(edit.Text(SF_TEXT | SFF_SELECTION), QString::fromUtf8("о"));
}
