/*
 * Tests for Lifecycle, which drives start-up, reloading a settings profile and closing against a
 * window, a document and the command registry. RecordingWindow and RecordingDocument stand in for
 * both hosts: they record calls and return scripted answers. LifecycleTest runs each case in a
 * temporary settings folder, and start performs the required order of Load and then
 * FirstActivation. The cases cover how the first document's mode is chosen, command-line switches,
 * the close sequence and what it saves, keyboard layout handling, profile reloads, and the order
 * in which installed features are called.
 */
#include "app/Lifecycle.h"

#include "app/CommandRegistry.h"
#include "app/Feature.h"
#include "platform/ScriptedServices.h"
#include "platform/XkbLayouts.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::app;
using documents::DiscardAnswer;
using documents::DocumentHost;
using documents::OpenOutcome;

namespace {

// Records what Lifecycle asks of the window. The counters let a test tell a scheduled close
// (closeSoon) apart from an immediate exit (exitNow).
struct RecordingWindow : WindowHost {
    QStringList menus;
    bool readOnly = false;
    int closeSoonCalls = 0;
    // -1 means exitNow was never called; the print and failure tests rely on it staying -1.
    int exitStatus = -1;
    int placements = 0;

    void setMainMenuCaptions(const QString& f, const QString& e, const QString& v, const QString& w) override
    {
        menus = {f, e, v, w};
    }
    double displayScale() override { return 1.0; }
    void placeWindow(double) override { ++placements; }
    void freezeDrawing(bool) override {}
    void setEditorReadOnly(bool r) override { readOnly = r; }
    void refreshCaption() override {}
    void closeSoon() override { ++closeSoonCalls; }
    void exitNow(int status) override { exitStatus = status; }
    // This is the status handed over for the process to exit with once the close sequence has run.
    int statusAfterClose = 0;
    void setExitStatus(int status) override { statusAfterClose = status; }
};

// Scripted document host. outcome decides what openDocument reports, and the counters record every
// save, print, report, reapply and cleanup.
struct RecordingDocument : DocumentHost {
    OpenOutcome outcome = OpenOutcome::Opened;
    QString opened;
    bool openedEdit = false;
    QString newExtension;
    bool newEdit = false;
    int newDocuments = 0;
    QString ext, dir;
    bool isReady = true;
    DiscardAnswer answer = DiscardAnswer::No;
    bool saveWorks = true;
    int saves = 0, prints = 0, reports = 0, reapplied = 0, tempsDeleted = 0;
    Status printOutcome;

    OpenOutcome openDocument(const QString& path, bool edit) override
    {
        opened = path;
        openedEdit = edit;
        // Extension and folder change only on a successful open, so a failed open leaves the
        // values from before, just as newDocument sets them for a fresh text.
        if (outcome == OpenOutcome::Opened) {
            ext = QFileInfo(path).suffix();
            dir = QFileInfo(path).absolutePath();
        }
        return outcome;
    }
    void newDocument(const QString& extension, bool edit) override
    {
        ++newDocuments;
        newExtension = extension;
        newEdit = edit;
        ext = extension;
        // A new document takes the process's current folder, which the shutdown test later expects
        // to find as LastDir.
        dir = QDir::currentPath();
    }
    void reapplyMode() override { ++reapplied; }
    QString extension() override { return ext; }
    QString folder() override { return dir; }
    // A document that did not open gives no history entry.
    QString historyEntry() override { return outcome == OpenOutcome::Opened ? opened : QString(); }
    bool ready() override { return isReady; }
    DiscardAnswer confirmDiscard() override { return answer; }
    bool save() override { ++saves; return saveWorks; }
    void deleteTemporaryCopies() override { ++tempsDeleted; }
    Status print() override
    {
        ++prints;
        return printOutcome;
    }
    void makeReport() override { ++reports; }
};

class LifecycleTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    RecordingWindow window;
    RecordingDocument document;
    CommandRegistry commands;
    // The current folder is saved at construction because a test changes it, and TearDown puts it
    // back.
    QString savedCurrent = QDir::currentPath();

