// The options of the settings dialog: numbers parsed whole and kept to their range, the writes
// of an Apply (which keys, which values, in which order, into which file), and the writes made
// with every failure reported.
#include "app/SetupOptions.h"

#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::app;

namespace {

TEST(SetupOptionsTest, HistorySizeIsTheWholeNumberWithinItsRange)
{
    // A history size is accepted only as a whole decimal number from 0 to 16000 after trimming. A
    // leading + or zeros and -0 are fine. Values that would overflow are rejected rather than
    // wrapped.
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"16000", 16000},
        {" 32 ", 32},
        {"+7", 7},
        {"016", 16},
        {"16001", std::nullopt},
        {"65536", std::nullopt},  // a 16-bit read would make it 0
        {"65568", std::nullopt},  // ... and this 32
        {"4294967296", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"-1", std::nullopt},
        {"-0", 0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseHistorySize(QString::fromUtf8(c.text)), c.value);
    }
    // The general parser takes its bounds from the caller, negative ones included: -5 fits in
    // -10..10 and -11 does not.
    EXPECT_EQ(parseRangedNumber(QStringLiteral("-5"), -10, 10), -5);
    EXPECT_EQ(parseRangedNumber(QStringLiteral("-11"), -10, 10), std::nullopt);
}

// Stored values the form starts from: wrap mode 0, history size 32 and two language codes.
SetupValues someValues()
{
    SetupValues v;
    v.loadWebEdit = false;
    v.loadTextEdit = true;
    v.wrapTextMode = 0;
    v.locales = QStringLiteral("1058;1059");
    v.webView = QStringLiteral("htm;html");
    v.webEdit = QStringLiteral("xml");
    v.pictures = QStringLiteral("gif;jpg");
    v.historySize = 32;
    return v;
}

// Builds the form the dialog would show for current, lets the case edit it, and plans the writes
// for the given moment.
std::vector<SetupWrite> writesOf(const SetupValues& current, const std::function<void(SetupForm&)>& change,
                                 SetupMoment now = {})
{
    SetupForm form = FormFromValues(current);
    change(form);
    return PlanSetupWrites(current, form, now).writes;
}

// A planned write. With main set it goes to the main file, otherwise to the active profile file,
// as the file tests below show.
SetupWrite w(const char* key, const char* value, bool main = false)
{
    return {QString::fromLatin1(key), QString::fromUtf8(value), main};
}

