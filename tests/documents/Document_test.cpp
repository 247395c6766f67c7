// The document over an editor in memory: opening, detection, saving in the file's code page,
// failures that keep the previous document, the questions of a save and of unsaved changes, the
// selection's files. No widgets: these run in the sanitizer build.
#include "documents/Document.h"
#include "documents/FakeEditor.h"
#include "documents/TempCopies.h"
#include "codepages/CodePageConverter.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"
#include "settings/MessageBox.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include <sys/stat.h>

using namespace tessaron;
using namespace tessaron::documents;
using platform::MessageAnswer;
using tessaron::documents::testing::FakeEditor;
using tessaron::documents::testing::RecordingView;

using tessaron::testing::readFile;
using tessaron::testing::writeFile;

namespace {

// Two lines of Cyrillic text with LF breaks. SaveRoundTrip swaps each LF for the case's line end
// before encoding, yet expects the editor to show this very text, so the document shows LF
// whatever the file used.
const QString kRussian = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
                                        "Широкая электрификация южных губерний даст мощный толчок.\n");

// Every test gets a fresh temporary folder with a scripted platform rooted in it, an encoding
// engine, an in-memory editor and a recording view, and a Document built from the last three.
// Members are built in declaration order, so the Document comes after everything it is built from.
class DocumentTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    encoding::EncodingEngine enc;
    FakeEditor editor;
    RecordingView view;
    Document doc{editor, view, enc};

    // Settings and the encoding table are set before the change hook and NewDocument, so each test
    // starts from a new document under default settings.
    void SetUp() override
    {
        documents::testing::useDocumentSettings(dir.path());
        documents::testing::prepareEncodings(enc);
        ASSERT_EQ(enc.FindEncodingByKind(encoding::KindWin), 7);
        // As the application wires it: the document follows the control's Change event.
        editor.changed = [this] {
            if (editor.Modified())
                doc.SetChangeText();
        };
        doc.NewDocument();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Rewrites the settings the document reads in the middle of a test; for example,
    // "IsSaveBak=-1\n" turns on backups.
    void setting(const QByteArray& lines) { documents::testing::useDocumentSettings(dir.path(), lines); }
    // Document calls take a row of the encoding table, not a code page. Passing -1 in its place
    // lets the document detect the encoding.
    int rowOf(int codePage) const { return enc.FindEncodingByCodePage(codePage); }
    QString shown() { return editor.PlainText(); }
    // Types through the control, as the user does: refused in view mode.
    bool type(const QString& text) { return editor.typeAtStart(text); }
};

// One file per code page: its name, the code page used to encode kRussian, and the line end
// written into it. The stem of the name also names the test instance.
struct CodePageCase {
    const char* name;
    int codePage;
    const char* lineEnd;
};

class SaveRoundTrip : public DocumentTest, public ::testing::WithParamInterface<CodePageCase> {};

// Opens a file written in the case's code page, checks that detection found it, types a word and
// saves. The file must then be the word in that code page followed by the original bytes
// unchanged, so the line ends and every other byte come back as read.
TEST_P(SaveRoundTrip, TypedWordIsTheOnlyChangeOnDisk)
{
    const CodePageCase c = GetParam();
    QString text = kRussian;
    text.replace(QStringLiteral("\n"), QString::fromLatin1(c.lineEnd));
    const QByteArray original = codepages::encode(c.codePage, text);
    const QString file = path(QString::fromLatin1(c.name));
    writeFile(file, original);

    ASSERT_TRUE(doc.OpenDocument(file, -1)) << c.name;
    EXPECT_EQ(enc.CurrentCodePage(), c.codePage) << "detected code page of " << c.name;
    EXPECT_EQ(shown(), kRussian) << c.name;
    EXPECT_EQ(doc.state().ChangeState, Saved);
    EXPECT_EQ(editor.loadsBegun, 1) << "detection happens before decoding: one pass";

    type(QStringLiteral("Привет "));
    EXPECT_EQ(doc.state().ChangeState, ModifiedText);
    ASSERT_TRUE(doc.SaveCommand()) << c.name << ": " << platform.dialogs.shown.size() << " messages";
    // The typed word goes to the start of the text, so the expected file is its encoded bytes
    // prepended to the original.
    EXPECT_EQ(readFile(file), codepages::encode(c.codePage, QStringLiteral("Привет ")) + original) << c.name;
    EXPECT_EQ(doc.state().ChangeState, Saved);
    EXPECT_FALSE(editor.modified);
    EXPECT_TRUE(platform.dialogs.shown.empty()) << c.name << ": " << platform.dialogs.shown.front().text.toStdString();
}

// The name generator keeps the file name up to its dot, so the instances are named cp1251, koi8,
// utf8, cp866 and mac.
INSTANTIATE_TEST_SUITE_P(CodePages, SaveRoundTrip,
                         ::testing::Values(CodePageCase{"cp1251.txt", 1251, "\r\n"}, CodePageCase{"koi8.txt", 20866, "\n"},
                                           CodePageCase{"utf8.txt", 65001, "\n"}, CodePageCase{"cp866.txt", 866, "\r\n"},
                                           CodePageCase{"mac.txt", 10007, "\r"}),
                         [](const auto& info) { return std::string(info.param.name).substr(0, std::string(info.param.name).find('.')); });

