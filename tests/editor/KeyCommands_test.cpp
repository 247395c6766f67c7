// The editor's key table: rows by mode and modifiers, and the dispatch that swallows handled keys.
#include "editor/KeyCommands.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tessaron;

namespace {

// In these cases shift is a bit set, 1 Shift, 2 Ctrl, 4 Alt, so 3 is Ctrl+Shift. Tab, Enter and
// Insert show that rows differ between edit and view mode.
TEST(KeyTable, RowsByModeAndModifiers)
{
    namespace vk = platform::vk;
    using editor::KeyCommand;
    struct Case {
        const char* name;
        int key;
        int shift;
        bool edit;
        // Swallow is a real row whose command does nothing. None means findKeyRow returns null and
        // the key goes on to the editor.
        KeyCommand command;  // None: not in the table
    } cases[] = {
        {"Tab in edit mode indents", vk::Tab, 0, true, KeyCommand::IndentMore},
        {"Tab in view mode does nothing", vk::Tab, 0, false, KeyCommand::Swallow},
        {"Shift+Tab", vk::Tab, 1, true, KeyCommand::IndentLess},
        {"F2 saves in both modes", vk::F2, 0, false, KeyCommand::Save},
        {"Shift+Esc minimises", vk::Escape, 1, true, KeyCommand::Minimize},
        {"Esc closes", vk::Escape, 0, false, KeyCommand::CloseWindow},
        {"Ctrl+Shift+Z redoes", 'Z', 3, true, KeyCommand::Redo},
        {"no redo in view mode", 'Z', 3, false, KeyCommand::None},
        {"Alt+Left undoes", vk::Left, 4, true, KeyCommand::Undo},
        {"Shift+Delete cuts", vk::Delete, 1, true, KeyCommand::Cut},
        {"Ctrl+Insert copies in view mode", vk::Insert, 2, false, KeyCommand::Copy},
        {"Shift+Insert pastes", vk::Insert, 1, true, KeyCommand::Paste},
        {"plain letters pass", 'A', 0, true, KeyCommand::None},
        {"Enter in edit mode indents", vk::Return, 0, true, KeyCommand::AutoIndent},
        {"Enter in view mode passes", vk::Return, 0, false, KeyCommand::None},
        {"Shift+Enter passes", vk::Return, 1, true, KeyCommand::None},
        {"Insert in edit mode asks", vk::Insert, 0, true, KeyCommand::OverwriteQuestion},
        {"Insert in view mode does nothing", vk::Insert, 0, false, KeyCommand::Swallow},
        {"Home in view mode too", vk::Home, 0, false, KeyCommand::SmartHome},
        {"Shift+Home", vk::Home, 1, true, KeyCommand::SmartHomeExtend},
        {"Ctrl+Home passes", vk::Home, 2, true, KeyCommand::None},
        {"End", vk::End, 0, false, KeyCommand::SmartEnd},
        {"Shift+End", vk::End, 1, true, KeyCommand::SmartEndExtend},
        {"Ctrl+Shift+End passes", vk::End, 3, true, KeyCommand::None},
        {"Shift+Down selects a paragraph in view mode too", vk::Down, 1, false, KeyCommand::SelectParagraph},
        {"Shift+Up passes", vk::Up, 1, true, KeyCommand::None},
        {"Ctrl+Up scrolls", vk::Up, 2, false, KeyCommand::ScrollLineUp},
        {"Ctrl+Down scrolls", vk::Down, 2, true, KeyCommand::ScrollLineDown},
        {"Ctrl+' types an apostrophe", 222, 2, true, KeyCommand::InsertApostrophe},
        {"Ctrl+' in view mode passes", 222, 2, false, KeyCommand::None},
    };
    // Modifiers must match exactly: Ctrl+Home and Ctrl+Shift+End find no row, though Home,
    // Shift+Home, End and Shift+End do.
    for (const Case& c : cases) {
        const editor::KeyRow* row = editor::findKeyRow(c.key, c.shift, c.edit);
        if (c.command == KeyCommand::None) {
            EXPECT_EQ(row, nullptr) << "case " << c.name;
            continue;
        }
        ASSERT_NE(row, nullptr) << "case " << c.name;
        EXPECT_EQ(row->command, c.command) << "case " << c.name;
    }
}

// Records every command it is asked to run and answers per command, so a test can see dispatch
// fall back or pass a key on.
struct RecordingTarget final : editor::KeyCommandTarget {
    bool edit = true;
    bool indentDeclines = true;
    bool declines = false;  // every other command declines
    std::vector<editor::KeyCommand> ran;
    int tabs = 0;
    bool editMode() override { return edit; }
    bool runKeyCommand(editor::KeyCommand c) override
    {
        ran.push_back(c);
        // Returning false declines the command. IndentMore declines by default, so the Tab test
        // reaches the insertTab fallback.
        return c == editor::KeyCommand::IndentMore ? !indentDeclines : !declines;
    }
    void insertTab() override { ++tabs; }
};

TEST(KeyTable, DispatchSwallowsHandledKeysAndTabFallsBack)
{
    RecordingTarget t;
    int key = platform::vk::Tab, shift = 0;
    // Tab in edit mode runs IndentMore, which declines, so dispatch inserts a Tab itself and still
    // zeroes the key.
    editor::DispatchKeyDown(key, shift, t);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(t.tabs, 1) << "a declined indent inserts a Tab";
    key = 'Q';
    shift = 0;
    editor::DispatchKeyDown(key, shift, t);
    EXPECT_EQ(key, 'Q') << "keys outside the table pass";
    t.edit = false;
    key = platform::vk::Tab;
    // In view mode the Tab row is Swallow: the key is zeroed, but no indent runs and no Tab is
    // inserted.
    editor::DispatchKeyDown(key, shift, t);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(t.tabs, 1) << "Tab in view mode does nothing";
}

TEST(KeyTable, HomeAndShiftDownPassWhenTheirCommandDeclines)
{
    namespace vk = platform::vk;
    struct Case {
        const char* name;
        int key;
        int shift;
        bool declines;
        bool swallowed;
    } cases[] = {
        {"Home handled", vk::Home, 0, false, true},
        {"Home left to the editor", vk::Home, 0, true, false},
        {"Shift+Home left to the editor", vk::Home, 1, true, false},
        {"Shift+Down handled", vk::Down, 1, false, true},
        {"Shift+Down left to the editor", vk::Down, 1, true, false},
        {"End is always swallowed", vk::End, 0, true, true},
        {"Insert answered No is swallowed", vk::Insert, 0, true, true},
    };
    // Each key runs exactly one command. Home, Shift+Home and Shift+Down keep the key when that
    // command declines; End and Insert are zeroed either way.
    for (const Case& c : cases) {
        RecordingTarget t;
        t.declines = c.declines;
        int key = c.key, shift = c.shift;
        editor::DispatchKeyDown(key, shift, t);
        EXPECT_EQ(t.ran.size(), 1u) << c.name;
        EXPECT_EQ(key == 0, c.swallowed) << c.name;
        // Shift is zeroed together with the key. For unshifted keys it is 0 from the start, hence
        // the second clause.
        EXPECT_EQ(shift == 0, c.swallowed || c.shift == 0) << c.name;
    }
}

TEST(KeyTable, QuickNavigationKeysAreTheKeysThatMoveThroughTheText)
{
    namespace vk = platform::vk;
    // Back and Delete count with the movement keys; Insert, Return, Tab, Escape, Space, letters
    // and F2 do not.
    for (int key : {vk::Back, vk::Prior, vk::Next, vk::End, vk::Home, vk::Left, vk::Up, vk::Right, vk::Down, vk::Delete})
        EXPECT_TRUE(editor::isQuickNavigationKey(key)) << key;
    for (int key : {vk::Insert, vk::Return, vk::Tab, vk::Escape, vk::Space, int('A'), vk::F2})
        EXPECT_FALSE(editor::isQuickNavigationKey(key)) << key;
}

}  // namespace
