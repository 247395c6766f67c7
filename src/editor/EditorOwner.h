// The two interfaces through which the editor control talks outwards: the owner (the window's
// commands the control calls) and the events it raises. HSRichEdit calls both; in the program
// the editor's event hub (editor/EditorEventHub) takes them and passes them to the features;
// tests implement them with recorders.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tessaron::editor {

// Modifier set of the events: Shift 1, Ctrl 2, Alt 4.
enum ShiftMask : int { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

// Mouse buttons of the events: left 1, right 2, middle 4.
enum MouseButtonMask : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

// The window's side: operations the control asks for. Every operation does nothing (and every
// question answers false) by default.
class EditorOwner {
public:
    virtual ~EditorOwner() = default;
    // Refresh the position display (after SetSelection with an end of -1).
    virtual void ShowLabelPozText() {}
    // The program's paste command (menu "Вставить"); Shift+Insert in the editor runs it.
    virtual void PasteCommand() {}
    // The keyboard-layout inversion command; Ctrl+I in an editable text runs it.
    virtual void InvertLayoutCommand() {}
    // Ctrl + mouse wheel: +1 when the wheel turned towards the user, -1 otherwise.
    virtual void Change_FontSize(int delta) { (void)delta; }
    // A file load was interrupted with Escape: give the focus back to the current pane.
    virtual void SetFocusCurAll() {}
    // Whether a menu item of the program is bound to the key (virtual-key code and the
    // Shift/Ctrl/Alt mask). The control never claims such a key for itself.
    virtual bool IsMenuKey(int keyCode, int shift) { (void)keyCode; (void)shift; return false; }
    // The "NotHLinks" setting: links are not detected in loaded texts.
    virtual bool NoLinkDetection() { return false; }
    // Set_mUndoGroup of the window's undo log: 1 opens a group, 2 joins the current one, 0
    // closes it (a command of another feature brackets its changes with it).
    virtual void Set_mUndoGroup(int mode) { (void)mode; }
    // The quick-navigation flag of the window's key handling: true while a key that moves
    // through a text whose line count is not known is held (the position display then waits),
    // false when a key is released (the position display is refreshed once if it waited).
    virtual void SetQuickNavigation(bool held) { (void)held; }
};

// Events of the control, raised synchronously. By-reference arguments may be changed by the
// handler where the control says so. Every handler does nothing by default.
class EditorEvents {
public:
    virtual ~EditorEvents() = default;
    virtual void SelectionChange(int64_t lMin, int64_t lMax, int eSelType) { (void)lMin; (void)lMax; (void)eSelType; }
    virtual void LinkOver(int iType, int64_t lMin, int64_t lMax) { (void)iType; (void)lMin; (void)lMax; }
    virtual void KeyDown(int& KeyCode, int& Shift) { (void)KeyCode; (void)Shift; }
    virtual void KeyPress(int& KeyAscii) { (void)KeyAscii; }
    virtual void KeyUp(int& KeyCode, int& Shift) { (void)KeyCode; (void)Shift; }
    virtual void DblClick(int X, int Y) { (void)X; (void)Y; }
    virtual void MouseDown(int Button, int Shift, int X, int Y) { (void)Button; (void)Shift; (void)X; (void)Y; }
    virtual void MouseMove(int Button, int Shift, int X, int Y) { (void)Button; (void)Shift; (void)X; (void)Y; }
    virtual void MouseUp(int Button, int Shift, int X, int Y) { (void)Button; (void)Shift; (void)X; (void)Y; }
    virtual void ProgressStatus(int64_t lAmount, int64_t lTotal) { (void)lAmount; (void)lTotal; }
    virtual void ModifyProtected(int64_t lMin, int64_t lMax, bool& bDoIt) { (void)lMin; (void)lMax; (void)bDoIt; }
    virtual void VScroll() {}
    virtual void HScroll() {}
    virtual void Change() {}
    virtual void GotMyFocus() {}
    virtual void LostMyFocus() {}
    virtual void GotFormFocus() {}
    virtual void LostFormFocus() {}
    // Files dropped on the editor, as local paths.
    virtual void DropFile(const QStringList& paths) { (void)paths; }
};

}  // namespace tessaron::editor
