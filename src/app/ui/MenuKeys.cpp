/*
 * Turns the menu table's key texts and live key events into the same KeyChord form, so the two can
 * be compared with ==, and finds the bound menu item that a chord fires. boundItemForKey parses
 * every bound item's key text again on each call. It walks the registry in menu order and takes
 * the first match whose menus above are all visible.
 */
#include "app/ui/MenuKeys.h"

#include "app/CommandRegistry.h"
#include "editor/EditorOwner.h"
#include "editor/ui/HSRichEdit.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace tessaron::app {

namespace {

// Climbs from the item's parent towards the root, stopping at a negative parent. A missing or
// hidden menu on the way gives false, and a top-level item always passes.
bool menusShown(const CommandRegistry& registry, const MenuItem& item)
{
    for (int id = item.parent; id >= 0;) {
        const MenuItem* menu = registry.item(id);
        if (!menu || !menu->visible)
            return false;
        id = menu->parent;
    }
    return true;
}

}  // namespace

int shiftOf(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= editor::ShiftKey;
    if (modifiers & Qt::ControlModifier)
        shift |= editor::CtrlKey;
    if (modifiers & Qt::AltModifier)
        shift |= editor::AltKey;
    return shift;
}

KeyChord keyChordOf(const QString& keyText)
{
    // The menu table writes "PageUp" and "PageDown" where Qt's key names say "PgUp" and "PgDown".
    QString text = keyText;
    text.replace(QLatin1String("PageUp"), QLatin1String("PgUp")).replace(QLatin1String("PageDown"), QLatin1String("PgDown"));
    const QKeySequence sequence(text, QKeySequence::PortableText);
    // A text with several chords, or none, gives the empty chord.
    if (sequence.count() != 1)
        return {};
    const QKeyCombination combination = sequence[0];
    int key = combination.key();
    int shift = shiftOf(combination.keyboardModifiers());
    // Qt parses Shift+Tab as Backtab, so the chord gets Tab's code with the Shift bit set.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        shift |= editor::ShiftKey;
    }
    // Without a native scan code the key is named by its Qt key alone.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    const int code = editor::HSRichEdit::virtualKeyOf(&event);
    return code ? KeyChord{code, shift} : KeyChord{};
}

KeyChord keyChordOf(const QKeyEvent& event)
{
    return {editor::HSRichEdit::virtualKeyOf(&event), shiftOf(event.modifiers())};
}

int boundItemForKey(const CommandRegistry& registry, KeyChord chord)
{
    if (chord.keyCode == 0)
        return -1;
    // The first match wins, so a key bound twice fires the earlier item in menu order, unless that
    // item's menus are hidden.
    for (int id : registry.allInMenuOrder()) {
        const MenuItem* item = registry.item(id);
        if (!item || item->keyKind != KeyKind::Bound || item->key.isEmpty())
            continue;
        if (keyChordOf(item->key) == chord && menusShown(registry, *item))
            return id;
    }
    return -1;
}

}  // namespace tessaron::app
