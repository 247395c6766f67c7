// The document over the real editor control (the logic itself is tested in memory in
// tests/documents/Document_test.cpp): a file's text reaches the control through the adapter
// and comes back byte for byte, progress reaches the control's event, a failed load leaves the
// shown text, a stopped load shows its part.
#include "documents/Document.h"
#include "documents/FakeEditor.h"
#include "documents/ui/DocumentEditorAdapter.h"
#include "editor/ui/EditorRecorder.h"
#include "editor/ui/HSRichEdit.h"
#include "codepages/CodePageConverter.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

using namespace tessaron;
using namespace tessaron::documents;
using platform::MessageAnswer;

using tessaron::testing::readFile;
using tessaron::testing::writeFile;

namespace {

// Declaration order builds `edit` before the adapter that wraps it, and the adapter and view
// before `doc`. Destruction runs the other way, so `doc` goes first.
class DocumentWidgetTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    encoding::EncodingEngine enc;
    editor::testing::Recorder rec;
    editor::HSRichEdit edit;
    DocumentEditorAdapter adapter{edit};
    documents::testing::RecordingView view;
    Document doc{adapter, view, enc};

    // Settings live in the temporary folder. The control gets the engine, the recorder as owner
    // and event sink, and a real size. `NewDocument` starts every test from an empty document.
    void SetUp() override
    {
        documents::testing::useDocumentSettings(dir.path());
        documents::testing::prepareEncodings(enc);
        edit.setEncodingEngine(&enc);
        edit.setOwner(&rec);
        edit.setEvents(&rec);
        edit.resize(500, 300);
        doc.NewDocument();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

// Five fixtures are opened through the document into the control. Each is saved through the
// adapter with `doc.fileFormat()`, and the bytes must match the fixture.
TEST_F(DocumentWidgetTest, FixturesRoundTripThroughTheControl)
{
    enc.SelectAllCodePages();
    const struct {
        const char* file;
        int row;
    } cases[] = {{"cp1251.crlf", enc.FindEncodingByCodePage(1251)}, {"koi8_r.lf", enc.FindEncodingByCodePage(20866)},
                 {"utf-8-sig.cr", encoding::kUtf8Row}, {"utf-16-bom.crlf", encoding::kUnicodeBomRow},
                 {"mac_cyrillic.cr", enc.FindEncodingByCodePage(10007)}};
    for (const auto& c : cases) {
        const QString fixture = QStringLiteral(TESSARON_TEST_FIXTURES "/editor/roundtrip/%1.txt").arg(QLatin1String(c.file));
        ASSERT_TRUE(doc.OpenDocument(fixture, c.row)) << c.file;
        EXPECT_TRUE(edit.TextInRange(0, -1).startsWith(QString::fromUtf8("Съешь же ещё"))) << c.file;
        // Four breaks and an unbroken last line make five lines in the control.
        EXPECT_EQ(edit.LineCount(), 5) << c.file;
        const QString out = path(QStringLiteral("out.txt"));
        ASSERT_TRUE(SaveTextFile(out, adapter, enc, doc.fileFormat()).ok) << c.file;
        EXPECT_EQ(readFile(out), readFile(fixture)) << "round trip of " << c.file;
    }
}

// Two hundred copies of a 1251 line are opened with detection. Progress is read from the
// recorder's "ProgressStatus" events: one per 4096-byte block, and the last reads done = total =
// file size.
TEST_F(DocumentWidgetTest, TypedTextIsSavedAndProgressReachesTheControl)
{
    const QString file = path(QStringLiteral("a.txt"));
    const QByteArray original = codepages::encode(1251, QString::fromUtf8("Съешь же ещё этих мягких французских булок.\r\n")).repeated(200);
    writeFile(file, original);
    doc.setLoadBlockSize(4096);
    rec.log.clear();
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    EXPECT_EQ(enc.CurrentCodePage(), 1251);
    const QStringList progress = rec.take(QStringLiteral("ProgressStatus"));
    EXPECT_EQ(progress.size(), (original.size() + 4095) / 4096) << editor::testing::str(progress);
    EXPECT_EQ(progress.back(), QStringLiteral("ProgressStatus %1 %1").arg(original.size()));
    // Text typed at the start goes through `SetChangeText`. `SaveCommand` must then write it in
    // 1251 before the original bytes and clear the control's modified flag.
    edit.SetSelection(0, 0);
    edit.SetSelText(editor::SF_TEXT, QString::fromUtf8("Привет "));
    doc.SetChangeText();
    EXPECT_TRUE(edit.CanUndo());
    ASSERT_TRUE(doc.SaveCommand()) << platform.dialogs.shown.size() << " messages";
    EXPECT_EQ(readFile(file), codepages::encode(1251, QString::fromUtf8("Привет ")) + original);
    EXPECT_FALSE(edit.Modified());
}

TEST_F(DocumentWidgetTest, AFailedLoadLeavesTheShownTextAndAStoppedOneShowsItsPart)
{
    const QString file = path(QStringLiteral("a.txt"));
    writeFile(file, "first\n");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    writeFile(path(QStringLiteral("long.txt")), QByteArray(qsizetype(kMaxLineBytes + 10), 'x'));
    // The overlong line fails the open. The control keeps "first", whose break it reports as CR.
    EXPECT_FALSE(doc.OpenDocument(path(QStringLiteral("long.txt")), -1));
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("first\r"));

    QByteArray lines;
    for (int i = 0; i < 2000; ++i)
        lines += "line " + QByteArray::number(i) + "\n";
    writeFile(path(QStringLiteral("big.txt")), lines);
    doc.setLoadBlockSize(256);
    // Escape is down from the start, and the scripted dialog answers Yes. The open still succeeds
    // with part of the file, unmodified, after exactly one message titled "Tessaron".
    platform.keys.escapeAfterPolls = platform.keys.polls;
    platform.dialogs.answers = {MessageAnswer::Yes};
    platform.dialogs.shown.clear();
    ASSERT_TRUE(doc.OpenDocument(path(QStringLiteral("big.txt")), -1));
    EXPECT_TRUE(doc.state().PartlyLoaded);
    // One 256-byte block of "line N\n" text stays under 300 characters.
    EXPECT_LT(edit.TextInRange(0, -1).size(), 300);
    EXPECT_FALSE(edit.Modified());
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].title, QStringLiteral("Tessaron"));
}