// The name typed in another letter case opens Report.TXT, and FileName and Extension keep the
// spelling found on disk. View mode changes the label and makes the editor read-only. Edit mode
// lets typing through again, and the caption then gains the modified mark.
TEST_F(DocumentTest, OpeningKeepsNamesInTheCaseFoundOnDiskAndSetsTheCaption)
{
    writeFile(path(QStringLiteral("Report.TXT")), "abc\n");
    ASSERT_TRUE(doc.OpenDocument(path(QStringLiteral("report.txt")), -1));
    EXPECT_EQ(doc.state().FileName, QStringLiteral("Report.TXT"));
    EXPECT_EQ(doc.state().Extension, QStringLiteral("TXT"));
    EXPECT_EQ(doc.CaptionName(), QStringLiteral("Report.TXT"));
    EXPECT_EQ(view.label, QStringLiteral("Правка текстового документа"));
    // shownFileSize is the byte size of "abc\n", which is 4.
    EXPECT_EQ(editor.shownFileSize, 4);
    doc.SetMode(false);
    EXPECT_EQ(view.label, QStringLiteral("Просмотр текстового документа"));
    EXPECT_TRUE(editor.readOnly);
    EXPECT_FALSE(type(QStringLiteral("x"))) << "view mode refuses the user's typing";
    EXPECT_EQ(doc.CaptionName(), QStringLiteral("Report.TXT"));
    doc.SetMode(true);
    EXPECT_TRUE(type(QStringLiteral("x")));
    EXPECT_EQ(doc.CaptionName(), QStringLiteral("Report.TXT <изменен>"));
}

// Scripted answers are used in order: Ok closes the not-found warning, and Cancel answers the
// question about the unsaved edit. The missing file is told first, and the current document's
// path, text and change state stay as they were.
TEST_F(DocumentTest, MissingFileWarnsAndKeepsTheDocument)
{
    const QString file = path(QStringLiteral("a.txt"));
    writeFile(file, "first\n");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    type(QStringLiteral("edit "));
    platform.dialogs.answers = {MessageAnswer::Ok, MessageAnswer::Cancel};
    EXPECT_FALSE(doc.OpenDocument(path(QStringLiteral("missing.txt")), -1));
    ASSERT_GE(platform.dialogs.shown.size(), 2u);
    EXPECT_EQ(platform.dialogs.shown[0].text, QStringLiteral("Файл '%1' не найден для открытия!").arg(path(QStringLiteral("missing.txt"))));
    EXPECT_EQ(platform.dialogs.shown[1].icon, platform::MessageIcon::Question) << "the question about changes still comes";
    EXPECT_EQ(doc.state().FullPath, file);
    EXPECT_EQ(shown(), QStringLiteral("edit first\n"));
    EXPECT_EQ(doc.state().ChangeState, ModifiedText);
}

// openDocument returns an OpenOutcome, so a caller can tell a file that is not there from one that
// failed to load. Its second argument is the edit mode: false opens good.txt in view mode.
TEST_F(DocumentTest, OpenOutcomesTellMissingFromUnreadable)
{
    platform.dialogs.answers = {MessageAnswer::Ok};
    EXPECT_EQ(doc.openDocument(path(QStringLiteral("missing.txt")), true), OpenOutcome::NotFound);
    const QString bad = path(QStringLiteral("bad.rtf"));
    writeFile(bad, "not rich text\n");
    platform.dialogs.answers = {MessageAnswer::Ok};
    EXPECT_EQ(doc.openDocument(bad, true), OpenOutcome::Unreadable);
    writeFile(path(QStringLiteral("good.txt")), "x");
    EXPECT_EQ(doc.openDocument(path(QStringLiteral("good.txt")), false), OpenOutcome::Opened);
    EXPECT_FALSE(doc.state().EditMode);
}

// Each failed load, whether forced RTF on bytes that are not RTF or a line kMaxLineBytes + 10
// bytes long, shows one error message with the path and the reason. It leaves a.txt's path,
// extension, text, encoding row and caption as they were.
TEST_F(DocumentTest, FailedLoadLeavesThePreviousDocumentWhole)
{
    const QString file = path(QStringLiteral("a.txt"));
    writeFile(file, "first\n");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    const int row = enc.CurrentEncoding();
    struct Case {
        const char* name;
        QByteArray bytes;
        int row;
        const char* reason;
    } cases[] = {
        {"bad.rtf", "not rich text\n", encoding::kRtfRow, "Файл не является RTF-документом."},
        {"long.txt", QByteArray(qsizetype(kMaxLineBytes + 10), 'x'), -1, "строка длиннее 2 МБ"},
    };
    for (const Case& c : cases) {
        const QString bad = path(QString::fromLatin1(c.name));
        writeFile(bad, c.bytes);
        platform.dialogs.shown.clear();
        EXPECT_FALSE(doc.OpenDocument(bad, c.row)) << c.name;
        ASSERT_EQ(platform.dialogs.shown.size(), 1u) << c.name;
        const QString message = platform.dialogs.shown[0].text;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Ошибка при открытии файла '%1' !").arg(bad))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Error);
        EXPECT_EQ(doc.state().FullPath, file) << c.name;
        EXPECT_EQ(doc.state().Extension, QStringLiteral("txt")) << c.name;
        EXPECT_EQ(shown(), QStringLiteral("first\n")) << c.name;
        EXPECT_EQ(enc.CurrentEncoding(), row) << c.name;
        EXPECT_EQ(doc.CaptionName(), QStringLiteral("a.txt")) << c.name;
    }
    EXPECT_EQ(editor.loadsDropped, 2) << "every failed load drops the buffer it may have begun";
}

// noMemory makes the editor refuse the buffer. The message names the file's size, 4 bytes for
// "text".
TEST_F(DocumentTest, NoMemoryForTheTextIsAFailedLoad)
{
    writeFile(path(QStringLiteral("a.txt")), "text");
    editor.noMemory = true;
    EXPECT_FALSE(doc.OpenDocument(path(QStringLiteral("a.txt")), -1));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(QStringLiteral("Недостаточно памяти для загрузки 4 байт.")))
        << platform.dialogs.shown[0].text.toStdString();
}

