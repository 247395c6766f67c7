// The editor's keyboard command table: each row names a key, its modifiers, whether it acts
// only in edit mode, the command it runs and whether the edit window still sees the key.
// The edit commands of the window (app/ui/features/EditCommands) call DispatchKeyDown from
// their KeyDown handler, after every other feature had the key; a row names the menu item it
// serves, and a row whose item has no handler yet (or is disabled) runs nothing and passes.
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

    // The window's keys whose menu captions only show them.
    RunItem,           // runs the row's menu item when it can be chosen
    PopUpMenu,         // pops up the row's menu at the caret when it holds an item to choose
    InsertApostrophe,  // Ctrl+': types "'"
    FontSizeUp,        // Ctrl+numeric plus
    FontSizeDown,      // Ctrl+numeric minus
    ShowFindToolbar,   // Ctrl+Shift+F: shows "Поиск - замена" and keeps the layout
    RecodeAgain,       // Ctrl+F6: the recoding last chosen, on the selection

    // The editing keys (editor/SmartKeys and the overwrite mode).
    AutoIndent,         // Enter: a break and the indent of the paragraph
    OverwriteQuestion,  // Insert: asks before switching the overwrite mode
    SmartHome,          // Home; the key passes when not handled
    SmartHomeExtend,    // Shift+Home; the key passes when not handled
    SmartEnd,           // End
    SmartEndExtend,     // Shift+End
    SelectParagraph,    // Shift+Down; the key passes when not handled
    ScrollLineUp,       // Ctrl+Up: the text scrolls, the caret stays
    ScrollLineDown,     // Ctrl+Down
};

// Which modes a row acts in.
enum class KeyMode { Any, Edit, View };

struct KeyRow {
    int keyCode;       // virtual-key code (letters by their Latin capital)
    int shift;         // Shift 1, Ctrl 2, Alt 4, summed; exact match
    KeyMode mode;
    KeyCommand command;
    bool swallow;      // the edit window does not see the key after the command
    const char16_t* item = nullptr;  // the menu item the key serves ("mnu_Save")
    int index = -1;                  // its element of an item array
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
    // Runs a menu item by its name; false when it cannot be chosen (no handler, disabled).
    virtual bool runMenuItem(const char16_t* name, int index)
    {
        (void)name;
        (void)index;
        return false;
    }
    // Pops up the menu of an item at the caret; false when it has nothing to choose.
    virtual bool popUpMenu(const char16_t* name, int index)
    {
        (void)name;
        (void)index;
        return false;
    }
    // Escape's earlier claims: closes the substitution list when it is shown; whether a
    // spelling check is running (its own loop takes Escape).
    virtual bool closeSubstitutionList() { return false; }
    virtual bool spellCheckRunning() { return false; }
};

// Keys that move through the text (Backspace, Page Up/Down, End, Home, arrows, Delete): while
// one is held in a text whose line count is not known, the position display waits for its
// release instead of following every step.
bool isQuickNavigationKey(int keyCode);

// The KeyDown dispatcher: runs the row's command and sets KeyCode and Shift to 0 when the
// key is swallowed. Keys outside the table pass unchanged, and so do the keys of rows that ran
// nothing (an item without a handler yet, a disabled item, an empty menu). Escape is always
// swallowed: Shift+Escape minimises; otherwise it closes the substitution list when shown, does
// nothing while a spelling check runs or outside the editor, only clears the one-Escape-swallow
// mark when a message box left it, and else closes the window after 100 ms.
// Home, Shift+Home and Shift+Down pass when their command left them to the edit window.
void DispatchKeyDown(int& KeyCode, int& Shift, KeyCommandTarget& target);

}  // namespace tessaron::editor
