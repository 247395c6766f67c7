// "Выделить все", the program's paste command of the editor control (Shift+Insert, run as
// "Вставить" of the clipboard commands) and the editor's key table (F2, Escape,
// Tab, F10, Ctrl+F12, ...), whose keys run the menu items by their names, with the editing keys
// (auto-indent, smart Home and End, paragraph selection, the overwrite-mode question, scrolling
// by a line) and the key-up handling. Installed by the application after every other feature:
// the keys a feature serves itself come first.
#pragma once

#include "app/Feature.h"
#include "editor/EditorOwner.h"
#include "editor/KeyCommands.h"

namespace tessaron::app {

struct FeatureContext;

class EditCommands final : public Feature,
                           public editor::EditorOwner,
                           public editor::EditorEvents,
                           public editor::KeyCommandTarget {
public:
    explicit EditCommands(FeatureContext& context);
    ~EditCommands() override;

    // EditorOwner
    void PasteCommand() override;

    // EditorEvents
    void KeyDown(int& KeyCode, int& Shift) override;
    void KeyUp(int& KeyCode, int& Shift) override;

    // KeyCommandTarget
    bool editMode() override;
    bool runKeyCommand(editor::KeyCommand command) override;
    void insertTab() override;
    bool runMenuItem(const char16_t* name, int index) override;
    bool popUpMenu(const char16_t* name, int index) override;
    bool spellCheckRunning() override;

private:
    bool trigger(const char16_t* item);
    // Insert in edit mode: asks before the overwrite mode changes; true when it did.
    bool askOverwrite();
    // Whether a menu holds, at any depth, a shown item that can be chosen.
    bool hasChoice(int menuId) const;

    FeatureContext& context_;
};

}  // namespace tessaron::app
