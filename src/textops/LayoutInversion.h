// Keyboard-layout inversion and inverted case: the characters each key of the US layout and of
// the second layout types without and with Shift, from xkbcommon keymaps. Called by the
// "Преобразовать текст" commands (Ctrl+I, Ctrl+J) and the recoding of mistyped text.
#pragma once

#include "platform/Platform.h"
#include "textops/CaseTransforms.h"

#include <QString>
#include <QStringView>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tessaron::textops {

// One layout: the characters of every key at the unshifted (0) and shifted (1) level.
class KeyboardTable {
public:
    struct KeyLevel {
        quint32 key = 0;  // xkb keycode
        int level = 0;    // 0 without Shift, 1 with Shift
    };

    // Compiles the layout from the installed xkb data; an empty table when it does not exist.
    static KeyboardTable compile(const QString& layout, const QString& variant = {});

    bool isEmpty() const { return bmp_.empty() && beyondBmp_.empty(); }
    const QString& name() const { return name_; }
    // The key and level that type `c`: the unshifted level first, then the lowest key.
    std::optional<KeyLevel> find(char32_t c) const;
    // The character of a key at a level; 0 when the key types none there.
    char32_t at(quint32 key, int level) const;

private:
    QString name_;
    std::vector<std::pair<char32_t, char32_t>> keys_;  // by keycode: unshifted, shifted
    std::vector<quint32> bmp_;                          // by character: (key << 1 | level) + 1, 0 = none
    std::map<char32_t, KeyLevel> beyondBmp_;
};

// The pair of layouts: EnglishLayout (US) and SecondLayout.
struct LayoutPair {
    KeyboardTable english;
    KeyboardTable second;
};

// The second layout: the first installed one that is not "us"; else the layout of the locale's
// language ("ru" on a Russian locale); else "us" itself.
QString chooseSecondLayout(const std::vector<platform::KeyboardLayout>& installed, const QString& locale,
                           QString* variant = nullptr);

LayoutPair makeLayoutPair(const QString& secondLayout, const QString& secondVariant = {});

// The process's pair, built at first use from platform::services() (layouts and locale).
const LayoutPair& inversionLayouts();

// Maps every character to the character of the same key in the other layout: characters outside
// ASCII go from the second layout to US, the others from US to the second. A character typed with
// Shift becomes what the same key types with Shift (letters: the upper case of the unshifted one).
// CR and LF stay; characters no key types stay.
QString invertLayout(QStringView text, const LayoutPair& layouts);

// Inverted case: a character its layout types with Shift becomes lower case, any other upper case.
QString invertCase(QStringView text, const LayoutPair& layouts, const QByteArray& locale);

}  // namespace tessaron::textops
