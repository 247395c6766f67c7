// The file manager in the composed window: switched on by its menu item, walked with the
// Alt+PageDown / Alt+PageUp keys (with a Cyrillic layout active too), the slide show started
// with Alt+S and stopped, the quick filter's refused answers, opening in a new window with
// Shift, the report into a new text or through a new window, and favourites kept as whole paths.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "app/ui/CommandToolbar.h"
#include "app/ui/features/FileManager.h"
#include "app/ui/features/Toolbars.h"
#include "app/ui/features/WebView.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "filelist/FilterState.h"
#include "platform/LatinKeys.h"
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include "app/ui/PhysicalKeys.h"
#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QStackedWidget>
#include <QStatusBar>
#include <QUrl>
#include <QWebEngineView>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tessaron;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

constexpr int Shift = editor::ShiftKey, Alt = editor::AltKey;

class FileManagerTest : public tessaron::testing::PhysicalKeysWindowTest {
protected:
    void SetUp() override
    {
        PhysicalKeysWindowTest::SetUp();
        folder = path("docs");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    app::FileManager& files() { return *application.application().feature<app::FileManager>(); }
    QString in(const QString& name) const { return folder + QLatin1Char('/') + name; }
    void press(int key, int shift, const char* layout = "us") { keys.send(&edit, key, shift, layout); }
    // Files a.txt, b.txt, c.txt and odd names beside them; the window starts on `first`.
    void startIn(const QByteArray& setup, const QString& first = QStringLiteral("a.txt"))
    {
        writeFile(path("Tessaron.ini"), "[Setup]\n" + setup);
        for (const char* name : {"a.txt", "b.txt", "c.txt", "x=1.txt", "R&D.txt", "Письмо.txt"})
            writeFile(in(QString::fromUtf8(name)), QByteArray("text of ") + name);
        ASSERT_EQ(::mkfifo(QFile::encodeName(in(QStringLiteral("pipe.txt"))).constData(), 0600), 0);
        ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), in(first)}));
        edit.SetFocus();
    }
    QString shown() const { return document.state().FullPath; }
    QStringList listCaptions()
    {
        QStringList out;
        for (int id : commands.arrayElements(u"mnu_ListFile")) {
            const app::MenuItem* it = commands.item(id);
            out << (it->checked ? QStringLiteral("[%1]").arg(it->caption) : it->caption);
        }
        return out;
    }
    QString iniText() { return QString::fromUtf8(tessaron::testing::readFile(path("Tessaron.ini"))); }

    QString folder;
};

TEST_F(FileManagerTest, SwitchedOnItsMenusShowAndTheKeysWalkTheFolder)
{
    startIn("ListSort=0\n");
    EXPECT_FALSE(item(u"mnu_ListFiles").visible);
    // Off: the walking keys do nothing.
    press(platform::vk::Next, Alt);
    EXPECT_EQ(shown(), in(QStringLiteral("a.txt")));

    ASSERT_TRUE(trigger(u"mnu_IsQuickFiles"));
    EXPECT_TRUE(item(u"mnu_ListFiles").visible);
    EXPECT_TRUE(item(u"mnu_FileList").visible);
    EXPECT_EQ(item(u"mnu_FileList").caption, QStringLiteral("Папка"));
    EXPECT_TRUE(iniText().contains(QStringLiteral("IsQuickFiles=-1")));
    // The stored list was missing: the default is written, "Plain-text files" is current.
    EXPECT_TRUE(iniText().contains(QStringLiteral("[FilesFilter]\nPlain-text files|*.txt|\n")));
    EXPECT_EQ(item(u"mnu_ListFiles").caption, QStringLiteral("Plain-text files (*.txt)"));

    files().EnsureFileListFresh(true);
    // Regular files only (no FIFO), "&" shown as it is in the captions; the Russian collation
    // puts Cyrillic first.
    EXPECT_EQ(listCaptions(), (QStringList{QStringLiteral("Письмо.txt"), QStringLiteral("[a.txt]"), QStringLiteral("b.txt"),
                                           QStringLiteral("c.txt"), QStringLiteral("R&D.txt"), QStringLiteral("x=1.txt")}));

    press(platform::vk::Next, Alt);
    EXPECT_EQ(shown(), in(QStringLiteral("b.txt")));
    press(platform::vk::Next, Alt, "ru");
    EXPECT_EQ(shown(), in(QStringLiteral("c.txt")));
    press(platform::vk::Prior, Alt);
    EXPECT_EQ(shown(), in(QStringLiteral("b.txt")));
    press(platform::vk::End, Alt);
    EXPECT_EQ(shown(), in(QStringLiteral("x=1.txt")));
    // Past the end: the notice, and the file stays.
    press(platform::vk::Next, Alt);
    EXPECT_EQ(shown(), in(QStringLiteral("x=1.txt")));
    ASSERT_FALSE(platform.dialogs.shown.empty());
    EXPECT_EQ(platform.dialogs.shown.back().text, QStringLiteral("Достигнут конец списка!"));
    press(platform::vk::Home, Alt);
    EXPECT_EQ(shown(), in(QStringLiteral("Письмо.txt")));
    EXPECT_EQ(listCaptions().constFirst(), QStringLiteral("[Письмо.txt]"));
    // Before the start: the notice.
    press(platform::vk::Prior, Alt);
    EXPECT_EQ(shown(), in(QStringLiteral("Письмо.txt")));
    EXPECT_EQ(platform.dialogs.shown.back().text, QStringLiteral("Достигнуто начало списка!"));
}

