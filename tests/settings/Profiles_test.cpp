/*
 * Tests ProfileSwitcher, which decides which settings file is in force from the [IniFiles] section
 * of the main file. At start it goes by LastGroup or by a document's extension, later by extension
 * as documents open, or by a choice from its menu. RecordingHost plays the window: its reload sets
 * the store's file in force, and it logs confirm, freeze and modified calls so their order can be
 * checked. The store's main path is set in SetUp before any switcher is built.
 */
#include "settings/Profiles.h"

#include "platform/ScriptedServices.h"
#include "settings/LanguageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::settings;

namespace {

// Groups sets profile positions 1 to 4, with 0 for the main file. noitem has no Item and an
// absolute File, nofile has no File, and text has a File in a subfolder and a "$" mask item.
// Relative files sit in the main file's folder.
const char* const kProfiles =
    "[Setup]\nIsSaveBak=0\n"
    "[IniFiles]\n"
    "Groups=web;noitem;nofile;text\n"
    "web.Item=Web pages\nweb.File=web.ini\nweb.Mask=htm;html\n"
    "noitem.File=/profiles/raw.ini\nnoitem.Mask=raw\n"
    "nofile.Item=Nothing\nnofile.Mask=nf\n"
    "text.Item=Texts\ntext.File=sub/text.ini\ntext.Mask=txt;$\n";

// The window's side of a switch, recorded: the reload makes the file the store's file in force.
class RecordingHost final : public ProfileHost {
public:
    explicit RecordingHost(SettingsStore& store) : store_(store) {}

    std::vector<QString> reloads;
    int changes = 0;
    bool modified = false;
    int answers = 0;  // questions answered so far; the first is answered Cancel
    std::vector<std::string> log;

    void reload(const QString& path) override
    {
        reloads.push_back(path);
        store_.setActivePath(path);
    }
    bool confirmDiscard() override
    {
        log.push_back("confirm");
        // Post-increment: 0 > 0 is false on the first question, and every later one is answered
        // yes.
        return answers++ > 0;
    }
    bool documentModified() override { return modified; }
    void setDocumentModified(bool m) override
    {
        log.push_back(m ? "modified" : "saved");
        modified = m;
    }
    void freezeDrawing(bool frozen) override { log.push_back(frozen ? "freeze" : "unfreeze"); }
    void profileChanged() override { ++changes; }

private:
    SettingsStore& store_;
};

class ProfilesFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    SettingsStore store;
    QString mainPath = dir.filePath(QStringLiteral("Tessaron.ini"));
    RecordingHost host{store};
    // Alias so that the cases read the host's reload list directly.
    std::vector<QString>& reloads = host.reloads;

    void SetUp() override
    {
        // No language is loaded, so the menu captions below are the built-in Russian ones.
        unloadLanguage();
        // The main file sits in the temporary folder, which is also where relative profile files
        // are expected.
        store.setMainPath(mainPath);
    }

