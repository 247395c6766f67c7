// A toolbar whose buttons run menu items: each button runs its item through the command
// registry (a click with Shift, Ctrl or Alt may run another one), takes its tooltip from the
// item's caption and its enabled and checked state from the item, and may carry a drop-down
// arrow that pops up a menu of the menu bar or runs an item at once. Created by the toolbars
// feature (app/ui/features/Toolbars); the commands stay the features' own.
#pragma once

#include "app/CommandRegistry.h"

#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <vector>

class QMenu;

namespace tessaron::app {

// A tool button whose arrow part may run a command instead of popping up its menu, and which
// remembers the modifier keys held when it was clicked.
class ToolbarButton final : public QToolButton {
public:
    explicit ToolbarButton(QWidget* parent = nullptr);

    // When set, pressing the arrow part runs this and shows no menu.
    std::function<void()> arrowPressed;
    // The modifier keys of the click being handled (the keyboard's when it came from a key).
    Qt::KeyboardModifiers clickModifiers() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::KeyboardModifiers mouseModifiers_;
    bool fromMouse_ = false;
};

class CommandToolbar final : public QToolBar {
public:
    CommandToolbar(CommandRegistry& registry, const QString& objectName, QWidget* parent = nullptr);

    // What a button runs: a menu item (name and array index), or an action of its own (a button
    // that runs no menu item: its tooltip, and when it is enabled and checked).
    struct Command {
        QString item;
        int index = -1;
        std::function<void()> run;  // instead of an item
        QString tooltip;            // of a button with an action of its own
        std::function<bool()> enabled;
        std::function<bool()> checked;  // a check button when set
    };

    // Adds the button of a position with its icon (a file of data/icons, without ".svg").
    ToolbarButton* addButton(int position, const QString& icon, Command command);
    // A click with Shift, Ctrl or Alt runs this instead.
    void setModifierCommand(int position, Command command);
    // The arrow pops up `menu` (a menu of the menu bar), or runs `command` at once.
    void setArrowMenu(int position, QMenu* menu, const QString& menuItem);
    void setArrowCommand(int position, Command command);
    // Points the button of a position at another command (a picture shown in the web view).
    void retarget(int position, const QString& icon, Command command);
    void addSeparatorAt(int position);
    // Shows or hides the button or separator of a position (a hidden one takes no room and is
    // left out of describe()).
    void setPositionShown(int position, bool shown);
    bool positionShown(int position) const;

    ToolbarButton* button(int position) const;
    // Updates every button's tooltip and state from its item (after a change of a state that
    // is not an item's).
    void refreshButtons();

    // The buttons, one line each: position, what the button runs, tooltip, enabled, checked,
    // the modifier's command and the arrow. The golden test compares it with a file.
    QString describe() const;

private:
    struct Slot {
        int position = -1;
        ToolbarButton* button = nullptr;  // nullptr for a separator
        QAction* action = nullptr;        // the toolbar's action of the button or separator
        Command command;
        Command modifier;
        bool hasModifier = false;
        QString arrowMenuItem;  // the item whose menu the arrow pops up
        Command arrowCommand;
        bool hasArrowCommand = false;
    };

    Slot* slot(int position);
    const Slot* slot(int position) const;
    void clicked(int position);
    bool runCommand(const Command& command);
    void refresh(Slot& slot);
    QString tooltipOf(const Command& command) const;
    bool enabledOf(const Command& command) const;
    QString commandName(const Command& command) const;

    CommandRegistry& registry_;
    std::vector<Slot> slots_;
};

// The text of a menu caption as a tooltip: the tab before a key label and runs of blanks become
// one blank.
QString tooltipFromCaption(const QString& caption);

// The icon of a button: data/icons/<name>.svg, found where the program finds its data.
QIcon toolbarIcon(const QString& name);

}  // namespace tessaron::app
