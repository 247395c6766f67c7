// The document's settings and steps around a load in the composed window: links in loaded texts
// ("NotHLinks"), measuring the whole text at once ("LoadTextAll"), the code page kept in the
// history ("SetLCoding", not taken while detecting again), measuring again after a command that
// replaced much text, "Сохранить как" between plain text and RTF (colours reset, the file read
// again, the RTF mode of the gutter items).
#include "app/CommandRegistry.h"
#include "app/Lifecycle.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "app/ui/features/EncodingMenus.h"
#include "codepages/CodePageConverter.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"

#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::readFile;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

const QString kRussian = QStringLiteral("Привет, как дела? Это обычный русский текст.");

// Each test writes Tessaron.ini into the test's directory before startApplication, so the settings
// apply from the first load.
class DocumentOptionsTest : public tessaron::testing::ComposedWindowTest {
protected:
    encoding::EncodingEngine& engine = encoding::Encodings();

    // The range 0 to -1 takes the whole text; the editor keeps line breaks as "\r", which is why
    // expectations below replace "\n" with "\r".
    QString text() { return edit.TextInRange(0, -1); }
    QString lineField() { return application.window().findChild<QLabel*>(QStringLiteral("LineField"))->text(); }
};

// A text of more than 999,999 bytes in lines of 100.
QByteArray largeText()
{
    // Each line is 99 'x' plus '\n', 100 bytes; 11000 lines make 1,100,000 bytes, past the 999,999
    // limit, and the final break adds an empty last line, so the full count shown is 11001.
    QByteArray line(99, 'x');
    line += '\n';
    return line.repeated(11000);
}

}  // namespace

// Cyrillic content, so the code page a file is read in shows in the decoded text: the same bytes
// give different letters in KOI8-R (20866) and Windows-1251.
TEST_F(DocumentOptionsTest, NotHLinksDecidesWhetherLoadedTextsMarkLinks)
{
    // In the ini, -1 turns an option on and 0 turns it off, as the later writes show.
    writeFile(path("Tessaron.ini"), "[Setup]\nNotHLinks=-1\n");
    writeFile(path("a.txt"), "see http://example.org/ now\n");
    ASSERT_TRUE(startApplication(application, {path("a.txt")}));
    EXPECT_FALSE(edit.AutoURLDetect()) << "NotHLinks on: a loaded text marks no links";

    ASSERT_TRUE(settings::WriteIniValue(QStringLiteral("Setup"), QStringLiteral("NotHLinks"), QStringLiteral("0")).ok);
    // The written value takes effect only after the active settings file is read again; the second
    // argument -1 of OpenDocument lets the encoding be detected.
    application.application().lifecycle().ReloadSettings(settings::Settings().activePath());
    ASSERT_TRUE(document.OpenDocument(path("a.txt"), -1));
    EXPECT_TRUE(edit.AutoURLDetect()) << "NotHLinks off: links are marked";
}

TEST_F(DocumentOptionsTest, LoadTextAllMeasuresALargeTextAtOnce)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nLoadTextAll=0\nWrapMode=rtf\n");
    writeFile(path("big.txt"), largeText());
    ASSERT_TRUE(startApplication(application, {path("big.txt")}));
    EXPECT_FALSE(edit.IsLoadAllText());
    EXPECT_TRUE(lineField().endsWith(QStringLiteral(":???"))) << lineField().toStdString();

    // No settings reload here: the expectation is that the next load itself reads LoadTextAll.
    ASSERT_TRUE(settings::WriteIniValue(QStringLiteral("Setup"), QStringLiteral("LoadTextAll"), QStringLiteral("-1")).ok);
    ASSERT_TRUE(document.OpenDocument(path("big.txt"), -1));
    EXPECT_TRUE(edit.IsLoadAllText()) << "LoadTextAll on: the length is known after the load";
    EXPECT_TRUE(lineField().endsWith(QStringLiteral(":11001"))) << lineField().toStdString();
}

TEST_F(DocumentOptionsTest, RefreshTextMeasuresAndShowsTheTotals)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nWrapMode=rtf\n");
    writeFile(path("big.txt"), largeText());
    ASSERT_TRUE(startApplication(application, {path("big.txt")}));
    ASSERT_FALSE(edit.IsLoadAllText());
    document.RefreshText();
    EXPECT_TRUE(edit.IsLoadAllText());
    EXPECT_TRUE(lineField().endsWith(QStringLiteral(":11001"))) << lineField().toStdString();
    // Measuring the text again does not count as an edit.
    EXPECT_FALSE(document.TextChange());
}

