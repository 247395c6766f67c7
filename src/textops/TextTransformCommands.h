// The commands of the menu "Преобразовать текст" (mnu_OtherS): lower, upper, capitalised words,
// inverted case and layout inversion of the selection, and RequireSelection which they share with
// recoding and multi-replace. Called by the menu and the keys Ctrl+T, G, U, J, I.
#pragma once

#include "textops/LayoutInversion.h"
#include "textops/TextTarget.h"

namespace tessaron::textops {

enum class TextTransform { Lower = 0, Upper = 1, Capitalise = 2, InvertCase = 3, InvertLayout = 4 };

// True when text is selected. Otherwise asks (Msg_4 item 3, question, Yes/No): Yes selects the whole
// text and returns true, No returns false and the caller gives the focus back to the editor.
bool RequireSelection(TextTarget& target);

// The pure transformation of a text.
QString transformText(TextTransform kind, QStringView text, const LayoutPair& layouts = inversionLayouts(),
                      const QByteArray& locale = caseLocale());

// RequireSelection, then the selection replaced by its transformation and left selected.
// False when the user declined to work on the whole text (nothing changed).
bool RunTextTransform(TextTarget& target, TextTransform kind, const LayoutPair& layouts = inversionLayouts());

struct TransformMenuItem {
    int index;
    const char16_t* caption;
    const char* key;  // the bound shortcut
};
// mnu_OtherS items 0..4 with their captions and keys.
const TransformMenuItem* transformMenuItems(int* count);

}  // namespace tessaron::textops