    QString ini() const { return dir.filePath(QStringLiteral("Tessaron.ini")); }
    QString iniText() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void writeIni(const QByteArray& text)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Load has to come before FirstActivation. The executable path is fixed, so the settings file
    // name is the same for every case.
    void start(Lifecycle& life, const QStringList& args)
    {
        life.Load(QStringLiteral("/opt/x/TESSARON"), args, dir.path());
        life.FirstActivation();
    }
    // Without this, the folder set by ShutDownWritesItsState would carry over into later tests.
    void TearDown() override { QDir::setCurrent(savedCurrent); }
};

}  // namespace

TEST_F(LifecycleTest, LoadNamesTheSettingsFileAndSetsTheMenus)
{
    // The base name keeps the executable's name but with a capital first letter when it is
    // "tessaron", while "ted" stays as it is.
    EXPECT_EQ(settingsBaseName(QStringLiteral("/usr/bin/tessaron")), QStringLiteral("Tessaron"));
    EXPECT_EQ(settingsBaseName(QStringLiteral("/opt/ted")), QStringLiteral("ted"));
    Lifecycle life(window, document, commands);
    life.Load(QStringLiteral("/usr/bin/tessaron"), {}, dir.path());
    EXPECT_EQ(life.settingsFilePath(), ini());
    // Load alone creates the settings file when none exists yet.
    EXPECT_TRUE(QFile::exists(ini())) << "first start copies the shipped settings";
    EXPECT_EQ(window.menus, (QStringList{QStringLiteral("Файл"), QStringLiteral("Правка"), QStringLiteral("Вид"), QStringLiteral("Окно")}));
    // The window is placed exactly once during Load.
    EXPECT_EQ(window.placements, 1);
}

TEST_F(LifecycleTest, ModeOfTheFirstDocument)
{
    // Each case writes its own settings and builds a fresh document. Which setting applies depends
    // on the file's type, and the /list and /edit switches override both settings.
    struct Case {
        const char* name;
        QStringList args;
        const char* ini;
        bool expectEdit;
    } cases[] = {
        {"text file, IsLoadEdit absent → edit", {"a.txt"}, "[Setup]\n", true},
        {"text file, IsLoadEdit off → view", {"a.txt"}, "[Setup]\nIsLoadEdit=0\n", false},
        {"text file, IsLoadEdit invalid → edit", {"a.txt"}, "[Setup]\nIsLoadEdit=yes\n", true},
        {"web file, IsLoadWeb absent → view", {"a.html"}, "[Setup]\n", false},
        {"web file, IsLoadWeb on → edit", {"a.HTM"}, "[Setup]\nIsLoadWeb=-1\n", true},
        {"web list without html", {"a.html"}, "[Setup]\nIEList=gif\nIsLoadEdit=-1\n", true},
        {"/list forces view", {"/list", "a.txt"}, "[Setup]\nIsLoadEdit=-1\n", false},
        {"/edit forces edit", {"/edit", "a.html"}, "[Setup]\n", true},
    };
    // The window and command registry are shared between cases, but each case gets its own
    // document and a rewritten INI.
    for (const auto& c : cases) {
        // A setting value that is invalid ("yes") is handled as if it were absent.
        writeIni(c.ini);
        RecordingDocument doc;
        Lifecycle life(window, doc, commands);
        start(life, c.args);
        EXPECT_EQ(doc.openedEdit, c.expectEdit) << c.name;
        // A relative argument is made absolute against the folder passed to Load, which here is
        // the temporary folder.
        EXPECT_TRUE(doc.opened.startsWith(dir.path())) << c.name << ": relative path made absolute";
    }
}

