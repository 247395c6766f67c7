/*
 * Checks the profile menu built from the [IniFiles] groups of the main ini. It has one item for
 * the main file and one per group, the active profile's item is checked, and a caption names that
 * profile with its shortcut. A local host records each reload and makes the reloaded path active.
 * Triggering a menu item can therefore be traced through the profile switcher's reload and back to
 * the menu's check marks and caption.
 */
#include "app/ProfileMenu.h"

#include "platform/ScriptedServices.h"
#include "settings/LanguageFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::app;

TEST(ProfileMenu, ShowsTheProfilesAndSwitchesFromTheMenu)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform p(dir.path());
    // With no language file loaded, the captions are expected in the built-in texts below.
    settings::unloadLanguage();
    const QString mainPath = dir.filePath(QStringLiteral("Tessaron.ini"));
    {
        QFile f(mainPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[IniFiles]\nGroups=web;text\nweb.Item=Web\nweb.File=web.ini\nweb.Mask=htm\n"
                "text.Item=Text\ntext.File=text.ini\ntext.Mask=txt\n");
    }
    settings::SettingsStore store;
    store.setMainPath(mainPath);
    struct Host final : settings::ProfileHost {
        settings::SettingsStore* store = nullptr;
        std::vector<QString> reloads;
        void reload(const QString& path) override
        {
            reloads.push_back(path);
            store->setActivePath(path);
        }
    } host;
    host.store = &store;
    std::vector<QString>& reloads = host.reloads;
    settings::ProfileSwitcher switcher(store, &host);
    // Starting with a.htm picks the Web group, whose Mask lists htm, so the second item of the
    // menu is the checked one.
    switcher.ChooseProfileAtStart(false, dir.filePath(QStringLiteral("a.htm")));

    CommandRegistry registry;
    InstallProfileMenu(registry, switcher);
    // The array holds the main file's item followed by the groups in the order Groups lists them.
    const auto items = registry.arrayElements(u"mnu_CurIniM");
    ASSERT_EQ(items.size(), 3u);
    const char* captions[] = {"По умолчанию (Tessaron.ini)", "Web", "Text"};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(registry.item(items[i])->caption, QString::fromUtf8(captions[i])) << i;
        EXPECT_EQ(registry.item(items[i])->checked, i == 1) << i;
        EXPECT_TRUE(registry.isActionable(items[i])) << i;
    }
    EXPECT_EQ(registry.item(registry.find(u"mnu_CurIni"))->caption,
              QStringLiteral("Подключенный Ini-файл: Web\tCtrl+F12"));

    // Choosing Text reloads text.ini resolved in the main file's folder, and the check mark and
    // caption follow it.
    EXPECT_TRUE(registry.trigger(items[2]));
    EXPECT_EQ(reloads, std::vector<QString>{dir.filePath(QStringLiteral("text.ini"))});
    EXPECT_FALSE(registry.item(registry.find(u"mnu_CurIniM", 1))->checked);
    EXPECT_TRUE(registry.item(registry.find(u"mnu_CurIniM", 2))->checked);
    EXPECT_EQ(registry.item(registry.find(u"mnu_CurIni"))->caption,
              QStringLiteral("Подключенный Ini-файл: Text\tCtrl+F12"));
    registry.trigger(registry.find(u"mnu_CurIniM", 2));
    EXPECT_EQ(reloads.size(), 1u) << "choosing the checked item does nothing";
}
