/*
 * Maps a key with its exact Shift/Ctrl/Alt mask, in edit or view mode, to a command, and carries
 * that command out on key down. keyCommandTable holds the rows and findKeyRow returns the first
 * row matching key, mask and mode. DispatchKeyDown then runs the row's command through a
 * KeyCommandTarget, either as a built-in key command or by running or popping up the menu item the
 * row names. When the row asks for it and the command ran, the key is zeroed so nothing after the
 * dispatcher handles it. isQuickNavigationKey tells separately which keys move through the text.
 */
#include "editor/KeyCommands.h"

#include "platform/Platform.h"
#include "settings/MessageBox.h"

namespace tessaron::editor {

namespace {

namespace vk = platform::vk;
// Modifier bits with the same values as ShiftMask in EditorOwner.h: Shift 1, Ctrl 2, Alt 4.
constexpr int S = 1, C = 2, A = 4;

}  // namespace

const std::vector<KeyRow>& keyCommandTable()
{
    using K = KeyCommand;
    using M = KeyMode;
    // Built once, on the first call, and kept for the rest of the run. Each row gives a key code,
    // a modifier mask, a mode and a command, then the swallow flag and, for menu commands, a menu
    // item name and index. Row order matters because lookup takes the first match.
    static const std::vector<KeyRow> table = {
        {vk::Tab, 0, M::Edit, K::IndentMore, true, u"mnu_StrEdit", 6},
        {vk::Tab, S, M::Edit, K::IndentLess, true, u"mnu_StrEdit", 7},
        {vk::Tab, 0, M::View, K::Swallow, true},
        {vk::Tab, S, M::View, K::Swallow, true},
        {vk::F2, 0, M::Any, K::Save, true, u"mnu_Save"},
        {vk::Escape, S, M::Any, K::Minimize, true, u"mnu_WinIconic"},
        {vk::Escape, 0, M::Any, K::CloseWindow, true, u"mnu_Quit"},
        {'Z', C, M::Edit, K::Undo, true, u"mnu_Undo"},
        {'Z', C | S, M::Edit, K::Redo, true, u"mnu_Redo"},
        {vk::Left, A, M::Edit, K::Undo, true, u"mnu_Undo"},
        {vk::Right, A, M::Edit, K::Redo, true, u"mnu_Redo"},
        {'A', C, M::Any, K::SelectAll, true, u"mnu_SelectAll"},
        {'X', C, M::Edit, K::Cut, true, u"mnu_Cut"},
        {vk::Delete, S, M::Edit, K::Cut, true, u"mnu_Cut"},
        {'C', C, M::Any, K::Copy, true, u"mnu_copy"},
        {vk::Insert, C, M::Any, K::Copy, true, u"mnu_copy"},
        {'V', C, M::Edit, K::Paste, true, u"mnu_Paste"},
        {vk::Insert, S, M::Edit, K::Paste, true, u"mnu_Paste"},
        {vk::F6, C | S, M::Edit, K::RepairGarbled, true, u"mnu_ConvFix"},

        // The function keys.
        {vk::F6, 0, M::Any, K::PopUpMenu, true, u"mnu_Code"},
        {vk::F6, S, M::Edit, K::PopUpMenu, true, u"mnu_ConvCode"},
        {vk::F6, C, M::Edit, K::RecodeAgain, true, u"mnu_ConvCode"},
        {vk::F8, 0, M::Any, K::PopUpMenu, true, u"mnu_Run"},
        {vk::F9, 0, M::Any, K::PopUpMenu, true, u"mnu_ListWin"},
        {vk::F10, 0, M::Any, K::PopUpMenu, true, u"mnu_Bookmarks"},
        {vk::F12, 0, M::Any, K::RunItem, true, u"mnu_FileListShow"},
        {vk::F12, C, M::Any, K::PopUpMenu, true, u"mnu_CurIni"},
        {vk::F5, A, M::Any, K::RunItem, true, u"mnu_OpenNew"},
        {vk::F8, A, M::Any, K::RunItem, true, u"mnu_RunFile", 0},
        {vk::F9, A, M::Any, K::RunItem, true, u"mnu_PropM", 2},
        {vk::F9, C | A, M::Any, K::RunItem, true, u"mnu_PropM", 1},

        // Ctrl with a digit, `, - and =: the encodings (item 6 is the separator, no key).
        {'1', C, M::Any, K::RunItem, true, u"mnu_CodeText", 1},
        {'2', C, M::Any, K::RunItem, true, u"mnu_CodeText", 2},
        {'3', C, M::Any, K::RunItem, true, u"mnu_CodeText", 3},
        {'4', C, M::Any, K::RunItem, true, u"mnu_CodeText", 4},
        {'5', C, M::Any, K::RunItem, true, u"mnu_CodeText", 5},
        {'6', C, M::Any, K::RunItem, true, u"mnu_CodeText", 7},
        {'7', C, M::Any, K::RunItem, true, u"mnu_CodeText", 8},
        {'8', C, M::Any, K::RunItem, true, u"mnu_CodeText", 9},
        {'9', C, M::Any, K::RunItem, true, u"mnu_CodeText", 10},
        {'0', C, M::Any, K::RunItem, true, u"mnu_CodeText", 11},
        {192, C, M::Any, K::RunItem, true, u"mnu_CodeText", 0},
        {189, C, M::Any, K::RunItem, true, u"mnu_CodeText", 12},
        {187, C, M::Any, K::PopUpMenu, true, u"mnu_CodeLng"},
        {220, C, M::Any, K::RunItem, true, u"mnu_AutoScanedCode"},

        // Ctrl with a letter or a key of the numeric pad.
        {'B', C, M::Any, K::RunItem, true, u"mnu_Font"},
        {'Q', C, M::Any, K::RunItem, true, u"mnu_WinCloseAll"},
        {107, C, M::Any, K::FontSizeUp, true},
        {109, C, M::Any, K::FontSizeDown, true},
        {'Y', C, M::Edit, K::RunItem, true, u"mnu_StrEdit", 3},
        {222, C, M::Edit, K::InsertApostrophe, true},
        {vk::Tab, C, M::Any, K::RunItem, true, u"mnu_WinCase"},
        {vk::Tab, C | S, M::Edit, K::RunItem, true, u"mnu_StrEdit", 8},

        // Ctrl+Shift.
        {'Y', C | S, M::Edit, K::RunItem, true, u"mnu_StrEdit", 4},
        {'C', C | S, M::Edit, K::RunItem, true, u"mnu_PasteAuto", 0},
        {'1', C | S, M::Any, K::RunItem, true, u"mnu_FontS", 0},
        {'2', C | S, M::Any, K::RunItem, true, u"mnu_FontS", 1},
        {'3', C | S, M::Any, K::RunItem, true, u"mnu_FontS", 2},
        {'4', C | S, M::Any, K::RunItem, true, u"mnu_FontS", 3},
        {'5', C | S, M::Any, K::RunItem, true, u"mnu_FontS", 4},
        {'6', C | S, M::Any, K::RunItem, true, u"mnu_FontS", 5},
        {'7', C | S, M::Any, K::RunItem, true, u"mnu_FontS", 6},
        {'8', C | S, M::Any, K::RunItem, true, u"mnu_FontS", 7},
        {'9', C | S, M::Any, K::RunItem, true, u"mnu_FontS", 8},
        {'0', C | S, M::Any, K::RunItem, true, u"mnu_FontS", 9},
        {'B', C | S, M::Any, K::PopUpMenu, true, u"mnu_Scheme"},
        {'F', C | S, M::Any, K::ShowFindToolbar, true},
        {'N', C | S, M::Any, K::RunItem, true, u"mnu_NewWindow"},
        {'P', C | S, M::Any, K::RunItem, true, u"mnu_printConfigM", 0},
        {'V', C | S, M::Any, K::RunItem, true, u"mnu_PasteAuto", 4},

        // Ctrl+Space and the other chords with Space open the substitution list.
        {vk::Space, C, M::Any, K::RunItem, true, u"mnu_ListSubStringM", 0},
        {vk::Space, C | S, M::Any, K::RunItem, true, u"mnu_ListSubStringM", 0},
        {vk::Space, C | A, M::Any, K::RunItem, true, u"mnu_ListSubStringM", 0},
        {vk::Space, A | S, M::Any, K::RunItem, true, u"mnu_ListSubStringM", 0},
        {vk::Space, C | A | S, M::Any, K::RunItem, true, u"mnu_ListSubStringM", 0},

        // Alt with Enter and the navigation keys.
        {vk::Return, A, M::Any, K::RunItem, true, u"mnu_ExecSel", 1},
        {vk::Return, A | S, M::Any, K::RunItem, true, u"mnu_ExecSel", 0},
        {vk::Home, A, M::Any, K::RunItem, true, u"mnu_OpenBtn", 0},
        {vk::Prior, A, M::Any, K::RunItem, true, u"mnu_OpenBtn", 1},
        {vk::Next, A, M::Any, K::RunItem, true, u"mnu_OpenBtn", 2},
        {vk::End, A, M::Any, K::RunItem, true, u"mnu_OpenBtn", 3},
        {vk::Prior, C | A, M::Any, K::RunItem, true, u"mnu_FileLast"},
        {vk::Next, C | A, M::Any, K::RunItem, true, u"mnu_FileNext"},

        // The bookmarks.
        {vk::Insert, A, M::Any, K::RunItem, true, u"mnu_BkmAct", 0},
        {vk::Delete, A, M::Any, K::RunItem, true, u"mnu_BkmAct", 1},
        {vk::Insert, A | S, M::Any, K::RunItem, true, u"mnu_BkmAct", 2},
        {vk::Insert, A | S | C, M::Any, K::RunItem, true, u"mnu_BkmAct", 4},
        {vk::Delete, A | S, M::Any, K::RunItem, true, u"mnu_BkmAct", 5},
        {vk::Delete, A | S | C, M::Any, K::RunItem, true, u"mnu_BkmAct", 6},
        {vk::Home, C | A, M::Any, K::RunItem, true, u"mnu_BkmAct", 8},
        {vk::Up, A, M::Any, K::RunItem, true, u"mnu_BkmAct", 9},
        {vk::Insert, C | A, M::Any, K::RunItem, true, u"mnu_BkmAct", 10},
        {vk::Down, A, M::Any, K::RunItem, true, u"mnu_BkmAct", 11},
        {vk::End, C | A, M::Any, K::RunItem, true, u"mnu_BkmAct", 12},

        // Alt with a letter: fonts and colours, printing, slide show, the window.
        {'B', A, M::Any, K::PopUpMenu, true, u"mnu_Fnt"},
        {'B', A | S, M::Any, K::RunItem, true, u"mnu_bColorM", 0},
        {'B', C | A, M::Any, K::RunItem, true, u"mnu_bColorM", 1},
        {'C', C | A, M::Any, K::RunItem, true, u"mnu_PasteAuto", 1},
        {'V', C | A, M::Edit, K::RunItem, true, u"mnu_PasteAuto", 3},
        {'P', A, M::Any, K::RunItem, true, u"mnu_printConfigM", 1},
        {'S', A, M::Any, K::RunItem, true, u"mnu_SlideShow"},
        {'S', A | S, M::Any, K::RunItem, true, u"mnu_SlideShow"},
        {'T', A, M::Any, K::RunItem, true, u"mnu_WinAppSet", 1},

        // Going to a position and the line tools.
        {'1', A | S, M::Any, K::RunItem, true, u"mnu_GotoPosSim", 0},
        {'2', A | S, M::Any, K::RunItem, true, u"mnu_GotoPosSim", 1},
        {'3', A | S, M::Any, K::RunItem, true, u"mnu_GotoPosSim", 2},
        {vk::Up, A | S, M::Any, K::RunItem, true, u"mnu_StrEdit", 0},
        {vk::Down, A | S, M::Any, K::RunItem, true, u"mnu_StrEdit", 1},
        {'1', A, M::Edit, K::RunItem, true, u"mnu_StrEdit", 9},
        {'2', A, M::Edit, K::RunItem, true, u"mnu_StrEdit", 10},
        {'3', A, M::Edit, K::RunItem, true, u"mnu_StrEdit", 12},
        {'4', A, M::Edit, K::RunItem, true, u"mnu_StrEdit", 13},
        {'5', A, M::Edit, K::RunItem, true, u"mnu_StrEdit", 17},
        {'6', A, M::Edit, K::RunItem, true, u"mnu_StrEdit", 19},
        {'7', A, M::Edit, K::RunItem, true, u"mnu_StrEdit", 20},
        {'8', A, M::Edit, K::RunItem, true, u"mnu_StrEdit", 21},
        {'9', A, M::Edit, K::RunItem, true, u"mnu_StrEdit", 22},
        {'R', A, M::Edit, K::PopUpMenu, true, u"mnu_MultiRepl"},

        // The editing keys.
        {vk::Return, 0, M::Edit, K::AutoIndent, true},
        {vk::Insert, 0, M::Edit, K::OverwriteQuestion, true},
        {vk::Insert, 0, M::View, K::Swallow, true},
        {vk::Home, 0, M::Any, K::SmartHome, true},
        {vk::Home, S, M::Any, K::SmartHomeExtend, true},
        {vk::End, 0, M::Any, K::SmartEnd, true},
        {vk::End, S, M::Any, K::SmartEndExtend, true},
        {vk::Down, S, M::Any, K::SelectParagraph, true},
        {vk::Up, C, M::Any, K::ScrollLineUp, true},
        {vk::Down, C, M::Any, K::ScrollLineDown, true},
    };
    // A reference to the static table, so row pointers handed out by findKeyRow stay valid.
    return table;
}

const KeyRow* findKeyRow(int keyCode, int shift, bool editMode)
{
    for (const KeyRow& row : keyCommandTable()) {
        // The mask must be equal, not merely contain the row's bits: Ctrl+Shift+Z (mask 3) matches
        // only the C | S row, never the plain Ctrl one.
        if (row.keyCode != keyCode || row.shift != shift)
            continue;
        // An Any row always matches; an Edit row only in edit mode; any other row only outside
        // edit mode. So Tab without modifiers finds IndentMore in edit mode and Swallow in view
        // mode.
        if (row.mode == KeyMode::Any || (row.mode == KeyMode::Edit) == editMode)
            return &row;
    }
    return nullptr;
}

bool isQuickNavigationKey(int keyCode)
{
    // Covers Backspace, Delete and every code from vk::Prior through vk::Down inclusive, so the
    // result depends on how platform::vk numbers those keys.
    return keyCode == vk::Back || (keyCode >= vk::Prior && keyCode <= vk::Down) || keyCode == vk::Delete;
}

void DispatchKeyDown(int& KeyCode, int& Shift, KeyCommandTarget& target)
{
    const KeyRow* row = findKeyRow(KeyCode, Shift, target.editMode());
    // A key with no row is left as it came, KeyCode and Shift unchanged.
    if (!row)
        return;
    // ran starts true, so commands whose result is not consulted (Swallow, None, CloseWindow,
    // IndentMore and the default branch) still swallow the key when their row says so.
    bool ran = true;
    switch (row->command) {
    case KeyCommand::SmartHome:
    case KeyCommand::SmartHomeExtend:
    case KeyCommand::SelectParagraph:
        // These commands report false when they did nothing, and the key then goes on unchanged.
        ran = target.runKeyCommand(row->command);
        break;
    case KeyCommand::CloseWindow:
        // When Escape closes the substitution list or a spell check is running, the window stays
        // open, but the key is still swallowed.
        if (target.closeSubstitutionList() || target.spellCheckRunning())
            break;
        // The Escape that closed a message box only clears the swallow mark.
        if (!target.editorFocused())
            break;
        // The window closes only when no swallow mark was pending; in both cases the key is
        // swallowed.
        if (!settings::consumeSwallowedEscape())
            target.runKeyCommand(KeyCommand::CloseWindow);
        break;
    case KeyCommand::IndentMore:
        // When indenting is refused, a tab is inserted instead, and the key stays swallowed, so
        // the control does not add a second one.
        if (!target.runKeyCommand(KeyCommand::IndentMore))
            target.insertTab();
        break;
    case KeyCommand::Swallow:
    case KeyCommand::None:
        // Rows like these only keep the key from the control, for example Tab in view mode.
        break;
    case KeyCommand::RunItem:
        // A menu item that could not run leaves ran false, so the key passes through.
        ran = target.runMenuItem(row->item, row->index);
        break;
    case KeyCommand::PopUpMenu:
        // A menu that could not be popped up also lets the key through.
        ran = target.popUpMenu(row->item, row->index);
        break;
    case KeyCommand::InsertApostrophe:
    case KeyCommand::FontSizeUp:
    case KeyCommand::FontSizeDown:
    case KeyCommand::ShowFindToolbar:
    case KeyCommand::RecodeAgain:
        ran = target.runKeyCommand(row->command);
        break;
    default:
        // The result is ignored here, so these keys are swallowed whether or not the command did
        // anything.
        target.runKeyCommand(row->command);
        break;
    }
    // Zeroing KeyCode makes the hub's KeyDown skip every later subscriber, because it checks the
    // code before each one; Shift is cleared along with it.
    if (row->swallow && ran) {
        KeyCode = 0;
        Shift = 0;
    }
}

}  // namespace tessaron::editor