TEST_F(FileManagerTest, TextToolbarWalkButtonsComeWithTheManagerAndNameTheirFiles)
{
    startIn("ListSort=0\n");
    app::CommandToolbar& bar = *application.application().feature<app::Toolbars>()->standard();
    constexpr int first = app::Toolbars::kFirstWalkPosition;
    auto walkShown = [&] {
        QList<bool> out;
        for (int position = first - 1; position < first + 4; ++position)
            out << bar.positionShown(position);
        return out;
    };
    auto tips = [&] {
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << bar.button(first + i)->toolTip();
        return out;
    };
    EXPECT_EQ(walkShown(), QList<bool>(5, false));
    EXPECT_FALSE(bar.describe().contains(QStringLiteral("mnu_OpenBtn")));

    ASSERT_TRUE(trigger(u"mnu_IsQuickFiles"));
    EXPECT_EQ(walkShown(), QList<bool>(5, true));
    files().EnsureFileListFresh(true);
    // On a.txt, the second of six: each button names the file it would open.
    EXPECT_EQ(tips(), (QStringList{QStringLiteral("Открыть 1 из 6 :\nПисьмо.txt"), QStringLiteral("Открыть 1 из 6 :\nПисьмо.txt"),
                                   QStringLiteral("Открыть 3 из 6 :\nb.txt"), QStringLiteral("Открыть 6 из 6 :\nx=1.txt")}));

    bar.button(first + 2)->click();
    EXPECT_EQ(shown(), in(QStringLiteral("b.txt")));
    EXPECT_EQ(bar.button(first + 2)->toolTip(), QStringLiteral("Открыть 4 из 6 :\nc.txt"));
    bar.button(first + 3)->click();
    EXPECT_EQ(shown(), in(QStringLiteral("x=1.txt")));
    EXPECT_EQ(bar.button(first + 2)->toolTip(), QStringLiteral("Достигнут конец списка!"));
    bar.button(first + 1)->click();
    EXPECT_EQ(shown(), in(QStringLiteral("R&D.txt")));
    bar.button(first)->click();
    EXPECT_EQ(shown(), in(QStringLiteral("Письмо.txt")));
    EXPECT_EQ(bar.button(first + 1)->toolTip(), QStringLiteral("Достигнуто начало списка!"));

    // Off again: the buttons and their separator go.
    ASSERT_TRUE(trigger(u"mnu_IsQuickFiles"));
    EXPECT_EQ(walkShown(), QList<bool>(5, false));
}