TEST_F(LifecycleTest, FailuresOfTheFirstDocument)
{
    // Whatever kept the file from opening (missing, a folder, a line over the limit, unreadable),
    // the window stays with a new document in the requested mode; nothing ends the program.
    const struct {
        const char* name;
        OpenOutcome outcome;
        QStringList args;
        bool expectEdit;
    } cases[] = {
        {"not found, /list", OpenOutcome::NotFound, {QStringLiteral("/list"), QStringLiteral("missing.txt")}, false},
        {"refused or unreadable", OpenOutcome::Unreadable, {QStringLiteral("/x/locked.txt")}, true},
        {"refused in view mode", OpenOutcome::Unreadable, {QStringLiteral("/list"), QStringLiteral("long.txt")}, false},
        {"failed otherwise", OpenOutcome::Failed, {QStringLiteral("a.txt")}, true},
    };
    // Whatever the failure, exactly one new document is created in the requested mode, exitNow is
    // never called, and start-up still counts as complete.
    for (const auto& c : cases) {
        RecordingDocument doc;
        doc.outcome = c.outcome;
        // Reset because the window is shared across cases and an earlier case could have changed
        // it.
        window.exitStatus = -1;
        Lifecycle life(window, doc, commands);
        start(life, c.args);
        EXPECT_EQ(doc.newDocuments, 1) << c.name;
        EXPECT_EQ(doc.newEdit, c.expectEdit) << c.name;
        EXPECT_EQ(window.exitStatus, -1) << c.name << ": the program goes on";
        EXPECT_TRUE(life.startupComplete()) << c.name;
    }
}

TEST_F(LifecycleTest, InvalidSwitchShowsTheMessageAndGoesOnWithANewDocument)
{
    Lifecycle life(window, document, commands);
    start(life, {QStringLiteral("--bogus")});
    // An unknown switch shows one error box and then goes on with a new document in edit mode.
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].text, QStringLiteral("Заданы неверные параметры в командной строке!"));
    EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(document.newDocuments, 1);
    EXPECT_TRUE(document.newEdit);
}

TEST_F(LifecycleTest, ReportSwitchOpensANewText)
{
    // The report of the file list is made in a new text (by the file manager, once it is shown):
    // no message, no failure status.
    RecordingDocument doc;
    RecordingWindow w;
    Lifecycle life(w, doc, commands);
    // /rpt creates a new "txt" document with no dialog and no failure status.
    start(life, {QStringLiteral("/rpt")});
    EXPECT_EQ(doc.newExtension, QStringLiteral("txt"));
    EXPECT_EQ(doc.newDocuments, 1);
    EXPECT_NE(w.exitStatus, 1);
    EXPECT_TRUE(platform.dialogs.shown.empty());
}

TEST_F(LifecycleTest, PrintSwitchPrintsThenClosesWithTheJobsStatus)
{
    struct Case {
        const char* name;
        QStringList args;
        OpenOutcome outcome;
        Status printed;
        int prints;
        int status;
        // When set, the single error dialog must contain this text; nullptr means no dialog may
        // appear.
        const char* says;  // the error box's text, nullptr for none
    } cases[] = {
        {"printed", {"/p", "a.txt"}, OpenOutcome::Opened, Status::success(), 1, 0, nullptr},
        {"GNU spelling", {"--print", "a.txt"}, OpenOutcome::Opened, Status::success(), 1, 0, nullptr},
        {"no printer", {"/p", "a.txt"}, OpenOutcome::Opened, Status::failure(QStringLiteral("Принтер не найден")), 1, 1,
         "Принтер не найден"},
        {"file missing: nothing printed", {"/p", "gone.txt"}, OpenOutcome::NotFound, Status::success(), 0, 1, nullptr},
    };
    // In every case, printed or not, the window is closed through closeSoon so the normal close
    // sequence runs, and the exit status goes through setExitStatus: 0 after a good print and 1
    // after a failed print or a file that did not open.
    for (const auto& c : cases) {
        RecordingDocument doc;
        doc.outcome = c.outcome;
        doc.printOutcome = c.printed;
        RecordingWindow w;
        // The dialog recorder belongs to the shared platform, so it is cleared before each case.
        platform.dialogs.shown.clear();
        Lifecycle life(w, doc, commands);
        start(life, c.args);
        EXPECT_EQ(doc.prints, c.prints) << c.name;
        EXPECT_EQ(w.closeSoonCalls, 1) << c.name << ": the window closes, printed or not";
        EXPECT_EQ(w.exitStatus, -1) << c.name << ": the close sequence runs";
        EXPECT_EQ(w.statusAfterClose, c.status) << c.name;
        if (c.says) {
            ASSERT_EQ(platform.dialogs.shown.size(), 1u) << c.name;
            EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Error) << c.name;
            EXPECT_TRUE(platform.dialogs.shown[0].text.contains(QString::fromUtf8(c.says))) << c.name;
        } else {
            EXPECT_TRUE(platform.dialogs.shown.empty()) << c.name;
        }
    }
}

