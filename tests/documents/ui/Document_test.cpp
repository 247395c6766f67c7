// The document over the real editor control: opening, detection, saving in the file's code
// page, failures that keep the previous document, the questions of a save.
#include "codepages/CodePageConverter.h"
#include "documents/Document.h"
#include "documents/TempCopies.h"
#include "documents/ui/DocumentEditorAdapter.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingTable.h"
#include "platform/ScriptedServices.h"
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

using tessaron::testing::readFile;
using tessaron::testing::writeFile;

namespace {

const QString kRussian = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
                                        "Широкая электрификация южных губерний даст мощный толчок.\n");

struct RecordingView final : DocumentView {
    int captions = 0;
    QString label;
    QString status;
    void refreshCaption() override { ++captions; }
    void setModeLabel(const QString& text, int) override { label = text; }
    void setStatusText(const QString& text) override { status = text; }
    void setSaveEnabled(bool) override {}
    void setEditModeChecked(bool) override {}
    void setBusy(bool) override {}
};

class DocumentTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    encoding::EncodingEngine enc;
    editor::HSRichEdit edit;
    DocumentEditorAdapter adapter{edit};
    RecordingView view;
    Document doc{adapter, view, enc};

    void SetUp() override
    {
        settings::Settings().setMainPath(path(QStringLiteral("Tessaron.ini")));
        settings::Settings().setActivePath(path(QStringLiteral("Tessaron.ini")));
        writeFile(path(QStringLiteral("Tessaron.ini")), "[Setup]\nScanCode=-1\n");
        enc.setMultiCode(encoding::multiCodeFromFile(QStringLiteral(TESSARON_SOURCE_DATA_DIR "/MultiCode.ini")));
        enc.setModelFolders({QStringLiteral(TESSARON_SOURCE_DATA_DIR)});
        enc.BuildBaseTable();
        ASSERT_TRUE(enc.SelectLanguageGroup(0));
        enc.PrepareDetection();
        enc.DefaultEncoding = 0;
        edit.setEncodingEngine(&enc);
        edit.resize(500, 300);
        doc.NewDocument();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    void setting(const QByteArray& lines) { writeFile(path(QStringLiteral("Tessaron.ini")), "[Setup]\nScanCode=-1\n" + lines); }
    int rowOf(int codePage) const { return enc.FindEncodingByCodePage(codePage); }
    QString shown() { return adapter.PlainText(); }
    void type(const QString& text)
    {
        edit.SetSelection(0, 0);
        edit.SetSelText(editor::SF_TEXT, text);
        doc.SetChangeText();
    }
};

struct CodePageCase {
    const char* name;
    int codePage;
    const char* lineEnd;
};

class SaveRoundTrip : public DocumentTest, public ::testing::WithParamInterface<CodePageCase> {};