TEST_F(FileManagerTest, ByExtensionAndTheCurrentEntryBeyondTheMenu)
{
    QByteArray setup = "IsQuickFiles=-1\nListSort=1\nIndexFilter=7\n";  // "All files"
    writeFile(path("Tessaron.ini"), "[Setup]\n" + setup);
    for (int i = 0; i < 70; ++i)
        writeFile(in(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'))), "x");
    writeFile(in(QStringLiteral("z.bat")), "x");
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), in(QStringLiteral("f68.txt"))}));
    // The file given at start chose the first filter of its type; back to "All files".
    EXPECT_EQ(filelist::Filters().current(), 1);
    ASSERT_TRUE(trigger(u"mnu_FilesFilter", 7));
    files().EnsureFileListFresh(true);
    const QStringList captions = listCaptions();
    ASSERT_EQ(captions.size(), 65);
    EXPECT_EQ(captions[0], QStringLiteral("z.bat"));
    EXPECT_EQ(captions[64], QStringLiteral("[Остальные файлы (7)]"));
    EXPECT_EQ(files().currentIndex(), 69);
    // Next continues from the real position, not from the menu's last item.
    files().OpenNextPrevFile(true);
    EXPECT_EQ(shown(), in(QStringLiteral("f69.txt")));
    ASSERT_TRUE(trigger(u"mnu_ListFile", 64));
    EXPECT_TRUE(platform.dialogs.shown.back().text.startsWith(
        QStringLiteral("Кол-во файлов в списке (71) превышает максимально возможное (64)")));
}

TEST_F(FileManagerTest, SlideShowStepsHereAndNeverRestartsAfterAStop)
{
    startIn("");
    // Off, the key does nothing.
    press('S', Alt, "ru");
    EXPECT_TRUE(platform.timers.pending.empty());
    ASSERT_TRUE(trigger(u"mnu_IsQuickFiles"));
    platform.dialogs.inputs.push_back(QStringLiteral("3"));
    press('S', Alt, "ru");
    ASSERT_EQ(platform.timers.fireAll(), 1) << "the question comes after the key";
    ASSERT_EQ(files().slideMode(), filelist::SlideMode::Circular);
    EXPECT_TRUE(item(u"mnu_SlideShow").checked);
    EXPECT_TRUE(iniText().contains(QStringLiteral("SlideTime=3")));
    ASSERT_EQ(platform.timers.pending.size(), 1u);
    EXPECT_EQ(platform.timers.pending[0].milliseconds, 3000);

    // Shift held at a step opens here all the same.
    platform.keys.down.insert(platform::vk::Shift);
    QStringList opened;
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(platform.timers.fireAll(), 1) << i;
        opened << QFileInfo(shown()).fileName();
    }
    platform.keys.down.clear();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("b.txt"), QStringLiteral("c.txt"), QStringLiteral("R&D.txt"),
                                   QStringLiteral("x=1.txt"), QStringLiteral("Письмо.txt"), QStringLiteral("a.txt"),
                                   QStringLiteral("b.txt")}));
    EXPECT_TRUE(platform.launcher.started.empty());

    // Stopped by its key: nothing is armed again.
    press('S', Alt);
    EXPECT_EQ(files().slideMode(), filelist::SlideMode::Off);
    EXPECT_TRUE(platform.timers.pending.empty());
    EXPECT_FALSE(item(u"mnu_SlideShow").checked);

    // Up to the end: stops after the last entry with the notice.
    platform.dialogs.inputs.push_back(QStringLiteral("1"));
    platform.keys.down.insert(platform::vk::Shift);
    press('S', Alt | Shift);
    platform.keys.down.clear();
    ASSERT_EQ(platform.timers.fireAll(), 1);
    ASSERT_EQ(files().slideMode(), filelist::SlideMode::ToEnd);
    while (!platform.timers.pending.empty())
        platform.timers.fireAll();
    EXPECT_EQ(QFileInfo(shown()).fileName(), QStringLiteral("x=1.txt"));
    EXPECT_EQ(files().slideMode(), filelist::SlideMode::Off);
    EXPECT_EQ(platform.dialogs.shown.back().text, QStringLiteral("Достигнут конец списка!"));

    // Out-of-range answers leave it off.
    for (const char* answer : {"0", "16001", "abc"}) {
        platform.dialogs.inputs.push_back(QString::fromLatin1(answer));
        ASSERT_TRUE(trigger(u"mnu_SlideShow"));
        ASSERT_EQ(platform.timers.fireAll(), 1);
        EXPECT_EQ(files().slideMode(), filelist::SlideMode::Off) << answer;
        EXPECT_TRUE(platform.timers.pending.empty()) << answer;
    }
}