// Opening b.txt first asks whether to save a.txt's edit. Yes tries the save, the scripted write
// fails, and Ok closes the error. The failure stops the open: a.txt on disk, the document's path,
// its change state and the editor's modified flag all stay unchanged.
TEST_F(DocumentTest, FailedSaveStopsTheOpenAndKeepsTheEdits)
{
    const QString file = path(QStringLiteral("a.txt"));
    const QString other = path(QStringLiteral("b.txt"));
    writeFile(file, "first\n");
    writeFile(other, "second\n");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    type(QStringLiteral("edit "));
    // The scripted file layer refuses writes to this path with this text, which then appears in
    // the error message.
    platform.files.failWrites[file] = QStringLiteral("No space left on device");
    platform.dialogs.answers = {MessageAnswer::Yes, MessageAnswer::Ok};
    EXPECT_FALSE(doc.OpenDocument(other, -1));
    EXPECT_EQ(readFile(file), QByteArray("first\n"));
    EXPECT_EQ(doc.state().FullPath, file);
    EXPECT_EQ(doc.state().ChangeState, ModifiedText);
    EXPECT_TRUE(editor.modified);
    ASSERT_EQ(platform.dialogs.shown.size(), 2u);
    EXPECT_TRUE(platform.dialogs.shown[1].text.contains(QStringLiteral("No space left on device")))
        << platform.dialogs.shown[1].text.toStdString();
}

// The file turns read-only after it was opened. No refuses the save, which saveRefused then
// reports. Yes writes anyway and sets the mode back to 0444 afterwards.
TEST_F(DocumentTest, ReadOnlyFileAsksAndRefusalLeavesItUntouched)
{
    const QString file = path(QStringLiteral("ro.txt"));
    writeFile(file, "keep\n");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    ::chmod(QFile::encodeName(file).constData(), 0444);
    type(QStringLiteral("new "));
    platform.dialogs.answers = {MessageAnswer::No};
    EXPECT_FALSE(doc.SaveCommand());
    EXPECT_TRUE(doc.saveRefused());
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].text,
              QStringLiteral("Для файла '%1'\nустановлен атрибут: только для чтения!\n\nВсе равно сохранить?").arg(file));
    EXPECT_EQ(readFile(file), QByteArray("keep\n"));

    platform.dialogs.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(doc.SaveCommand());
    EXPECT_EQ(readFile(file), QByteArray("new keep\n"));
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0444u) << "the file is read-only again";
}

// With backups on, the old bytes go to the file name plus .bak, with the old mode 0640 kept.
// makeBackup is then replaced by a function that fails, to bring up the question a failed backup
// asks.
TEST_F(DocumentTest, BackupHoldsTheOldFileAndItsMode)
{
    setting("IsSaveBak=-1\n");
    const QString file = path(QStringLiteral("b.txt"));
    writeFile(file, "old\n");
    ::chmod(QFile::encodeName(file).constData(), 0640);
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    type(QStringLiteral("new "));
    ASSERT_TRUE(doc.SaveCommand());
    EXPECT_EQ(readFile(file + QStringLiteral(".bak")), QByteArray("old\n"));
    EXPECT_EQ(readFile(file), QByteArray("new old\n"));
    struct stat st {};
    ::stat(QFile::encodeName(file + QStringLiteral(".bak")).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A backup that cannot be made: Yes cancels the save.
    doc.makeBackup = [](const QString&) { return Status::failure(QStringLiteral("Read-only file system")); };
    type(QStringLiteral("more "));
    platform.dialogs.answers = {MessageAnswer::Yes};
    // After Yes the file still holds "new old\n" and the edit stays unsaved.
    EXPECT_FALSE(doc.SaveCommand());
    EXPECT_EQ(readFile(file), QByteArray("new old\n"));
    EXPECT_EQ(doc.state().ChangeState, ModifiedText);
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.startsWith(QStringLiteral("Не удалось создать bak-копию файла")));
    // No saves without one.
    platform.dialogs.answers = {MessageAnswer::No};
    EXPECT_TRUE(doc.SaveCommand());
    EXPECT_EQ(readFile(file), QByteArray("more new old\n"));
}

TEST_F(DocumentTest, UnencodableTextIsToldBeforeWriting)
{
    // A new document in the system code page of an English locale.
    platform.locale.locale = QStringLiteral("en_US");
    // Prepared again after the locale change; the assertion then checks that the system row writes
    // 1252.
    documents::testing::prepareEncodings(enc);
    enc.setCurrentEncoding(encoding::kSystemRow);
    ASSERT_EQ(enc.fileCodePage(encoding::kSystemRow), 1252);
    type(QStringLiteral("Привет"));
    const QString file = path(QStringLiteral("new.txt"));
    // Cancel: nothing is written.
    platform.dialogs.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(doc.SaveAs(file, encoding::kSystemRow, SaveDocument));
    EXPECT_TRUE(doc.saveRefused());
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(QStringLiteral(": 6 (первый: 'П')"))) << platform.dialogs.shown[0].text.toStdString();
    EXPECT_EQ(platform.dialogs.shown[0].defaultAnswer, MessageAnswer::Cancel);
    // No: saved as it is, and the window shows what the file holds.
    platform.dialogs.answers = {MessageAnswer::No};
    EXPECT_TRUE(doc.SaveAs(file, encoding::kSystemRow, SaveDocument));
    EXPECT_EQ(readFile(file), QByteArray("??????"));
    EXPECT_EQ(shown(), QStringLiteral("??????")) << "the screen and the file agree";
    EXPECT_EQ(editor.replacedAll, 1);
    EXPECT_EQ(doc.state().ChangeState, Saved);
    EXPECT_FALSE(doc.TextChange());
    EXPECT_TRUE(view.status.startsWith(QStringLiteral("Символов записано как '?': 6."))) << view.status.toStdString();
    // Yes: saved as UTF-8.
    type(QStringLiteral("Ж"));
    type(QStringLiteral("♥"));
    platform.dialogs.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(doc.SaveCommand());
    EXPECT_EQ(readFile(file), QStringLiteral("♥Ж??????").toUtf8());
    EXPECT_EQ(editor.replacedAll, 1) << "nothing was lost this time";
    EXPECT_EQ(enc.CurrentEncoding(), encoding::kUtf8Row);
}

