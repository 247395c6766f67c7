// The one owner and event handler of the window's editor control: passes every event and every
// owner call of the control to each subscriber, in the order they subscribed. Created by the
// application; the features subscribe to it.
#pragma once

#include "editor/EditorOwner.h"

#include <vector>

namespace tessaron::editor {

// A key that a subscriber swallows (sets its code to 0) reaches no later subscriber and not the
// control. Owner calls go to every owner subscriber (each command has one feature that serves
// it); a question is answered yes when any subscriber says yes.
class EditorEventHub final : public EditorOwner, public EditorEvents {
public:
    // Subscribers are not owned; each stays subscribed until it unsubscribes.
    void subscribe(EditorEvents* events);
    void unsubscribe(EditorEvents* events);
    void subscribeOwner(EditorOwner* owner);
    void unsubscribeOwner(EditorOwner* owner);

    // EditorOwner
    void ShowLabelPozText() override;
    void PasteCommand() override;
    void InvertLayoutCommand() override;
    void Change_FontSize(int delta) override;
    void SetFocusCurAll() override;
    bool IsMenuKey(int keyCode, int shift) override;
    bool NoLinkDetection() override;
    void Set_mUndoGroup(int mode) override;
    void SetQuickNavigation(bool held) override;

    // EditorEvents
    void SelectionChange(int64_t lMin, int64_t lMax, int eSelType) override;
    void LinkOver(int iType, int64_t lMin, int64_t lMax) override;
    void KeyDown(int& KeyCode, int& Shift) override;
    void KeyPress(int& KeyAscii) override;
    void KeyUp(int& KeyCode, int& Shift) override;
    void DblClick(int X, int Y) override;
    void MouseDown(int Button, int Shift, int X, int Y) override;
    void MouseMove(int Button, int Shift, int X, int Y) override;
    void MouseUp(int Button, int Shift, int X, int Y) override;
    void ProgressStatus(int64_t lAmount, int64_t lTotal) override;
    void ModifyProtected(int64_t lMin, int64_t lMax, bool& bDoIt) override;
    void VScroll() override;
    void HScroll() override;
    void Change() override;
    void GotMyFocus() override;
    void LostMyFocus() override;
    void GotFormFocus() override;
    void LostFormFocus() override;
    void DropFile(const QStringList& paths) override;

private:
    template <class Call>
    void toEvents(Call call);
    template <class Call>
    void toOwners(Call call);
    template <class Ask>
    bool anyOwner(Ask ask);

    std::vector<EditorEvents*> events_;
    std::vector<EditorOwner*> owners_;
};

}  // namespace tessaron::editor