TEST_F(FileManagerTest, QuickFilterRefusesSeparatorsAndIsStored)
{
    startIn("IsQuickFiles=-1\n");
    const int quick = int(filelist::Filters().filters().size()) - 1;
    platform.dialogs.inputs.push_back(QStringLiteral("*.txt|*.rtf"));
    platform.dialogs.inputs.push_back(QStringLiteral("x*.txt;R*"));
    ASSERT_TRUE(trigger(u"mnu_FilesFilter", quick));
    ASSERT_FALSE(platform.dialogs.shown.empty());
    EXPECT_EQ(platform.dialogs.shown.back().icon, platform::MessageIcon::Warning);
    EXPECT_EQ(item(u"mnu_ListFiles").caption, QStringLiteral("> Quick filter (x*.txt;R*)"));
    EXPECT_TRUE(iniText().contains(QStringLiteral("All files|*.*|\n> Quick filter|x*.txt;R*"))) << iniText().toStdString();
    files().EnsureFileListFresh(true);
    EXPECT_EQ(listCaptions(), (QStringList{QStringLiteral("R&D.txt"), QStringLiteral("x=1.txt")}));
    // Cancelled: no masks, an empty list.
    platform.dialogs.inputs.push_back(std::nullopt);
    ASSERT_TRUE(trigger(u"mnu_FilesFilter", quick));
    files().EnsureFileListFresh(true);
    EXPECT_EQ(listCaptions(), QStringList{QStringLiteral("Список пуст")});
    EXPECT_FALSE(item(u"mnu_ListFile", 0).enabled);
}

TEST_F(FileManagerTest, ShiftOpensTheFullPathInANewWindow)
{
    startIn("IsQuickFiles=-1\n");
    QDir::setCurrent(dir.path());  // the working folder differs from the document's
    files().EnsureFileListFresh(true);
    platform.keys.down.insert(platform::vk::Shift);
    ASSERT_TRUE(trigger(u"mnu_ListFile", 2));
    platform.keys.down.clear();
    ASSERT_EQ(platform.launcher.started.size(), 1u);
    EXPECT_EQ(platform.launcher.started[0].arguments, (QStringList{QStringLiteral("/edit"), in(QStringLiteral("b.txt"))}));
    EXPECT_EQ(shown(), in(QStringLiteral("a.txt")));
    EXPECT_TRUE(iniText().contains(QStringLiteral("IndexFilter=1"))) << "written before the new window reads it";
}

TEST_F(FileManagerTest, ReportGoesIntoANewTextOrThroughANewWindow)
{
    startIn("IsQuickFiles=-1\n");
    // The document is a file: a new window is started with "/rpt" in the document's folder.
    ASSERT_TRUE(trigger(u"mnu_MakeRpt"));
    ASSERT_EQ(platform.launcher.started.size(), 1u);
    EXPECT_EQ(platform.launcher.started[0].arguments, QStringList{QStringLiteral("/rpt")});
    EXPECT_EQ(platform.launcher.started[0].workingFolder, folder);
    EXPECT_TRUE(iniText().contains(QStringLiteral("IndexFilter=1")));

    // A new untitled text takes the report itself.
    QDir::setCurrent(folder);
    ASSERT_TRUE(trigger(u"mnu_New"));
    ASSERT_TRUE(trigger(u"mnu_MakeRpt"));
    EXPECT_EQ(platform.launcher.started.size(), 1u);
    const QString text = edit.TextInRange(0, -1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("ФАЙЛЫ В ТЕКУЩЕЙ ПАПКЕ\r\rПапка: ") + folder)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Фильтр: Plain-text files (*.txt)\rСорт-ка по имени файла\rФайлов в списке:6\r\r")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\rПисьмо.txt\ra.txt\rb.txt\rc.txt\rR&D.txt\rx=1.txt")))
        << text.toStdString();
}