    void writeMain(const QByteArray& text)
    {
        QFile f(mainPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QString inFolder(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

}  // namespace

TEST(ProfileExtension, IsTheSuffixOfTheFileNameOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/a.htm", "htm"},     {"/home/u/v1.2/README", ""},  {"/home/u/.bashrc", ""},
        {"a.tar.gz", "gz"},           {"/home/u/a.", ""},           {"C.TXT", "TXT"},
        {"", ""},
    };
    // Only the text after the last dot of the file name counts; a dot in a folder, a leading dot
    // and a trailing dot give no extension, and case is kept.
    for (const auto& [path, ext] : cases)
        EXPECT_EQ(ProfileExtension(QString::fromUtf8(path)), QString::fromUtf8(ext)) << path;
}

TEST_F(ProfilesFixture, StartChoosesByLastGroupOrByTheFilesType)
{
    struct Case {
        const char* name;
        const char* lastGroup;  // nullptr: not written
        bool useLastGroup;
        const char* file;
        int profile;
        QString path;
    };
    const QString web = inFolder("web.ini");
    const QString text = inFolder("sub/text.ini");
    // LastGroup counts from 0, the main file, to 4. An index past the groups, a value that is no
    // number, or a group with no File falls back to 0. When a file is given, its extension
    // decides, compared without case, and a group with no File means the main file.
    const Case cases[] = {
        {"empty command line takes LastGroup", "4", true, "", 4, text},
        {"LastGroup 1", "1", true, "", 1, web},
        {"LastGroup 0", "0", true, "", 0, mainPath},
        {"LastGroup out of range", "5", true, "", 0, mainPath},
        {"LastGroup not a number", "web", true, "", 0, mainPath},
        {"LastGroup missing", nullptr, true, "", 0, mainPath},
        {"LastGroup of a profile without file", "3", true, "", 0, mainPath},
        {"a file chooses by type whatever LastGroup", "4", false, "/tmp/page.HTM", 1, web},
        {"profile without .Item found by its mask", "0", false, "/tmp/x.raw", 2, QStringLiteral("/profiles/raw.ini")},
        {"profile without .File is the main settings", "1", false, "/tmp/x.nf", 0, mainPath},
        {"type without profile", "1", false, "/tmp/x.doc", 0, mainPath},
        {"a dot in a folder is no extension", "1", false, "/home/u/v1.htm/README", 0, mainPath},
        {"switch command without file", "1", false, "", 0, mainPath},
    };
    for (const Case& c : cases) {
        QByteArray ini(kProfiles);
        if (c.lastGroup)
            ini += QByteArray("LastGroup=") + c.lastGroup + "\n";
        writeMain(ini);
        // A new switcher for each case, over the main file as just rewritten.
        ProfileSwitcher switcher(store, &host);
        const ProfileChoice choice = switcher.ChooseProfileAtStart(c.useLastGroup, QString::fromUtf8(c.file));
        EXPECT_EQ(choice.activeProfile, c.profile) << c.name;
        EXPECT_EQ(choice.path, c.path) << c.name;
        EXPECT_EQ(store.activePath(), c.path) << c.name;
    }
    // Start-up only sets the path the store reads, so the host is never asked to reload.
    EXPECT_TRUE(reloads.empty()) << "start-up reads the chosen file, nothing to reload";
}

TEST_F(ProfilesFixture, WithoutGroupsTheMainFileIsInForce)
{
    // There is no Groups key, so the web entries are ignored.
    writeMain("[Setup]\nIsSaveBak=0\n[IniFiles]\nLastGroup=1\nweb.File=web.ini\nweb.Mask=htm\n");
    ProfileSwitcher switcher(store, &host);
    EXPECT_EQ(switcher.ChooseProfileAtStart(false, QStringLiteral("/tmp/a.htm")).path, mainPath);
    EXPECT_FALSE(switcher.ChooseProfileForDocument(QStringLiteral("htm")));
    // StoreLastGroup succeeds without Groups but leaves LastGroup at its old value.
    ASSERT_TRUE(switcher.StoreLastGroup());
    QFile f(mainPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("LastGroup=1")) << "LastGroup is written only while Groups is set";
}

TEST_F(ProfilesFixture, AnEmptyMaskOrMaskItemTakesNoFile)
{
    // Neither an empty Mask nor the empty item after a trailing ';' may match a document that has
    // no extension.
    writeMain("[Setup]\nIsSaveBak=0\n[IniFiles]\nGroups=empty;trailing\n"
              "empty.Item=No mask\nempty.File=empty.ini\nempty.Mask=\n"
              "trailing.Item=Texts\ntrailing.File=text.ini\ntrailing.Mask=txt;\n");
    ProfileSwitcher switcher(store, &host);
    switcher.ChooseProfileAtStart(true, QString());
    // README and Makefile have no extension: neither profile takes them.
    EXPECT_FALSE(switcher.ChooseProfileForDocument(QString()));
    EXPECT_EQ(switcher.activeProfile(), 0);
    EXPECT_TRUE(switcher.ChooseProfileForDocument(QStringLiteral("txt")));
    EXPECT_EQ(switcher.activeProfile(), 2);
    // A document without an extension brings the main file back, and the reload list shows both
    // switches.
    EXPECT_TRUE(switcher.ChooseProfileForDocument(QString()));
    EXPECT_EQ(switcher.activeProfile(), 0);
    EXPECT_EQ(reloads, (std::vector<QString>{inFolder("text.ini"), mainPath}));
}

TEST_F(ProfilesFixture, OpeningDocumentsSwitchesByTypeAndBack)
{
    writeMain(kProfiles);
    ProfileSwitcher switcher(store, &host);
    switcher.ChooseProfileAtStart(true, QString());
    EXPECT_TRUE(switcher.ChooseProfileForDocument(QStringLiteral("htm")));
    EXPECT_EQ(switcher.activeProfile(), 1);
    // HTML maps to the same web.ini, so there is nothing to reload and false is returned.
    EXPECT_FALSE(switcher.ChooseProfileForDocument(QStringLiteral("HTML"))) << "same file: no reload";
    EXPECT_TRUE(switcher.ChooseProfileForDocument(QStringLiteral("txt")));
    EXPECT_EQ(switcher.activeProfile(), 4);
    EXPECT_TRUE(switcher.ChooseProfileForDocument(QString())) << "\"$\" in a mask is no extension";
    EXPECT_EQ(switcher.activeProfile(), 0);
    // No profile takes pdf and the main file is already in force, so nothing changes.
    EXPECT_FALSE(switcher.ChooseProfileForDocument(QStringLiteral("pdf")));
    EXPECT_EQ(reloads, (std::vector<QString>{inFolder("web.ini"), inFolder("sub/text.ini"), mainPath}));
    // Three reloads, three calls to profileChanged.
    EXPECT_EQ(host.changes, 3);

    // LastGroup records the profile in force.
    switcher.ChooseProfileForDocument(QStringLiteral("txt"));
    ASSERT_TRUE(switcher.StoreLastGroup());
    // LastGroup is stored as the position of the profile in force, here text at 4.
    EXPECT_EQ(store.ReadIniValueFrom(mainPath, QStringLiteral("IniFiles"), QStringLiteral("LastGroup")), QStringLiteral("4"));
}

TEST_F(ProfilesFixture, ProfileMenuListsProfilesWithCaptionAndFile)
{
    writeMain(kProfiles);
    ProfileSwitcher switcher(store, &host);
    switcher.ChooseProfileAtStart(false, QStringLiteral("/tmp/a.txt"));
    const ProfileMenu menu = switcher.BuildProfileMenu();
    // Only groups with both Item and File get an entry after the main file's, so noitem and nofile
    // are left out.
    ASSERT_EQ(menu.entries.size(), 3u);
    struct Expect {
        const char* caption;
        QString path;
        int position;
        bool checked;
    };
    const Expect expected[] = {
        {"По умолчанию (Tessaron.ini)", mainPath, 0, false},
        {"Web pages", inFolder("web.ini"), 1, false},
        {"Texts", inFolder("sub/text.ini"), 4, true},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(menu.entries[i].caption, QString::fromUtf8(expected[i].caption)) << "entry " << i;
        EXPECT_EQ(menu.entries[i].path, expected[i].path) << "entry " << i;
        EXPECT_EQ(menu.entries[i].position, expected[i].position) << "entry " << i;
        EXPECT_EQ(menu.entries[i].checked, expected[i].checked) << "entry " << i;
    }
    // The caption names the profile in force and carries the shortcut after a tab.
    EXPECT_EQ(menu.caption, QStringLiteral("Подключенный Ini-файл: Texts\tCtrl+F12"));

    // A profile chosen by its mask but missing from the menu: nothing checked, its name shown.
    switcher.ChooseProfileForDocument(QStringLiteral("raw"));
    const ProfileMenu raw = switcher.BuildProfileMenu();
    for (const auto& e : raw.entries)
        EXPECT_FALSE(e.checked) << e.caption.toStdString();
    // A group with no Item is named by its group name in the caption.
    EXPECT_EQ(raw.caption, QStringLiteral("Подключенный Ini-файл: noitem\tCtrl+F12"));
}

TEST_F(ProfilesFixture, SwitchingFromTheMenuAsksForAModifiedDocumentAndKeepsItsState)
{
    writeMain(kProfiles);
    host.modified = true;
    bool& modified = host.modified;
    std::vector<std::string>& log = host.log;
    ProfileSwitcher switcher(store, &host);
    switcher.ChooseProfileAtStart(true, QString());
    const QString web = inFolder("web.ini");

    // The document is modified, so the host is asked first; the first answer is Cancel and nothing
    // is reloaded.
    EXPECT_FALSE(switcher.SwitchProfile(web, 1, true)) << "Cancel aborts";
    EXPECT_TRUE(reloads.empty());
    EXPECT_EQ(switcher.activeProfile(), 0);

    EXPECT_TRUE(switcher.SwitchProfile(web, 1, true));
    EXPECT_EQ(reloads, std::vector<QString>{web});
    EXPECT_EQ(switcher.activeProfile(), 1);
    EXPECT_TRUE(modified) << "the switch must not mark the document saved";
    // Both calls asked. The switch that went ahead froze drawing, set the document's modified flag
    // back to what it was before, and unfroze.
    EXPECT_EQ(log, (std::vector<std::string>{"confirm", "confirm", "freeze", "modified", "unfreeze"}));

    // Not modified: no question.
    modified = false;
    log.clear();
    EXPECT_TRUE(switcher.SwitchProfile(mainPath, 0, true));
    // An unmodified document means no question, and the flag written back is the saved state.
    EXPECT_EQ(log, (std::vector<std::string>{"freeze", "saved", "unfreeze"}));
}

TEST_F(ProfilesFixture, ProfileFileThatDoesNotExistReadsDefaultsAndIsCreatedOnSave)
{
    writeMain(kProfiles);
    ProfileSwitcher switcher(store);  // no window: switching only changes the store's file in force
    switcher.ChooseProfileAtStart(false, QStringLiteral("/tmp/a.txt"));
    const QString text = inFolder("sub/text.ini");
    // The profile file is in force although it does not exist yet.
    EXPECT_EQ(store.activePath(), text);
    EXPECT_FALSE(QFileInfo::exists(text));
    EXPECT_EQ(store.ReadIniValue(QStringLiteral("Setup"), QStringLiteral("IsSaveBak"), QStringLiteral("default")),
              QStringLiteral("default")) << "the main file's value does not leak into the profile";
    // Writing needs the profile's folder; once it exists, the first write creates the file, and
    // the main file's IsSaveBak stays 0.
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    ASSERT_TRUE(store.WriteIniValue(QStringLiteral("Setup"), QStringLiteral("IsSaveBak"), QStringLiteral("-1")));
    EXPECT_TRUE(QFileInfo::exists(text));
    EXPECT_EQ(store.ReadIniValueFrom(mainPath, QStringLiteral("Setup"), QStringLiteral("IsSaveBak")), QStringLiteral("0"));
}
