// The open history in the composed window: "Назад" and "Вперед" (menu items and keys) bring
// back each file's caret, selection, scroll and, with "SetLCoding", the encoding it was shown
// in; missing files are asked about and never removed; a reopened file finds its stored place.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "codepages/CodePageConverter.h"
#include "documents/Document.h"
#include "documents/EncodingChoice.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

QString russianLines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("Строка %1: съешь же ещё этих мягких французских булок, да выпей чаю.\n").arg(i);
    return text;
}

// Extends the composed-window fixture with helpers that write encoded files, read back what the
// window shows, and step through the open history by its menu items or its keys.
class HistoryTest : public tessaron::testing::ComposedWindowTest {
protected:
    // Each open is checked through this engine's CurrentCodePage, whether detection or an explicit
    // choice set the encoding.
    encoding::EncodingEngine& engine = encoding::Encodings();

    // The file holds `lines` lines of russianLines encoded in `codePage`. The same text therefore
    // reaches the disk as different bytes, and the later open has to detect them or be told the
    // encoding.
    void writeText(const char* name, int codePage, int lines)
    {
        writeFile(path(name), codepages::encode(codePage, russianLines(lines)));
    }
    // The full path of the document now shown, compared with path(name) after every history step.
    QString shownFile() const { return document.state().FullPath; }
    // Packs the editor's selection into a start/end pair so one EXPECT_EQ checks both ends. A bare
    // caret gives two equal values.
    std::pair<int64_t, int64_t> selection() const
    {
        int64_t s = 0, e = 0;
        edit.GetSelection(s, e);
        return {s, e};
    }
    // A step of the history through its menu item (the open runs from the deferred timer).
    bool walk(bool back)
    {
        if (!trigger(back ? u"mnu_FileLast" : u"mnu_FileNext"))
            return false;
        // Exactly one deferred open must fire. Zero means the step scheduled nothing, and more
        // than one means something else was queued as well.
        return platform.timers.fireAll() == 1;
    }
    // The keyboard route of the same step: Ctrl+Alt+PageUp goes back and Ctrl+Alt+PageDown goes
    // forward. Each is sent to the editor as a press followed by its release, and success again
    // means one deferred open fired.
    bool walkByKey(bool back)
    {
        const int key = back ? Qt::Key_PageUp : Qt::Key_PageDown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier | Qt::AltModifier);
        QApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier | Qt::AltModifier);
        QApplication::sendEvent(&edit, &release);
        return platform.timers.fireAll() == 1;
    }
    // Captions of the history submenu in menu order, with the checked entry (the file now shown)
    // in square brackets. Opening a, b and c gives {a, b, [c]}.
    QStringList historyCaptions()
    {
        QStringList out;
        for (int id : commands.arrayElements(u"mnu_FileLasted")) {
            const app::MenuItem* it = commands.item(id);
            out << (it->checked ? QStringLiteral("[%1]").arg(it->caption) : it->caption);
        }
        return out;
    }
};

}  // namespace

