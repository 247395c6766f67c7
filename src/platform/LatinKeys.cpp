/*
 * Maps xkb keycodes to virtual-key codes through one cached keymap. That keymap comes from the
 * first installed layout whose top letter row types Latin letters, or from "us". ensureKeymap
 * builds it on first use and later calls reuse it. resetLatinLayout drops it so the next call
 * chooses again.
 */
#include "platform/LatinKeys.h"

#include "platform/Platform.h"

#include <xkbcommon/xkbcommon.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <mutex>

namespace tessaron::platform {

namespace {

// Holds one reference to each xkb object and releases them on clear or destruction.
struct Keymap {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    QString name;
    ~Keymap() { clear(); }
    void clear()
    {
        if (keymap)
            xkb_keymap_unref(keymap);
        if (context)
            xkb_context_unref(context);
        keymap = nullptr;
        context = nullptr;
    }
};

Keymap& cached()
{
    static Keymap km;
    return km;
}

xkb_keymap* compile(xkb_context* ctx, const QString& layout, const QString& variant)
{
    const QByteArray l = layout.toUtf8(), v = variant.toUtf8();
    xkb_rule_names names{};
    names.layout = l.constData();
    // l and v must outlive the compile call because names only points into them; an empty variant
    // is passed as null.
    names.variant = variant.isEmpty() ? nullptr : v.constData();
    return xkb_keymap_new_from_names(ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

uint32_t firstLevelKeysym(xkb_keymap* km, uint32_t keycode)
{
    const xkb_keysym_t* syms = nullptr;
    // The syms come from layout 0, level 0 (the unshifted symbol); a key with no symbols gives 0.
    if (xkb_keymap_key_get_syms_by_level(km, keycode, 0, 0, &syms) < 1)
        return 0;
    return syms[0];
}

bool typesLatinLetters(xkb_keymap* km)
{
    // The keys of the top letter row (Q W E R T Y on most layouts).
    for (uint32_t keycode = 24; keycode <= 29; ++keycode) {
        // All six keys must type a Latin letter, so a layout whose first key types a Cyrillic
        // letter is rejected at once.
        const uint32_t sym = firstLevelKeysym(km, keycode);
        if (!((sym >= XKB_KEY_a && sym <= XKB_KEY_z) || (sym >= XKB_KEY_A && sym <= XKB_KEY_Z)))
            return false;
    }
    return true;
}

Keymap& ensureKeymap()
{
    Keymap& km = cached();
    // A null keymap is not cached, so the next call tries to build it again.
    if (km.keymap)
        return km;
    km.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!km.context)
        return km;
    if (auto* layouts = services().layouts) {
        for (const KeyboardLayout& l : layouts->installed()) {
            if (l.xkbLayout.isEmpty())
                continue;
            // A rejected candidate is released here; the chosen one stays owned by the cache.
            xkb_keymap* candidate = compile(km.context, l.xkbLayout, l.xkbVariant);
            if (candidate && typesLatinLetters(candidate)) {
                km.keymap = candidate;
                km.name = l.xkbLayout;
                return km;
            }
            if (candidate)
                xkb_keymap_unref(candidate);
        }
    }
    // The name is "us" even when this compile fails and the keymap stays null.
    km.keymap = compile(km.context, QStringLiteral("us"), {});
    km.name = QStringLiteral("us");
    return km;
}

}  // namespace

int virtualKeyFromKeysym(uint32_t sym)
{
    // Lower- and upper-case letters give the same code: both q and Q give 'Q'.
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z)
        return 'A' + int(sym - XKB_KEY_a);
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z)
        return 'A' + int(sym - XKB_KEY_A);
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9)
        return '0' + int(sym - XKB_KEY_0);
    // Ctrl+Alt+F1..F12 type the console switches (XF86Switch_VT_n); the key is still F1..F12.
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12)
        return 0x70 + int(sym - XKB_KEY_F1);
    if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9)
        return 96 + int(sym - XKB_KEY_KP_0);
    switch (sym) {
    case XKB_KEY_KP_Multiply: return 106;
    case XKB_KEY_KP_Add: return 107;
    case XKB_KEY_KP_Subtract: return 109;
    case XKB_KEY_KP_Decimal: return 110;
    case XKB_KEY_KP_Divide: return 111;
    case XKB_KEY_semicolon: return 186;
    case XKB_KEY_equal: return 187;
    case XKB_KEY_comma: return 188;
    case XKB_KEY_minus: return 189;
    case XKB_KEY_period: return 190;
    case XKB_KEY_slash: return 191;
    case XKB_KEY_grave: return 192;
    case XKB_KEY_bracketleft: return 219;
    case XKB_KEY_backslash: return 220;
    case XKB_KEY_bracketright: return 221;
    case XKB_KEY_apostrophe: return 222;
    default: return 0;
    }
}

int latinVirtualKey(uint32_t xkbKeycode)
{
    // Keycode 0 returns at once, without building a keymap.
    if (xkbKeycode == 0)
        return 0;
    Keymap& km = ensureKeymap();
    if (!km.keymap)
        return 0;
    return virtualKeyFromKeysym(firstLevelKeysym(km.keymap, xkbKeycode));
}

QString latinLayoutName()
{
    return ensureKeymap().name;
}

void resetLatinLayout()
{
    // The next call to latinVirtualKey or latinLayoutName picks again from the installed layouts.
    cached().clear();
}

}  // namespace tessaron::platform