TEST_F(FileManagerTest, ReportFromTheCommandLine)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nIndexFilter=7\nListCase=0\n");
    writeFile(path("only.txt"), "x");
    QDir::setCurrent(dir.path());
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/rpt")}));
    const QString text = edit.TextInRange(0, -1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("ФАЙЛЫ В ТЕКУЩЕЙ ПАПКЕ"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("only.txt"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Tessaron.ini"))) << text.toStdString();
    EXPECT_TRUE(platform.dialogs.shown.empty());
}

TEST_F(FileManagerTest, FavouritesKeepWholePaths)
{
    startIn("IsQuickFiles=-1\nListCase=2\nIndexFilter=7\n", QStringLiteral("x=1.txt"));
    // Add the open file (its path holds "="), and a.txt beside it.
    ASSERT_TRUE(trigger(u"mnu_FavorEdit", 0));
    ASSERT_TRUE(document.OpenDocument(in(QStringLiteral("a.txt")), -1));
    ASSERT_TRUE(trigger(u"mnu_FavorEdit", 0));
    // A second group, then the move of the current entry into it.
    platform.dialogs.inputs.push_back(QStringLiteral("Все файлы"));  // taken: asked again
    platform.dialogs.inputs.push_back(QStringLiteral(" Work "));
    ASSERT_TRUE(trigger(u"mnu_FavorGrpS", 0));
    EXPECT_EQ(files().favourites().size(), 2);
    EXPECT_EQ(files().favourites().group(1).name, QStringLiteral("Work"));
    ASSERT_TRUE(document.OpenDocument(in(QStringLiteral("x=1.txt")), -1));
    files().EnsureFileListFresh(true);
    ASSERT_EQ(files().entries().size(), 2u);
    ASSERT_EQ(files().entries()[size_t(files().currentIndex())].text, in(QStringLiteral("x=1.txt")));
    ASSERT_TRUE(trigger(u"mnu_FavorMove", 1));
    EXPECT_EQ(files().favourites().group(0).members, QStringList{in(QStringLiteral("a.txt"))});
    EXPECT_EQ(files().favourites().group(1).members, QStringList{in(QStringLiteral("x=1.txt"))});
    EXPECT_TRUE(iniText().contains(QStringLiteral("[Favourite]\n") + in(QStringLiteral("a.txt")) + QStringLiteral("\n*Work\n")
                                   + in(QStringLiteral("x=1.txt"))))
        << iniText().toStdString();
    // Delete the member a.txt: exactly it goes.
    files().EnsureFileListFresh(true);
    const auto& entries = files().entries();
    int at = -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].text == in(QStringLiteral("a.txt")))
            at = int(i);
    ASSERT_GE(at, 0);
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    ASSERT_TRUE(trigger(u"mnu_FavorDel", at));
    EXPECT_TRUE(files().favourites().group(0).members.isEmpty());
    EXPECT_EQ(files().favourites().group(1).members, QStringList{in(QStringLiteral("x=1.txt"))});
}