// a.txt (Windows-1251, detected), b.txt (KOI8-R, shown by hand as Windows-1251, which detection
// would never pick), c.txt (DOS, chosen when opened): each left at its own place; then back and
// forward by the menu items and the keys.
TEST_F(HistoryTest, BackAndForwardBringBackPlaceAndEncoding)
{
    // One move through the history and the state expected after it: the file shown, its code page,
    // its selection and its first visible line.
    struct Step {
        const char* how;  // "<" / ">" menu item, "k<" / "k>" key
        const char* file;
        int codePage;  // 0: not checked
        int64_t start, end, firstLine;
    };
    // A settings variant, given as ini lines, and the moves that run under it.
    struct Case {
        const char* name;
        const char* setup;
        std::vector<Step> steps;
    };
    // The variants differ only in SetLCoding and OpenLastPos. In the first variant the steps from
    // c.txt go back to b.txt and a.txt, forward to b.txt and c.txt, and back once more, so each of
    // the four step kinds runs at least once. With SetLCoding=0, b.txt comes back as detected
    // KOI8-R (20866) rather than the 1251 picked by hand.
    const Case cases[] = {
        {"with SetLCoding the encoding comes back too", "SetLCoding=-1\nOpenLastPos=1\n",
         {{"<", "b.txt", 1251, 700, 700, 20},
          {"k<", "a.txt", 1251, 40, 95, 0},
          {">", "b.txt", 1251, 700, 700, 20},
          {"k>", "c.txt", 866, 3, 3, 0},
          {"<", "b.txt", 1251, 700, 700, 20}}},
        {"SetLCoding without bit 0: the window's own record gives the encoding", "SetLCoding=-1\nOpenLastPos=0\n",
         {{"<", "b.txt", 1251, 700, 700, 20}, {"<", "a.txt", 1251, 40, 95, 0}, {">", "b.txt", 1251, 700, 700, 20}}},
        {"without SetLCoding the file is detected again, the place still comes back", "SetLCoding=0\nOpenLastPos=0\n",
         {{"<", "b.txt", 20866, 700, 700, 20}, {"<", "a.txt", 1251, 40, 95, 0}, {">", "b.txt", 20866, 700, 700, 20}}},
    };
    // Each variant rewrites the ini and all three files, so no variant inherits a file or a
    // setting from the one before it.
    for (const Case& c : cases) {
        // The case's own SetLCoding and OpenLastPos lines are appended after the shared [Setup]
        // lines.
        writeFile(path("Tessaron.ini"), QByteArray("[Setup]\nScanCode=-1\nTextCode=7\n") + c.setup);
        writeText("a.txt", 1251, 120);
        writeText("b.txt", 20866, 120);
        writeText("c.txt", 866, 5);
        // The application starts only on the first pass. Later passes find the window activated
        // and only reload the settings.
        if (!application.window().activated()) {
            ASSERT_TRUE(startApplication(application));
        }
        // Reloading makes the rewritten ini take effect in the running application.
        application.application().lifecycle().ReloadSettings(settings::Settings().activePath());

        // With -1 the encoding is left to detection, which the next assertion expects to give
        // 1251.
        ASSERT_TRUE(document.OpenDocument(path("a.txt"), -1)) << c.name;
        ASSERT_EQ(engine.CurrentCodePage(), 1251) << c.name << ": detection";
        // This selection, 40 to 95, is the place expected back when the steps return to a.txt.
        edit.SetSelection(40, 95);
        ASSERT_TRUE(document.OpenDocument(path("b.txt"), -1)) << c.name;
        ASSERT_EQ(engine.CurrentCodePage(), 20866) << c.name << ": detection";
        // Picking 1251 by hand reopens b.txt in that encoding. This hand-picked encoding is the
        // one the SetLCoding variants expect to come back.
        ASSERT_EQ(documents::ChooseEncoding(document, engine, engine.FindEncodingByCodePage(1251)),
                  documents::EncodingChoiceOutcome::Reopened);
        ASSERT_EQ(engine.CurrentCodePage(), 1251) << c.name;
        edit.SetSelection(700, 700);
        edit.SetLinesScroll(20 - edit.FirstVisibleLine());
        ASSERT_EQ(edit.FirstVisibleLine(), 20) << c.name << ": the window is too high for the test";
        // c.txt is opened with DOS (866) given explicitly instead of being detected.
        ASSERT_TRUE(document.OpenDocument(path("c.txt"), engine.FindEncodingByCodePage(866))) << c.name;
        // c.txt has only 5 lines, so its caret sits at 3 and its first visible line stays 0.
        edit.SetSelection(3, 3);

        // Every step walks once and then checks the shown file, the code page (unless the step's
        // codePage is 0), the selection and the first visible line.
        for (const Step& s : c.steps) {
            const QByteArray how(s.how);
            // The last character gives the direction and a leading 'k' selects the key route, so
            // "k<" means back by the keys.
            const bool back = how.endsWith('<');
            ASSERT_TRUE(how.startsWith('k') ? walkByKey(back) : walk(back)) << c.name << ": step " << s.how << " to " << s.file;
            const std::string at = std::string(c.name) + ", step " + s.how + " to " + s.file;
            EXPECT_EQ(shownFile(), path(s.file)) << at;
            if (s.codePage) {
                EXPECT_EQ(engine.CurrentCodePage(), s.codePage) << at;
            }
            EXPECT_EQ(selection(), std::make_pair(s.start, s.end)) << at;
            EXPECT_EQ(edit.FirstVisibleLine(), s.firstLine) << at;
        }
        // Walking moves through the list without shrinking it below the three files opened in this
        // case.
        EXPECT_GE(commands.arrayElements(u"mnu_FileLasted").size(), 3u) << c.name;
    }
}

