#include "app/ui/MenuBuilder.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

namespace tessaron::app {

namespace {

// Captions are shown as they are: an "&" (in a file name, say) is no mnemonic marker.
QString shownText(const QString& caption)
{
    QString text = caption;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

// The bound key at the right of the caption (the menu draws the text after a tab there).
QString boundKeyText(const MenuItem& item)
{
    if (item.keyKind != KeyKind::Bound || item.key.isEmpty())
        return {};
    return QLatin1Char('\t') + QKeySequence(item.key, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

}  // namespace

MenuBuilder::MenuBuilder(CommandRegistry& registry, QMenuBar* bar)
    : QObject(bar)
    , registry_(registry)
    , bar_(bar)
{
    for (int id : registry_.topLevel())
        addItem(*registry_.item(id), nullptr, nullptr);
    // The registry outlives no window it serves; the guard keeps a late change harmless.
    QPointer<MenuBuilder> self(this);
    registry_.addObserver([self](MenuChange change, const MenuItem& item) {
        if (self)
            self->onChange(change, item);
    });
}

QAction* MenuBuilder::action(int id) const
{
    auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

QMenu* MenuBuilder::menu(int id) const
{
    auto found = menus_.find(id);
    return found == menus_.end() ? nullptr : found->second;
}

void MenuBuilder::addItem(const MenuItem& item, QMenu* into, QAction* before)
{
    QAction* action = nullptr;
    if (item.submenu) {
        auto* submenu = new QMenu(shownText(item.caption), into ? static_cast<QWidget*>(into) : bar_);
        submenu->setObjectName(item.languageKey());
        menus_[item.id] = submenu;
        action = submenu->menuAction();
        if (into)
            into->insertMenu(before, submenu);
        else
            bar_->insertMenu(before, submenu);
        for (int child : item.children)
            addItem(*registry_.item(child), submenu, nullptr);
    } else {
        // A separator's "-" is no text to show: some styles draw a separator's text.
        action = new QAction(item.separator ? QString() : shownText(item.caption),
                             into ? static_cast<QObject*>(into) : bar_);
        action->setSeparator(item.separator);
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] {
            registry_.trigger(id);
            // The handler decides the check mark, not the click.
            if (const MenuItem* now = registry_.item(id))
                refresh(*now);
        });
        if (into)
            into->insertAction(before, action);
        else
            bar_->insertAction(before, action);
    }
    action->setObjectName(item.languageKey());
    actions_[item.id] = action;
    refresh(item);
}

void MenuBuilder::refresh(const MenuItem& item)
{
    QAction* action = this->action(item.id);
    if (!action)
        return;
    if (QMenu* submenu = menu(item.id))
        submenu->setTitle(shownText(item.caption));
    else if (!item.separator)
        action->setText(shownText(item.caption) + boundKeyText(item));
    // A row without a caption (a run-time list's empty placeholder) would show as a blank row.
    action->setVisible(item.visible && (item.separator || !item.caption.trimmed().isEmpty()));
    action->setEnabled(item.separator || registry_.isActionable(item.id));
    action->setCheckable(item.checkable);
    if (item.checkable)
        action->setChecked(item.checked);
}

void MenuBuilder::refreshTree(const MenuItem& item)
{
    refresh(item);
    for (int child : item.children) {
        if (const MenuItem* it = registry_.item(child))
            refreshTree(*it);
    }
}

void MenuBuilder::removeItem(const MenuItem& item)
{
    auto found = actions_.find(item.id);
    if (found == actions_.end())
        return;
    QAction* action = found->second;
    actions_.erase(found);
    QWidget* container = item.parent < 0 ? static_cast<QWidget*>(bar_) : menu(item.parent);
    if (container)
        container->removeAction(action);
    if (QMenu* submenu = menu(item.id)) {
        menus_.erase(item.id);
        submenu->deleteLater();
    } else {
        action->deleteLater();
    }
}

void MenuBuilder::onChange(MenuChange change, const MenuItem& item)
{
    switch (change) {
    case MenuChange::Changed:
        if (item.submenu)
            refreshTree(item);  // the keys below follow the menu's visibility
        else
            refresh(item);
        break;
    case MenuChange::Removed:
        removeItem(item);
        break;
    case MenuChange::Inserted: {
        QMenu* into = menu(item.parent);
        if (!into)
            return;
        // Before the action of the item that follows it in the registry's order.
        const auto& siblings = registry_.item(item.parent)->children;
        QAction* before = nullptr;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (*it == item.id && std::next(it) != siblings.end()) {
                before = action(*std::next(it));
                break;
            }
        }
        addItem(item, into, before);
        break;
    }
    }
}

}  // namespace tessaron::app
