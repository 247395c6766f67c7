// The table that names each xkb layout by a Windows-style layout id, so that stored settings
// keep their meaning. Used by start-up, layout inversion and the X11 keyboard service.
#pragma once

#include "platform/Platform.h"

namespace tessaron::platform {

// "us" → 0x04090409, "ru" → 0x04190419, ...; 0 for a layout without an id. A variant
// ("ru(phonetic)", "us(dvorak)") has an id of its own with the same language (low) word.
quint32 layoutIdForXkb(const QString& xkbLayout, const QString& variant = {});
// The xkb layout name of an id; empty when the id is unknown.
QString xkbLayoutForId(quint32 layoutId);
// The layout of a language ("ru" → "ru", "uk" → "ua", "be" → "by", "kk" → "kz").
QString xkbLayoutForLanguage(const QString& language);

}  // namespace tessaron::platform