TEST(SetupOptionsTest, ApplyWritesOnlyWhatChangedWithTheValuesOfEachKey)
{
    const SetupValues current = someValues();
    SetupValues wrapAlways = current;
    // A stored 2 keeps the wrap box ticked and is recomputed from the moment at each Apply,
    // becoming 1 when not wrapped. A stored 1 stays as it is.
    wrapAlways.wrapTextMode = 2;
    SetupValues wrapNever = current;
    wrapNever.wrapTextMode = 1;
    SetupValues layoutKept = current;
    // A stored layout keeps the layout box ticked, so Apply writes it again even untouched. A
    // stored 0 counts as no layout and writes nothing.
    layoutKept.keyboardLayout = QStringLiteral("67699721");
    SetupValues layoutZero = current;
    layoutZero.keyboardLayout = QStringLiteral("0");
    SetupValues lastPosBoth = current;
    lastPosBoth.lastPos = lastPosBoth.lastPosCaretOnly = true;

    // The two moments differ in the first field, which picks wrap mode 2 or 1, in the layout, and
    // in the encoding written as TextCode. 0x04190419 in decimal is 68748313, the value the layout
    // case expects.
    const SetupMoment wrapped{true, 0x04190419, 7, 1049, 0};
    const SetupMoment unwrapped{false, 0x04090409, 3, 1049, 0};

    // Each case gives the stored values, an edit of the form, the moment, and the exact writes in
    // order. Ticks are written as -1 and 0. OpenLastPos is 1 for the first tick alone and 3 with
    // both ticks.
    const struct {
        const char* name;
        // Locales is written only when the form marks the list touched and the list differs from
        // the stored one. Extension lists are compared with letter case.
        SetupValues current;
        // A history text that parses to the stored 32 is no change. An out-of-range text writes
        // nothing, even one that would wrap to a valid 16-bit value.
        std::function<void(SetupForm&)> change;
        // TextLoc follows the fifth field. For example, 1058 placed third in 1059;1049;1058 gives
        // 2, and a language taken out gives 2, the last group. The fourth field's language gives
        // 0, and a fifth field of 0 writes no TextLoc.
        SetupMoment now;
        std::vector<SetupWrite> writes;
    } cases[] = {
        {"nothing changed", current, [](SetupForm&) {}, wrapped, {}},
        {"history text written as typed is no change", current, [](SetupForm& f) { f.historySize = QStringLiteral(" 032"); }, wrapped, {}},
        {"start modes", current, [](SetupForm& f) { f.loadWebEdit = true; f.loadTextEdit = false; }, wrapped,
         {w("IsLoadWeb", "-1"), w("IsLoadEdit", "0")}},
        {"both position ticks", current, [](SetupForm& f) { f.lastPos = f.lastPosCaretOnly = true; }, wrapped,
         {w("OpenLastPos", "3")}},
        {"position tick alone", current, [](SetupForm& f) { f.lastPos = true; }, wrapped, {w("OpenLastPos", "1")}},
        {"position ticks cleared", lastPosBoth, [](SetupForm& f) { f.lastPos = f.lastPosCaretOnly = false; }, wrapped,
         {w("OpenLastPos", "0")}},
        {"common wrap ticked while wrapped", current, [](SetupForm& f) { f.wrapCommon = true; }, wrapped,
         {w("WrapTextMode", "2")}},
        {"common wrap ticked while not wrapped", current, [](SetupForm& f) { f.wrapCommon = true; }, unwrapped,
         {w("WrapTextMode", "1")}},
        {"ticked over mode 2 sets the mode again", wrapAlways, [](SetupForm&) {}, unwrapped, {w("WrapTextMode", "1")}},
        {"ticked over mode 1 stays", wrapNever, [](SetupForm&) {}, wrapped, {}},
        {"common wrap unticked", wrapNever, [](SetupForm& f) { f.wrapCommon = false; }, wrapped, {w("WrapTextMode", "0")}},
        {"layout ticked stores the layout of the moment", current, [](SetupForm& f) { f.rememberLayout = true; }, wrapped,
         {w("KbdLayout", "68748313")}},
        {"layout kept ticked stores it again", layoutKept, [](SetupForm&) {}, unwrapped, {w("KbdLayout", "67699721")}},
        {"layout unticked clears it once", layoutKept, [](SetupForm& f) { f.rememberLayout = false; }, wrapped,
         {w("KbdLayout", "")}},
        {"a stored 0 is no layout", layoutZero, [](SetupForm&) {}, wrapped, {}},
        {"history size into the main file", current, [](SetupForm& f) { f.historySize = QStringLiteral("0"); }, wrapped,
         {w("MaxLineAudit", "0", true)}},
        {"history size out of range", current, [](SetupForm& f) { f.historySize = QStringLiteral("16001"); }, wrapped, {}},
        {"history size wrapping 16 bits", current, [](SetupForm& f) { f.historySize = QStringLiteral("65536"); }, wrapped, {}},
        {"detection with the current encoding", current, [](SetupForm& f) { f.scanCode = true; }, wrapped,
         {w("ScanCode", "-1"), w("TextCode", "7")}},
        {"extension lists compare with case", current,
         [](SetupForm& f) { f.webView = QStringLiteral("HTM;html"); f.pictures = QStringLiteral("gif;jpg;png"); }, wrapped,
         {w("IEList", "HTM;html"), w("IEPicters", "gif;jpg;png")}},
        {"languages untouched are not written", current, [](SetupForm& f) { f.locales = QStringLiteral("1049"); }, wrapped, {}},
        {"languages touched", current,
         [](SetupForm& f) { f.localesTouched = true; f.locales = QStringLiteral("1058"); }, wrapped, {w("Locales", "1058")}},
        {"languages touched but the same", current, [](SetupForm& f) { f.localesTouched = true; }, wrapped, {}},
        {"the current group moves with its language", current,
         [](SetupForm& f) { f.localesTouched = true; f.locales = QStringLiteral("1059;1049;1058"); },
         {false, 0, 0, 1049, 1058}, {w("Locales", "1059;1049;1058"), w("TextLoc", "2")}},
        {"a group taken out: the last group", current,
         [](SetupForm& f) { f.localesTouched = true; f.locales = QStringLiteral("1059;1087"); },
         {false, 0, 0, 1049, 1058}, {w("Locales", "1059;1087"), w("TextLoc", "2")}},
        {"the system's group stays first", current,
         [](SetupForm& f) { f.localesTouched = true; f.locales = QStringLiteral("1087"); },
         {false, 0, 0, 1049, 1049}, {w("Locales", "1087"), w("TextLoc", "0")}},
        {"all code pages: no group to keep", current,
         [](SetupForm& f) { f.localesTouched = true; f.locales = QStringLiteral("1087"); },
         {false, 0, 0, 1049, 0}, {w("Locales", "1087")}},
        {"links", current, [](SetupForm& f) { f.noLinks = true; }, wrapped, {w("NotHLinks", "-1")}},
    };
    // Order, key, value and file are all checked, so a case fails on an extra, missing or moved
    // write.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SetupWrite> got = writesOf(c.current, c.change, c.now);
        ASSERT_EQ(got.size(), c.writes.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].key, c.writes[i].key);
            EXPECT_EQ(got[i].value, c.writes[i].value) << got[i].key.toStdString();
            EXPECT_EQ(got[i].mainFile, c.writes[i].mainFile) << got[i].key.toStdString();
        }
    }
}

