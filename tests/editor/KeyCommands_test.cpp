// The editor's key table: rows by mode and modifiers, and the dispatch that swallows handled keys.
#include "editor/KeyCommands.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tessaron;

namespace {

TEST(KeyTable, RowsByModeAndModifiers)
{
    namespace vk = platform::vk;
    using editor::KeyCommand;
    struct Case {
        const char* name;
        int key;
        int shift;
        bool edit;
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
    };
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

struct RecordingTarget final : editor::KeyCommandTarget {
    bool edit = true;
    bool indentDeclines = true;
    std::vector<editor::KeyCommand> ran;
    int tabs = 0;
    bool editMode() override { return edit; }
    bool runKeyCommand(editor::KeyCommand c) override
    {
        ran.push_back(c);
        return !(c == editor::KeyCommand::IndentMore && indentDeclines);
    }
    void insertTab() override { ++tabs; }
};

TEST(KeyTable, DispatchSwallowsHandledKeysAndTabFallsBack)
{
    RecordingTarget t;
    int key = platform::vk::Tab, shift = 0;
    editor::DispatchKeyDown(key, shift, t);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(t.tabs, 1) << "a declined indent inserts a Tab";
    key = 'Q';
    shift = 0;
    editor::DispatchKeyDown(key, shift, t);
    EXPECT_EQ(key, 'Q') << "keys outside the table pass";
    t.edit = false;
    key = platform::vk::Tab;
    editor::DispatchKeyDown(key, shift, t);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(t.tabs, 1) << "Tab in view mode does nothing";
}

}  // namespace
