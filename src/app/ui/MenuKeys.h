// Menu keys named as the program names keys: a virtual-key code (letters by the Latin letter
// the key types in the user's first Latin layout) and the Shift 1 / Ctrl 2 / Alt 4 mask. Used by
// the window's key router, the editor's question which keys belong to the menus, and the line
// tools that read their keys from the menu table.
#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

namespace tessaron::app {

class CommandRegistry;

struct KeyChord {
    int keyCode = 0;  // 0: no key
    int shift = 0;
    friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

// The Shift 1 / Ctrl 2 / Alt 4 mask of Qt's modifiers.
int shiftOf(Qt::KeyboardModifiers modifiers);

// The chord of a key text of the menu table ("Ctrl+Shift+F3", "Shift+Alt+Up", "Ctrl+\\",
// "Alt+Shift+Ctrl+Insert"); keyCode 0 when the text names no single key.
KeyChord keyChordOf(const QString& keyText);

// The chord of a key event: the physical key (by its Latin letter) with its modifiers.
KeyChord keyChordOf(const QKeyEvent& event);

// The bound item a chord fires: the first item, in menu order, whose bound key is the chord and
// whose menus above are all shown (a key under a hidden menu does not fire). -1 when none; the
// item may be disabled or without a handler (the key is still the menu's).
int boundItemForKey(const CommandRegistry& registry, KeyChord chord);

}  // namespace tessaron::app
