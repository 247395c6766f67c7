// The editor's key table as the window names keys: every row reached by its physical key with
// the "us" and the "ru" layout active, in edit and view mode, with and without its modifiers; a
// row whose item cannot be chosen passes its key; the keys of the menu captions each lead to one
// action; Escape's order of claims.
#include "app/CommandRegistry.h"
#include "app/ui/MenuKeys.h"
#include "editor/KeyCommands.h"
#include "platform/ScriptedServices.h"
#include "settings/MessageBox.h"

#include "app/ui/PhysicalKeys.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tessaron;
using editor::KeyCommand;
using editor::KeyMode;
using editor::KeyRow;

namespace {

// Names a menu item as name(index), for example mnu_X(3), or just the name when the index is
// negative. RecordingTarget and actionOf build labels the same way, so the labels compare equal.
std::string itemLabel(const QString& name, int index)
{
    std::string s = name.toStdString();
    if (index >= 0)
        s += "(" + std::to_string(index) + ")";
    return s;
}

// Overload for the char16_t names held by table rows.
std::string itemLabel(const char16_t* name, int index)
{
    return itemLabel(QString::fromUtf16(name), index);
}

// Commands without an item are named by their numeric value.
std::string commandLabel(KeyCommand command)
{
    return "command " + std::to_string(int(command));
}

// Records every action the dispatcher asks for as a label string and answers its queries from the
// public flags. With canRun false, running an item, running a command or popping up a menu reports
// failure.
struct RecordingTarget final : editor::KeyCommandTarget {
    bool edit = true;
    bool canRun = true;
    bool listShown = false;
    bool spelling = false;
    bool focused = true;
    std::vector<std::string> ran;

    bool editMode() override { return edit; }
    bool runKeyCommand(KeyCommand command) override
    {
        ran.push_back(commandLabel(command));
        return canRun;
    }
    void insertTab() override { ran.push_back("tab"); }
    bool editorFocused() override { return focused; }
    bool runMenuItem(const char16_t* name, int index) override
    {
        ran.push_back(itemLabel(name, index));
        return canRun;
    }
    bool popUpMenu(const char16_t* name, int index) override
    {
        ran.push_back("pop up " + itemLabel(name, index));
        return canRun;
    }
    // Records "close list" and reports success only while a list is shown.
    bool closeSubstitutionList() override
    {
        if (listShown)
            ran.push_back("close list");
        return listShown;
    }
    bool spellCheckRunning() override { return spelling; }
};

// What a row does when its command can run.
std::string actionOf(const KeyRow& row)
{
    // Gives the label RecordingTarget would record for this row. A Swallow row yields an empty
    // string, meaning no action is expected.
    switch (row.command) {
    case KeyCommand::RunItem: return itemLabel(row.item, row.index);
    case KeyCommand::PopUpMenu: return "pop up " + itemLabel(row.item, row.index);
    case KeyCommand::Swallow: return {};
    default: return commandLabel(row.command);
    }
}

bool contains(const std::vector<std::string>& ran, const std::string& action)
{
    return std::find(ran.begin(), ran.end(), action) != ran.end();
}

// Builds the failure text, naming the row by its item when it has one and by its command
// otherwise.
std::string describe(const KeyRow& row, const char* layout, bool edit)
{
    return "row key " + std::to_string(row.keyCode) + " shift " + std::to_string(row.shift) + " (" +
           (row.item ? itemLabel(row.item, row.index) : commandLabel(row.command)) + "), layout " + layout +
           (edit ? ", edit mode" : ", view mode");
}

class KeyTable : public ::testing::Test {
protected:
    // The scripted platform works in this temporary directory.
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};  // installed layouts: us, ru
    tessaron::testing::PhysicalKeys keys;

    void SetUp() override
    {
        // Resets the layout and the Escape mark, which persist between tests, so no test inherits
        // them.
        platform::resetLatinLayout();
        settings::setEscapeSwallow(false);
        // The key events need the us and ru keymaps to be present.
        ASSERT_TRUE(keys.ready()) << "the us and ru keymaps of xkb-data";
    }
    void TearDown() override { platform::resetLatinLayout(); }
};

}  // namespace

