// A file of a type that wraps opens unwrapped when it is larger than "WrapSizeLimit" megabytes,
// and the status line says so; the real editor control under the document.
#include "documents/Document.h"
#include "documents/ui/DocumentEditorAdapter.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "encoding/EncodingTable.h"
#include "platform/ScriptedServices.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

using namespace tessaron;
using namespace tessaron::documents;

namespace {

// Only the status text is recorded. Every other view call is ignored.
struct StatusView final : DocumentView {
    QString status;
    void refreshCaption() override {}
    void setModeLabel(const QString&, int) override {}
    void setStatusText(const QString& text) override { status = text; }
    void setSaveEnabled(bool) override {}
    void setEditModeChecked(bool) override {}
    void setBusy(bool) override {}
};

}  // namespace

TEST(LargeFileWrap, FilesAboveTheLimitOpenUnwrappedAndSaySo)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    encoding::EncodingEngine enc;
    enc.BuildBaseTable();
    ASSERT_TRUE(enc.SelectLanguageGroup(0));
    enc.setDefaultEncoding(enc.FindEncodingByCodePage(65001));
    editor::HSRichEdit edit;
    edit.setEncodingEngine(&enc);
    DocumentEditorAdapter adapter{edit};
    StatusView view;
    Document doc{adapter, view, enc};
    const QString ini = dir.filePath(QStringLiteral("Tessaron.ini"));
    settings::Settings().setMainPath(ini);
    settings::Settings().setActivePath(ini);

    // `mb` is exactly 1 MB. "big" is 2 MB plus "tail\n", "small" is exactly 1 MB, and "big.log" is
    // 2 MB of a type that does not wrap.
    QByteArray mb;
    while (mb.size() < 1024 * 1024)
        mb += "Lines of a large plain text file.\n";
    mb.truncate(1024 * 1024);
    const QString big = dir.filePath(QStringLiteral("big.txt")), small = dir.filePath(QStringLiteral("small.txt")),
                  log = dir.filePath(QStringLiteral("big.log"));
    tessaron::testing::writeFile(big, mb + mb + "tail\n");
    tessaron::testing::writeFile(small, mb);
    tessaron::testing::writeFile(log, mb + mb);
    // This is the status message a case with `tells` must show.
    const QString told = settings::GetMessage(u"Msg_8", 14);

    struct Case {
        const char* name;
        QByteArray setup;
        QString file;
        int viewMode;
        bool tells;
    } cases[] = {
        {"above the limit", "WrapSizeLimit=1\n", big, 0, true},
        {"at the limit", "WrapSizeLimit=1\n", small, 1, false},
        {"no limit", "WrapSizeLimit=0\n", big, 1, false},
        {"the default limit", "", big, 1, false},
        {"a type that does not wrap says nothing", "WrapSizeLimit=1\n", log, 0, false},
        {"always wrap, above the limit", "WrapTextMode=2\nWrapSizeLimit=1\n", log, 0, true},
        {"a bad value is the default", "WrapSizeLimit=x\n", big, 1, false},
    };
    for (const Case& c : cases) {
        // The ini is rewritten before each open, so each case sees only its own setup.
        // `ScanCode=0` keeps the default encoding.
        tessaron::testing::writeFile(ini, "[Setup]\nScanCode=0\n" + c.setup);
        // Set to "-" first. An empty string afterwards proves the open cleared the status rather
        // than leaving it alone.
        view.status = QStringLiteral("-");
        ASSERT_TRUE(doc.OpenDocument(c.file, enc.DefaultEncoding())) << c.name;
        EXPECT_EQ(edit.ViewMode(), c.viewMode) << c.name;
        EXPECT_EQ(view.status, c.tells ? told : QString()) << c.name;
    }
}
