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
    RepairGarbled,  // Ctrl+Shift+F6: "Исправить искаженный текст"

    // The editing keys (editor/SmartKeys and the overwrite mode).
    IndentOther,        // Ctrl+Shift+Tab: "Отступать TAB-ом или Пробелом"
    AutoIndent,         // Enter: a break and the indent of the paragraph
    OverwriteQuestion,  // Insert: asks before switching the overwrite mode
    SmartHome,          // Home; the key passes when not handled
    SmartHomeExtend,    // Shift+Home; the key passes when not handled
    SmartEnd,           // End
    SmartEndExtend,     // Shift+End
    SelectParagraph,    // Shift+Down; the key passes when not handled
    ScrollLineUp,       // Ctrl+Up: the text scrolls, the caret stays
    ScrollLineDown,     // Ctrl+Down
    InsertApostrophe,   // Ctrl+' (the key types a letter in a Cyrillic layout)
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

// Keys that move through the text (Backspace, Page Up/Down, End, Home, arrows, Delete): while
// one is held in a text whose line count is not known, the position display waits for its
// release instead of following every step.
bool isQuickNavigationKey(int keyCode);

// The KeyDown dispatcher: runs the row's command and sets KeyCode and Shift to 0 when the
// key is swallowed. Keys outside the table pass unchanged. Home, Shift+Home and Shift+Down are
// swallowed only when their command handled them (returned true).
void DispatchKeyDown(int& KeyCode, int& Shift, KeyCommandTarget& target);

}  // namespace tessaron::editor