TEST_F(LifecycleTest, PasteSwitchesSetTheHtmlOptionAndPasteIntoANewText)
{
    struct Case {
        const char* arg;
        bool optionCheckedBefore;
        bool optionAfter;
    } cases[] = {
        {"/c", false, false},
        {"/c", true, false},
        {"/cHTML", false, true},
        {"/cHTML", true, true},
    };
    for (const auto& c : cases) {
        CommandRegistry registry;
        // The registry is rebuilt per case, so each case starts with the option in its own initial
        // state.
        const int option = registry.find(u"mnu_PasteAuto", 1);
        int pastes = 0;
        bool htmlWhenPasted = false;
        // With the option started in both states, the test checks the end state, not merely that
        // the option was flipped.
        registry.setChecked(option, c.optionCheckedBefore);
        // The handler toggles the option when called with index 1, just as the menu command would.
        registry.setHandler(u"mnu_PasteAuto", [&](int index) {
            if (index == 1)
                registry.setChecked(option, !registry.item(option)->checked);
        });
        // The paste handler records the option's state at the moment of pasting, which is what the
        // switch must have set.
        registry.setHandler(u"mnu_Paste", [&](int) {
            ++pastes;
            htmlWhenPasted = registry.item(option)->checked;
        });
        RecordingDocument doc;
        Lifecycle life(window, doc, registry);
        start(life, {QString::fromUtf8(c.arg)});
        EXPECT_EQ(pastes, 1) << c.arg;
        EXPECT_EQ(htmlWhenPasted, c.optionAfter) << c.arg << " checked before " << c.optionCheckedBefore;
        EXPECT_EQ(doc.newExtension, QStringLiteral("txt")) << c.arg;
    }
}

TEST_F(LifecycleTest, CloseSequence)
{
    struct Case {
        const char* name;
        bool ready;
        DiscardAnswer answer;
        bool saveWorks;
        bool mayClose;
        int saves;
    } cases[] = {
        {"busy document refuses", false, DiscardAnswer::No, true, false, 0},
        {"no changes", true, DiscardAnswer::No, true, true, 0},
        {"save succeeds", true, DiscardAnswer::Yes, true, true, 1},
        {"save fails: refused, edits stay", true, DiscardAnswer::Yes, false, false, 1},
        {"cancel", true, DiscardAnswer::Cancel, true, false, 0},
    };
    // The order is: ready check, then the discard question, then a save only after Yes. A busy
    // document refuses before being asked, and a failed save refuses the close, so unsaved edits
    // are not lost.
    for (const auto& c : cases) {
        RecordingDocument doc;
        doc.isReady = c.ready;
        doc.answer = c.answer;
        doc.saveWorks = c.saveWorks;
        Lifecycle life(window, doc, commands);
        start(life, {QStringLiteral("a.txt")});
        EXPECT_EQ(life.CanClose(), c.mayClose) << c.name;
        EXPECT_EQ(doc.saves, c.saves) << c.name;
    }
}