// A selection saved into code page 1251 meets the same question, because ♥ has no place in 1251.
// Cancel writes nothing, and Yes writes the selection in UTF-8.
TEST_F(DocumentTest, SelectionCommandsAskTheSameQuestionAboutLostCharacters)
{
    type(QStringLiteral("строка ♥"));
    editor.SelectAll();
    const QString file = path(QStringLiteral("sel.txt"));
    platform.dialogs.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(doc.SaveAs(file, rowOf(1251), SaveSelection));
    EXPECT_TRUE(doc.saveRefused());
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(QStringLiteral("(первый: '♥')"))) << platform.dialogs.shown[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    platform.dialogs.answers = {MessageAnswer::Yes};
    ASSERT_TRUE(doc.SaveAs(file, rowOf(1251), SaveSelection));
    EXPECT_EQ(readFile(file), QStringLiteral("строка ♥").toUtf8()) << "Yes writes the selection in UTF-8";
}

// AppendSelectionOnNewLine into a file that does not exist yet writes no leading break.
// AppendSelection then adds the text right after, and a second AppendSelectionOnNewLine, answered
// Yes, puts an LF first, giving "строкастрока\nстрока" in 1251.
TEST_F(DocumentTest, SelectionCommandsWriteAppendAndAppendOnANewLine)
{
    type(QStringLiteral("строка"));
    editor.SelectAll();
    const QString file = path(QStringLiteral("sel.txt"));
    const int cp1251 = rowOf(1251);
    ASSERT_TRUE(doc.SaveAs(file, cp1251, AppendSelectionOnNewLine));
    EXPECT_EQ(readFile(file), codepages::encode(1251, QStringLiteral("строка"))) << "no break in front in a new file";
    // selectionFiles remembers the last file a selection was written to.
    EXPECT_EQ(doc.selectionFiles().selectionFile(), file);
    ASSERT_TRUE(doc.SaveAs(file, cp1251, AppendSelection)) << platform.dialogs.shown.size() << " messages";
    platform.dialogs.answers = {MessageAnswer::Yes};
    ASSERT_TRUE(doc.SaveAs(file, cp1251, AppendSelectionOnNewLine));
    EXPECT_EQ(readFile(file), codepages::encode(1251, QStringLiteral("строкастрока\nстрока")));

    const QString utf16 = path(QStringLiteral("sel16.txt"));
    // The UTF-16 row with a mark writes FF FE, then the string's UTF-16 code units as they are
    // stored in memory.
    ASSERT_TRUE(doc.SaveAs(utf16, encoding::kUnicodeBomRow, SaveSelection));
    const QString s = QStringLiteral("строка");
    EXPECT_EQ(readFile(utf16), QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2));
}

// With an empty selection, PrepareSelection asks first. No returns false and leaves nothing
// selected; Yes selects the whole text.
TEST_F(DocumentTest, SelectionCommandsAskForASelectionFirst)
{
    type(QStringLiteral("всё"));
    editor.selStart = editor.selEnd = 0;
    platform.dialogs.answers = {MessageAnswer::No};
    EXPECT_FALSE(doc.selectionFiles().PrepareSelection());
    EXPECT_FALSE(editor.HasSelection());
    platform.dialogs.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(doc.selectionFiles().PrepareSelection());
    EXPECT_EQ(editor.SelectedText(), QStringLiteral("всё"));
}

// InsertFile decodes as a load does. A UTF-16 mark decides the encoding by itself. A forced UTF-16
// row on a file without the mark keeps the first character. A UTF-8 file with its mark is
// detected, the mark dropped and CRLF turned into LF. Each insert replaces the selection and
// leaves the new text selected; a missing file fails with one message.
TEST_F(DocumentTest, InsertingFilesDecodesAsALoadDoes)
{
    const QString s = QStringLiteral("вставка");
    const QByteArray body(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    writeFile(path(QStringLiteral("bom.txt")), QByteArray("\xFF\xFE", 2) + body);
    writeFile(path(QStringLiteral("nobom.txt")), body);
    writeFile(path(QStringLiteral("utf8.txt")), "\xEF\xBB\xBF" + QStringLiteral("ещё\r\nстрока").toUtf8());
    writeFile(path(QStringLiteral("r.rtf")), "{\\rtf1\\ansi \\'e0\\par b}");
    enc.setCurrentEncoding(rowOf(1251));
    SelectionFiles& files = doc.selectionFiles();
    ASSERT_TRUE(files.InsertFile(path(QStringLiteral("bom.txt")), -1));
    EXPECT_EQ(shown(), s) << "a UTF-16 mark decides by itself and is not text";
    editor.SelectAll();
    ASSERT_TRUE(files.InsertFile(path(QStringLiteral("nobom.txt")), encoding::kUnicodeBomRow));
    EXPECT_EQ(shown(), s) << "the first character is kept when the file has no mark";
    editor.SelectAll();
    ASSERT_TRUE(files.InsertFile(path(QStringLiteral("utf8.txt")), -1));
    EXPECT_EQ(shown(), QStringLiteral("ещё\nстрока")) << "detected UTF-8, its mark dropped, LF breaks";
    EXPECT_EQ(editor.SelectedText(), shown()) << "the inserted text stays selected";
    EXPECT_EQ(editor.undoActions, 0) << "one balanced undo step";
    editor.selStart = editor.selEnd = 0;
    // With the caret at 0 and nothing selected, the RTF goes in before the existing text, which
    // the startsWith check allows for.
    ASSERT_TRUE(files.InsertFile(path(QStringLiteral("r.rtf")), encoding::kRtfRow));
    EXPECT_TRUE(shown().startsWith(QStringLiteral("а\nb"))) << "raw RTF goes in as rich text: " << shown().toStdString();
    EXPECT_FALSE(files.InsertFile(path(QStringLiteral("gone.txt")), -1));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.startsWith(
        QStringLiteral("Не удалось прочитать содержимое файла '%1'!").arg(path(QStringLiteral("gone.txt")))));
}

