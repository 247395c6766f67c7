// Key events as the X server delivers them for a physical key: the key's xkb keycode as the
// native scan code, and the Qt key and text of what the key types in the active layout ("us" or
// "ru", compiled from xkb-data). Used by the key tests of the composed window.
#pragma once

#include "app/ui/StartedApplication.h"
#include "editor/EditorOwner.h"
#include "platform/LatinKeys.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QChar>
#include <QKeyEvent>
#include <QWidget>
#include <QString>
#include <QWidget>
#include <xkbcommon/xkbcommon.h>

#include <map>
#include <memory>

namespace tessaron::testing {

class PhysicalKeys {
public:
    PhysicalKeys()
    {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        us_ = compile("us");
        ru_ = compile("ru");
    }
    ~PhysicalKeys()
    {
        if (us_)
            xkb_keymap_unref(us_);
        if (ru_)
            xkb_keymap_unref(ru_);
        if (context_)
            xkb_context_unref(context_);
    }
    PhysicalKeys(const PhysicalKeys&) = delete;
    PhysicalKeys& operator=(const PhysicalKeys&) = delete;

    bool ready() const { return us_ && ru_; }

    // The key pressed and released on `target` the way the application delivers it: the
    // shortcut check first, then the press when nothing took the key; the events it caused run.
    void send(QWidget* target, int vk, int shift, const char* layout) const
    {
        QKeyEvent override = press(vk, shift, layout, QEvent::ShortcutOverride);
        override.ignore();
        QApplication::sendEvent(target, &override);
        QKeyEvent down = press(vk, shift, layout);
        QApplication::sendEvent(target, &down);
        QKeyEvent up = press(vk, shift, layout, QEvent::KeyRelease);
        QApplication::sendEvent(target, &up);
        QApplication::processEvents();
    }

    // The key event of the key with virtual-key code `vk` (letters, digits and punctuation by
    // the US key that types them; function and navigation keys by name) pressed with `shift`
    // (Shift 1, Ctrl 2, Alt 4) while `layout` ("us" or "ru") is active.
    QKeyEvent press(int vk, int shift, const char* layout, QEvent::Type type = QEvent::KeyPress) const
    {
        Qt::KeyboardModifiers mods;
        if (shift & editor::ShiftKey)
            mods |= Qt::ShiftModifier;
        if (shift & editor::CtrlKey)
            mods |= Qt::ControlModifier;
        if (shift & editor::AltKey)
            mods |= Qt::AltModifier;
        if (const int named = namedQtKey(vk))
            return QKeyEvent(type, named, mods, 0, 0, 0, QString());
        const uint32_t keycode = keycodeOf(vk);
        xkb_keymap* map = QByteArray(layout) == "ru" ? ru_ : us_;
        const xkb_keysym_t* syms = nullptr;
        uint32_t ch = 0;
        if (keycode && xkb_keymap_key_get_syms_by_level(map, keycode, 0, 0, &syms) > 0)
            ch = xkb_keysym_to_utf32(syms[0]);
        const QString text = ch ? QString(QChar(char16_t(ch))) : QString();
        const int qtKey = ch ? int(QChar(char16_t(ch)).toUpper().unicode()) : 0;
        // With Ctrl or Alt held the X server still names the typed character; Qt's text is empty
        // for Ctrl chords, as from the real keyboard.
        return QKeyEvent(type, qtKey, mods, keycode, 0, 0, (shift & editor::CtrlKey) ? QString() : text);
    }

    // The character the key of `vk` types in `layout` without Shift.
    QString typed(int vk, const char* layout) const
    {
        QKeyEvent e = press(vk, 0, layout);
        return e.text();
    }

private:
    xkb_keymap* compile(const char* layout)
    {
        if (!context_)
            return nullptr;
        xkb_rule_names names{};
        names.layout = layout;
        return xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }

    uint32_t keycodeOf(int vk) const
    {
        for (uint32_t keycode = 8; keycode < 256; ++keycode) {
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(us_, keycode, 0, 0, &syms) > 0 &&
                platform::virtualKeyFromKeysym(syms[0]) == vk)
                return keycode;
        }
        return 0;
    }

    static int namedQtKey(int vk)
    {
        namespace v = platform::vk;
        if (vk >= v::F1 && vk <= v::F12)
            return Qt::Key_F1 + (vk - v::F1);
        switch (vk) {
        case v::Tab: return Qt::Key_Tab;
        case v::Return: return Qt::Key_Return;
        case v::Escape: return Qt::Key_Escape;
        case v::Space: return Qt::Key_Space;
        case v::Prior: return Qt::Key_PageUp;
        case v::Next: return Qt::Key_PageDown;
        case v::End: return Qt::Key_End;
        case v::Home: return Qt::Key_Home;
        case v::Left: return Qt::Key_Left;
        case v::Up: return Qt::Key_Up;
        case v::Right: return Qt::Key_Right;
        case v::Down: return Qt::Key_Down;
        case v::Insert: return Qt::Key_Insert;
        case v::Delete: return Qt::Key_Delete;
        case v::Back: return Qt::Key_Backspace;
        default: return 0;
        }
    }

    xkb_context* context_ = nullptr;
    xkb_keymap* us_ = nullptr;
    xkb_keymap* ru_ = nullptr;
};

// The composed window driven by physical keys: the Latin layout found afresh for each test, and a
// pop-up menu a test left open closed at its end.
class PhysicalKeysWindowTest : public ComposedWindowTest {
protected:
    PhysicalKeys keys;

    void SetUp() override
    {
        ComposedWindowTest::SetUp();
        platform::resetLatinLayout();
        ASSERT_TRUE(keys.ready());
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        platform::resetLatinLayout();
    }
};

}  // namespace tessaron::testing
