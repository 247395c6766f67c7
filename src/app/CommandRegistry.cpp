/*
 * Builds the menu tree once from the static menu table and keeps its items in a map by id, each
 * with an ordered child list, plus a list of top-level ids. Handlers are stored by item name, or
 * by name, '#' and index for single elements of an item array; trigger finds one through
 * isActionable and runs it after an optional gate. Each real change to a caption, state, handler
 * or the set of array elements is reported to the observers. applyLanguage swaps captions for
 * translated ones while keeping captions the program set itself.
 */
#include "app/CommandRegistry.h"

#include "settings/LanguageFile.h"

#include <algorithm>
#include <cstdio>

namespace tessaron::app {

namespace {

// The language section of each menu of the menu bar; the others' items have none (-1).
int sectionOfTopMenu(QStringView name)
{
    struct Entry {
        const char* menu;
        int section;
    };
    static const Entry entries[] = {
        {"mnu_File", 0},      {"mnu_Work", 1},     {"mnu_view", 2}, {"mnu_Window", 3},
        {"mnu_Hlp", 4},       {"mnu_ListFiles", 5}, {"mnu_FileList", 5}, {"mnu_GotoMenu", 7},
    };
    for (const Entry& e : entries) {
        if (name == QLatin1String(e.menu))
            return e.section;
    }
    return -1;
}

QString escaped(const QString& caption)
{
    QString out = caption;
    // Backslashes are doubled first; otherwise the backslashes added for tabs and quotes would be
    // doubled too.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return out;
}

}  // namespace

QString MenuItem::languageKey() const
{
    if (name.isEmpty())
        return {};
    // Example: name "x" with index 2 gives "x_2"; an item with a negative index keys by its name
    // alone.
    return index < 0 ? name : name + QLatin1Char('_') + QString::number(index);
}

CommandRegistry::CommandRegistry()
{
    std::vector<int> stack;  // the open menu at each depth
    for (const MenuRow& row : menuTable()) {
        MenuItem item;
        item.name = QString::fromLatin1(row.name);
        item.index = row.index;
        item.caption = QString::fromUtf8(row.caption);
        item.builtInCaption = item.caption;
        item.keyKind = row.keyKind;
        item.key = QString::fromLatin1(row.key);
        item.separator = item.caption == QLatin1String("-");
        item.visible = (row.flags & menuflag::Hidden) == 0;
        item.enabled = (row.flags & menuflag::Disabled) == 0;
        item.checkable = (row.flags & (menuflag::Checkable | menuflag::Checked)) != 0;
        item.checked = (row.flags & menuflag::Checked) != 0;
        item.runTime = (row.flags & menuflag::RunTime) != 0;

        // The table lists items in preorder with depths; cutting the stack to the row's depth
        // leaves the row's parent on top. Example: depths 0, 1, 1, 0 give a top menu with two
        // children and then a second top menu, since resize(0) empties the stack.
        stack.resize(static_cast<size_t>(row.depth));
        const int parent = stack.empty() ? -1 : stack.back();
        if (parent < 0) {
            item.languageSection = sectionOfTopMenu(item.name);
        } else {
            MenuItem& menu = items_.at(parent);
            // A parent becomes a submenu as soon as any row is placed under it, and its children
            // inherit its language section.
            menu.submenu = true;
            item.languageSection = menu.languageSection;
        }
        const int position = parent < 0 ? static_cast<int>(topLevel_.size())
                                        : static_cast<int>(items_.at(parent).children.size());
        const int id = insertItem(std::move(item), parent, position);
        stack.push_back(id);
    }
}

int CommandRegistry::insertItem(MenuItem item, int parent, int position)
{
    // Each insert takes the next counter value as its id.
    item.id = nextId_++;
    item.parent = parent;
    std::vector<int>& siblings = parent < 0 ? topLevel_ : items_.at(parent).children;
    siblings.insert(siblings.begin() + position, item.id);
    const int id = item.id;
    items_.emplace(id, std::move(item));
    return id;
}

const MenuItem* CommandRegistry::item(int id) const
{
    auto found = items_.find(id);
    return found == items_.end() ? nullptr : &found->second;
}

int CommandRegistry::find(QStringView name, int index) const
{
    for (const auto& [id, item] : items_) {
        if (item.index == index && item.name == name)
            return id;
    }
    return -1;
}

std::vector<int> CommandRegistry::allInMenuOrder() const
{
    std::vector<int> order;
    // Depth-first preorder with an explicit stack: children are pushed reversed so the first child
    // is popped next, which gives the order in which the menus list them.
    std::vector<int> pending(topLevel_.rbegin(), topLevel_.rend());
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        order.push_back(id);
        const auto& children = items_.at(id).children;
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return order;
}

void CommandRegistry::notify(MenuChange change, const MenuItem& item)
{
    for (const Observer& observer : observers_)
        observer(change, item);
}

void CommandRegistry::setCaption(int id, const QString& caption)
{
    // Each setter ignores unknown ids and unchanged values, so observers hear only real changes.
    auto found = items_.find(id);
    if (found == items_.end() || found->second.caption == caption)
        return;
    found->second.caption = caption;
    notify(MenuChange::Changed, found->second);
}

void CommandRegistry::setVisible(int id, bool visible)
{
    auto found = items_.find(id);
    if (found == items_.end() || found->second.visible == visible)
        return;
    found->second.visible = visible;
    notify(MenuChange::Changed, found->second);
}

void CommandRegistry::setEnabled(int id, bool enabled)
{
    auto found = items_.find(id);
    if (found == items_.end() || found->second.enabled == enabled)
        return;
    found->second.enabled = enabled;
    notify(MenuChange::Changed, found->second);
}

void CommandRegistry::setTooltip(int id, const QString& tooltip)
{
    auto found = items_.find(id);
    if (found == items_.end() || found->second.tooltip == tooltip)
        return;
    found->second.tooltip = tooltip;
    notify(MenuChange::Changed, found->second);
}

void CommandRegistry::setChecked(int id, bool checked)
{
    auto found = items_.find(id);
    if (found == items_.end() || found->second.checked == checked)
        return;
    found->second.checked = checked;
    // Checking an item makes it checkable too; unchecking leaves checkable as it was.
    if (checked)
        found->second.checkable = true;
    notify(MenuChange::Changed, found->second);
}

bool CommandRegistry::setHandler(QStringView name, Handler handler)
{
    const QString key = name.toString();
    // Element handlers are stored as "name#index"; lower_bound on "name#" finds the first such
    // key, so a whole-item handler is refused while any element of that name already has one.
    const auto element = handlers_.lower_bound(key + QLatin1Char('#'));
    const bool elementsTaken = element != handlers_.end() && element->first.startsWith(key + QLatin1Char('#'));
    // Clearing with an empty handler is never refused; a second handler is logged, remembered in
    // refused_, asserted in debug builds and refused with false, leaving the first one in place.
    if (handler && (handlers_.count(key) != 0 || elementsTaken)) {
        refused_.push_back(key);
        std::fprintf(stderr, "tessaron: programming error: a second handler for the menu item %s was refused\n",
                     qPrintable(key));
        Q_ASSERT_X(false, "CommandRegistry::setHandler", "a second handler for one menu item");
        return false;
    }
    if (handler)
        handlers_[key] = std::move(handler);
    else
        handlers_.erase(key);
    // Observers hear of each item of that name, since whether it can be triggered may have
    // changed.
    for (const auto& [id, item] : items_) {
        if (item.name == key)
            notify(MenuChange::Changed, item);
    }
    return true;
}

namespace {
QString elementKey(QStringView name, int index)
{
    return name.toString() + QLatin1Char('#') + QString::number(index);
}
}  // namespace

bool CommandRegistry::setElementHandler(QStringView name, int index, Handler handler)
{
    // Refused when the whole item already has a handler; the element key then goes through
    // setHandler, which also refuses a second handler for the same element.
    if (handler && hasHandler(name)) {
        refused_.push_back(name.toString());
        std::fprintf(stderr, "tessaron: programming error: a second handler for the menu item %s was refused\n",
                     qPrintable(name.toString()));
        Q_ASSERT_X(false, "CommandRegistry::setElementHandler", "a second handler for one menu item");
        return false;
    }
    return setHandler(elementKey(name, index), std::move(handler));
}

bool CommandRegistry::hasHandler(QStringView name) const
{
    return handlers_.count(name.toString()) != 0;
}

bool CommandRegistry::isActionable(int id) const
{
    const MenuItem* it = item(id);
    if (!it || it->separator || !it->enabled)
        return false;
    // A submenu counts as actionable without a handler; other items need a whole-item handler or,
    // for array elements, one for their own index.
    return it->submenu || hasHandler(it->name) || (it->index >= 0 && hasHandler(elementKey(it->name, it->index)));
}

bool CommandRegistry::trigger(int id)
{
    const MenuItem* it = item(id);
    // Submenus pass isActionable but are never triggered.
    if (!it || it->submenu || !isActionable(id))
        return false;
    // The gate, when set, runs before each handler, and a false result cancels the trigger.
    if (gate_ && !gate_())
        return false;
    // Copy: the handler may change the registry, and with it the map that holds it.
    const auto whole = handlers_.find(it->name);
    // The whole-item handler wins over an element handler; at() is reached only when isActionable
    // found the element key.
    const Handler handler = whole != handlers_.end() ? whole->second : handlers_.at(elementKey(it->name, it->index));
    handler(it->index);
    return true;
}

std::vector<int> CommandRegistry::arrayElements(QStringView name) const
{
    std::vector<std::pair<int, int>> found;  // (index, id)
    for (const auto& [id, item] : items_) {
        if (item.index >= 0 && item.name == name)
            found.emplace_back(item.index, id);
    }
    // Sorting the (index, id) pairs orders the elements by index whatever order the map yields
    // them in.
    std::sort(found.begin(), found.end());
    std::vector<int> ids;
    for (const auto& f : found)
        ids.push_back(f.second);
    return ids;
}

int CommandRegistry::addArrayElement(QStringView name, const QString& caption)
{
    const std::vector<int> elements = arrayElements(name);
    // Only an existing array can grow: with no element of that name nothing is added and -1 is
    // returned.
    if (elements.empty())
        return -1;
    const MenuItem& last = items_.at(elements.back());
    const MenuItem& first = items_.at(elements.front());
    MenuItem element;
    element.name = last.name;
    // The new element takes the index after the last, sits right after the last element among its
    // siblings, copies checkability from the first element and its language section from the last.
    // Example: elements 0 to 2 give a new element 3 placed after element 2.
    element.index = last.index + 1;
    element.caption = caption;
    element.builtInCaption = caption;
    element.separator = caption == QLatin1String("-");
    element.checkable = first.checkable;
    element.languageSection = last.languageSection;
    const int parent = last.parent;
    const std::vector<int>& siblings = parent < 0 ? topLevel_ : items_.at(parent).children;
    const auto at = std::find(siblings.begin(), siblings.end(), last.id);
    const int position = static_cast<int>(at - siblings.begin()) + 1;
    const int id = insertItem(std::move(element), parent, position);
    notify(MenuChange::Inserted, items_.at(id));
    return id;
}

void CommandRegistry::removeItem(int id)
{
    MenuItem& it = items_.at(id);
    // Children are removed first, over a copy of the list, since each recursive call edits this
    // item's children.
    for (int child : std::vector<int>(it.children))
        removeItem(child);
    std::vector<int>& siblings = it.parent < 0 ? topLevel_ : items_.at(it.parent).children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    // Copied before erasing, so observers get the removed item's data; children are reported
    // before their parent.
    const MenuItem removed = it;
    items_.erase(id);
    notify(MenuChange::Removed, removed);
}

void CommandRegistry::removeArrayElementsFrom(QStringView name, int firstIndex)
{
    const std::vector<int> elements = arrayElements(name);
    // Walked from the highest index down, so elements leave from the end of the array.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (items_.at(*it).index >= firstIndex)
            removeItem(*it);
    }
}

