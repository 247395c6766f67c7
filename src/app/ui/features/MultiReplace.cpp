/*
 * Ties the multi-replace menus to the tables held in entries_. The constructor binds five command
 * arrays to handlers whose index is a position in entries_. fillMenus gives the four list menus
 * one element per table in the same order, so each add, rename or delete rebuilds them to keep the
 * indices matching. Each change is saved at once through saveReplEntry or deleteReplEntry, and
 * applySettings reloads the whole list from the settings.
 */
#include "app/ui/features/MultiReplace.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "textops/TextMacros.h"
#include "textops/TextOpsMessages.h"
#include "textops/TextTransformCommands.h"

#include <QMenu>

namespace tessaron::app {

using namespace textops;

namespace {

// Texts of the "MsgA_2" group; index 3 goes with every dialog here.
QString msgA2(int index)
{
    return settings::GetMessage(u"MsgA_2", index);
}

}  // namespace

MultiReplace::MultiReplace(FeatureContext& context)
    : context_(context), target_(context.editor)
{
    CommandRegistry& registry = context_.commands;
    registry.setHandler(u"mnu_MultiReplS", [this](int index) { runEntry(index); });
    registry.setHandler(u"mnu_MultiReplEdS", [this](int index) {
        // Only element 0 adds; other indices do nothing.
        if (index == 0)
            addEntry();
    });
    registry.setHandler(u"mnu_MultiReplEdEdS", [this](int index) { editEntry(index); });
    registry.setHandler(u"mnu_MultiReplEdNameS", [this](int index) { renameEntry(index); });
    registry.setHandler(u"mnu_MultiReplEdDelS", [this](int index) { deleteEntry(index); });
    fillMenus();
}

MultiReplace::~MultiReplace() = default;

void MultiReplace::applySettings()
{
    entries_ = loadReplList();
    fillMenus();
}

void MultiReplace::fillList(QStringView name)
{
    CommandRegistry& registry = context_.commands;
    // Cuts the array back to element 0 and reuses it for the first table, then appends one element
    // per further table: three tables give elements 0, 1 and 2 for entries 0, 1 and 2. With no
    // tables, element 0 stays, disabled, with a "MsgP_0" caption.
    registry.removeArrayElementsFrom(name, 1);
    const int first = registry.find(name, 0);
    if (entries_.empty()) {
        registry.setCaption(first, settings::GetMessage(u"MsgP_0", 2));
        registry.setEnabled(first, false);
        return;
    }
    registry.setCaption(first, entries_.front().name);
    registry.setEnabled(first, true);
    for (size_t i = 1; i < entries_.size(); ++i)
        registry.addArrayElement(name, entries_[i].name);
}

void MultiReplace::fillMenus()
{
    for (QStringView name : {u"mnu_MultiReplS", u"mnu_MultiReplEdEdS", u"mnu_MultiReplEdNameS", u"mnu_MultiReplEdDelS"})
        fillList(name);
}

// Gives nothing without a dialogs service, on cancel or on a blank answer, otherwise the trimmed
// text. Once the dialog was shown, focus goes back to the editor either way.
std::optional<QString> MultiReplace::ask(const QString& prompt, const QString& answer)
{
    platform::Dialogs* dialogs = platform::services().dialogs;
    if (!dialogs)
        return std::nullopt;
    std::optional<QString> text = dialogs->inputBox(prompt, msgA2(3), answer);
    context_.editor.SetFocus();
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

bool MultiReplace::runEntry(int index)
{
    if (index < 0 || index >= int(entries_.size()) || context_.editor.ReadOnly())
        return false;
    if (!RequireSelection(target_))
        return false;
    context_.status.showStatus(settings::GetMessage(u"Msg_11", 3));
    {
        ScopedMacroModes modes(true, true);
        const SelectionRange selection = target_.selection();
        const QString text = target_.textInRange(selection.start, selection.end);
        const QString result =
            runReplEntry(entries_[size_t(index)].content, text, [](const QString& t) { return ExpandMacros(t); });
        // Turning the undo group on around the replacement makes it one undo step. The macro modes
        // hold only for this block and end before the status is cleared.
        context_.editorEvents.Set_mUndoGroup(1);
        target_.replaceSelection(result, true);
        context_.editorEvents.Set_mUndoGroup(0);
    }
    context_.status.showStatus(QString());
    context_.document.RefreshText();
    return true;
}

bool MultiReplace::addEntry()
{
    // The new table's content starts from the last table's.
    const QString last = entries_.empty() ? QString() : entries_.back().content;
    const std::optional<QString> content = ask(msgA2(5) + msgA2(4), last);
    if (!content)
        return false;
    // Named by the count after adding: with two tables, the new one gets the msgA2(6) text
    // followed by "3". Names are not checked against the existing ones.
    ReplEntry entry{msgA2(6) + QString::number(entries_.size() + 1), *content};
    entries_.push_back(entry);
    saveReplEntry(int(entries_.size()) - 1, entry);
    fillMenus();
    return true;
}

bool MultiReplace::editEntry(int index)
{
    if (index < 0 || index >= int(entries_.size()))
        return false;
    ReplEntry& entry = entries_[size_t(index)];
    const std::optional<QString> content = ask(settings::FormatMessage(msgA2(1), entry.name) + msgA2(4), entry.content);
    if (!content)
        return false;
    // Only the content changes, so the menus keep their captions and are not rebuilt.
    entry.content = *content;
    saveReplEntry(index, entry);
    return true;
}

bool MultiReplace::renameEntry(int index)
{
    if (index < 0 || index >= int(entries_.size()))
        return false;
    ReplEntry& entry = entries_[size_t(index)];
    const std::optional<QString> name = ask(msgA2(2), entry.name);
    if (!name)
        return false;
    // A name that isValidReplName rejects is shown in a warning, and nothing is saved.
    if (!isValidReplName(*name)) {
        settings::ShowWarning(settings::FormatMessage(messages::replNameWithSemicolon(), *name), msgA2(3));
        return false;
    }
    entry.name = *name;
    saveReplEntry(index, entry);
    fillMenus();
    return true;
}

bool MultiReplace::deleteEntry(int index)
{
    if (index < 0 || index >= int(entries_.size()))
        return false;
    if (!settings::AskYesNo(settings::FormatMessage(msgA2(0), entries_[size_t(index)].name), true, msgA2(3)))
        return false;
    // deleteReplEntry gets the whole list with the index; the menus are rebuilt afterwards so
    // their indices keep matching entries_.
    deleteReplEntry(entries_, index);
    fillMenus();
    return true;
}

}  // namespace tessaron::app
