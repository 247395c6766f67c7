// The window's one matcher of menu keys: watches the key events of every widget of the main
// window (editor, find panel, anything else) and fires the bound key of a menu item by the
// physical key (the Latin letter it types in the user's first Latin layout) and its modifiers,
// so Ctrl+S saves with a Cyrillic layout active. Keys of the editor's key table pressed in
// another widget of the window go to the editor's key handlers. Created by the main window.
#pragma once

#include "app/ui/MenuKeys.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace tessaron::editor {
class EditorEventHub;
class HSRichEdit;
}  // namespace tessaron::editor

namespace tessaron::app {

class CommandRegistry;
class MenuBuilder;

class MenuKeyRouter final : public QObject {
public:
    // Watches the application's events; `window` is the main window, `editor` its editor control.
    MenuKeyRouter(QWidget& window, editor::HSRichEdit& editor, CommandRegistry& registry, MenuBuilder& menus,
                  editor::EditorEventHub& editorKeys);
    ~MenuKeyRouter() override;

    // Whether a text-entry widget (a line edit, a spin box, a text box) keeps this key for its
    // own editing: typing, moving, deleting, and Ctrl+A/C/V/X/Z/Y with their Insert and Delete
    // variants.
    static bool isTextEntryKey(KeyChord chord);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The text-entry widget a key event goes to; nullptr when it is none.
    static QWidget* textEntry(QObject* watched);
    // Runs a standard editing key in a line edit whose layout types a non-Latin letter (Qt
    // matches its editing keys by the typed letter, so Ctrl+С would do nothing there).
    static bool runLineEditKey(QWidget* entry, KeyChord chord, const QKeyEvent& event);
    bool repeatedPress(const QKeyEvent& event) const;

    QWidget& window_;
    editor::HSRichEdit& editor_;
    CommandRegistry& registry_;
    QPointer<MenuBuilder> menus_;
    editor::EditorEventHub& editorKeys_;
    int lastReleaseKey_ = 0;
    quint64 lastReleaseTime_ = 0;
};

}  // namespace tessaron::app
