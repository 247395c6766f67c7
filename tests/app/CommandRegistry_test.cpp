/*
 * Checks the built-in menu table of CommandRegistry and the rules for its handlers. Bound keys
 * must be unique once modifier order and case are ignored, names and language keys must be unique,
 * and every item must have a valid language section. An item runs only with a handler of its own
 * and while it is enabled, and it accepts only one handler. Array elements can be added and
 * removed at run time, and observers hear of each change. Language files replace the captions, and
 * unloading them restores the built-in ones. The language text is process-wide, so the caption
 * test unloads it before it starts and again while it runs.
 */
#include "app/CommandRegistry.h"

#include "platform/ScriptedServices.h"
#include "settings/LanguageFile.h"

#include <QSet>
#include <gtest/gtest.h>

#include <map>

using namespace tessaron;
using namespace tessaron::app;

namespace {

// "Shift+Ctrl+F3" and "ctrl+shift+f3" name the same key.
QString normalisedKey(const QString& key)
{
    // Lower-cases the key, splits it on '+' and sorts the modifiers, but not the key itself:
    // "Shift+Ctrl+F3" gives ["shift","ctrl","f3"], then "f3" is set aside, the rest sorts to
    // "ctrl","shift", and the result is "ctrl+shift+f3".
    QStringList parts = key.toLower().split(QLatin1Char('+'));
    // The key proper is taken out before the sort so that it stays last and only the modifiers are
    // reordered.
    const QString last = parts.takeLast();
    parts.sort();
    parts << last;
    return parts.join(QLatin1Char('+'));
}

}  // namespace

// Walks every item in menu order and looks only at bound keys. Each normalised key may belong to
// one language key; when emplace reports that the key is already there, `at` points to the first
// owner, so the message can name both items.
TEST(CommandRegistry, EveryBoundKeyFiresOneItem)
{
    const CommandRegistry registry;
    std::map<QString, QString> owners;
    int bound = 0;
    for (int id : registry.allInMenuOrder()) {
        const MenuItem* it = registry.item(id);
        // Items whose key is not Bound may show a key in the caption or have none; only bound keys
        // must be unique.
        if (it->keyKind != KeyKind::Bound)
            continue;
        ++bound;
        ASSERT_FALSE(it->key.isEmpty()) << it->languageKey().toStdString();
        // emplace leaves the map unchanged when the key is already present and returns that
        // earlier entry.
        const auto [at, inserted] = owners.emplace(normalisedKey(it->key), it->languageKey());
        EXPECT_TRUE(inserted) << it->key.toStdString() << " is bound to both " << at->second.toStdString()
                              << " and " << it->languageKey().toStdString();
        // The menu shows a bound key itself, so a tab in the caption would show the key twice.
        EXPECT_FALSE(it->caption.contains(QLatin1Char('\t')))
            << it->languageKey().toStdString() << ": a bound key is shown by the menu, not in the caption";
    }
    // A lower bound, so that an empty or filtered table cannot pass the loop with nothing checked.
    EXPECT_GE(bound, 40);
}