TEST_F(LifecycleTest, ShutDownWritesItsState)
{
    // LastExt already holds "txt", so the close has nothing to change there.
    writeIni("[Setup]\nLastExt=txt\n");
    QDir().mkpath(dir.filePath(QStringLiteral("work")));
    // The new document takes this folder as its own, so it must appear as LastDir.
    QDir::setCurrent(dir.filePath(QStringLiteral("work")));
    Lifecycle life(window, document, commands);
    start(life, {});
    EXPECT_EQ(document.newExtension, QStringLiteral("txt"));
    ASSERT_TRUE(life.CanClose());
    life.ShutDown();
    const QString text = iniText();
    // The filter index is written at shutdown.
    EXPECT_TRUE(text.contains(QStringLiteral("IndexFilter=0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LastDir=") + dir.filePath(QStringLiteral("work")))) << text.toStdString();
    // An unchanged LastExt must not be rewritten, so no empty "LastExt=" line may appear.
    EXPECT_FALSE(text.contains(QStringLiteral("LastExt=\n"))) << "LastExt unchanged, not rewritten";
    // Temporary copies are deleted exactly once at shutdown.
    EXPECT_EQ(document.tempsDeleted, 1);
}

TEST_F(LifecycleTest, KeyboardLayoutIsRestoredAndRemembered)
{
    struct Case {
        const char* name;
        const char* stored;
        // activatedFirst is the layout expected first in the activation log; 0 means nothing may
        // be activated at all.
        quint32 activatedFirst;  // 0: nothing activated
        bool remembering;
    } cases[] = {
        {"absent: the start-up layout", "", 0x04090409, false},
        {"zero: the start-up layout", "KbdLayout=0\n", 0x04090409, false},
        {"a layout id", "KbdLayout=68748313\n", 0x04190419, true},
        {"other non-zero value", "KbdLayout=-5\n", 0, true},
    };
    // Before each case the active layout and the activation log are reset, because the platform
    // object is shared across cases.
    for (const auto& c : cases) {
        writeIni(QByteArray("[Setup]\n") + c.stored);
        // An absent or zero KbdLayout re-activates this start-up layout with remembering off. A
        // non-zero KbdLayout turns remembering on, and the stored layout is activated only when it
        // is one of the recorded layouts.
        platform.layouts.active = 0x04090409;
        platform.layouts.activations.clear();
        Lifecycle life(window, document, commands);
        start(life, {});
        if (c.activatedFirst) {
            ASSERT_FALSE(platform.layouts.activations.empty()) << c.name;
            EXPECT_EQ(platform.layouts.activations.front(), c.activatedFirst) << c.name;
        } else {
            EXPECT_TRUE(platform.layouts.activations.empty()) << c.name;
        }
        EXPECT_EQ(life.rememberKeyboardLayout(), c.remembering) << c.name;
        // The second layout comes out the same in every case, whatever KbdLayout holds.
        EXPECT_EQ(life.secondKeyboardLayout(), 0x04190419u) << c.name;
    }
    // Remembering on: the layout in use at close is written when it changed.
    writeIni("[Setup]\nKbdLayout=68748313\n");
    // This reuses the third case's stored id with remembering on. Before shutdown the active
    // layout is changed, so the close must write the new id.
    Lifecycle life(window, document, commands);
    start(life, {});
    platform.layouts.active = 0x04090409;
    life.ShutDown();
    EXPECT_TRUE(iniText().contains(QStringLiteral("KbdLayout=67699721"))) << iniText().toStdString();
}