TEST_F(KeyTable, EveryRowIsReachedByItsPhysicalKeyInBothLayoutsAndBothModes)
{
    for (const KeyRow& row : editor::keyCommandTable()) {
        for (const char* layout : {"us", "ru"}) {
            for (bool edit : {true, false}) {
                const std::string where = describe(row, layout, edit);
                // Builds the event the X server would deliver for this physical key, its modifiers
                // and the given layout.
                const QKeyEvent event = keys.press(row.keyCode, row.shift, layout);
                const app::KeyChord chord = app::keyChordOf(event);
                // In both layouts the chord must come back as the row's own key code and shift,
                // even where ru types a Cyrillic character on that key.
                ASSERT_EQ(chord, (app::KeyChord{row.keyCode, row.shift})) << where << ": named as key " << chord.keyCode;
                const KeyRow* found = editor::findKeyRow(chord.keyCode, chord.shift, edit);
                // A row applies in both modes when it is Any, and otherwise only in the mode it
                // names.
                const bool applies = row.mode == KeyMode::Any || (row.mode == KeyMode::Edit) == edit;
                if (!applies) {
                    // In the other mode, the lookup may find another row or none, but never this
                    // one.
                    EXPECT_NE(found, &row) << where << ": the row acts in the other mode only";
                    continue;
                }
                // Lookup returns the first matching row, so an earlier row with the same chord
                // would shadow this one.
                ASSERT_EQ(found, &row) << where << ": an earlier row takes the key";

                RecordingTarget runs;
                runs.edit = edit;
                int code = chord.keyCode, shift = chord.shift;
                // Dispatch takes the code and shift by reference and sets the code to 0 when it
                // swallows the key. The check after it compares that with row.swallow.
                editor::DispatchKeyDown(code, shift, runs);
                const std::string action = actionOf(row);
                if (!action.empty()) {
                    EXPECT_TRUE(contains(runs.ran, action)) << where << ": did not run " << action;
                }
                EXPECT_EQ(code == 0, row.swallow) << where;
                // Clears the Escape mark after each dispatch so a mark set here cannot change the
                // next dispatch.
                settings::setEscapeSwallow(false);

                // The item cannot be chosen yet (no handler, disabled): the key passes on.
                if (row.command == KeyCommand::RunItem || row.command == KeyCommand::PopUpMenu) {
                    RecordingTarget refuses;
                    refuses.edit = edit;
                    refuses.canRun = false;
                    code = chord.keyCode;
                    shift = chord.shift;
                    // With runs refused, the code must come back unchanged so the key reaches the
                    // widget.
                    editor::DispatchKeyDown(code, shift, refuses);
                    EXPECT_EQ(code, chord.keyCode) << where << ": a key that ran nothing was swallowed";
                }

                // Without its modifiers the key does not run the row's action.
                if (row.shift != 0 && !action.empty()) {
                    // The same physical key in the same layout, with no modifiers held.
                    const app::KeyChord bare = app::keyChordOf(keys.press(row.keyCode, 0, layout));
                    RecordingTarget plain;
                    plain.edit = edit;
                    code = bare.keyCode;
                    shift = bare.shift;
                    editor::DispatchKeyDown(code, shift, plain);
                    EXPECT_FALSE(contains(plain.ran, action)) << where << ": runs without its modifiers";
                    settings::setEscapeSwallow(false);
                }
            }
        }
    }
}