// Names and language keys over the whole table: a nameless item must be a separator, and a named
// one starts with "mnu_". Its language key appears once, its section lies in 0..7 but is not 6,
// and find(name, index) leads back to its own id.
TEST(CommandRegistry, NamesAndLanguageKeysAreUniqueAndEveryItemHasASection)
{
    const CommandRegistry registry;
    QSet<QString> keys;
    for (int id : registry.allInMenuOrder()) {
        const MenuItem* it = registry.item(id);
        // Separators have no language key, so they are skipped for the other checks.
        if (it->name.isEmpty()) {
            EXPECT_TRUE(it->separator) << "an unnamed item must be a separator, id " << id;
            continue;
        }
        EXPECT_TRUE(it->name.startsWith(QLatin1String("mnu_"))) << it->name.toStdString();
        EXPECT_FALSE(keys.contains(it->languageKey())) << "twice: " << it->languageKey().toStdString();
        keys.insert(it->languageKey());
        // Section 6 is excluded here; the caption test also shows that a [Menu_6] entry is not
        // applied.
        EXPECT_TRUE(it->languageSection >= 0 && it->languageSection <= 7 && it->languageSection != 6)
            << it->languageKey().toStdString();
        // The round trip shows that no two items share a name and index pair.
        EXPECT_EQ(registry.find(it->name, it->index), id) << it->languageKey().toStdString();
    }
    // Array elements are numbered densely from 0.
    for (const char* array : {"mnu_StrEdit", "mnu_BkmAct", "mnu_WinAppSet", "mnu_Help", "mnu_Tlbs"}) {
        const auto elements = registry.arrayElements(QString::fromLatin1(array));
        for (size_t i = 0; i < elements.size(); ++i)
            EXPECT_EQ(registry.item(elements[i])->index, static_cast<int>(i)) << array;
    }
    // These counts pin the size of the two arrays, so adding or removing an element of them
    // changes these expectations.
    EXPECT_EQ(registry.arrayElements(u"mnu_StrEdit").size(), 23u);
    EXPECT_EQ(registry.arrayElements(u"mnu_BkmAct").size(), 17u);
}

// Without a handler an item is not actionable, and trigger returns false without running anything,
// but a menu opens anyway. A handler is called with the item's index.
TEST(CommandRegistry, ItemsWithoutHandlersAreDisabledAndHandlersGetTheIndex)
{
    CommandRegistry registry;
    const int save = registry.find(u"mnu_Save");
    const int toUpper = registry.find(u"mnu_OtherS", 1);
    const int menu = registry.find(u"mnu_Other");
    // This element is disabled in the table, so its handler must never run.
    const int preview = registry.find(u"mnu_printConfigM", 2);
    EXPECT_FALSE(registry.isActionable(save));
    EXPECT_TRUE(registry.isActionable(menu)) << "a menu opens whether or not its items work";
    // Nothing has a handler yet, so this call records nothing.
    EXPECT_FALSE(registry.trigger(save));

    std::vector<int> calls;
    // One handler serves every element of the array; element 1 passes 1 to it.
    registry.setHandler(u"mnu_OtherS", [&](int index) { calls.push_back(index); });
    registry.setHandler(u"mnu_Save", [&](int index) { calls.push_back(100 + index); });
    registry.setHandler(u"mnu_printConfigM", [&](int index) { calls.push_back(200 + index); });
    EXPECT_TRUE(registry.trigger(toUpper));
    EXPECT_TRUE(registry.trigger(save));
    // A handler alone is not enough: a disabled item neither runs nor counts as triggered.
    EXPECT_FALSE(registry.trigger(preview)) << "disabled in the table";
    registry.setEnabled(save, false);
    EXPECT_FALSE(registry.trigger(save));
    // Only two calls happen: element 1 of mnu_OtherS gives 1, and the first save gives 100 + index
    // = 99, so the save item, which is not an array element, passes -1. The save triggered after
    // setEnabled(false) adds nothing.
    EXPECT_EQ(calls, (std::vector<int>{1, 99}));
}

// One handler an item: a second one is a programming error, refused and listed (and an
// assertion in a debug build); removing the handler frees the item for another.
TEST(CommandRegistry, SecondHandlerForAnItemIsRefused)
{
    // A handler is kept until it is removed; a second one is refused, and only the first one runs.
    CommandRegistry registry;
    std::vector<QString> ran;
    ASSERT_TRUE(registry.setHandler(u"mnu_Undo", [&](int) { ran.push_back(QStringLiteral("first")); }));
    // In a debug build the second setHandler must die with a message containing "second handler";
    // in a release build it returns normally, and the checks below apply.
    EXPECT_DEBUG_DEATH(registry.setHandler(u"mnu_Undo", [&](int) { ran.push_back(QStringLiteral("second")); }),
                       "second handler");
#ifdef NDEBUG
    // refusedHandlers lists each item whose second handler was refused.
    EXPECT_EQ(registry.refusedHandlers(), std::vector<QString>{QStringLiteral("mnu_Undo")});
    registry.trigger(registry.find(u"mnu_Undo"));
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("first")});
    // A null handler removes the current one, so the next setHandler for the item is accepted.
    EXPECT_TRUE(registry.setHandler(u"mnu_Undo", nullptr));
    EXPECT_TRUE(registry.setHandler(u"mnu_Undo", [&](int) { ran.push_back(QStringLiteral("third")); }));
    registry.trigger(registry.find(u"mnu_Undo"));
    EXPECT_EQ(ran.back(), QStringLiteral("third"));