// The remembered layout is made active once, at start, matched by layout and variant; a
// profile loaded later never switches the desktop's layout, even when it names another one.
TEST_F(LifecycleTest, KeyboardLayoutIsRestoredOnceByLayoutAndVariant)
{
    // layoutIdForXkb builds ids from a layout and a variant, so the plain and phonetic layouts of
    // one language get different ids.
    const quint32 phonetic = platform::layoutIdForXkb(QStringLiteral("ru"), QStringLiteral("phonetic"));
    const quint32 dvorak = platform::layoutIdForXkb(QStringLiteral("us"), QStringLiteral("dvorak"));
    // Each layout is listed as its id, its layout name and its variant.
    platform.layouts.layouts = {{0x04090409, QStringLiteral("us"), {}},
                                {dvorak, QStringLiteral("us"), QStringLiteral("dvorak")},
                                {0x04190419, QStringLiteral("ru"), {}},
                                {phonetic, QStringLiteral("ru"), QStringLiteral("phonetic")}};
    platform.layouts.active = 0x04090409;
    writeIni(QByteArray("[Setup]\nKbdLayout=") + QByteArray::number(phonetic) + "\n");
    const QString profile = dir.filePath(QStringLiteral("web.ini"));
    {
        QFile f(profile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Setup]\nKbdLayout=" + QByteArray::number(0x04190419) + "\n");
    }
    Lifecycle life(window, document, commands);
    start(life, {});
    // Exactly one activation happens, for the exact variant stored, not the plain layout of the
    // same language.
    ASSERT_EQ(platform.layouts.activations.size(), 1u);
    EXPECT_EQ(platform.layouts.activations[0], phonetic);
    EXPECT_EQ(platform.layouts.active, phonetic) << "ru(phonetic), not plain ru";
    EXPECT_EQ(life.secondKeyboardLayout(), 0x04190419u) << "us(dvorak) is no second language";

    // Simulates the user switching layouts between start-up and the reloads.
    platform.layouts.active = dvorak;  // the user switched meanwhile
    life.ReloadSettings(profile);
    life.ReloadSettings(settings::Settings().mainPath());
    // Neither the profile, which names another layout, nor the reload of the main file may switch
    // layouts again.
    EXPECT_EQ(platform.layouts.activations.size(), 1u) << "a reload switched the layout";
    EXPECT_EQ(platform.layouts.active, dvorak);
}

TEST_F(LifecycleTest, SecondLayoutFallsBackToTheLocaleLanguage)
{
    // With only one layout installed, the second layout is taken from the locale's language
    // instead.
    platform.layouts.layouts = {{0x04090409, QStringLiteral("us"), {}}};
    platform.locale.locale = QStringLiteral("uk_UA");
    Lifecycle life(window, document, commands);
    start(life, {});
    EXPECT_EQ(life.secondKeyboardLayout(), 0x04220422u);
}

TEST_F(LifecycleTest, ReloadSavesStateButNeverTheDocument)
{
    Lifecycle life(window, document, commands);
    start(life, {QStringLiteral("a.txt")});
    // A Yes answer is set so that any question to the document during the reload would lead to a
    // save; the saves count shows none was made.
    document.answer = DiscardAnswer::Yes;
    const QString profile = dir.filePath(QStringLiteral("web.ini"));
    // A reload stores state and applies the new profile, reapplies the document's mode once, opens
    // or creates nothing, and deletes no temporary copies.
    life.ReloadSettings(profile);
    EXPECT_EQ(document.saves, 0);
    EXPECT_EQ(document.reapplied, 1);
    EXPECT_EQ(document.newDocuments, 0) << "no document is opened or created";
    EXPECT_EQ(settings::Settings().activePath(), profile);
    // The in-progress flag is cleared again once ReloadSettings returns.
    EXPECT_FALSE(life.reloadInProgress());
    EXPECT_EQ(document.tempsDeleted, 0);
}

