// The command registry: the whole menu tree (menu bar, hidden menus, pop-up menus) with each
// item's name, caption, key, state and handler, and the language-file captions. The window's
// menus are built from it (app/ui/MenuBuilder); features register handlers and fill run-time lists.
#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tessaron::app {

// How an item shows its key: a bound shortcut fires the item; a label is text after the tab
// of the caption, the key itself being handled by the keyboard handler or the focused panel.
enum class KeyKind { None, Bound, Label };

// Flags of a row of the menu table.
namespace menuflag {
constexpr unsigned Hidden = 1;     // not shown at start
constexpr unsigned Disabled = 2;   // disabled whatever its handler
constexpr unsigned Checked = 4;    // checked at start
constexpr unsigned Checkable = 8;  // carries a check mark when checked
constexpr unsigned RunTime = 16;   // first element of a list filled at run time (placeholder)
}  // namespace menuflag

// One row of the menu table, in menu order; a row one level deeper than the row above is
// the first item of that row's menu.
struct MenuRow {
    int depth;            // 0: an item of the menu bar
    const char* name;     // "mnu_Save"; empty for a separator outside an item array
    int index;            // element of an item array, else -1
    const char* caption;  // as stored: the text after a tab is the key label; "-" a separator
    KeyKind keyKind;
    const char* key;      // "Ctrl+S"; Latin letters as on the keys
    unsigned flags;
};

// The table (CommandRegistryTable.cpp).
const std::vector<MenuRow>& menuTable();

struct MenuItem {
    int id = -1;
    int parent = -1;            // id of the menu holding the item; -1 for the menu bar
    std::vector<int> children;  // ids in menu order
    QString name;
    int index = -1;
    QString caption;
    QString builtInCaption;      // the caption of the table (or of a run-time element when added)
    std::optional<QString> tag;  // the caption before a language file replaced it
    std::optional<QString> appliedCaption;  // the caption the language file gave last
    KeyKind keyKind = KeyKind::None;
    QString key;
    bool separator = false;
    bool submenu = false;
    bool visible = true;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    bool runTime = false;
    QString tooltip;  // a toolbar button's tooltip in place of the caption's, when not empty
    int languageSection = 0;  // N of the language file's section Menu_N

    // "mnu_New", or for an element of an item array "mnu_EdS_0": the key in Menu_N.
    QString languageKey() const;
};

enum class MenuChange { Changed, Inserted, Removed };

class CommandRegistry {
public:
    using Handler = std::function<void(int index)>;
    using Observer = std::function<void(MenuChange change, const MenuItem& item)>;

    // Builds the tree from the table.
    CommandRegistry();

    // The items of the menu bar, in order.
    const std::vector<int>& topLevel() const { return topLevel_; }
    const MenuItem* item(int id) const;
    // The item with this name (and array index); -1 when there is none.
    int find(QStringView name, int index = -1) const;
    // Every item, depth first in menu order.
    std::vector<int> allInMenuOrder() const;

    void setCaption(int id, const QString& caption);
    void setVisible(int id, bool visible);
    void setEnabled(int id, bool enabled);
    void setChecked(int id, bool checked);
    void setTooltip(int id, const QString& tooltip);

    // One handler serves an item or a whole item array and receives the array index (-1 for
    // a plain item). An item can be chosen when it is enabled and has a handler. An item has
    // one handler: a second one for the same name is a programming error, refused (the first
    // stays) with a message on standard error, an assertion in a debug build, and listed in
    // refusedHandlers(). An empty handler removes the one installed.
    bool setHandler(QStringView name, Handler handler);
    // A handler of one element of an item array (the other elements may belong to other
    // features); refused like a second handler when the element or the whole array has one.
    bool setElementHandler(QStringView name, int index, Handler handler);
    bool hasHandler(QStringView name) const;
    // The names whose second handler was refused, in the order of the attempts.
    const std::vector<QString>& refusedHandlers() const { return refused_; }
    bool isActionable(int id) const;
    // Runs the item's handler when it is actionable and the gate lets it; returns whether it
    // ran.
    bool trigger(int id);
    // What every command waits for: while `mayRun` says no (long work on the document is
    // running), trigger() refuses every item. The application sets it once.
    void setGate(std::function<bool()> mayRun) { gate_ = std::move(mayRun); }

    // Run-time elements of item arrays. A new element goes after the array's last element,
    // with the next index; elements from `firstIndex` on are removed with their menus.
    int addArrayElement(QStringView name, const QString& caption);
    void removeArrayElementsFrom(QStringView name, int firstIndex);
    std::vector<int> arrayElements(QStringView name) const;

    // Told of every change of an item, for the widgets that show the menus.
    void addObserver(Observer observer);

    // Sets the captions that `lookup` gives (section N of Menu_N, language key → caption;
    // empty = none), keeping the built-in caption in the tag the first time; with no lookup,
    // or where it gives none, a replaced caption comes back from its tag. Captions the program
    // has set since are left alone. Returns how many captions changed.
    using CaptionLookup = std::function<QString(int section, const QString& key)>;
    int applyLanguage(const CaptionLookup& lookup);

    // The tree as text, one item a line: name, caption, key, flags and language key; with
    // `withHandlers`, each item that can be chosen also says "handled" or "no handler". The
    // golden test compares it with a checked-in file.
    QString dumpTree(bool withHandlers = false) const;

private:
    int insertItem(MenuItem item, int parent, int position);
    void notify(MenuChange change, const MenuItem& item);
    void removeItem(int id);

    std::map<int, MenuItem> items_;
    std::vector<int> topLevel_;
    std::map<QString, Handler> handlers_;
    std::vector<QString> refused_;
    std::vector<Observer> observers_;
    std::function<bool()> gate_;
    int nextId_ = 0;
};

// Sets the captions from the language file's sections Menu_0 to Menu_7 (no section 6): for
// every item that the file gives a non-empty caption, the first time the built-in caption is
// kept in the item's tag. Without a language file, captions replaced earlier are restored from
// their tags. Returns how many captions changed.
int ApplyMenuLanguage(CommandRegistry& registry);

}  // namespace tessaron::app