#endif
}

// Elements of one array served by different features: each element is chosen only when it has
// a handler of its own; a handler of the whole array then is a second one.
TEST(CommandRegistry, ElementHandlersServeTheirElementsOnly)
{
    // Element handlers cover single elements: elements 5 and 6 of mnu_Tlbs get their own, and the
    // others stay without one.
    CommandRegistry registry;
    std::vector<int> calls;
    ASSERT_TRUE(registry.setElementHandler(u"mnu_Tlbs", 5, [&](int index) { calls.push_back(index); }));
    ASSERT_TRUE(registry.setElementHandler(u"mnu_Tlbs", 6, [&](int index) { calls.push_back(10 + index); }));
    // Elements 0 and 3 have no handler and must not run; 5 and 6 must run.
    struct Case {
        int index;
        bool actionable;
    } cases[] = {{0, false}, {3, false}, {5, true}, {6, true}};
    for (const Case& c : cases) {
        const int id = registry.find(u"mnu_Tlbs", c.index);
        EXPECT_EQ(registry.isActionable(id), c.actionable) << "element " << c.index;
        EXPECT_EQ(registry.trigger(id), c.actionable) << "element " << c.index;
    }
    // Element 5 passes 5, and element 6 passes 6 to a handler that adds 10, giving 16.
    EXPECT_EQ(calls, (std::vector<int>{5, 16}));
    // A handler for the whole array clashes with the element handlers already set, and so does a
    // second handler for element 5.
    EXPECT_DEBUG_DEATH(registry.setHandler(u"mnu_Tlbs", [](int) {}), "second handler");
    EXPECT_DEBUG_DEATH(registry.setElementHandler(u"mnu_Tlbs", 5, [](int) {}), "second handler");
}

TEST(CommandRegistry, RunTimeElementsFollowTheLastOneAndAreRemovedWithTheirMenus)
{
    // Run-time elements: the observer records each change together with the item's language key,
    // which for an element is the name, '_' and the index, as "mnu_CurIniM_2" shows.
    CommandRegistry registry;
    std::vector<std::pair<MenuChange, QString>> seen;
    registry.addObserver([&](MenuChange change, const MenuItem& item) {
        seen.emplace_back(change, item.languageKey());
    });
    const int menu = registry.find(u"mnu_CurIni");
    // The new element takes the index after the last existing one: element 0 is built in, so a
    // gets 1 and b gets 2.
    const int a = registry.addArrayElement(u"mnu_CurIniM", QStringLiteral("web"));
    const int b = registry.addArrayElement(u"mnu_CurIniM", QStringLiteral("text"));
    ASSERT_GE(a, 0);
    // b is the second element added after the built-in element 0, so its index is 2.
    EXPECT_EQ(registry.item(b)->index, 2);
    EXPECT_TRUE(registry.item(b)->checkable);
    // New elements are placed in the parent menu mnu_CurIni after the existing ones, in the order
    // they were added.
    EXPECT_EQ(registry.item(menu)->children, (std::vector<int>{registry.find(u"mnu_CurIniM", 0), a, b}));
    // Removes every element with index 1 or more, leaving only the built-in element 0.
    registry.removeArrayElementsFrom(u"mnu_CurIniM", 1);
    EXPECT_EQ(registry.item(menu)->children.size(), 1u);
    EXPECT_EQ(registry.find(u"mnu_CurIniM", 1), -1);
    // Two insertions and then two removals, four notifications in all.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, MenuChange::Inserted);
    EXPECT_EQ(seen[3].first, MenuChange::Removed);
    // Removal runs from the highest index down, so element 2 is reported before element 1.
    EXPECT_EQ(seen[2].second, QStringLiteral("mnu_CurIniM_2")) << "the last element goes first";
    // An unknown array name gets -1 instead of a new item.
    EXPECT_EQ(registry.addArrayElement(u"mnu_NoSuchArray", QStringLiteral("x")), -1);
}

