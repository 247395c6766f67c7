// Names a physical key by the virtual-key code of what it types in the user's first Latin
// layout, so Ctrl+letter keys stay the same keys with a Cyrillic layout active.
// Used by the editor control's key events and filter (and any shortcut matching).
#pragma once

#include <QString>
#include <cstdint>

namespace tessaron::platform {

// The virtual-key code of an X11/xkb keycode (the native scan code of a key event) in the
// first Latin layout: letters 'A'..'Z', digits, the punctuation keys (189 minus, 187 equals,
// 186, 188, 190, 191, 192, 219..222) and the numeric pad (96..111). 0 when the key types
// none of these, or the keycode is 0.
int latinVirtualKey(uint32_t xkbKeycode);

// The layout latinVirtualKey uses: the first installed layout whose letter keys type Latin
// letters, else "us". Recomputed after resetLatinLayout().
QString latinLayoutName();
void resetLatinLayout();

// The virtual-key code of a keysym (the same classes as above); 0 when none.
int virtualKeyFromKeysym(uint32_t keysym);

}  // namespace tessaron::platform
