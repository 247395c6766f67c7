// The window's menus as widgets: builds QMenuBar menus and QActions from the command registry
// and keeps them in step with it. Created by the main window; the logic stays in the registry.
#pragma once

#include "app/CommandRegistry.h"

#include <QObject>
#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace tessaron::app {

class MenuBuilder : public QObject {
    Q_OBJECT
public:
    // Fills `bar` with the registry's menus. A bound key is shown at the right of its item's
    // caption; it is not registered with Qt: the window's key router (app/ui/MenuKeyRouter)
    // matches it by the physical key, so it fires once and with any keyboard layout active.
    MenuBuilder(CommandRegistry& registry, QMenuBar* bar);

    // The action of an item (for a menu: its menu action); nullptr when there is none.
    QAction* action(int id) const;
    // The menu of an item that holds items, for showing it as a pop-up.
    QMenu* menu(int id) const;
    QMenu* menu(QStringView name, int index = -1) const { return menu(registry_.find(name, index)); }

private:
    void addItem(const MenuItem& item, QMenu* into, QAction* before);
    void refresh(const MenuItem& item);
    void refreshTree(const MenuItem& item);
    void removeItem(const MenuItem& item);
    void onChange(MenuChange change, const MenuItem& item);

    CommandRegistry& registry_;
    QMenuBar* bar_;
    std::map<int, QAction*> actions_;
    std::map<int, QMenu*> menus_;
};

}  // namespace tessaron::app
