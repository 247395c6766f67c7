// The editor's keyboard command table: each row names a key, its modifiers, whether it acts
// only in edit mode, the command it runs and whether the edit window still sees the key.
// The edit commands of the window (app/ui/features/EditCommands) call DispatchKeyDown from
// their KeyDown handler; rows are added as features land.
#pragma once

#include <vector>

namespace tessaron::editor {

enum class KeyCommand {
    None,
    IndentMore,     // Tab: the line-indent operation; a Tab character when it declines
    IndentLess,     // Shift+Tab
    Swallow,        // the key does nothing here
    Save,           // F2
    Minimize,       // Shift+Esc
    CloseWindow,    // Esc: closes the window after 100 ms
    Undo,
    Redo,
    SelectAll,
    Cut,
    Copy,
    Paste,
};

// Which modes a row acts in.
enum class KeyMode { Any, Edit, View };

struct KeyRow {
    int keyCode;       // virtual-key code (letters by their Latin capital)
    int shift;         // Shift 1, Ctrl 2, Alt 4, summed; exact match
    KeyMode mode;
    KeyCommand command;
    bool swallow;      // the edit window does not see the key after the command
};

const std::vector<KeyRow>& keyCommandTable();

// The row for a key in a mode; nullptr when the key is not in the table.
const KeyRow* findKeyRow(int keyCode, int shift, bool editMode);

// What the dispatcher needs of the window.
class KeyCommandTarget {
public:
    virtual ~KeyCommandTarget() = default;
    virtual bool editMode() = 0;
    // Runs a command; false when it declined (Tab then inserts a Tab character) or its menu
    // item is disabled.
    virtual bool runKeyCommand(KeyCommand command) = 0;
    // Tab when the indent operation declined.
    virtual void insertTab() = 0;
    // Whether the editor has the focus (Escape closes the window only then).
    virtual bool editorFocused() { return true; }
};

// The KeyDown dispatcher: runs the row's command and sets KeyCode and Shift to 0 when the
// key is swallowed. Keys outside the table pass unchanged.
void DispatchKeyDown(int& KeyCode, int& Shift, KeyCommandTarget& target);

}  // namespace tessaron::editor
