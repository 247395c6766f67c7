/*
 * Tests the file-type page of the settings against the real xdg-mime tool: ticking "txt" makes
 * tessaron.desktop the default for text/plain, and unticking gives the default back to the editor
 * that held it before. Each test starts the composed window. The XDG scope is built over the
 * test's folder, so the desktop entry and mimeapps.list written there are what xdg-mime reads. The
 * page is built for the "txt" type, and apply() writes each change.
 */
#include "app/ui/AssociationsPage.h"

#include "app/ui/DesktopApplication.h"
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include "app/ui/StartedApplication.h"
#include "app/ui/XdgScope.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::readFile;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

// What the desktop's own tool says the default of a type is.
QString xdgDefault(const QString& type)
{
    // Runs the desktop's own query and returns its trimmed standard output; if the tool fails or
    // runs past 20 seconds, the result is whatever it printed, often empty.
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class AssociationsPageTest : public tessaron::testing::ComposedWindowTest {
protected:
    // Kept optional so that TearDown can end the scope.
    std::optional<tessaron::testing::XdgScope> xdg;

    void SetUp() override
    {
        ComposedWindowTest::SetUp();
        xdg.emplace(dir.path(), QStringLiteral("/usr/share"));
        platform.folders.executable = QStringLiteral("/bin/true");
    }
    void TearDown() override { xdg.reset(); }
};

}  // namespace

TEST_F(AssociationsPageTest, TickingTxtMakesUsTheDefaultAndUntickingGivesTheOldOneBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed";
    writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\n");
    writeFile(path("a.txt"), "text\n");
    ASSERT_TRUE(startApplication(application, {path("a.txt")}));
    writeFile(path("data/applications/old-editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Old editor\nExec=/bin/true %f\nMimeType=text/plain;\n");
    writeFile(path("config/mimeapps.list"), "[Default Applications]\ntext/plain=old-editor.desktop\n");
    // A precondition: the planted entry must really be the default, or the restore checked at the
    // end would prove nothing.
    ASSERT_EQ(xdgDefault(QStringLiteral("text/plain")), QStringLiteral("old-editor.desktop"));

    std::unique_ptr<app::AssociationsPage> page(app::makeAssociationsPage(QStringLiteral("txt"), nullptr));
    EXPECT_EQ(page->toggleButton()->text(), QStringLiteral("Открывать данной программой"));
    EXPECT_EQ(page->description()->text(), QStringLiteral("Old editor (/bin/true %f)"));
    // The first click on a type that is not yet listed only opens the full list with txt selected;
    // the second click ticks it.
    page->toggleButton()->click();  // not listed yet: every type is shown, txt selected, unticked
    EXPECT_TRUE(page->showAll()->isChecked());
    ASSERT_TRUE(page->list()->currentItem());
    EXPECT_TRUE(page->list()->currentItem()->text().split(QStringLiteral(", ")).contains(QStringLiteral("txt")));
    page->toggleButton()->click();
    EXPECT_EQ(page->toggleButton()->text(), QStringLiteral("Не открывать данной программой"));
    // An empty result from apply() is expected each time: both the tick and the untick are written
    // without a complaint.
    EXPECT_TRUE(page->apply().isEmpty());
    EXPECT_EQ(xdgDefault(QStringLiteral("text/plain")), QStringLiteral("tessaron.desktop"));

    page->toggleButton()->click();
    EXPECT_TRUE(page->apply().isEmpty());
    EXPECT_EQ(xdgDefault(QStringLiteral("text/plain")), QStringLiteral("old-editor.desktop"));
    // The untick restores mimeapps.list byte for byte, not only the answer xdg-mime gives.
    EXPECT_EQ(readFile(path("config/mimeapps.list")), QByteArray("[Default Applications]\ntext/plain=old-editor.desktop\n"));
    EXPECT_TRUE(platform.dialogs.shown.empty());
}
