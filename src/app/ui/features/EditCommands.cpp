/*
 * Links the editor to the command registry. Only "Выделить все" is registered here; the editor's
 * paste request, its key table and its menu requests become triggers of registry items found by
 * their names. KeyDown sets the quick-navigation flag, then hands the key to
 * editor::DispatchKeyDown with this object as its target. The dispatcher calls back runKeyCommand,
 * runMenuItem, popUpMenu, insertTab, editMode and spellCheckRunning. The object is subscribed both
 * as an event listener and as the editor's owner, and the destructor removes both subscriptions.
 */
#include "app/ui/features/EditCommands.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/SmartKeys.h"
#include "editor/ui/EditorSmartKeyText.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "spelling/SpellCheck.h"

#include <QMenu>

namespace tessaron::app {

EditCommands::EditCommands(FeatureContext& context)
    : context_(context)
{
    CommandRegistry& r = context_.commands;
    editor::HSRichEdit& e = context_.editor;
    // The editor is captured by reference, and the handler ignores the item index.
    r.setHandler(u"mnu_SelectAll", [&e](int) { e.SelectAll(); });
    context_.editorEvents.subscribe(static_cast<editor::EditorEvents*>(this));
    context_.editorEvents.subscribeOwner(static_cast<editor::EditorOwner*>(this));
}

EditCommands::~EditCommands()
{
    context_.editorEvents.unsubscribe(static_cast<editor::EditorEvents*>(this));
    context_.editorEvents.unsubscribeOwner(static_cast<editor::EditorOwner*>(this));
}

bool EditCommands::trigger(const char16_t* item)
{
    // The result is the registry's trigger result for the item found by name, so a key command
    // reports whatever the menu item reports.
    return context_.commands.trigger(context_.commands.find(item));
}

void EditCommands::PasteCommand()
{
    // Routed through "mnu_Paste", so the editor's paste gets the same handling as the menu: the
    // focused text box, the HTML option and the lock.
    trigger(u"mnu_Paste");
}

void EditCommands::KeyDown(int& KeyCode, int& Shift)
{
    // Escape leaves the quick-navigation flag as it is, and so does every key while IsLoadAllText
    // holds. Otherwise the flag is on only for keys that isQuickNavigationKey accepts, and KeyUp
    // clears it again.
    if (KeyCode != platform::vk::Escape && !context_.editor.IsLoadAllText())
        context_.editorEvents.SetQuickNavigation(editor::isQuickNavigationKey(KeyCode));
    editor::DispatchKeyDown(KeyCode, Shift, *this);
}

void EditCommands::KeyUp(int& KeyCode, int& Shift)
{
    (void)Shift;
    context_.editorEvents.SetQuickNavigation(false);
    if (KeyCode == platform::vk::Tab && editMode())
        context_.editor.SetReadOnly(false);
}

bool EditCommands::askOverwrite()
{
    editor::HSRichEdit& e = context_.editor;
    const bool on = e.Overwrite();
    // Msg_8 item 2 is used when overwrite is on and item 1 when it is off, with No as the default
    // answer. The focus goes back to the editor after the dialog, whatever the answer.
    const QString question = settings::GetMessage(u"Msg_8", on ? 2 : 1);
    const bool yes = settings::AskYesNo(question, false);
    e.SetFocus();
    if (!yes)
        return false;
    e.SetOverwrite(!on);
    return true;
}

bool EditCommands::editMode()
{
    return context_.document.state().EditMode;
}

bool EditCommands::runKeyCommand(editor::KeyCommand command)
{
    using editor::KeyCommand;
    // The return value tells the dispatcher whether the key was used. Cut, Paste, RepairGarbled
    // and the apostrophe need edit mode; Copy, Undo, Redo and the others do not. Keys not listed
    // return false.
    switch (command) {
    case KeyCommand::Save:
        return trigger(u"mnu_Save");
    case KeyCommand::Minimize:
        return trigger(u"mnu_WinIconic");
    case KeyCommand::CloseWindow:
        context_.window.closeSoon();
        return true;
    case KeyCommand::Undo:
        return trigger(u"mnu_Undo");
    case KeyCommand::Redo:
        return trigger(u"mnu_Redo");
    case KeyCommand::SelectAll:
        return trigger(u"mnu_SelectAll");
    case KeyCommand::Cut:
        return editMode() && trigger(u"mnu_Cut");
    case KeyCommand::Copy:
        return trigger(u"mnu_copy");
    case KeyCommand::Paste:
        return editMode() && trigger(u"mnu_Paste");
    case KeyCommand::RepairGarbled:
        return editMode() && trigger(u"mnu_ConvFix");
    case KeyCommand::IndentMore:
    case KeyCommand::IndentLess:
        return false;  // the line tools take Tab and Shift+Tab before the table sees them
    case KeyCommand::AutoIndent: {
        editor::EditorSmartKeyText text(context_.editor);
        editor::AutoIndent(text);
        return true;
    }
    case KeyCommand::OverwriteQuestion:
        return askOverwrite();
    case KeyCommand::SmartHome:
    case KeyCommand::SmartHomeExtend: {
        editor::EditorSmartKeyText text(context_.editor);
        // SmartHome's own result is passed on, while SmartEnd and AutoIndent always count as used.
        return editor::SmartHome(text, command == KeyCommand::SmartHomeExtend);
    }
    case KeyCommand::SmartEnd:
    case KeyCommand::SmartEndExtend: {
        editor::EditorSmartKeyText text(context_.editor);
        editor::SmartEnd(text, command == KeyCommand::SmartEndExtend);
        return true;
    }
    case KeyCommand::SelectParagraph: {
        editor::EditorSmartKeyText text(context_.editor);
        return editor::SelectParagraphDown(text);
    }
    case KeyCommand::ScrollLineUp:
    case KeyCommand::ScrollLineDown:
        // The argument is -1 for the line-up key and 1 for the line-down key.
        context_.editor.SetLinesScroll(command == KeyCommand::ScrollLineUp ? -1 : 1);
        return true;
    case KeyCommand::FontSizeUp:
    case KeyCommand::FontSizeDown:
        context_.editorEvents.Change_FontSize(command == KeyCommand::FontSizeUp ? 1 : -1);
        return true;
    case KeyCommand::InsertApostrophe:
        if (!editMode())
            return false;
        context_.editor.SetSelText(editor::SF_TEXT, QStringLiteral("'"));
        return true;
    default:
        return false;
    }
}

bool EditCommands::runMenuItem(const char16_t* name, int index)
{
    // The index picks the element of a menu array with that name.
    return context_.commands.trigger(context_.commands.find(name, index));
}

bool EditCommands::hasChoice(int menuId) const
{
    const CommandRegistry& r = context_.commands;
    const MenuItem* menu = r.item(menuId);
    // A hidden or disabled menu offers nothing. Among the children, separators, hidden items and
    // items whose caption is blank after trimming are skipped. A submenu counts when it holds a
    // choice at any depth, and a leaf counts when the registry calls it actionable. Example: a
    // menu with a separator and a submenu that holds only a hidden item gives false.
    if (!menu || !menu->visible || !menu->enabled)
        return false;
    for (int child : menu->children) {
        const MenuItem* item = r.item(child);
        if (!item || item->separator || !item->visible || item->caption.trimmed().isEmpty())
            continue;
        if (item->submenu ? hasChoice(child) : r.isActionable(child))
            return true;
    }
    return false;
}

bool EditCommands::popUpMenu(const char16_t* name, int index)
{
    const int id = context_.commands.find(name, index);
    MenuBuilder* menus = context_.window.menus();
    QMenu* menu = menus ? menus->menu(id) : nullptr;
    // The result is false when the menu was never built or offers no choice. The dispatcher then
    // gets false, and nothing pops up.
    if (!menu || !hasChoice(id))
        return false;
    context_.window.popUpAtCaret(menu);
    return true;
}

bool EditCommands::spellCheckRunning()
{
    return spelling::checkRunning();
}

void EditCommands::insertTab()
{
    // Tab is inserted as a tab character only in edit mode; otherwise the key does nothing.
    if (editMode())
        context_.editor.SetSelText(editor::SF_TEXT, QStringLiteral("\t"));
}

}  // namespace tessaron::app