// newDocument takes the extension and the edit mode. The name is the untitled word from the
// messages plus that extension, the state is NewText, there is no history entry, and line ends are
// LF.
TEST_F(DocumentTest, NewDocumentIsNamedAfterTheMessageAndTheExtension)
{
    doc.newDocument(QStringLiteral("htm"), true);
    EXPECT_EQ(doc.state().FileName, QStringLiteral("Безымянный.htm"));
    EXPECT_EQ(doc.state().ChangeState, NewText);
    EXPECT_EQ(doc.CaptionName(), QStringLiteral("Безымянный.htm <новый>"));
    EXPECT_EQ(view.label, QStringLiteral("Ввод нового текста"));
    EXPECT_TRUE(doc.historyEntry().isEmpty());
    EXPECT_EQ(doc.fileFormat().lineEnds, encoding::LineEndKind::Lf) << "new texts are written with LF";
}

// Saving a document with no change returns false and leaves the file alone; the same inode before
// and after shows the file was not replaced.
TEST_F(DocumentTest, UnchangedDocumentSaveDoesNothing)
{
    const QString file = path(QStringLiteral("same.txt"));
    writeFile(file, "x\n");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    struct stat before {}, after {};
    ::stat(QFile::encodeName(file).constData(), &before);
    EXPECT_FALSE(doc.SaveCommand());
    ::stat(QFile::encodeName(file).constData(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the file was rewritten";
}

// With only Shift held, FileOpenShift starts the program's executable instead of opening the file
// here. It passes /edit or /list according to the current mode, and the path, blank included, as
// its own argument. Adding Ctrl opens the file in this window and starts nothing.
TEST_F(DocumentTest, ShiftOpensInANewProcessWithSeparateArguments)
{
    const QString file = path(QStringLiteral("a b.txt"));
    writeFile(file, "x\n");
    platform.keys.down = {platform::vk::Shift};
    platform.folders.executable = QStringLiteral("/opt/t/tessaron");
    EXPECT_TRUE(doc.FileOpenShift(file, -1));
    doc.SetMode(false);
    EXPECT_TRUE(doc.FileOpenShift(file, -1));
    ASSERT_EQ(platform.launcher.started.size(), 2u);
    EXPECT_EQ(platform.launcher.started[0].program, QStringLiteral("/opt/t/tessaron"));
    EXPECT_EQ(platform.launcher.started[0].arguments, (QStringList{QStringLiteral("/edit"), file}));
    EXPECT_EQ(platform.launcher.started[1].arguments, (QStringList{QStringLiteral("/list"), file}));
    EXPECT_NE(doc.state().FullPath, file) << "this window keeps its document";
    // Ctrl with Shift is not Shift alone: the file opens here.
    platform.keys.down = {platform::vk::Shift, platform::vk::Control};
    EXPECT_TRUE(doc.FileOpenShift(file, -1));
    EXPECT_EQ(doc.state().FullPath, file);
    EXPECT_EQ(platform.launcher.started.size(), 2u);
}

// A ~tmp~ name already held by a file that is not a preview copy makes create pick another name
// and leave that file alone. documentOf and displayAddress map the copy back to the document,
// keeping the anchor, and deleteAll removes only the copy it made.
TEST_F(DocumentTest, PreviewCopiesNeverTakeAFileThatIsNotOurs)
{
    const QString doc1 = path(QStringLiteral("p.htm"));
    writeFile(path(QStringLiteral("~tmp~p.htm")), "someone else's");
    const Result<QString> copy = PreviewCopies().create(doc1, "preview");
    ASSERT_TRUE(copy.ok()) << copy.status.message.toStdString();
    EXPECT_NE(copy.value, path(QStringLiteral("~tmp~p.htm")));
    EXPECT_EQ(readFile(path(QStringLiteral("~tmp~p.htm"))), QByteArray("someone else's"));
    EXPECT_EQ(readFile(copy.value), QByteArray("preview"));
    EXPECT_EQ(PreviewCopies().documentOf(copy.value), doc1);
    EXPECT_EQ(PreviewCopies().displayAddress(copy.value + QStringLiteral("#a")), doc1 + QStringLiteral("#a"));
    EXPECT_EQ(PreviewCopies().deleteAll(), 0);
    EXPECT_FALSE(QFile::exists(copy.value));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("~tmp~p.htm"))));
}