// Captions from a language file: sections [Menu_N] follow each item's languageSection, and a
// value's first '|' becomes the tab before the shown key while later bars stay as text.
TEST(CommandRegistry, LanguageCaptionsReplaceAndRestoreBuiltInOnes)
{
    platform::ScriptedPlatform p;
    // The language text is process-wide, so an earlier test could leave one loaded.
    settings::unloadLanguage();
    CommandRegistry registry;
    const int save = registry.find(u"mnu_Save");
    const int undo = registry.find(u"mnu_Undo");
    const int edS = registry.find(u"mnu_EdS", 0);
    const int profile = registry.find(u"mnu_CurIni");
    const int quit = registry.find(u"mnu_Quit");
    const int gotoBegin = registry.find(u"mnu_GotoMenuM", 0);

    // With no language loaded and every caption still built in, no caption changes.
    EXPECT_EQ(ApplyMenuLanguage(registry), 0) << "no language: nothing to do";

    // The program has set this caption itself; a language file does not overwrite it.
    registry.setCaption(profile, QStringLiteral("Подключенный Ini-файл: web\tCtrl+F12"));
    // An empty value, a caption set by the program, and an entry in section 6 are each left
    // unapplied.
    settings::setLanguageText(QStringLiteral("[Menu_0]\n"
                                             "mnu_Save=Save|F2|Ctrl+S\n"
                                             "mnu_Quit=\n"
                                             "[Menu_1]\nmnu_Undo=Undo\nmnu_EdS_0=Insert file...|Shift+F8\n"
                                             "[Menu_5]\nmnu_CurIni=Settings file\n"
                                             "[Menu_6]\nmnu_GotoMenuM_0=never\n"
                                             "[Menu_7]\nmnu_GotoMenuM_0=Start\n"));
    // The 4 matches the four items whose caption changes: save, undo, the EdS element and the
    // go-to element from section 7.
    EXPECT_EQ(ApplyMenuLanguage(registry), 4);
    struct Case {
        const char* name;
        int id;
        const char* caption;
    };
    // Expected captions after the language is applied, each row saying why.
    const Case translated[] = {
        {"two bars: only the first is a tab", save, "Save\tF2|Ctrl+S"},
        {"no bar", undo, "Undo"},
        {"array element", edS, "Insert file...\tShift+F8"},
        {"empty value keeps the built-in caption", quit, "Выход\tEsc"},
        {"caption set by the program stays", profile, "Подключенный Ini-файл: web\tCtrl+F12"},
        {"section 7, not 6", gotoBegin, "Start"},
    };
    for (const Case& c : translated)
        EXPECT_EQ(registry.item(c.id)->caption, QString::fromUtf8(c.caption)) << c.name;

    // Unloading the language and applying again must undo the four translations.
    settings::unloadLanguage();
    // The same four captions change back, and the caption set by the program is left as it was.
    EXPECT_EQ(ApplyMenuLanguage(registry), 4);
    const Case restored[] = {
        {"restored", save, "Сохранить      F2"},
        {"restored", undo, "Отменить"},
        {"restored element", edS, "Вставить текст из файла"},
        {"restored go-to", gotoBegin, "Начало"},
    };
    for (const Case& c : restored)
        EXPECT_EQ(registry.item(c.id)->caption, QString::fromUtf8(c.caption)) << c.name;
}