TEST_P(SaveRoundTrip, TypedWordIsTheOnlyChangeOnDisk)
{
    const CodePageCase c = GetParam();
    QString text = kRussian;
    text.replace(QStringLiteral("\n"), QString::fromLatin1(c.lineEnd));
    const QByteArray original = codepages::encode(c.codePage, text);
    const QString file = path(QString::fromLatin1(c.name));
    writeFile(file, original);

    ASSERT_TRUE(doc.OpenDocument(file, -1)) << c.name;
    EXPECT_EQ(enc.CurrentCodePage, c.codePage) << "detected code page of " << c.name;
    EXPECT_EQ(shown(), kRussian) << c.name;
    EXPECT_EQ(doc.state().ChangeState, Saved);

    type(QStringLiteral("Привет "));
    EXPECT_EQ(doc.state().ChangeState, ModifiedText);
    ASSERT_TRUE(doc.SaveCommand()) << c.name << ": " << platform.dialogs.shown.size() << " messages";
    EXPECT_EQ(readFile(file), codepages::encode(c.codePage, QStringLiteral("Привет ")) + original) << c.name;
    EXPECT_EQ(doc.state().ChangeState, Saved);
    EXPECT_FALSE(edit.Modified());
    EXPECT_TRUE(platform.dialogs.shown.empty()) << c.name << ": " << platform.dialogs.shown.front().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(CodePages, SaveRoundTrip,
                         ::testing::Values(CodePageCase{"cp1251.txt", 1251, "\r\n"}, CodePageCase{"koi8.txt", 20866, "\n"},
                                           CodePageCase{"utf8.txt", 65001, "\n"}, CodePageCase{"cp866.txt", 866, "\r\n"}),
                         [](const auto& info) { return std::string(info.param.name).substr(0, std::string(info.param.name).find('.')); });

TEST_F(DocumentTest, OpeningKeepsNamesInTheCaseFoundOnDiskAndSetsTheCaption)
{
    writeFile(path(QStringLiteral("Report.TXT")), "abc\n");
    ASSERT_TRUE(doc.OpenDocument(path(QStringLiteral("report.txt")), -1));
    EXPECT_EQ(doc.state().FileName, QStringLiteral("Report.TXT"));
    EXPECT_EQ(doc.state().Extension, QStringLiteral("TXT"));
    EXPECT_EQ(doc.CaptionName(), QStringLiteral("Report.TXT"));
    EXPECT_EQ(view.label, QStringLiteral("Правка текстового документа"));
    doc.SetMode(false);
    EXPECT_EQ(view.label, QStringLiteral("Просмотр текстового документа"));
    EXPECT_TRUE(edit.ReadOnly());
    type(QStringLiteral("x"));
    EXPECT_EQ(doc.CaptionName(), QStringLiteral("Report.TXT <изменен>"));
}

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

TEST_F(DocumentTest, FailedLoadLeavesThePreviousDocumentWhole)
{
    const QString file = path(QStringLiteral("a.txt"));
    writeFile(file, "first\n");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    const int row = enc.CurrentEncoding;
    // Plain text asked for as rich text: the editor refuses it after opening the file.
    const QString bad = path(QStringLiteral("bad.rtf"));
    writeFile(bad, "not rich text\n");
    EXPECT_FALSE(doc.OpenDocument(bad, encoding::kRtfRow));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.startsWith(QStringLiteral("Ошибка при открытии файла '%1' !").arg(bad)))
        << platform.dialogs.shown[0].text.toStdString();
    EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(doc.state().FullPath, file);
    EXPECT_EQ(doc.state().Extension, QStringLiteral("txt"));
    EXPECT_EQ(shown(), QStringLiteral("first\n"));
    EXPECT_EQ(enc.CurrentEncoding, row);
    EXPECT_EQ(doc.CaptionName(), QStringLiteral("a.txt"));
}

TEST_F(DocumentTest, FailedSaveStopsTheOpenAndKeepsTheEdits)
{
    const QString file = path(QStringLiteral("a.txt"));
    const QString other = path(QStringLiteral("b.txt"));
    writeFile(file, "first\n");
    writeFile(other, "second\n");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    type(QStringLiteral("edit "));
    EXPECT_TRUE(edit.Modified());
    EXPECT_TRUE(edit.CanUndo()) << "an edit of a loaded text can be undone";
    platform.files.failWrites[file] = QStringLiteral("No space left on device");
    platform.dialogs.answers = {MessageAnswer::Yes, MessageAnswer::Ok};
    EXPECT_FALSE(doc.OpenDocument(other, -1));
    EXPECT_EQ(readFile(file), QByteArray("first\n"));
    EXPECT_EQ(doc.state().FullPath, file);
    EXPECT_EQ(doc.state().ChangeState, ModifiedText);
    EXPECT_TRUE(edit.Modified());
    ASSERT_EQ(platform.dialogs.shown.size(), 2u);
    EXPECT_TRUE(platform.dialogs.shown[1].text.contains(QStringLiteral("No space left on device")))
        << platform.dialogs.shown[1].text.toStdString();
}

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
    enc.SystemAnsiCodePage = 1252;
    enc.setCurrentEncoding(encoding::kSystemRow);
    type(QStringLiteral("Привет"));
    const QString file = path(QStringLiteral("new.txt"));
    // Cancel: nothing is written.
    platform.dialogs.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(doc.SaveAs(file, encoding::kSystemRow, SaveDocument));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(QStringLiteral("6"))) << platform.dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(QStringLiteral("'П'")));
    // Yes: saved as UTF-8.
    platform.dialogs.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(doc.SaveAs(file, encoding::kSystemRow, SaveDocument));
    EXPECT_EQ(readFile(file), QStringLiteral("Привет").toUtf8());
    EXPECT_EQ(enc.CurrentEncoding, encoding::kUtf8Row);
}

TEST_F(DocumentTest, SelectionCommandsWriteAppendAndAppendOnANewLine)
{
    type(QStringLiteral("строка"));
    edit.SelectAll();
    const QString file = path(QStringLiteral("sel.txt"));
    const int cp1251 = rowOf(1251);
    ASSERT_TRUE(doc.SaveAs(file, cp1251, AppendSelectionOnNewLine));
    EXPECT_EQ(readFile(file), codepages::encode(1251, QStringLiteral("строка"))) << "no break in front in a new file";
    ASSERT_TRUE(doc.SaveAs(file, cp1251, AppendSelection)) << "appending asks nothing for an existing file? "
                                                            << platform.dialogs.shown.size();
    platform.dialogs.answers = {MessageAnswer::Yes};
    ASSERT_TRUE(doc.SaveAs(file, cp1251, AppendSelectionOnNewLine));
    EXPECT_EQ(readFile(file), codepages::encode(1251, QStringLiteral("строкастрока\nстрока")));

    const QString utf16 = path(QStringLiteral("sel16.txt"));
    ASSERT_TRUE(doc.SaveAs(utf16, encoding::kUnicodeBomRow, SaveSelection));
    const QString s = QStringLiteral("строка");
    EXPECT_EQ(readFile(utf16), QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2));
}