// Every row names an item of the menus (a misspelt name would leave its key dead), every key
// written in a caption is served by a row of the table or is an item's bound key, and every key
// leads to one action only.
TEST_F(KeyTable, EveryKeyOfTheMenuCaptionsHasOneAction)
{
    // A fresh registry holds the menus' items without any window.
    app::CommandRegistry registry;
    for (const KeyRow& row : editor::keyCommandTable()) {
        // A row that names no item must not need one, so it may be neither RunItem nor PopUpMenu.
        if (!row.item) {
            EXPECT_NE(row.command, KeyCommand::RunItem) << "row key " << row.keyCode;
            EXPECT_NE(row.command, KeyCommand::PopUpMenu) << "row key " << row.keyCode;
            continue;
        }
        int id = registry.find(row.item, row.index);
        // An element beyond 0 that is not found may belong to a list filled at run time. Then only
        // its placeholder at index 0 is checked.
        if (id < 0 && row.index > 0) {
            // An element of a list filled at run time: the list's placeholder is there.
            id = registry.find(row.item, 0);
            ASSERT_TRUE(id >= 0 && registry.item(id)->runTime) << "no item " << itemLabel(row.item, row.index);
            continue;
        }
        ASSERT_GE(id, 0) << "no item " << itemLabel(row.item, row.index);
        // A pop-up row must point at an item that holds a submenu.
        if (row.command == KeyCommand::PopUpMenu) {
            EXPECT_TRUE(registry.item(id)->submenu) << itemLabel(row.item, row.index) << " holds no menu";
        }
    }

    // Keys shown in captions that belong to a panel or to the edit window itself.
    const std::map<QString, const char*> ownKeys = {
        {QStringLiteral("mnu_ListSubStringM"), "the substitution list's keys while it has the focus"},
        {QStringLiteral("mnu_SetupIEPictersWidth"), "the picture view's key"},
        {QStringLiteral("mnu_SetupIEPictersHeight"), "the picture view's key"},
        {QStringLiteral("mnu_GotoPosBeg"), "the edit window's Ctrl+Home and Ctrl+End"},
        {QStringLiteral("mnu_FavorEdit"), "the file list's key"},
    };

    // Maps each chord to the set of item labels reaching it, from bound keys and from table rows
    // alike.
    std::map<std::pair<int, int>, std::set<std::string>> actions;
    auto labelOf = [](const app::MenuItem& item) { return itemLabel(item.name, item.index); };
    for (int id : registry.allInMenuOrder()) {
        const app::MenuItem& item = *registry.item(id);
        if (item.keyKind != app::KeyKind::Bound)
            continue;
        const app::KeyChord chord = app::keyChordOf(item.key);
        // Every bound key text must parse to a non-zero key code.
        ASSERT_NE(chord.keyCode, 0) << labelOf(item) << " key " << item.key.toStdString();
        actions[{chord.keyCode, chord.shift}].insert(labelOf(item));
    }
    for (const KeyRow& row : editor::keyCommandTable()) {
        if (row.item)
            actions[{row.keyCode, row.shift}].insert(itemLabel(row.item, row.index));
    }
    // A table row naming an item whose key is bound adds the same label, and the set merges it. So
    // a set of two means two different actions share one chord.
    for (const auto& [key, items] : actions) {
        const bool bound = std::any_of(items.begin(), items.end(), [&](const std::string& name) {
            // Linear search over all items, where the last item with a matching label wins.
            const app::MenuItem* item = nullptr;
            for (int id : registry.allInMenuOrder())
                if (labelOf(*registry.item(id)) == name)
                    item = registry.item(id);
            return item && item->keyKind == app::KeyKind::Bound;
        });
        if (bound) {
            EXPECT_EQ(items.size(), 1u) << "key " << key.first << " shift " << key.second << " leads to "
                                        << *items.begin() << " and " << *items.rbegin();
        }
    }

    // Keys shown only in captions, apart from those owned by a panel or the edit window, must be
    // served by a table row naming that item or by another item's bound key.
    for (int id : registry.allInMenuOrder()) {
        const app::MenuItem& item = *registry.item(id);
        if (item.keyKind != app::KeyKind::Label || ownKeys.count(item.name))
            continue;
        const app::KeyChord chord = app::keyChordOf(item.key);
        ASSERT_NE(chord.keyCode, 0) << labelOf(item) << " key " << item.key.toStdString();
        const auto found = actions.find({chord.keyCode, chord.shift});
        const bool served = found != actions.end() && found->second.count(labelOf(item));
        // boundItemForKey is negative when no item binds the chord.
        const bool boundElsewhere = app::boundItemForKey(registry, chord) >= 0;
        EXPECT_TRUE(served || boundElsewhere) << labelOf(item) << " shows " << item.key.toStdString()
                                              << " but no row of the key table serves it";
    }
}

TEST_F(KeyTable, EscapeClaimsInOrder)
{
    namespace vk = platform::vk;
    const std::string minimise = commandLabel(KeyCommand::Minimize), close = commandLabel(KeyCommand::CloseWindow);
    // Each case gives the flags, the shift and the Escape mark before the dispatch, the actions
    // expected, and whether the mark is expected to remain.
    struct Case {
        const char* name;
        int shift;
        bool listShown, spelling, focused, swallowMark;
        std::vector<std::string> ran;
        bool markAfter;
    } cases[] = {
        {"Shift+Esc minimises, even with the list open", 1, true, false, true, false, {minimise}, false},
        {"Esc with the substitution list open only closes the list", 0, true, false, true, true, {"close list"}, true},
        {"Esc while a spelling check runs does nothing", 0, false, true, true, false, {}, false},
        {"Esc outside the editor does nothing", 0, false, false, false, true, {}, true},
        {"Esc after a message box only clears the mark", 0, false, false, true, true, {}, false},
        {"Esc closes the window", 0, false, false, true, false, {close}, false},
    };
    // The cases show the order of claims: Shift first, then the open list, a running spelling
    // check, focus outside the editor, the mark, and finally closing. With both the mark and focus
    // outside the editor, the mark stays.
    for (const Case& c : cases) {
        settings::setEscapeSwallow(c.swallowMark);
        RecordingTarget target;
        target.listShown = c.listShown;
        target.spelling = c.spelling;
        target.focused = c.focused;
        int code = vk::Escape, shift = c.shift;
        editor::DispatchKeyDown(code, shift, target);
        EXPECT_EQ(target.ran, c.ran) << c.name;
        EXPECT_EQ(code, 0) << c.name << ": Escape is always swallowed";
        EXPECT_EQ(settings::escapeSwallowPending(), c.markAfter) << c.name;
    }
    // Leaves the process-wide mark cleared for the tests that follow.
    settings::setEscapeSwallow(false);
}