// The toolbar's back and forward buttons name the file they lead to, and fall back to their
// item's caption when there is nowhere to go.
TEST_F(HistoryTest, BackAndForwardButtonsNameTheirFile)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\n");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeText(name, 1251, 3);
    ASSERT_TRUE(startApplication(application));
    // The back and forward toolbar buttons are looked up by their object names.
    auto* back = application.window().findChild<QToolButton*>(QStringLiteral("StandardToolbarButton5"));
    auto* forward = application.window().findChild<QToolButton*>(QStringLiteral("StandardToolbarButton6"));
    ASSERT_TRUE(back && forward);
    // Before any history exists, the forward button's tooltip is its item's caption. It is kept
    // here as the fallback expected later.
    const QString forwardCaption = forward->toolTip();

    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        ASSERT_TRUE(document.OpenDocument(path(name), -1)) << name;
    QStringList entries = historyCaptions();
    ASSERT_EQ(entries.size(), 3);
    // entries[2] is bracketed because c.txt is shown, and mid(1, size-2) strips the brackets. For
    // "[/t/c.txt]", 10 characters, mid(1, 8) gives "/t/c.txt".
    const QString b = entries[1], c = entries[2].mid(1, entries[2].size() - 2);  // c is checked
    // The back tooltip names the entry just before the shown one.
    EXPECT_EQ(back->toolTip(), QStringLiteral("Назад к :\n") + b);
    // At the newest entry there is nowhere to go forward, so the button is disabled and shows its
    // item's caption.
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_EQ(forward->toolTip(), forwardCaption);

    // After one step back to b.txt, back points at a.txt and forward at c.txt.
    ASSERT_TRUE(walk(true));
    EXPECT_EQ(back->toolTip(), QStringLiteral("Назад к :\n") + entries[0]);
    EXPECT_TRUE(forward->isEnabled());
    EXPECT_EQ(forward->toolTip(), QStringLiteral("Вперед к :\n") + c);
}

TEST_F(HistoryTest, MissingFilesAreAskedAboutAndKept)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\n");
    writeText("a.txt", 1251, 3);
    writeText("b.txt", 1251, 3);
    writeText("c.txt", 1251, 3);
    ASSERT_TRUE(startApplication(application));
    // With an empty history the list holds one disabled placeholder, and both walk items are
    // disabled.
    EXPECT_EQ(item(u"mnu_FileLasted", 0).caption, QStringLiteral("Список пуст"));
    EXPECT_FALSE(item(u"mnu_FileLasted", 0).enabled);
    EXPECT_FALSE(item(u"mnu_FileLast").enabled);
    EXPECT_FALSE(item(u"mnu_FileNext").enabled);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        ASSERT_TRUE(document.OpenDocument(path(name), -1)) << name;
    // Entries appear in the order opened, with the shown file bracketed.
    const QStringList all = {path("a.txt"), path("b.txt"), QStringLiteral("[%1]").arg(path("c.txt"))};
    EXPECT_EQ(historyCaptions(), all);
    EXPECT_TRUE(item(u"mnu_FileLast").enabled);
    EXPECT_FALSE(item(u"mnu_FileNext").enabled);
    // Deleting b.txt puts a missing file between c.txt and a.txt.
    ASSERT_TRUE(QFile::remove(path("b.txt")));

    // Back over the deleted file: asked, Yes goes on to a.txt.
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    ASSERT_TRUE(walk(true));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    const platform::ShownMessage asked = platform.dialogs.shown[0];
    EXPECT_EQ(asked.icon, platform::MessageIcon::Question);
    EXPECT_EQ(asked.text, QStringLiteral("Файл '%1' не найден для открытия!\n\nПерейти к следующему файлу '%2'?")
                              .arg(path("b.txt"), path("a.txt")));
    EXPECT_EQ(shownFile(), path("a.txt"));
    // a.txt is now checked, and the missing b.txt is still listed in its place.
    EXPECT_EQ(historyCaptions(), (QStringList{QStringLiteral("[%1]").arg(path("a.txt")), path("b.txt"), path("c.txt")}))
        << "nothing is removed";

    // Forward over it: No stays where it is.
    platform.dialogs.answers.push_back(platform::MessageAnswer::No);
    // Forward from a.txt would reach the missing b.txt. A second question is shown, and No leaves
    // a.txt where it is.
    ASSERT_TRUE(walk(false));
    ASSERT_EQ(platform.dialogs.shown.size(), 2u);
    EXPECT_EQ(shownFile(), path("a.txt"));

    // The deleted file chosen from the menu: the document's own not-found warning.
    ASSERT_TRUE(trigger(u"mnu_FileLasted", 1));
    ASSERT_EQ(platform.timers.fireAll(), 1);
    ASSERT_EQ(platform.dialogs.shown.size(), 3u);
    EXPECT_EQ(platform.dialogs.shown[2].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(platform.dialogs.shown[2].text, QStringLiteral("Файл '%1' не найден для открытия!").arg(path("b.txt")));
    // Even after the failed open, the list keeps all three entries.
    EXPECT_EQ(historyCaptions().size(), 3);

    // At the start of the list with the first file deleted: the start is reached.
    ASSERT_TRUE(trigger(u"mnu_FileLasted", 2));
    ASSERT_EQ(platform.timers.fireAll(), 1);
    ASSERT_EQ(shownFile(), path("c.txt"));
    ASSERT_TRUE(QFile::remove(path("a.txt")));
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    ASSERT_TRUE(walk(true));
    ASSERT_EQ(platform.dialogs.shown.size(), 5u);
    EXPECT_EQ(platform.dialogs.shown.back().text,
              QStringLiteral("Файл '%1' не найден для открытия!\n\nДостигнуто начало списка!").arg(path("a.txt")));
    EXPECT_EQ(shownFile(), path("c.txt"));
}