TEST_F(DocumentTest, InsertingAUtf16FileDropsItsMarkByWhatTheFileHolds)
{
    const QString s = QStringLiteral("вставка");
    const QByteArray body(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    writeFile(path(QStringLiteral("bom.txt")), QByteArray("\xFF\xFE", 2) + body);
    writeFile(path(QStringLiteral("nobom.txt")), body);
    enc.setCurrentEncoding(rowOf(1251));
    ASSERT_TRUE(doc.InsertFile(path(QStringLiteral("bom.txt")), -1));
    EXPECT_EQ(shown(), s);
    edit.SetSelection(0, -1);
    ASSERT_TRUE(doc.InsertFile(path(QStringLiteral("nobom.txt")), encoding::kUnicodeBomRow));
    EXPECT_EQ(shown(), s) << "the first character is kept when the file has no mark";
}

TEST_F(DocumentTest, NewDocumentIsNamedAfterTheMessageAndTheExtension)
{
    doc.newDocument(QStringLiteral("htm"), true);
    EXPECT_EQ(doc.state().FileName, QStringLiteral("Безымянный.htm"));
    EXPECT_EQ(doc.state().ChangeState, NewText);
    EXPECT_EQ(doc.CaptionName(), QStringLiteral("Безымянный.htm <новый>"));
    EXPECT_EQ(view.label, QStringLiteral("Ввод нового текста"));
    EXPECT_TRUE(doc.historyEntry().isEmpty());
}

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

TEST_F(DocumentTest, InterruptedLoadIsMarkedAndSavingOverTheFileAsksFirst)
{
    const QString file = path(QStringLiteral("long.txt"));
    writeFile(file, QByteArray(4000, 'a'));
    edit.SetStreamBlockSize(16);
    platform.keys.escapeAfterPolls = 0;
    platform.dialogs.answers = {MessageAnswer::Yes};
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    EXPECT_TRUE(doc.state().PartlyLoaded);
    EXPECT_TRUE(doc.CaptionName().endsWith(QStringLiteral(" <загружен не полностью>"))) << doc.CaptionName().toStdString();
    type(QStringLiteral("x"));
    platform.dialogs.shown.clear();
    platform.dialogs.answers.clear();  // the default answer of the question is No
    EXPECT_FALSE(doc.SaveCommand());
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(readFile(file), QByteArray(4000, 'a'));
    EXPECT_EQ(doc.state().ChangeState, ModifiedText);
}

TEST_F(DocumentTest, QuestionAboutChangesAndAlwaysSave)
{
    const QString file = path(QStringLiteral("q.txt"));
    writeFile(file, "x\n");
    ASSERT_TRUE(doc.OpenDocument(file, -1));
    EXPECT_EQ(doc.ConfirmDiscard(), DiscardGoOn) << "no changes, no question";
    EXPECT_TRUE(platform.dialogs.shown.empty());
    type(QStringLiteral("y"));
    platform.dialogs.answers = {MessageAnswer::Cancel};
    EXPECT_EQ(doc.ConfirmDiscard(), DiscardCancel);
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].text, QStringLiteral("Сохранить изменения в файле:\n\n'%1' ?").arg(file));
    EXPECT_EQ(platform.dialogs.shown[0].buttons, platform::MessageButtons::YesNoCancel);
    platform.dialogs.answers = {MessageAnswer::No};
    EXPECT_EQ(doc.ConfirmDiscard(), DiscardGoOn);
    setting("IsAlwaysSave=-1\n");
    platform.dialogs.shown.clear();
    EXPECT_EQ(doc.ConfirmDiscard(), DiscardSaveFirst);
    EXPECT_TRUE(platform.dialogs.shown.empty());
    // "Новый" saves first, then starts the new text.
    doc.NewCommand();
    EXPECT_EQ(readFile(file), QByteArray("yx\n"));
    EXPECT_EQ(doc.state().ChangeState, NewText);
}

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
    EXPECT_EQ(readFile(odd), QByteArray("ba\x98z"));
    EXPECT_TRUE(platform.dialogs.shown.empty());
}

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

}  // namespace
