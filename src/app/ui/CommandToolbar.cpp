/*
 * Builds tool buttons that run either registry menu items or callbacks of their own, and keeps
 * each button's tooltip, enabled and checked state in step with its command. Every button or
 * separator is a Slot found by its position. A click goes through clicked(), which picks the main
 * or modifier command from the modifier keys ToolbarButton recorded, runs it and refreshes the
 * slot. A registry observer refreshes every slot whose commands name the changed item, and
 * describe() renders the visible slots as text.
 */
#include "app/ui/CommandToolbar.h"

#include "platform/Platform.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace tessaron::app {

QString tooltipFromCaption(const QString& caption)
{
    QString text = caption;
    // "Save  as\tCtrl+S " becomes "Save as Ctrl+S"; ampersands are kept.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    text.replace(blanks, QStringLiteral(" "));
    return text.trimmed();
}

QIcon toolbarIcon(const QString& name)
{
    const QString path = platform::findDataFile(QStringLiteral("icons/") + name + QStringLiteral(".svg"));
    // A missing file gives a null icon, which describe() reports.
    return path.isEmpty() ? QIcon() : QIcon(path);
}

// ---- ToolbarButton ----

ToolbarButton::ToolbarButton(QWidget* parent) : QToolButton(parent) {}

Qt::KeyboardModifiers ToolbarButton::clickModifiers() const
{
    // For a click not made by a mouse release, the keyboard's current modifiers count.
    return fromMouse_ ? mouseModifiers_ : QApplication::keyboardModifiers();
}

void ToolbarButton::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on the arrow of a split button with arrowPressed set is taken over; the
    // press is accepted and the base handler, which would pop up the menu, is skipped.
    if (event->button() == Qt::LeftButton && arrowPressed && popupMode() == QToolButton::MenuButtonPopup) {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        if (arrow.isValid() && arrow.contains(event->position().toPoint())) {
            event->accept();
            arrowPressed();
            return;
        }
    }
    QToolButton::mousePressEvent(event);
}

void ToolbarButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The click is told from inside the release: its modifiers are the event's.
    mouseModifiers_ = event->modifiers();
    // The base handler emits clicked synchronously, so clickModifiers() sees the flag only during
    // that call.
    fromMouse_ = true;
    QToolButton::mouseReleaseEvent(event);
    fromMouse_ = false;
}

// ---- CommandToolbar ----

CommandToolbar::CommandToolbar(CommandRegistry& registry, const QString& objectName, QWidget* parent)
    : QToolBar(parent), registry_(registry)
{
    setObjectName(objectName);
    setIconSize(QSize(24, 24));
    // The observer may run after the toolbar is gone, so it holds a QPointer and then does
    // nothing; removals are ignored.
    QPointer<CommandToolbar> self(this);
    registry_.addObserver([self](MenuChange change, const MenuItem& item) {
        if (!self || change == MenuChange::Removed)
            return;
        for (Slot& s : self->slots_) {
            // An item belongs to this slot when its name and index match the main, modifier or
            // arrow command.
            const bool mine = (s.command.item == item.name && s.command.index == item.index)
                || (s.hasModifier && s.modifier.item == item.name && s.modifier.index == item.index)
                || (s.hasArrowCommand && s.arrowCommand.item == item.name && s.arrowCommand.index == item.index);
            if (mine && s.button)
                self->refresh(s);
        }
    });
}

CommandToolbar::Slot* CommandToolbar::slot(int position)
{
    // Linear search: with two slots at one position the first wins, and nullptr is returned when
    // none matches.
    for (Slot& s : slots_) {
        if (s.position == position)
            return &s;
    }
    return nullptr;
}

const CommandToolbar::Slot* CommandToolbar::slot(int position) const
{
    return const_cast<CommandToolbar*>(this)->slot(position);
}

ToolbarButton* CommandToolbar::addButton(int position, const QString& icon, Command command)
{
    auto* button = new ToolbarButton(this);
    button->setObjectName(QStringLiteral("%1Button%2").arg(objectName()).arg(position));
    button->setIcon(toolbarIcon(icon));
    button->setAutoRaise(true);
    // With no focus policy, a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    QAction* action = addWidget(button);
    Slot s;
    s.position = position;
    s.button = button;
    s.action = action;
    s.command = std::move(command);
    slots_.push_back(std::move(s));
    // Captures the position, not the Slot, since slots_ may reallocate as more buttons are added.
    connect(button, &QToolButton::clicked, this, [this, position] { clicked(position); });
    refresh(slots_.back());
    return button;
}

void CommandToolbar::addSeparatorAt(int position)
{
    QAction* action = addSeparator();
    Slot s;
    s.position = position;
    s.action = action;
    slots_.push_back(std::move(s));
}

void CommandToolbar::setModifierCommand(int position, Command command)
{
    if (Slot* s = slot(position)) {
        s->modifier = std::move(command);
        s->hasModifier = true;
        refresh(*s);
    }
}

void CommandToolbar::setArrowMenu(int position, QMenu* menu, const QString& menuItem)
{
    Slot* s = slot(position);
    if (!s || !s->button || !menu)
        return;
    // The menu is not owned here; the item name is used only by describe().
    s->arrowMenuItem = menuItem;
    s->button->setMenu(menu);
    s->button->setPopupMode(QToolButton::MenuButtonPopup);
}