// Blocks of 16 bytes plus an Escape at the first poll stop the load early, and Yes closes the
// notice about it. The text is partial, focus returns to it, and the caption gains the
// partly-loaded mark. Saving back over the same file asks first, and with no answer scripted the
// default No refuses. Saving to another file asks nothing and clears PartlyLoaded.
TEST_F(DocumentTest, InterruptedLoadIsToldMarkedAndSavingOverTheFileAsksFirst)
{
    const QString file = path(QStringLiteral("long.txt"));
    writeFile(file, QByteArray(4000, 'a'));
    doc.setLoadBlockSize(16);
    // Zero polls means the very first check already sees Escape.
    platform.keys.escapeAfterPolls = 0;
    platform.dialogs.answers = {MessageAnswer::Yes};
    ASSERT_TRUE(doc.OpenDocument(file, -1)) << "a stopped load still opens the document";
    EXPECT_TRUE(doc.state().PartlyLoaded);
    EXPECT_LT(editor.text.size(), 300);
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].text, QString::fromUtf8("Прервана загрузка текста!\n\nДалее нажмите на любую кнопку!"));
    EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Question);
    EXPECT_GE(editor.focused, 1) << "the focus goes back to the text";
    EXPECT_TRUE(doc.CaptionName().endsWith(QStringLiteral(" <загружен не полностью>"))) << doc.CaptionName().toStdString();
    type(QStringLiteral("x"));
    platform.dialogs.shown.clear();
    platform.dialogs.answers.clear();  // the default answer of the question is No
    EXPECT_FALSE(doc.SaveCommand());
    EXPECT_TRUE(doc.saveRefused());
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].defaultAnswer, MessageAnswer::No);
    EXPECT_TRUE(platform.dialogs.shown[0].text.startsWith(QStringLiteral("Текст загружен не полностью")));
    EXPECT_EQ(readFile(file), QByteArray(4000, 'a'));
    EXPECT_EQ(doc.state().ChangeState, ModifiedText);
    // Another file needs no question; Yes writes the part over the file.
    ASSERT_TRUE(doc.SaveAs(path(QStringLiteral("part.txt")), -1, SaveDocument));
    EXPECT_EQ(readFile(path(QStringLiteral("part.txt"))), editor.text);
    EXPECT_FALSE(doc.state().PartlyLoaded) << "the new file holds the whole text shown";
}

// With no change, confirmDiscard answers No without asking. After an edit it asks a Yes/No/Cancel
// question and returns the answer given. With IsAlwaysSave on it returns Yes without asking, and
// NewCommand then saves "y" into the file before starting a new text.
TEST_F(DocumentTest, QuestionAboutChangesAndAlwaysSave)
{
    const QString file = path(QStringLiteral("q.txt"));
    writeFile(file, "x\n");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    EXPECT_EQ(doc.confirmDiscard(), DiscardAnswer::No) << "no changes, no question";
    EXPECT_TRUE(platform.dialogs.shown.empty());
    type(QStringLiteral("y"));
    platform.dialogs.answers = {MessageAnswer::Cancel};
    EXPECT_EQ(doc.confirmDiscard(), DiscardAnswer::Cancel);
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].text, QStringLiteral("Сохранить изменения в файле:\n\n'%1' ?").arg(file));
    EXPECT_EQ(platform.dialogs.shown[0].buttons, platform::MessageButtons::YesNoCancel);
    platform.dialogs.answers = {MessageAnswer::No};
    EXPECT_EQ(doc.confirmDiscard(), DiscardAnswer::No);
    setting("IsAlwaysSave=-1\n");
    platform.dialogs.shown.clear();
    EXPECT_EQ(doc.confirmDiscard(), DiscardAnswer::Yes);
    EXPECT_TRUE(platform.dialogs.shown.empty());
    // "Новый" saves first, then starts the new text.
    doc.NewCommand();
    EXPECT_EQ(readFile(file), QByteArray("yx\n"));
    EXPECT_EQ(doc.state().ChangeState, NewText);
}

// The file mixes CRLF and LF, and the first save asks about it. No writes nothing, Yes writes
// every line with CRLF, and a later save does not ask again.
TEST_F(DocumentTest, MixedLineEndsAreToldOnceAndOddBytesKept)
{
    const QString file = path(QStringLiteral("mixed.txt"));
    writeFile(file, "one\r\ntwo\nthree\n");
    ASSERT_TRUE(doc.OpenDocument(file, rowOf(1251)));
    type(QStringLiteral("0"));
    platform.dialogs.answers = {MessageAnswer::No};
    EXPECT_FALSE(doc.SaveCommand());
    EXPECT_EQ(readFile(file), QByteArray("one\r\ntwo\nthree\n"));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    platform.dialogs.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(doc.SaveCommand());
    EXPECT_EQ(readFile(file), QByteArray("0one\r\ntwo\r\nthree\r\n"));
    type(QStringLiteral("1"));
    platform.dialogs.shown.clear();
    EXPECT_TRUE(doc.SaveCommand());
    EXPECT_TRUE(platform.dialogs.shown.empty()) << "told once";

    // 0x98, a hole of code page 1251, comes back as the same byte: nothing to ask.
    const QString odd = path(QStringLiteral("odd.txt"));
    writeFile(odd, "a\x98z");
    ASSERT_TRUE(doc.OpenDocument(odd, rowOf(1251)));
    type(QStringLiteral("b"));
    platform.dialogs.shown.clear();
    EXPECT_TRUE(doc.SaveCommand());
    // The file becomes "b" followed by the original bytes, with 0x98 untouched.
    EXPECT_EQ(readFile(odd), QByteArray("ba\x98z"));
    EXPECT_TRUE(platform.dialogs.shown.empty());
}

TEST_F(DocumentTest, UndefinedBytesAreToldBeforeTheyChange)
{
    // 0xFF is never UTF-8: it shows as U+FFFD and would be written as EF BF BD.
    const QString file = path(QStringLiteral("odd.txt"));
    // The question counts one such byte and defaults to No, and No leaves the file's bytes as they
    // were.
    writeFile(file, QByteArray("a\xFFz"));
    ASSERT_TRUE(doc.OpenDocument(file, encoding::kUtf8Row));
    type(QStringLiteral("b"));
    platform.dialogs.answers = {MessageAnswer::No};
    EXPECT_FALSE(doc.SaveCommand());
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(QStringLiteral("(1)"))) << platform.dialogs.shown[0].text.toStdString();
    EXPECT_EQ(platform.dialogs.shown[0].defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(readFile(file), QByteArray("a\xFFz"));
}

