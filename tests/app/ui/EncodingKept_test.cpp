// A reload of the settings in the composed window never changes the encoding of the document
// that is shown: "Сохранить как" to the type of another profile (whose TextCode, ScanCode or
// language group differ) and the save after it write the bytes the document was read in,
// byte-order marks included.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "codepages/CodePageConverter.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"

#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::readFile;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

const QString kText = QStringLiteral("Привет, мир\r\nвторая строка\r\n");

QByteArray bytesIn(int codePage, const QString& text)
{
    return codepages::encode(codePage, text);
}

struct KeptCase {
    const char* name;
    QByteArray file;       // the file as it is on disk
    int openRow;           // -1: detected
    const char* profile;   // the [Setup] of the profile of ".log" files
    QByteArray mark;       // what the saved files start with
    int codePage;          // the code page of the saved text
};

class EncodingKeptTest : public tessaron::testing::ComposedWindowTest, public ::testing::WithParamInterface<int> {
protected:
    encoding::EncodingEngine& engine = encoding::Encodings();
};

std::vector<KeptCase> keptCases()
{
    return {
        {"Unicode with a byte-order mark, detected; the profile saves WIN without detection",
         QByteArray("\xFF\xFE") + bytesIn(1200, kText), -1, "TextCode=7\nScanCode=0\n", QByteArray("\xFF\xFE"), 1200},
        {"UTF-8 with a byte-order mark, detected; the profile saves DOS without detection",
         QByteArray("\xEF\xBB\xBF") + kText.toUtf8(), -1, "TextCode=8\nScanCode=0\n", QByteArray("\xEF\xBB\xBF"), 65001},
        {"DOS chosen by hand; the profile's group is all code pages",
         bytesIn(866, kText), 8, "TextLoc=-1\nScanLoc=0\nTextCode=0\nScanCode=0\n", QByteArray(), 866},
        {"KOI8-R chosen by hand; the profile saves Unicode",
         bytesIn(20866, kText), -3, "TextCode=5\nScanCode=0\n", QByteArray(), 20866},
    };
}

}  // namespace

TEST_P(EncodingKeptTest, SaveAsUnderAnotherProfileKeepsTheEncodingAndTheMark)
{
    const KeptCase c = keptCases()[size_t(GetParam())];
    writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\nTextCode=7\n"
                                    "[IniFiles]\nGroups=logs\nlogs.Item=Logs\nlogs.File=logs.ini\nlogs.Mask=log\n");
    writeFile(path("logs.ini"), QByteArray("[Setup]\n") + c.profile);
    writeFile(path("a.txt"), c.file);
    ASSERT_TRUE(startApplication(application));
    int row = c.openRow;
    if (row == -3)
        row = engine.FindEncodingByCodePage(20866);
    ASSERT_TRUE(document.OpenDocument(path("a.txt"), row)) << c.name;
    ASSERT_EQ(edit.TextInRange(0, -1), QString(kText).replace(QStringLiteral("\r\n"), QStringLiteral("\r"))) << c.name;
    const int rowBefore = engine.CurrentEncoding();

    ASSERT_TRUE(document.SaveAs(path("b.log"), rowBefore, documents::SaveDocument)) << c.name;
    ASSERT_EQ(settings::Settings().activePath(), path("logs.ini")) << c.name << ": the profile did not switch";
    EXPECT_TRUE(item(u"mnu_CurIniM", 1).checked) << c.name << ": the profile menu's check mark stayed behind";
    EXPECT_EQ(engine.fileCodePage(engine.CurrentEncoding()), c.codePage)
        << c.name << ": row " << rowBefore << " became " << engine.CurrentEncoding();
    EXPECT_EQ(readFile(path("b.log")), c.file) << c.name << ": save as changed the bytes";

    // The next save, after an edit, writes the same encoding and mark.
    edit.SetSelection(-1, -1);
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("ещё"));
    ASSERT_TRUE(document.SaveCommand()) << c.name;
    EXPECT_EQ(readFile(path("b.log")), c.mark + bytesIn(c.codePage, kText + QStringLiteral("ещё")))
        << c.name << ": the save after the reload changed the encoding";
}

INSTANTIATE_TEST_SUITE_P(Cases, EncodingKeptTest, ::testing::Range(0, 4));