void CommandToolbar::setArrowCommand(int position, Command command)
{
    Slot* s = slot(position);
    if (!s || !s->button)
        return;
    s->arrowCommand = std::move(command);
    s->hasArrowCommand = true;
    // The arrow is drawn for a button with a menu; this one is never shown.
    auto* unused = new QMenu(s->button);
    s->button->setMenu(unused);
    s->button->setPopupMode(QToolButton::MenuButtonPopup);
    // The slot is looked up by position at press time rather than captured, since slots_ may have
    // moved.
    s->button->arrowPressed = [this, position] {
        if (const Slot* now = slot(position); now && now->hasArrowCommand)
            runCommand(now->arrowCommand);
    };
    refresh(*s);
}

void CommandToolbar::retarget(int position, const QString& icon, Command command)
{
    Slot* s = slot(position);
    if (!s || !s->button)
        return;
    // Only the main command changes; the modifier and arrow commands stay.
    s->command = std::move(command);
    s->button->setIcon(toolbarIcon(icon));
    refresh(*s);
}

ToolbarButton* CommandToolbar::button(int position) const
{
    const Slot* s = slot(position);
    return s ? s->button : nullptr;
}

void CommandToolbar::refreshButtons()
{
    for (Slot& s : slots_) {
        if (s.button)
            refresh(s);
    }
}

bool CommandToolbar::runCommand(const Command& command)
{
    if (command.run) {
        // A disabled own action is not run and returns false; a menu item is left to the
        // registry's trigger.
        if (command.enabled && !command.enabled())
            return false;
        command.run();
        return true;
    }
    return registry_.trigger(registry_.find(command.item, command.index));
}

void CommandToolbar::clicked(int position)
{
    Slot* s = slot(position);
    if (!s || !s->button)
        return;
    const Qt::KeyboardModifiers held =
        s->button->clickModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const Command command = held && s->hasModifier ? s->modifier : s->command;
    runCommand(command);
    // The command decides the check mark, not the click.
    if (Slot* now = slot(position))
        refresh(*now);
}

QString CommandToolbar::tooltipOf(const Command& command) const
{
    if (command.run)
        return command.tooltip;
    const MenuItem* item = registry_.item(registry_.find(command.item, command.index));
    if (!item)
        return QString();
    // An item's own tooltip wins, else its caption is turned into one; an unknown item gives an
    // empty tooltip.
    return item->tooltip.isEmpty() ? tooltipFromCaption(item->caption) : item->tooltip;
}

bool CommandToolbar::enabledOf(const Command& command) const
{
    if (command.run)
        return !command.enabled || command.enabled();
    const int id = registry_.find(command.item, command.index);
    const MenuItem* item = registry_.item(id);
    // Submenu items and items the registry finds not actionable are disabled; an own action
    // without a predicate is always enabled.
    return item && !item->submenu && registry_.isActionable(id);
}

void CommandToolbar::refresh(Slot& s)
{
    ToolbarButton* button = s.button;
    button->setToolTip(tooltipOf(s.command));
    button->setEnabled(enabledOf(s.command));
    bool checkable = false, checked = false;
    if (s.command.run) {
        // An own action is a check button exactly when it has a checked predicate.
        checkable = bool(s.command.checked);
        checked = checkable && s.command.checked();
    } else if (const MenuItem* item = registry_.item(registry_.find(s.command.item, s.command.index))) {
        checkable = item->checkable;
        checked = item->checked;
    }
    button->setCheckable(checkable);
    button->setChecked(checked);
}

QString CommandToolbar::commandName(const Command& command) const
{
    if (command.run)
        return QStringLiteral("(own action)");
    // "Recent" with index 2 gives "Recent(2)"; with -1 it gives just "Recent".
    return command.index < 0 ? command.item : QStringLiteral("%1(%2)").arg(command.item).arg(command.index);
}

void CommandToolbar::setPositionShown(int position, bool shown)
{
    if (Slot* s = slot(position); s && s->action)
        s->action->setVisible(shown);
}

bool CommandToolbar::positionShown(int position) const
{
    const Slot* s = slot(position);
    return s && s->action && s->action->isVisible();
}

QString CommandToolbar::describe() const
{
    QString out;
    for (const Slot& s : slots_) {
        if (s.action && !s.action->isVisible())
            continue;
        // Positions are right-aligned to two characters, as " 3 ", and a separator's line ends
        // with "-".
        QString line = QString::number(s.position).rightJustified(2) + QLatin1Char(' ');
        if (!s.button) {
            out += line + QStringLiteral("-\n");
            continue;
        }
        line += commandName(s.command) + QStringLiteral(" \"") + s.button->toolTip() + QLatin1Char('"');
        line += s.button->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled");
        if (s.button->isCheckable())
            line += s.button->isChecked() ? QStringLiteral(" checked") : QStringLiteral(" checkable");
        if (s.hasModifier)
            line += QStringLiteral(" modifier:") + commandName(s.modifier);
        if (s.hasArrowCommand)
            line += QStringLiteral(" arrow:") + commandName(s.arrowCommand);
        else if (!s.arrowMenuItem.isEmpty())
            line += QStringLiteral(" arrow-menu:") + s.arrowMenuItem;
        if (s.button->icon().isNull())
            line += QStringLiteral(" NO ICON");
        out += line + QLatin1Char('\n');
    }
    return out;
}

}  // namespace tessaron::app