// The place kept in "RecentFiles" when a file is opened again in this run or after a restart.
TEST_F(HistoryTest, AReopenedFileFindsItsStoredPlace)
{
    // `want` of {-1, -1} stands for the end of the text, measured after the reopen because the
    // text length is only known then.
    struct Case {
        const char* name;
        const char* openLastPos;
        int shrinkTo;  // lines of a.txt when it is opened again; 0: unchanged
        std::pair<int64_t, int64_t> want;
    };
    // With "3" only the caret comes back, at the selection's end 340. With "0" the file opens at
    // its start.
    const Case cases[] = {
        {"the selection comes back", "1", 0, {300, 340}},
        {"only the caret with bit 1", "3", 0, {340, 340}},
        {"a file that shrank: the end of its text", "1", 2, {-1, -1}},
        {"off: the start of the text", "0", 0, {0, 0}},
    };
    // b.txt only serves to leave a.txt, which is when a.txt's place is written.
    writeText("b.txt", 1251, 3);
    ASSERT_TRUE(startApplication(application));
    for (const Case& c : cases) {
        // Each case rewrites the ini with its own OpenLastPos and reloads the settings before
        // opening anything.
        writeFile(path("Tessaron.ini"), QByteArray("[Setup]\nScanCode=-1\nOpenLastPos=") + c.openLastPos + "\n");
        application.application().lifecycle().ReloadSettings(settings::Settings().activePath());
        // a.txt is rewritten at 40 lines on every pass, so a file shrunk by an earlier case does
        // not carry over.
        writeText("a.txt", 1251, 40);
        ASSERT_TRUE(document.OpenDocument(path("a.txt"), -1)) << c.name;
        // This selection, 300 to 340, is the place that leaving a.txt stores.
        edit.SetSelection(300, 340);
        ASSERT_TRUE(document.OpenDocument(path("b.txt"), -1)) << c.name;
        // Bit 0 wrote the place when a.txt was left.
        if (c.shrinkTo)
            writeText("a.txt", 1251, c.shrinkTo);
        // After shrinking, two lines hold fewer than 300 characters, so the stored place is past
        // the end and the case expects the end of the text instead.
        ASSERT_TRUE(document.OpenDocument(path("a.txt"), -1)) << c.name;
        std::pair<int64_t, int64_t> want = c.want;
        // Both ends are set to the text length of the reopened, shrunk file.
        if (want.first < 0)
            want = {edit.TextLength(true), edit.TextLength(true)};
        EXPECT_EQ(selection(), want) << c.name;
    }
}