// A .rtf file opens as rich text in the RTF row. A save writes RTF that reads back with code page
// 1251 as the typed Ж before the old text. A file cut off mid-group opens with what could be read,
// plus a status notice.
TEST_F(DocumentTest, RichTextLoadsAndSavesAsRtf)
{
    const QString file = path(QStringLiteral("r.rtf"));
    writeFile(file, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    EXPECT_EQ(enc.CurrentEncoding(), encoding::kRtfRow) << "an .rtf file opens as rich text";
    EXPECT_TRUE(editor.rich);
    EXPECT_EQ(shown(), QStringLiteral("Привет"));
    type(QStringLiteral("Ж"));
    ASSERT_TRUE(doc.SaveCommand());
    const QByteArray saved = readFile(file);
    EXPECT_TRUE(saved.startsWith("{\\rtf1")) << saved.toStdString();
    EXPECT_EQ(editor::readRtf(saved, 1251).document.text, QStringLiteral("ЖПривет"));
    // A cut-off RTF shows what could be read and says so in the status line.
    writeFile(file, "{\\rtf1\\ansi \\'cf\\'f0\\b\\'e8");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    EXPECT_EQ(shown(), QStringLiteral("При"));
    EXPECT_EQ(view.status, QStringLiteral("RTF-документ оборван: показана часть, которую удалось прочитать."));
}

// Opening is refused while Ready is false and accepted once it is true again.
TEST_F(DocumentTest, OpeningRefusesReentryWhileNotReady)
{
    const QString file = path(QStringLiteral("a.txt"));
    writeFile(file, "x\n");
    doc.mutableState().Ready = false;
    EXPECT_FALSE(doc.OpenDocument(file, -1));
    EXPECT_NE(doc.state().FullPath, file);
    doc.mutableState().Ready = true;
    EXPECT_TRUE(doc.OpenDocument(file, -1));
}

// PreviewFile reads only the first block, 4096 of 20000 bytes, with one progress report of that
// pair, and marks the document partly loaded. A full FileOpen reads all 20000 bytes in ceil(20000
// / 4096) = 5 blocks, one report each.
TEST_F(DocumentTest, PreviewLoadsTheFirstBlockAndReportsProgress)
{
    const QString file = path(QStringLiteral("p.txt"));
    writeFile(file, QByteArray(20000, 'x'));
    ASSERT_TRUE(doc.PreviewFile(file, -1));
    EXPECT_EQ(editor.text.size(), 4096);
    EXPECT_TRUE(doc.state().PartlyLoaded);
    ASSERT_EQ(editor.progress.size(), 1u);
    EXPECT_EQ(editor.progress[0], std::make_pair(int64_t(4096), int64_t(20000)));
    editor.progress.clear();
    ASSERT_TRUE(doc.FileOpen(file, -1));
    EXPECT_EQ(editor.text.size(), 20000);
    EXPECT_FALSE(doc.state().PartlyLoaded);
    EXPECT_EQ(editor.progress.size(), 5u) << "one report a block";
}

// Opening in the DOS+ row sets its font family and shows these bytes as the expected box
// characters. Opening again in 1251 brings back the font the editor had before, Sans.
TEST_F(DocumentTest, DosPlusRowSwitchesTheFontAndBack)
{
    const QString file = path(QStringLiteral("box.txt"));
    writeFile(file, "\xDB\xDB\xC4\xC4");
    const int dosPlus = enc.FindEncodingByKind(encoding::KindDosPlus);
    ASSERT_GE(dosPlus, 0);
    ASSERT_TRUE(doc.OpenDocument(file, dosPlus));
    EXPECT_EQ(editor.font, QString::fromLatin1(encoding::kDosPlusFontFamily));
    EXPECT_EQ(shown(), QString::fromUtf8("██──"));
    ASSERT_TRUE(doc.OpenDocument(file, rowOf(1251)));
    EXPECT_EQ(editor.font, QStringLiteral("Sans")) << "the font before DOS+ comes back";
}

}  // namespace

// A text the editor did not take is never reported as success: the old names stay with the
// old text, and the user is told.
TEST_F(DocumentTest, ATextTheEditorRefusesKeepsTheOldNames)
{
    // refuseText makes the editor reject new text. The open fails, the first path and text stay,
    // and Ready comes back. NewDocument fails the same way, keeping the path and the Saved state,
    // and each failure shows one message.
    const QString first = path(QStringLiteral("first.txt"));
    const QString second = path(QStringLiteral("second.txt"));
    writeFile(first, "first\n");
    writeFile(second, "second\n");
    ASSERT_TRUE(doc.OpenDocument(first, -1));
    editor.refuseText = true;
    EXPECT_FALSE(doc.OpenDocument(second, -1));
    EXPECT_EQ(doc.state().FullPath, first);
    EXPECT_EQ(shown(), QStringLiteral("first\n"));
    EXPECT_TRUE(doc.state().Ready);
    doc.NewDocument();
    EXPECT_EQ(doc.state().FullPath, first) << "no new name over the old text";
    EXPECT_EQ(doc.state().ChangeState, Saved);
    ASSERT_EQ(platform.dialogs.shown.size(), 2u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(QStringLiteral("Редактор не принял новый текст")))
        << platform.dialogs.shown[0].text.toStdString();
    EXPECT_EQ(platform.dialogs.shown[1].text, QStringLiteral("Редактор не принял новый текст: документ остался прежним."));
}