TEST(SetupOptionsTest, EverythingChangedIsWrittenInTheApplyOrder)
{
    // Every field is changed at once to pin the order of the writes. The moment's fifth field is
    // 0, so no TextLoc follows Locales.
    const SetupValues current = someValues();
    SetupForm f = FormFromValues(current);
    f.loadWebEdit = f.alwaysSave = f.saveBak = f.rememberLayout = f.wrapCommon = true;
    f.loadTextEdit = false;
    f.historySize = QStringLiteral("100");
    f.loadTextAll = f.lastPos = f.scanCode = f.scanDos = f.restoreCoding = f.noLinks = true;
    f.webView = QStringLiteral("a");
    f.webEdit = QStringLiteral("b");
    f.pictures = QStringLiteral("c");
    f.localesTouched = true;
    f.locales = QStringLiteral("1049");
    const SetupPlan plan = PlanSetupWrites(current, f, {true, 1033, 2, 1049, 0});
    QStringList keys;
    for (const SetupWrite& write : plan.writes)
        keys << write.key;
    EXPECT_EQ(keys.join(QLatin1Char(',')),
              QStringLiteral("IsLoadWeb,IsLoadEdit,IsAlwaysSave,IsSaveBak,KbdLayout,WrapTextMode,MaxLineAudit,"
                             "LoadTextAll,OpenLastPos,ScanCode,TextCode,ScanDOSt,SetLCoding,IEList,IEEdit,Locales,"
                             "IEPicters,NotHLinks"));
    // The list went from 1058;1059 to 1049, and 100 is a valid history size.
    EXPECT_TRUE(plan.localesChanged);
    EXPECT_FALSE(plan.badHistorySize);
}

class SetupFilesTest : public ::testing::Test {
protected:
    // Each test gets a temporary main file and profile file, and the object Settings() returns is
    // pointed at them. TearDown clears both paths again so that later tests do not reach these
    // files.
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    QString mainPath = dir.filePath(QStringLiteral("Tessaron.ini"));
    QString profilePath = dir.filePath(QStringLiteral("profile.ini"));

    void SetUp() override
    {
        QFile main(mainPath);
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        // The history size is stored in the main file; the profile holds one key of its own.
        main.write("[Setup]\nMaxLineAudit=32\nIsLoadEdit=-1\n");
        main.close();
        QFile profile(profilePath);
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write("[Setup]\nIsSaveBak=0\n");
        profile.close();
        settings::Settings().setMainPath(mainPath);
        settings::Settings().setActivePath(profilePath);
    }
    void TearDown() override
    {
        settings::Settings().setMainPath({});
        settings::Settings().setActivePath({});
    }
};

