// Keyboard layouts of the X server's keyboard: the configured list (_XKB_RULES_NAMES), the
// active group and group locking; and the table that names each xkb layout by a
// Windows-style layout id so stored settings keep their meaning.
#pragma once

#include "platform/Platform.h"

namespace tessaron::platform {

// "us" → 0x04090409, "ru" → 0x04190419, ...; 0 for a layout without an id.
quint32 layoutIdForXkb(const QString& xkbLayout, const QString& variant = {});
// The xkb layout name of an id; empty when the id is unknown.
QString xkbLayoutForId(quint32 layoutId);
// The layout of a language ("ru" → "ru", "uk" → "ua", "be" → "by", "kk" → "kz").
QString xkbLayoutForLanguage(const QString& language);

class XkbKeyboardLayouts final : public KeyboardLayouts {
public:
    std::vector<KeyboardLayout> installed() override;
    quint32 current() override;
    bool activate(quint32 layoutId) override;
};

}  // namespace tessaron::platform