// An Escape that closed a menu, a dialog or a message box before the load is not a press
// during the load; one pressed while the load runs still stops it.
TEST_F(DocumentTest, OnlyAnEscapePressedDuringTheLoadStopsIt)
{
    const QString file = path(QStringLiteral("long.txt"));
    writeFile(file, QByteArray(4000, 'a'));
    doc.setLoadBlockSize(16);
    // The load must ignore this latched Escape and read all 4000 bytes without a notice.
    platform.keys.escapeLatched = true;  // the key that closed the open dialog
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    EXPECT_FALSE(doc.state().PartlyLoaded);
    EXPECT_EQ(editor.text.size(), 4000);
    EXPECT_TRUE(platform.dialogs.shown.empty());

    // A message box closed with Escape in between forgets it too.
    platform.dialogs.answers = {MessageAnswer::Ok};
    settings::ShowWarning(QStringLiteral("closed with Escape"));
    platform.keys.escapeLatched = true;
    platform.keys.down.insert(platform::vk::Escape);  // still held as the next load starts
    platform.dialogs.shown.clear();
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    EXPECT_FALSE(doc.state().PartlyLoaded) << "a held key is no press";
    platform.keys.down.clear();

    // Setting the trigger to the current poll count fires Escape at the load's first poll.
    platform.keys.escapeAfterPolls = platform.keys.polls;  // pressed once the load runs
    platform.dialogs.answers = {MessageAnswer::Yes};
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    EXPECT_TRUE(doc.state().PartlyLoaded) << "a press during the load stops it";
}

// While a load or a save runs the document is not Ready (the window refuses commands then),
// and Ready comes back when it ends, also after a failure.
TEST_F(DocumentTest, LoadsAndSavesAreLongWork)
{
    const QString file = path(QStringLiteral("a.txt"));
    writeFile(file, QByteArray(2000, 'a'));
    doc.setLoadBlockSize(64);
    std::vector<bool> readyWhileLoading;
    // onPoll records Ready at each key poll during the load, and onProgress does the same at each
    // progress report during the save. Neither records true, and Ready is back after each.
    platform.keys.onPoll = [&] { readyWhileLoading.push_back(doc.state().Ready); };
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    platform.keys.onPoll = nullptr;
    ASSERT_FALSE(readyWhileLoading.empty());
    EXPECT_EQ(std::count(readyWhileLoading.begin(), readyWhileLoading.end(), true), 0);
    EXPECT_TRUE(doc.state().Ready);

    ASSERT_TRUE(type(QStringLiteral("x")));
    std::vector<bool> readyWhileSaving;
    editor.onProgress = [&] { readyWhileSaving.push_back(doc.state().Ready); };
    ASSERT_TRUE(doc.SaveCommand());
    editor.onProgress = nullptr;
    ASSERT_FALSE(readyWhileSaving.empty());
    EXPECT_EQ(std::count(readyWhileSaving.begin(), readyWhileSaving.end(), true), 0);
    EXPECT_TRUE(doc.state().Ready);
}

// A binary file opens for viewing with one short notice; its line ends are never rewritten,
// and a save in edit mode asks first (default No).
TEST_F(DocumentTest, ABinaryFileOpensInViewModeAndKeepsItsBytes)
{
    // Bytes with control characters, a NUL and stray CR and LF. The length comes from sizeof minus
    // the terminator, so the embedded NUL is kept.
    static const char bytes[] = "MZ\x00\x01\x02\x03 head\nline\rmore\r\nlast\x05\x06\x10\x11";
    const QByteArray original(bytes, sizeof bytes - 1);
    const QString file = path(QStringLiteral("prog.bin"));
    writeFile(file, original);
    // The file opens in view mode with a read-only editor, and the notice goes to the label
    // instead of a message box.
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    EXPECT_FALSE(doc.state().EditMode);
    EXPECT_TRUE(editor.readOnly);
    EXPECT_EQ(view.label, QStringLiteral("Двоичный файл: открыт для просмотра."));
    EXPECT_TRUE(platform.dialogs.shown.empty()) << "a notice, no message box";
    EXPECT_EQ(editor.text, original) << "the bytes that look like line ends stay as they are";

    // In edit mode the save asks whether to write the binary file, with No as the default. Yes
    // writes "x" before the original bytes and asks nothing more.
    doc.SetMode(true);
    ASSERT_TRUE(type(QStringLiteral("x")));
    EXPECT_FALSE(doc.SaveCommand()) << "the question's default is No";
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.startsWith(QStringLiteral("Файл '%1' двоичный").arg(file)))
        << platform.dialogs.shown[0].text.toStdString();
    EXPECT_EQ(platform.dialogs.shown[0].defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(readFile(file), original);

    platform.dialogs.shown.clear();
    platform.dialogs.answers = {MessageAnswer::Yes};
    ASSERT_TRUE(doc.SaveCommand());
    EXPECT_EQ(readFile(file), "x" + original) << "no line end rewritten, no other question";
    EXPECT_EQ(platform.dialogs.shown.size(), 1u);
}

// A binary file forces view mode only for itself, and the next text opens in the edit mode that
// was on before. If the user chose view mode, it stays after the same two opens.
TEST_F(DocumentTest, TheModeComesBackAfterABinaryFile)
{
    // The literal is split so that the \x7F escape ends before "ELF", whose E would otherwise be
    // read as a hex digit.
    writeFile(path(QStringLiteral("a.bin")), QByteArray("\x7F" "ELF\x00\x00\x01", 7));
    writeFile(path(QStringLiteral("b.txt")), "text\n");
    ASSERT_TRUE(doc.state().EditMode);
    ASSERT_TRUE(doc.OpenDocument(path(QStringLiteral("a.bin")), -1));
    EXPECT_FALSE(doc.state().EditMode);
    ASSERT_TRUE(doc.OpenDocument(path(QStringLiteral("b.txt")), -1));
    EXPECT_TRUE(doc.state().EditMode) << "the user's edit mode is back";
    EXPECT_FALSE(editor.readOnly);
    // A view chosen by the user stays a view.
    doc.SetMode(false);
    ASSERT_TRUE(doc.OpenDocument(path(QStringLiteral("a.bin")), -1));
    ASSERT_TRUE(doc.OpenDocument(path(QStringLiteral("b.txt")), -1));
    EXPECT_FALSE(doc.state().EditMode);
}