TEST_F(HistoryTest, TheMenuListsTheNewestStoredFiles)
{
    // RecentFiles lines have the form path|0|0|0|1251, written oldest first. f2.txt appears twice,
    // and gone.txt is never created on disk.
    QByteArray ini = "[Setup]\nScanCode=-1\n\n[RecentFiles]\n";
    for (const char* name : {"f1.txt", "f2.txt", "gone.txt", "f3.txt", "f4.txt", "f2.txt", "f5.txt", "f6.txt"})
        ini += path(name).toUtf8() + "|0|0|0|1251\n";
    writeFile(path("Tessaron.ini"), ini);
    for (const char* name : {"f1.txt", "f2.txt", "f3.txt", "f4.txt", "f5.txt", "f6.txt"})
        writeText(name, 1251, 1);
    ASSERT_TRUE(startApplication(application));
    QMenu* file = application.window().menus()->menu(u"mnu_File");
    ASSERT_NE(file, nullptr);
    // The menu is filled when it is about to show, so the signal is emitted by hand.
    Q_EMIT file->aboutToShow();
    QStringList shown;
    for (int id : commands.arrayElements(u"mnu_HistoryMsg")) {
        const app::MenuItem* it = commands.item(id);
        shown << (it->enabled ? it->caption : QStringLiteral("(%1)").arg(it->caption));
    }
    // A fixed item and a separator come first, then the newest files. f2.txt is listed once, at
    // its later position, and neither gone.txt nor f1.txt is shown.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Посмотреть всю историю открытий ..."), QStringLiteral("-"), path("f6.txt"),
                                  path("f5.txt"), path("f2.txt"), path("f4.txt"), path("f3.txt")}));
    // Element 4 counts the fixed item, the separator, f6.txt and f5.txt, so it is f2.txt.
    ASSERT_TRUE(trigger(u"mnu_HistoryMsg", 4));
    ASSERT_EQ(platform.timers.fireAll(), 1);
    EXPECT_EQ(shownFile(), path("f2.txt"));

    // With the newest lines naming a deleted file, it is listed and disabled.
    writeFile(path("Tessaron.ini"), ini + path("gone.txt").toUtf8() + "|0|0|0|1251\n");
    Q_EMIT file->aboutToShow();
    // Element 2 is that first file slot. It is listed but disabled because the file does not
    // exist.
    const app::MenuItem& gone = item(u"mnu_HistoryMsg", 2);
    EXPECT_EQ(gone.caption, path("gone.txt"));
    EXPECT_FALSE(gone.enabled);
    // Element 0, the fixed item, shows an information message.
    ASSERT_TRUE(trigger(u"mnu_HistoryMsg", 0));
    EXPECT_EQ(platform.dialogs.shown.back().icon, platform::MessageIcon::Information);
}

// "Сохранить как" adds the new name; with Shift held the entry opens in a new window, which
// finds this window's places already written.
TEST_F(HistoryTest, SaveAsIsAnEntryAndShiftOpensANewWindow)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\n");
    writeText("a.txt", 1251, 3);
    writeText("b.txt", 1251, 3);
    // Starting with /edit and a.txt makes a.txt the first history entry.
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));
    ASSERT_TRUE(document.OpenDocument(path("b.txt"), -1));
    edit.SetSelection(4, 4);
    // Saving under a new name adds c.txt as the checked, newest entry. Leaving b.txt stores its
    // caret at 4.
    ASSERT_TRUE(document.SaveAs(path("c.txt"), engine.CurrentEncoding(), documents::SaveDocument));
    EXPECT_EQ(historyCaptions(), (QStringList{path("a.txt"), path("b.txt"), QStringLiteral("[%1]").arg(path("c.txt"))}));
    // Stepping back to b.txt brings back that caret, 4 to 4.
    ASSERT_TRUE(walk(true));
    EXPECT_EQ(shownFile(), path("b.txt"));
    EXPECT_EQ(selection(), std::make_pair(int64_t(4), int64_t(4)));

    // Holding Shift in the scripted key state turns the next back step into launching a new
    // process. It is released right after so later code sees no Shift.
    platform.keys.down.insert(platform::vk::Shift);
    ASSERT_TRUE(walk(true));
    platform.keys.down.clear();
    EXPECT_EQ(shownFile(), path("b.txt")) << "this window keeps its document";
    ASSERT_EQ(platform.launcher.started.size(), 1u);
    // The new process is started with /edit and the target file, a.txt.
    EXPECT_EQ(platform.launcher.started[0].arguments, (QStringList{QStringLiteral("/edit"), path("a.txt")}));
    // The section is read straight from the ini. b.txt's line already holds its 4|4 place and 1251
    // at the time the new window is launched.
    const QString stored = settings::Settings().ReadListSection(path("Tessaron.ini"), QStringLiteral("RecentFiles"));
    EXPECT_TRUE(stored.contains(path("b.txt") + QStringLiteral("|4|4|0|1251"))) << stored.toStdString();
}
