/*
 * Forwards each event and each owner call of the editor control to the subscribed handlers, in the
 * order they subscribed. Events go to the events list and owner calls to the owners list, which
 * are kept apart, so a handler may join either list or both. Every forwarder wraps its call in a
 * lambda and hands it to toEvents, toOwners or anyOwner, which walk a copy of the list. The key
 * events pass their codes by reference, so each subscriber sees what the earlier ones left, and a
 * zeroed code ends the walk.
 */
#include "editor/EditorEventHub.h"

#include <algorithm>

namespace tessaron::editor {

// A null pointer and a pointer already in the list are ignored, so each subscriber gets each call
// once, in the order of its first subscription.
void EditorEventHub::subscribe(EditorEvents* events)
{
    if (events && std::find(events_.begin(), events_.end(), events) == events_.end())
        events_.push_back(events);
}

// Removes every copy of the pointer; an unknown or null pointer leaves the list as it was.
void EditorEventHub::unsubscribe(EditorEvents* events)
{
    events_.erase(std::remove(events_.begin(), events_.end(), events), events_.end());
}

void EditorEventHub::subscribeOwner(EditorOwner* owner)
{
    if (owner && std::find(owners_.begin(), owners_.end(), owner) == owners_.end())
        owners_.push_back(owner);
}

void EditorEventHub::unsubscribeOwner(EditorOwner* owner)
{
    owners_.erase(std::remove(owners_.begin(), owners_.end(), owner), owners_.end());
}

// A subscriber may subscribe or unsubscribe others while it handles a call: each call walks a
// copy of the list as it was when the call came.
template <class Call>
void EditorEventHub::toEvents(Call call)
{
    // A subscriber unsubscribed during the call still gets it if it stands later in the copy; one
    // subscribed during the call first hears the next call.
    const std::vector<EditorEvents*> subscribers = events_;
    for (EditorEvents* events : subscribers)
        call(*events);
}

template <class Call>
void EditorEventHub::toOwners(Call call)
{
    const std::vector<EditorOwner*> subscribers = owners_;
    for (EditorOwner* owner : subscribers)
        call(*owner);
}

template <class Ask>
bool EditorEventHub::anyOwner(Ask ask)
{
    // Stops at the first yes, so later owners are not asked; with no owners the answer is false.
    const std::vector<EditorOwner*> subscribers = owners_;
    for (EditorOwner* owner : subscribers) {
        if (ask(*owner))
            return true;
    }
    return false;
}

// ---- EditorOwner ----

void EditorEventHub::ShowLabelPozText() { toOwners([](EditorOwner& o) { o.ShowLabelPozText(); }); }
void EditorEventHub::PasteCommand() { toOwners([](EditorOwner& o) { o.PasteCommand(); }); }
void EditorEventHub::InvertLayoutCommand() { toOwners([](EditorOwner& o) { o.InvertLayoutCommand(); }); }
void EditorEventHub::Change_FontSize(int delta) { toOwners([delta](EditorOwner& o) { o.Change_FontSize(delta); }); }
void EditorEventHub::SetFocusCurAll() { toOwners([](EditorOwner& o) { o.SetFocusCurAll(); }); }

bool EditorEventHub::IsMenuKey(int keyCode, int shift)
{
    return anyOwner([=](EditorOwner& o) { return o.IsMenuKey(keyCode, shift); });
}

bool EditorEventHub::NoLinkDetection() { return anyOwner([](EditorOwner& o) { return o.NoLinkDetection(); }); }
void EditorEventHub::Set_mUndoGroup(int mode) { toOwners([=](EditorOwner& o) { o.Set_mUndoGroup(mode); }); }
void EditorEventHub::SetQuickNavigation(bool held) { toOwners([=](EditorOwner& o) { o.SetQuickNavigation(held); }); }

// ---- EditorEvents ----

void EditorEventHub::SelectionChange(int64_t lMin, int64_t lMax, int eSelType)
{
    toEvents([=](EditorEvents& e) { e.SelectionChange(lMin, lMax, eSelType); });
}

void EditorEventHub::LinkOver(int iType, int64_t lMin, int64_t lMax)
{
    toEvents([=](EditorEvents& e) { e.LinkOver(iType, lMin, lMax); });
}

void EditorEventHub::KeyDown(int& KeyCode, int& Shift)
{
    // The check runs before each subscriber, not once: when one sets KeyCode to 0, the ones after
    // it are skipped, and the caller gets the zeroed code back through the reference.
    toEvents([&](EditorEvents& e) {
        if (KeyCode != 0)
            e.KeyDown(KeyCode, Shift);
    });
}

void EditorEventHub::KeyPress(int& KeyAscii)
{
    toEvents([&](EditorEvents& e) {
        if (KeyAscii != 0)
            e.KeyPress(KeyAscii);
    });
}

void EditorEventHub::KeyUp(int& KeyCode, int& Shift)
{
    toEvents([&](EditorEvents& e) {
        if (KeyCode != 0)
            e.KeyUp(KeyCode, Shift);
    });
}

void EditorEventHub::DblClick(int X, int Y) { toEvents([=](EditorEvents& e) { e.DblClick(X, Y); }); }

void EditorEventHub::MouseDown(int Button, int Shift, int X, int Y)
{
    toEvents([=](EditorEvents& e) { e.MouseDown(Button, Shift, X, Y); });
}

void EditorEventHub::MouseMove(int Button, int Shift, int X, int Y)
{
    toEvents([=](EditorEvents& e) { e.MouseMove(Button, Shift, X, Y); });
}

void EditorEventHub::MouseUp(int Button, int Shift, int X, int Y)
{
    toEvents([=](EditorEvents& e) { e.MouseUp(Button, Shift, X, Y); });
}

void EditorEventHub::ProgressStatus(int64_t lAmount, int64_t lTotal)
{
    toEvents([=](EditorEvents& e) { e.ProgressStatus(lAmount, lTotal); });
}

void EditorEventHub::ModifyProtected(int64_t lMin, int64_t lMax, bool& bDoIt)
{
    // Every subscriber gets the same bDoIt, so each sees what earlier ones set, and the caller
    // reads the value the last one left; unlike the key events, nothing here stops the walk early.
    toEvents([&](EditorEvents& e) { e.ModifyProtected(lMin, lMax, bDoIt); });
}

void EditorEventHub::VScroll() { toEvents([](EditorEvents& e) { e.VScroll(); }); }
void EditorEventHub::HScroll() { toEvents([](EditorEvents& e) { e.HScroll(); }); }
void EditorEventHub::Change() { toEvents([](EditorEvents& e) { e.Change(); }); }
void EditorEventHub::GotMyFocus() { toEvents([](EditorEvents& e) { e.GotMyFocus(); }); }
void EditorEventHub::LostMyFocus() { toEvents([](EditorEvents& e) { e.LostMyFocus(); }); }
void EditorEventHub::GotFormFocus() { toEvents([](EditorEvents& e) { e.GotFormFocus(); }); }
void EditorEventHub::LostFormFocus() { toEvents([](EditorEvents& e) { e.LostFormFocus(); }); }
void EditorEventHub::DropFile(const QStringList& paths) { toEvents([&](EditorEvents& e) { e.DropFile(paths); }); }

}  // namespace tessaron::editor
