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

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

using namespace tessaron;
using namespace tessaron::documents;
using platform::MessageAnswer;

using tessaron::testing::readFile;
using tessaron::testing::writeFile;

namespace {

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
        EXPECT_EQ(edit.LineCount(), 5) << c.file;
        const QString out = path(QStringLiteral("out.txt"));
        ASSERT_TRUE(SaveTextFile(out, adapter, enc, doc.fileFormat()).ok) << c.file;
        EXPECT_EQ(readFile(out), readFile(fixture)) << "round trip of " << c.file;
    }
}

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
    EXPECT_FALSE(doc.OpenDocument(path(QStringLiteral("long.txt")), -1));
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("first\r"));

    QByteArray lines;
    for (int i = 0; i < 2000; ++i)
        lines += "line " + QByteArray::number(i) + "\n";
    writeFile(path(QStringLiteral("big.txt")), lines);
    doc.setLoadBlockSize(256);
    platform.keys.escapeAfterPolls = platform.keys.polls;
    platform.dialogs.answers = {MessageAnswer::Yes};
    platform.dialogs.shown.clear();
    ASSERT_TRUE(doc.OpenDocument(path(QStringLiteral("big.txt")), -1));
    EXPECT_TRUE(doc.state().PartlyLoaded);
    EXPECT_LT(edit.TextInRange(0, -1).size(), 300);
    EXPECT_FALSE(edit.Modified());
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].title, QStringLiteral("Tessaron"));
}

// View mode stops the user's typing only: the program's loads and clears always take effect,
// so a new document or a second RTF file never keeps the old text under the new name.
TEST_F(DocumentWidgetTest, ViewModeKeepsOutTheUserButNotTheProgram)
{
    const QString first = path(QStringLiteral("first.rtf"));
    const QString second = path(QStringLiteral("second.rtf"));
    writeFile(first, "{\\rtf1\\ansi first text\\par}");
    writeFile(second, "{\\rtf1\\ansi second\\par}");
    doc.mutableState().EditMode = false;
    ASSERT_TRUE(doc.OpenDocument(first, -1));
    ASSERT_TRUE(edit.ReadOnly());
    EXPECT_TRUE(edit.TextInRange(0, -1).startsWith(QStringLiteral("first text")));

    // The user's typing is refused.
    edit.SetFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&edit, &press);
    EXPECT_TRUE(edit.TextInRange(0, -1).startsWith(QStringLiteral("first text"))) << "typed into a view";

    // RTF after RTF in view mode: the second file's text, under its name.
    ASSERT_TRUE(doc.OpenDocument(second, -1));
    EXPECT_EQ(doc.state().FullPath, second);
    EXPECT_TRUE(edit.TextInRange(0, -1).startsWith(QStringLiteral("second"))) << edit.TextInRange(0, -1).toStdString();
    EXPECT_FALSE(edit.TextInRange(0, -1).contains(QStringLiteral("first"))) << edit.TextInRange(0, -1).toStdString();
    EXPECT_TRUE(edit.ReadOnly()) << "the view stays a view";

    // Saved in edit mode, the second file holds the second text.
    doc.SetMode(true);
    edit.SetSelection(0, 0);
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("new "));
    doc.SetChangeText();
    ASSERT_TRUE(doc.SaveCommand()) << platform.dialogs.shown.size() << " messages";
    const QByteArray saved = readFile(second);
    EXPECT_TRUE(saved.contains("new") && saved.contains("second")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("first")) << saved.toStdString();

    // "Новый" from a view: an empty text under the new name.
    doc.SetMode(false);
    ASSERT_TRUE(edit.ReadOnly());
    doc.NewCommand();
    EXPECT_EQ(edit.TextInRange(0, -1), QString()) << edit.TextInRange(0, -1).toStdString();
    EXPECT_EQ(doc.state().ChangeState, NewText);
    EXPECT_TRUE(doc.state().FileName.startsWith(QStringLiteral("Безымянный.")));
    EXPECT_FALSE(edit.ReadOnly());
    EXPECT_TRUE(platform.dialogs.shown.empty()) << platform.dialogs.shown.front().text.toStdString();
}

// A text saved into a code page that cannot hold some of its characters (answered: write '?')
// is shown as the file now holds it; Ctrl+Z brings the characters back as a change.
TEST_F(DocumentWidgetTest, AfterASaveWithQuestionMarksTheWindowShowsTheFile)
{
    const QString file = path(QStringLiteral("u.txt"));
    writeFile(file, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC\n");  // Привет 中文 €
    ASSERT_TRUE(doc.OpenDocument(file, encoding::kUtf8Row));
    edit.SetSelection(3, 3);
    platform.dialogs.answers = {MessageAnswer::No};  // No: save as it is, with '?'
    const QString out = path(QStringLiteral("out.txt"));
    ASSERT_TRUE(doc.SaveAs(out, enc.FindEncodingByCodePage(1251), SaveDocument));
    EXPECT_EQ(readFile(out), codepages::encode(1251, QStringLiteral("Привет ?? €\n")));
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("Привет ?? €\r"));
    EXPECT_EQ(doc.state().ChangeState, Saved);
    EXPECT_FALSE(doc.TextChange()) << "the screen and the file agree";
    EXPECT_EQ(view.status, QStringLiteral("Символов записано как '?': 2. В окне текст показан так, как он записан (Ctrl+Z вернет прежний)."));
    int64_t s = -1, e = -1;
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 3) << "the caret stays";
    ASSERT_TRUE(edit.CanUndo());
    edit.Undo();
    EXPECT_EQ(edit.TextInRange(0, -1), QString::fromUtf8("Привет 中文 €\r"));
    EXPECT_TRUE(edit.Modified()) << "the characters are back, and they are not in the file";
}