// What is written reads back as the values the plan says, each key in its own file.
TEST_F(SetupFilesTest, WrittenValuesReadBackAsPlanned)
{
    const SetupValues before = ReadSetupValues();
    EXPECT_EQ(before.historySize, 32);
    // IsLoadEdit is present only in the main file, yet it is read as true.
    EXPECT_TRUE(before.loadTextEdit);
    SetupForm f = FormFromValues(before);
    f.saveBak = f.lastPos = f.lastPosCaretOnly = f.noLinks = f.scanCode = true;
    f.wrapCommon = true;
    f.historySize = QStringLiteral("0");
    f.pictures = QStringLiteral("png");
    f.localesTouched = true;
    f.locales = QStringLiteral("1058;1059");
    // The moment's third field, 5, is the encoding saved as TextCode along with the ScanCode tick.
    const SetupPlan plan = PlanSetupWrites(before, f, {true, 1033, 5, 1049, 0});
    // An empty failure list means every write succeeded.
    EXPECT_TRUE(WriteSetup(plan.writes).isEmpty());

    const SetupValues after = ReadSetupValues();
    EXPECT_TRUE(after.saveBak);
    EXPECT_TRUE(after.lastPos && after.lastPosCaretOnly);
    EXPECT_TRUE(after.noLinks);
    EXPECT_TRUE(after.scanCode);
    EXPECT_EQ(after.wrapTextMode, 2);
    EXPECT_EQ(after.historySize, 0);
    EXPECT_EQ(after.pictures, QStringLiteral("png"));
    EXPECT_EQ(after.locales, QStringLiteral("1058;1059"));
    EXPECT_EQ(settings::Settings().ReadIniValueFrom(mainPath, QStringLiteral("Setup"), QStringLiteral("MaxLineAudit")),
              QStringLiteral("0"));
    EXPECT_TRUE(settings::Settings().ReadIniValueFrom(profilePath, QStringLiteral("Setup"), QStringLiteral("MaxLineAudit")).isEmpty())
        << "the history size lives in the main file only";
    // TextCode is a profile key, and its value comes from the moment.
    EXPECT_EQ(settings::Settings().ReadIniValueFrom(profilePath, QStringLiteral("Setup"), QStringLiteral("TextCode")),
              QStringLiteral("5"));
    // Applying the form again writes nothing more but the common wrap mode, which a ticked box
    // over mode 2 always sets again.
    const SetupPlan again = PlanSetupWrites(after, FormFromValues(after), {true, 1033, 5, 1049, 0});
    ASSERT_EQ(again.writes.size(), 1u);
    EXPECT_EQ(again.writes.front(), w("WrapTextMode", "2"));
}

// A file that cannot be written fails every write into it, each one listed; the writes into
// the other file are still made.
TEST_F(SetupFilesTest, EveryFailedWriteIsListedAndTheOthersAreMade)
{
    // The profile's name now names a folder: nothing can be written there.
    ASSERT_TRUE(QFile::remove(profilePath));
    ASSERT_TRUE(QDir().mkpath(profilePath));
    const std::vector<SetupWrite> writes = {w("IsSaveBak", "-1"), w("MaxLineAudit", "7", true), w("NotHLinks", "-1")};
    const QStringList failures = WriteSetup(writes);
    // Only the two profile writes fail. They are listed in the order given, each starting with its
    // key and naming the file's path.
    ASSERT_EQ(failures.size(), 2) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("IsSaveBak"))) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(profilePath));
    EXPECT_TRUE(failures[1].startsWith(QStringLiteral("NotHLinks"))) << failures[1].toStdString();
    // The main-file write placed between them was still made.
    EXPECT_EQ(settings::Settings().ReadIniValueFrom(mainPath, QStringLiteral("Setup"), QStringLiteral("MaxLineAudit")),
              QStringLiteral("7"));
}

}  // namespace