void CommandRegistry::addObserver(Observer observer)
{
    observers_.push_back(std::move(observer));
}

QString CommandRegistry::dumpTree(bool withHandlers) const
{
    QString out;
    std::vector<std::pair<int, int>> pending;  // (id, depth)
    // Same preorder as allInMenuOrder, with a depth kept per entry for two spaces of indentation
    // per level.
    for (auto it = topLevel_.rbegin(); it != topLevel_.rend(); ++it)
        pending.emplace_back(*it, 0);
    while (!pending.empty()) {
        const auto [id, depth] = pending.back();
        pending.pop_back();
        const MenuItem& it = items_.at(id);
        QString line(depth * 2, QLatin1Char(' '));
        QString name = it.name;
        if (it.index >= 0)
            name += QStringLiteral("(%1)").arg(it.index);
        if (it.separator) {
            line += QStringLiteral("-");
            if (!name.isEmpty())
                line += QLatin1Char(' ') + name;
        } else {
            line += name + QStringLiteral(" \"") + escaped(it.caption) + QLatin1Char('"');
            if (it.keyKind == KeyKind::Bound)
                line += QStringLiteral(" bound:") + it.key;
            else if (it.keyKind == KeyKind::Label)
                line += QStringLiteral(" label:") + it.key;
        }
        if (!it.visible)
            line += QStringLiteral(" hidden");
        if (!it.enabled)
            line += QStringLiteral(" disabled");
        if (it.checkable)
            line += it.checked ? QStringLiteral(" checked") : QStringLiteral(" checkable");
        if (it.runTime)
            line += QStringLiteral(" run-time");
        if (!it.separator && !it.name.isEmpty() && it.languageSection >= 0)
            line += QStringLiteral(" [Menu_%1 %2]").arg(it.languageSection).arg(it.languageKey());
        // Each named command item reports whether trigger could find a handler, regardless of
        // whether it is enabled.
        if (withHandlers && !it.separator && !it.submenu && !it.name.isEmpty())
            line += hasHandler(it.name) || (it.index >= 0 && hasHandler(elementKey(it.name, it.index)))
                        ? QStringLiteral(" handled")
                        : QStringLiteral(" no handler");
        out += line + QLatin1Char('\n');
        for (auto child = it.children.rbegin(); child != it.children.rend(); ++child)
            pending.emplace_back(*child, depth + 1);
    }
    return out;
}

