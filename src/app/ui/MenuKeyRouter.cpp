#include "app/ui/MenuKeyRouter.h"

#include "app/CommandRegistry.h"
#include "app/ui/MenuBuilder.h"
#include "editor/EditorEventHub.h"
#include "editor/EditorOwner.h"
#include "editor/KeyCommands.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace tessaron::app {

namespace {

namespace vk = platform::vk;
using editor::AltKey;
using editor::CtrlKey;
using editor::ShiftKey;

bool isModifierKey(int qtKey)
{
    return qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt || qtKey == Qt::Key_Meta ||
           qtKey == Qt::Key_AltGr || qtKey == Qt::Key_Super_L || qtKey == Qt::Key_Super_R ||
           qtKey == Qt::Key_CapsLock || qtKey == Qt::Key_NumLock;
}

bool isFunctionKey(int code)
{
    return code >= vk::F1 && code <= vk::F12;
}

// The browser's part of the window: a key held there runs its command once.
bool insideBrowser(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->inherits("QWebEngineView"))
            return true;
    }
    return false;
}

}  // namespace

MenuKeyRouter::MenuKeyRouter(QWidget& window, editor::HSRichEdit& editor, CommandRegistry& registry,
                             MenuBuilder& menus, editor::EditorEventHub& editorKeys)
    : QObject(&window)
    , window_(window)
    , editor_(editor)
    , registry_(registry)
    , menus_(&menus)
    , editorKeys_(editorKeys)
{
    qApp->installEventFilter(this);
}

MenuKeyRouter::~MenuKeyRouter()
{
    qApp->removeEventFilter(this);
}

bool MenuKeyRouter::isTextEntryKey(KeyChord chord)
{
    const int code = chord.keyCode, shift = chord.shift;
    if (!(shift & (CtrlKey | AltKey)))
        return !isFunctionKey(code);  // typing, moving, deleting, Enter and Escape of the box
    if (shift == CtrlKey || shift == (CtrlKey | ShiftKey)) {
        switch (code) {
        case 'A': case 'C': case 'V': case 'X': case 'Z': case 'Y':
        case vk::Insert: case vk::Delete: case vk::Back:
        case vk::Left: case vk::Right: case vk::Home: case vk::End:
            return true;
        default:
            return false;
        }
    }
    return false;
}

QWidget* MenuKeyRouter::textEntry(QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return nullptr;
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
        qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        return widget;
    if (auto* box = qobject_cast<QComboBox*>(widget); box && box->isEditable())
        return box->lineEdit();
    return nullptr;
}

bool MenuKeyRouter::runLineEditKey(QWidget* entry, KeyChord chord, const QKeyEvent& event)
{
    auto* line = qobject_cast<QLineEdit*>(entry);
    const int typed = event.key();
    if (!line || (typed >= Qt::Key_A && typed <= Qt::Key_Z) || typed < 0x80)
        return false;  // Qt matches these itself
    const bool ro = line->isReadOnly();
    if (chord.shift == CtrlKey) {
        switch (chord.keyCode) {
        case 'A': line->selectAll(); return true;
        case 'C': line->copy(); return true;
        case 'X': if (!ro) line->cut(); return true;
        case 'V': if (!ro) line->paste(); return true;
        case 'Z': if (!ro) line->undo(); return true;
        case 'Y': if (!ro) line->redo(); return true;
        default: return false;
        }
    }
    if (chord.shift == (CtrlKey | ShiftKey) && chord.keyCode == 'Z') {
        if (!ro)
            line->redo();
        return true;
    }
    return false;
}

bool MenuKeyRouter::repeatedPress(const QKeyEvent& event) const
{
    // The X server sends a held key as releases and presses with one time stamp; Qt does not
    // always mark such a press as a repeat.
    return event.isAutoRepeat() ||
           (event.key() == lastReleaseKey_ && event.timestamp() != 0 && event.timestamp() == lastReleaseTime_);
}

bool MenuKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        lastReleaseKey_ = key->key();
        lastReleaseTime_ = key->timestamp();
        return false;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &window_ || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (isModifierKey(key->key()))
        return false;
    const KeyChord chord = keyChordOf(*key);
    if (chord.keyCode == 0)
        return false;

    QWidget* entry = textEntry(watched);
    if (entry && isTextEntryKey(chord)) {
        if (type == QEvent::ShortcutOverride) {
            key->accept();  // the box's own editing key, not a command of the window
            return true;
        }
        return runLineEditKey(entry, chord, *key);
    }

    const int item = boundItemForKey(registry_, chord);
    if (item >= 0) {
        if (type == QEvent::ShortcutOverride) {
            key->accept();  // the window runs it at the key press; nothing else may
            return true;
        }
        QAction* action = menus_ ? menus_->action(item) : nullptr;
        // A held key repeats an item that repeats, never in the browser.
        if (!(repeatedPress(*key) && ((action && !action->autoRepeat()) || insideBrowser(widget))))
            registry_.trigger(item);  // refused when the item is disabled or has no handler
        return true;
    }

    // A key of the editor's key table pressed elsewhere in the window (the find panel, say).
    if (widget == &editor_ || editor_.isAncestorOf(widget))
        return false;  // the editor control raises KeyDown itself
    // A key the focused widget left unused travels on to its parents: it was routed already.
    if (window_.focusWidget() && window_.focusWidget() != widget)
        return false;
    const bool inTable = editor::findKeyRow(chord.keyCode, chord.shift, true) ||
                         editor::findKeyRow(chord.keyCode, chord.shift, false);
    // Plain keys, Tab and Escape move, type or close in the widget itself (Escape closes the
    // window only from the editor); Shift+Escape minimises from anywhere.
    const bool commandKey = (isFunctionKey(chord.keyCode) || (chord.shift & (CtrlKey | AltKey))) &&
                            chord.keyCode != vk::Tab && chord.keyCode != vk::Escape;
    const bool minimise = chord.keyCode == vk::Escape && chord.shift == ShiftKey;
    if (!inTable || !(commandKey || minimise))
        return false;
    if (type == QEvent::ShortcutOverride) {
        key->accept();
        return true;
    }
    if (repeatedPress(*key) && insideBrowser(widget))
        return true;
    int code = chord.keyCode, shift = chord.shift;
    editorKeys_.KeyDown(code, shift);
    return code != chord.keyCode;
}

}  // namespace tessaron::app