TEST_F(DocumentOptionsTest, SetLCodingTakesTheHistorysCodePageExceptWhenDetectingAgain)
{
    const QByteArray koi = codepages::encode(20866, kRussian) + "\n";
    writeFile(path("koi.txt"), koi);
    // Each history line ends with the code page the file was last shown in; the koi.txt entry says
    // 1251, so the KOI8-R bytes are read as Windows-1251 despite ScanCode=-1.
    writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\nSetLCoding=-1\n[RecentFiles]\n"
                                        + path("other.txt").toUtf8() + "|1|1|0|866\n"
                                        + path("koi.txt").toUtf8() + "|5|5|0|1251\n"
                                        // Another file on this system: its line is not the one taken.
                                        + path("KOI.TXT").toUtf8() + "|5|5|0|866\n");
    ASSERT_TRUE(startApplication(application, {path("koi.txt")}));
    EXPECT_EQ(engine.CurrentCodePage(), 1251) << "the history's code page wins over detection";
    // The KOI8-R bytes decoded as Windows-1251, i.e. the garbled letters the history's code page
    // produces.
    EXPECT_EQ(text(), codepages::decode(1251, koi).replace(QLatin1Char('\n'), QLatin1Char('\r')));

    // "Авто-определить кодировку" detects: the history is not asked meanwhile.
    ASSERT_TRUE(trigger(u"mnu_AutoScanedCode"));
    // Detection now reads the bytes as KOI8-R, ignoring the history line.
    EXPECT_EQ(engine.CurrentCodePage(), 20866);
    EXPECT_EQ(text(), kRussian + QStringLiteral("\r"));

    // Off, the history's code page is not taken.
    ASSERT_TRUE(settings::WriteIniValue(QStringLiteral("Setup"), QStringLiteral("SetLCoding"), QStringLiteral("0")).ok);
    ASSERT_TRUE(document.OpenDocument(path("koi.txt"), -1));
    // SetLCoding is off, so the reopen with -1 detects KOI8-R rather than taking 1251 from the
    // history.
    EXPECT_EQ(engine.CurrentCodePage(), 20866);
}

TEST_F(DocumentOptionsTest, SaveAsRtfResetsTheColoursAndReadsTheFileAgain)
{
    writeFile(path("a.txt"), codepages::encode(1251, kRussian) + "\n");
    // TextCode=7 is the WIN (CP-1251) row and ScanCode=0 turns detection off, so the file opens as
    // Windows-1251.
    writeFile(path("Tessaron.ini"), "[Setup]\nTextCode=7\nScanCode=0\n");
    ASSERT_TRUE(startApplication(application, {path("a.txt")}));
    ASSERT_EQ(text(), kRussian + QStringLiteral("\r"));
    EXPECT_TRUE(item(u"mnu_Tlbs", 5).enabled);

    // The .rtf extension switches the row to the RTF one even though the plain-text row is passed
    // in.
    ASSERT_TRUE(document.SaveAs(path("a.rtf"), engine.CurrentEncoding(), documents::SaveDocument));
    EXPECT_EQ(engine.CurrentEncoding(), encoding::kRtfRow);
    EXPECT_TRUE(readFile(path("a.rtf")).startsWith("{\\rtf")) << readFile(path("a.rtf")).left(80).constData();
    EXPECT_EQ(edit.BackColor(), 0xFFFFFFu) << "an RTF text is shown on white";
    // Reading the file again is deferred to a timer; exactly one must fire before the text and
    // gutter items are checked.
    ASSERT_EQ(platform.timers.fireAll(), 1) << "the file is read again";
    EXPECT_EQ(text(), kRussian + QStringLiteral("\r"));
    EXPECT_FALSE(item(u"mnu_Tlbs", 5).enabled) << "RTF mode: the gutter items are off";
    EXPECT_FALSE(item(u"mnu_Tlbs", 6).enabled);

    // Back to plain text in WIN: read again as plain text, the gutter items back.
    ASSERT_TRUE(document.SaveAs(path("b.txt"), 7, documents::SaveDocument));
    EXPECT_EQ(engine.CurrentEncoding(), 7);
    EXPECT_TRUE(readFile(path("b.txt")).startsWith(codepages::encode(1251, kRussian))) << readFile(path("b.txt")).left(40).toHex().constData();
    ASSERT_EQ(platform.timers.fireAll(), 1);
    EXPECT_EQ(text(), kRussian + QStringLiteral("\r"));
    EXPECT_TRUE(item(u"mnu_Tlbs", 5).enabled);
    EXPECT_TRUE(item(u"mnu_Tlbs", 6).enabled);
}

TEST_F(DocumentOptionsTest, AModifiedRtfTextGivenAnotherEncodingStaysModified)
{
    // A minimal RTF file holding "abc", which opens in RTF mode with the gutter items off.
    writeFile(path("a.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Courier New;}}\\f0 abc\\par}");
    writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\n");
    ASSERT_TRUE(startApplication(application, {path("a.rtf")}));
    ASSERT_EQ(engine.CurrentEncoding(), encoding::kRtfRow);
    ASSERT_FALSE(item(u"mnu_Tlbs", 5).enabled);
    edit.SetSelection(0, 0);
    // Inserting one character marks the document modified.
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("x"));
    ASSERT_TRUE(document.TextChange());

    // Queues the answer to the message shown when the encoding of a modified text changes.
    platform.dialogs.answers.push_back(platform::MessageAnswer::Ok);
    application.application().feature<app::EncodingMenus>()->chooseEncoding(encoding::kUtf8Row);
    EXPECT_EQ(engine.CurrentEncoding(), encoding::kUtf8Row);
    // The change only sets the encoding of the next save, so the edit is kept and the document
    // stays modified.
    EXPECT_TRUE(document.TextChange()) << "the edits would close without the question";
    EXPECT_TRUE(item(u"mnu_Tlbs", 5).enabled) << "RTF mode ends with the RTF row";
}