// The history view lists the opened files by their full paths: by name with each path once, or
// by date with the newest first; a file that no longer exists is listed disabled.
TEST_F(FileManagerTest, HistoryViewListsTheOpenedFiles)
{
    startIn("IsQuickFiles=-1\nListCase=1\n");
    for (const char* name : {"c.txt", "b.txt", "a.txt"})
        ASSERT_TRUE(document.OpenDocument(in(QString::fromUtf8(name)), -1)) << name;
    QFile::remove(in(QStringLiteral("c.txt")));
    EXPECT_EQ(item(u"mnu_FileList").caption, QStringLiteral("История"));
    files().EnsureFileListFresh(true);
    EXPECT_EQ(listCaptions(), (QStringList{QLatin1Char('[') + in(QStringLiteral("a.txt")) + QLatin1Char(']'),
                                           in(QStringLiteral("b.txt")), in(QStringLiteral("c.txt"))}));
    EXPECT_FALSE(item(u"mnu_ListFile", 2).enabled) << "c.txt is gone";
    ASSERT_TRUE(trigger(u"mnu_ListSort", 2));
    files().EnsureFileListFresh(true);
    EXPECT_EQ(listCaptions(), (QStringList{QLatin1Char('[') + in(QStringLiteral("a.txt")) + QLatin1Char(']'),
                                           in(QStringLiteral("b.txt")), in(QStringLiteral("c.txt")),
                                           in(QStringLiteral("a.txt"))}));
    EXPECT_TRUE(iniText().contains(QStringLiteral("ListSort=2")));
}

// "Открыть ..." offers every filter, starting at the current one; the file type chosen there
// becomes the file manager's filter, even when the dialog is cancelled.
TEST_F(FileManagerTest, OpenDialogOffersTheFiltersAndItsChoiceBecomesCurrent)
{
    startIn("IsQuickFiles=-1\n");
    ASSERT_TRUE(trigger(u"mnu_FilesFilter", 2));
    QStringList offered;
    QString first;
    QTimer::singleShot(300, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                offered = d->nameFilters();
                first = d->selectedNameFilter();
                d->selectNameFilter(offered.value(3));
                d->reject();
            }
        }
    });
    ASSERT_TRUE(trigger(u"mnu_Open"));
    ASSERT_EQ(offered.size(), 9);
    EXPECT_EQ(offered[0], QStringLiteral("Файлы с текущим расширением (*.txt) (*.txt)"));
    EXPECT_EQ(first, QStringLiteral("Rtf files (*.rtf) (*.rtf)"));
    EXPECT_EQ(filelist::Filters().current(), 3);
    EXPECT_TRUE(item(u"mnu_FilesFilter", 3).checked);
    EXPECT_EQ(item(u"mnu_ListFiles").caption, QStringLiteral("Web pages (*.htm;*.html;*.shtm;*.shtml;*.mht)"));
}

// A close asked for while a slide-show step opens a file waits until the step has ended; then
// the window closes and no timer is armed again.
TEST_F(FileManagerTest, CloseDuringAStepWaitsForIt)
{
    startIn("IsQuickFiles=-1\nSlideTime=1\n");
    platform.dialogs.inputs.push_back(QStringLiteral("1"));
    ASSERT_TRUE(trigger(u"mnu_SlideShow"));
    ASSERT_EQ(platform.timers.fireAll(), 1);
    ASSERT_EQ(platform.timers.pending.size(), 1u);
    // The user closes the window while the step's file is being shown.
    static struct : documents::DocumentEvents {
        std::function<void()> onLoaded;
        void textLoaded() override
        {
            if (onLoaded)
                onLoaded();
        }
    } listener;
    document.subscribe(&listener);
    bool closedDuringStep = false;
    listener.onLoaded = [&] {
        closedDuringStep = true;
        application.window().close();
        EXPECT_TRUE(application.window().isVisible()) << "closed in the middle of the step";
    };
    ASSERT_EQ(platform.timers.fireAll(), 1);
    listener.onLoaded = nullptr;
    EXPECT_TRUE(closedDuringStep);
    EXPECT_EQ(shown(), in(QStringLiteral("b.txt")));
    EXPECT_EQ(files().slideMode(), filelist::SlideMode::Off);
    EXPECT_TRUE(platform.timers.pending.empty());
    EXPECT_FALSE(application.window().isVisible()) << "closed once the step had ended";
}

