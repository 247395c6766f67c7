#include "editor/KeyCommands.h"

#include "platform/Platform.h"
#include "settings/MessageBox.h"

namespace tessaron::editor {

namespace {

namespace vk = platform::vk;
constexpr int S = 1, C = 2, A = 4;

}  // namespace

const std::vector<KeyRow>& keyCommandTable()
{
    static const std::vector<KeyRow> table = {
        {vk::Tab, 0, KeyMode::Edit, KeyCommand::IndentMore, true},
        {vk::Tab, S, KeyMode::Edit, KeyCommand::IndentLess, true},
        {vk::Tab, 0, KeyMode::View, KeyCommand::Swallow, true},
        {vk::Tab, S, KeyMode::View, KeyCommand::Swallow, true},
        {vk::F2, 0, KeyMode::Any, KeyCommand::Save, true},
        {vk::Escape, S, KeyMode::Any, KeyCommand::Minimize, true},
        {vk::Escape, 0, KeyMode::Any, KeyCommand::CloseWindow, true},
        {'Z', C, KeyMode::Edit, KeyCommand::Undo, true},
        {'Z', C | S, KeyMode::Edit, KeyCommand::Redo, true},
        {vk::Left, A, KeyMode::Edit, KeyCommand::Undo, true},
        {vk::Right, A, KeyMode::Edit, KeyCommand::Redo, true},
        {'A', C, KeyMode::Any, KeyCommand::SelectAll, true},
        {'X', C, KeyMode::Edit, KeyCommand::Cut, true},
        {vk::Delete, S, KeyMode::Edit, KeyCommand::Cut, true},
        {'C', C, KeyMode::Any, KeyCommand::Copy, true},
        {vk::Insert, C, KeyMode::Any, KeyCommand::Copy, true},
        {'V', C, KeyMode::Edit, KeyCommand::Paste, true},
        {vk::Insert, S, KeyMode::Edit, KeyCommand::Paste, true},
        {vk::F6, C | S, KeyMode::Edit, KeyCommand::RepairGarbled, true},

        // The editing keys.
        {vk::Tab, C | S, KeyMode::Edit, KeyCommand::IndentOther, true},
        {vk::Return, 0, KeyMode::Edit, KeyCommand::AutoIndent, true},
        {vk::Insert, 0, KeyMode::Edit, KeyCommand::OverwriteQuestion, true},
        {vk::Insert, 0, KeyMode::View, KeyCommand::Swallow, true},
        {vk::Home, 0, KeyMode::Any, KeyCommand::SmartHome, false},
        {vk::Home, S, KeyMode::Any, KeyCommand::SmartHomeExtend, false},
        {vk::End, 0, KeyMode::Any, KeyCommand::SmartEnd, true},
        {vk::End, S, KeyMode::Any, KeyCommand::SmartEndExtend, true},
        {vk::Down, S, KeyMode::Any, KeyCommand::SelectParagraph, false},
        {vk::Up, C, KeyMode::Any, KeyCommand::ScrollLineUp, true},
        {vk::Down, C, KeyMode::Any, KeyCommand::ScrollLineDown, true},
        {222, C, KeyMode::Edit, KeyCommand::InsertApostrophe, true},
    };
    return table;
}

const KeyRow* findKeyRow(int keyCode, int shift, bool editMode)
{
    for (const KeyRow& row : keyCommandTable()) {
        if (row.keyCode != keyCode || row.shift != shift)
            continue;
        if (row.mode == KeyMode::Any || (row.mode == KeyMode::Edit) == editMode)
            return &row;
    }
    return nullptr;
}

bool isQuickNavigationKey(int keyCode)
{
    return keyCode == vk::Back || (keyCode >= vk::Prior && keyCode <= vk::Down) || keyCode == vk::Delete;
}

void DispatchKeyDown(int& KeyCode, int& Shift, KeyCommandTarget& target)
{
    const KeyRow* row = findKeyRow(KeyCode, Shift, target.editMode());
    if (!row)
        return;
    bool swallow = row->swallow;
    switch (row->command) {
    case KeyCommand::SmartHome:
    case KeyCommand::SmartHomeExtend:
    case KeyCommand::SelectParagraph:
        swallow = target.runKeyCommand(row->command);
        break;
    case KeyCommand::CloseWindow:
        // The Escape that closed a message box only clears the swallow mark.
        if (!target.editorFocused())
            break;
        if (!settings::consumeSwallowedEscape())
            target.runKeyCommand(KeyCommand::CloseWindow);
        break;
    case KeyCommand::IndentMore:
        if (!target.runKeyCommand(KeyCommand::IndentMore))
            target.insertTab();
        break;
    case KeyCommand::Swallow:
    case KeyCommand::None:
        break;
    default:
        target.runKeyCommand(row->command);
        break;
    }
    if (swallow) {
        KeyCode = 0;
        Shift = 0;
    }
}

}  // namespace tessaron::editor