// After a switch to another profile the close sequence writes the document's extension and
// folder and the filter index into the new profile whenever they differ from what it holds.
TEST_F(LifecycleTest, CloseAfterReloadComparesWithTheNewProfile)
{
    // The main file already matches the document, so only the new profile has values to correct.
    writeIni("[Setup]\nLastExt=txt\nIndexFilter=0\n");
    const QString profile = dir.filePath(QStringLiteral("web.ini"));
    {
        QFile f(profile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Every value here differs from the document's, so each one must be rewritten in the
        // profile at close.
        f.write("[Setup]\nLastExt=htm\nLastDir=/elsewhere\nIndexFilter=x\n");
    }
    Lifecycle life(window, document, commands);
    // The document is opened from the temporary folder, so its folder is dir.path() and its
    // extension is "txt".
    start(life, {dir.filePath(QStringLiteral("a.txt"))});
    life.ReloadSettings(profile);
    life.ShutDown();
    QFile f(profile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("LastExt=txt"))) << text.toStdString();
    // The trailing newline checks that LastDir holds the folder with nothing appended.
    EXPECT_TRUE(text.contains(QStringLiteral("LastDir=") + dir.path() + QLatin1Char('\n'))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("IndexFilter=0"))) << text.toStdString();
}

namespace {

// Logs every hook call with its name as a prefix, so one shared log shows the order in which
// Lifecycle calls the installed features.
struct RecordingFeature final : Feature {
    QString name;
    QStringList* log;
    QString settingsFile;
    bool allowClose = true;

    RecordingFeature(QString n, QStringList* l) : name(std::move(n)), log(l) {}
    // An empty settingsFile, as feature "a" keeps, means the feature has no choice of settings
    // file.
    QString settingsFileForStart(const CommandLineRequest&, const QString&) override
    {
        *log << name + QStringLiteral(":settingsFile");
        return settingsFile;
    }
    void applySettings() override { *log << name + QStringLiteral(":apply"); }
    void firstActivation() override { *log << name + QStringLiteral(":activated"); }
    bool mayClose() override
    {
        *log << name + QStringLiteral(":mayClose");
        return allowClose;
    }
    void storeState() override { *log << name + QStringLiteral(":store"); }
    void shutDown() override { *log << name + QStringLiteral(":shutDown"); }
};

}  // namespace

TEST_F(LifecycleTest, FeaturesTakePartInInstallOrder)
{
    QStringList log;
    RecordingFeature first(QStringLiteral("a"), &log);
    RecordingFeature second(QStringLiteral("b"), &log);
    // Only "b" names a profile, so it decides even though "a" is asked first.
    second.settingsFile = dir.filePath(QStringLiteral("profile.ini"));
    Lifecycle life(window, document, commands);
    life.addFeature(first);
    life.addFeature(second);

    // Load asks each feature for a settings file and then applies settings; FirstActivation then
    // runs the activation hooks.
    life.Load(QStringLiteral("tessaron"), {}, dir.path());
    EXPECT_EQ(settings::Settings().activePath(), second.settingsFile) << "the first feature with a choice decides";
    life.FirstActivation();
    EXPECT_EQ(log, (QStringList{"a:settingsFile", "b:settingsFile", "a:apply", "b:apply", "a:activated", "b:activated"}));

    // A feature refuses the close before the document is asked.
    log.clear();
    // Every feature is still asked, and the document is not asked at all.
    second.allowClose = false;
    document.answer = DiscardAnswer::Yes;
    EXPECT_FALSE(life.CanClose());
    EXPECT_EQ(document.saves, 0) << "the document's question comes after the features'";
    EXPECT_EQ(log, (QStringList{"a:mayClose", "b:mayClose"}));

    // A reload stores and applies again, without the first activation's steps.
    log.clear();
    // A reload runs the store and apply hooks but not the settings-file or activation hooks.
    life.ReloadSettings(dir.filePath(QStringLiteral("other.ini")));
    EXPECT_EQ(log, (QStringList{"a:store", "b:store", "a:apply", "b:apply"}));

    log.clear();
    second.allowClose = true;
    document.answer = DiscardAnswer::No;
    ASSERT_TRUE(life.CanClose());
    life.ShutDown();
    // The close asks every feature first, then the store and shutDown hooks run in install order.
    EXPECT_EQ(log, (QStringList{"a:mayClose", "b:mayClose", "a:store", "b:store", "a:shutDown", "b:shutDown"}));
}