// The status line while the slide show runs: the document's own text, then the mode; the
// document's text again once the show stops.
TEST_F(FileManagerTest, SlideShowStatusFollowsTheDocumentsOwnText)
{
    startIn("IsQuickFiles=-1\n");
    QStatusBar* status = application.window().statusBar();
    application.window().showStatus(QStringLiteral("Файл открыт без переноса строк"));
    platform.dialogs.inputs.push_back(QStringLiteral("2"));
    ASSERT_TRUE(trigger(u"mnu_SlideShow"));
    ASSERT_EQ(platform.timers.fireAll(), 1);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Файл открыт без переноса строк (Слайд-шоу по кругу)"));
    // A step: the next document has no text of its own; the mode is not repeated.
    ASSERT_EQ(platform.timers.fireAll(), 1);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("(Слайд-шоу по кругу)"));
    ASSERT_EQ(platform.timers.fireAll(), 1);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("(Слайд-шоу по кругу)"));
    application.window().showStatus(QStringLiteral("Свой текст"));
    ASSERT_TRUE(trigger(u"mnu_SlideShow"));
    EXPECT_EQ(files().slideMode(), filelist::SlideMode::Off);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Свой текст"));
}

// Dropped files choose the filter of the one opened here; a type no filter lists keeps it.
TEST_F(FileManagerTest, DroppedFileChoosesItsFilter)
{
    startIn("IsQuickFiles=-1\nIndexFilter=1\n");
    ASSERT_EQ(filelist::Filters().current(), 1);
    struct Case {
        const char* file;
        int filter;
    } cases[] = {
        {"заметки.rtf", 2},
        {"данные.xyz", 2},
        {"b.txt", 1},
    };
    for (const auto& c : cases) {
        const QString file = in(QString::fromUtf8(c.file));
        if (!QFile::exists(file))
            writeFile(file, "{\\rtf1 a}");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &drop);
        EXPECT_EQ(shown(), file) << c.file;
        EXPECT_EQ(filelist::Filters().current(), c.filter) << c.file;
        EXPECT_TRUE(item(u"mnu_FilesFilter", c.filter).checked) << c.file;
    }
}

// A picture reached by Next opens in the web view; there the plain PageDown walks on while the
// file manager is on (with the Russian layout active), once a press.
TEST_F(FileManagerTest, PictureReachedByNextOpensInTheWebView)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(in(QStringLiteral("d.png"))));
    startIn("IsQuickFiles=-1\n", QStringLiteral("c.txt"));
    ASSERT_TRUE(trigger(u"mnu_FilesFilter", 7));  // "All files"
    ASSERT_TRUE(trigger(u"mnu_Edit"));  // view mode: pictures are shown in the web view
    ASSERT_FALSE(document.state().EditMode);
    press(platform::vk::Next, Alt, "ru");
    ASSERT_EQ(shown(), in(QStringLiteral("d.png")));
    app::WebView& web = *application.application().feature<app::WebView>();
    EXPECT_TRUE(document.state().BrowserShown);
    EXPECT_TRUE(document.state().WebPicture);
    ASSERT_NE(web.view(), nullptr);
    EXPECT_FALSE(web.picturePage().isEmpty());
    auto* stack = qobject_cast<QStackedWidget*>(application.window().centralWidget());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentWidget(), web.view());

    QElapsedTimer waited;
    waited.start();
    while (!web.view()->focusProxy() && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(web.view()->focusProxy(), nullptr);
    tessaron::testing::runEvents(100);
    QWidget* proxy = web.view()->focusProxy();
    QKeyEvent next = keys.press(platform::vk::Next, 0, "ru");
    QKeyEvent repeated(QEvent::KeyPress, next.key(), next.modifiers(), next.nativeScanCode(), next.nativeVirtualKey(),
                       next.nativeModifiers(), next.text(), true);
    QApplication::sendEvent(proxy, &next);
    EXPECT_EQ(QFileInfo(shown()).fileName(), QStringLiteral("R&D.txt"));
    EXPECT_FALSE(document.state().BrowserShown);
    // Back to the picture; a held key's repeats walk no further.
    press(platform::vk::Prior, Alt);
    ASSERT_EQ(shown(), in(QStringLiteral("d.png")));
    QApplication::sendEvent(web.view()->focusProxy(), &repeated);
    EXPECT_EQ(shown(), in(QStringLiteral("d.png")));
}

}  // namespace