int CommandRegistry::applyLanguage(const CaptionLookup& lookup)
{
    int changed = 0;
    for (int id : allInMenuOrder()) {
        MenuItem& it = items_.at(id);
        if (it.separator || it.name.isEmpty() || it.languageSection < 0)
            continue;
        // A caption that the program has set since (a profile's name, a filter) stays: its
        // feature sets it from the translated message lists.
        const bool untouched = it.caption == it.builtInCaption
            || (it.appliedCaption && it.caption == *it.appliedCaption);
        // appliedCaption records the last caption set here, so a new language replaces an earlier
        // translation but not a caption a feature set.
        if (!untouched)
            continue;
        QString caption = lookup ? lookup(it.languageSection, it.languageKey()) : QString();
        if (caption.isEmpty()) {
            // An absent or empty key keeps (or gets back) the built-in caption.
            if (!it.tag)
                continue;
            // tag holds the caption from before the first translation, so an empty or missing key
            // restores it.
            caption = *it.tag;
        } else if (!it.tag) {
            // The pre-translation caption is saved once, on the first translation, for later
            // fallbacks.
            it.tag = it.caption;
        }
        it.appliedCaption = caption;
        if (it.caption != caption) {
            it.caption = caption;
            notify(MenuChange::Changed, it);
            ++changed;
        }
    }
    return changed;
}

int ApplyMenuLanguage(CommandRegistry& registry)
{
    // Without a loaded language an empty lookup is passed, so each untouched translated caption
    // falls back to its saved tag.
    if (!settings::languageLoaded())
        return registry.applyLanguage({});
    return registry.applyLanguage([](int section, const QString& key) {
        return settings::languageMenuCaption(section, key);
    });
}

}  // namespace tessaron::app
