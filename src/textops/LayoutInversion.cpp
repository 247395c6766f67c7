/*
 * Builds a table for the US keymap and one for a second keymap with xkbcommon, recording for each
 * keycode the character typed without and with Shift, plus a reverse index from character to key
 * and level, and uses the pair to retype text as if it had been typed in the other layout or to
 * flip its case. compile fills keys_ by walking every keycode and then derives bmp_ and beyondBmp_
 * from it; find reads the reverse index and at reads keys_. inversionLayouts builds one pair per
 * process on its first call, through chooseSecondLayout and makeLayoutPair. invertLayout first
 * decides a direction for each character and then maps it through the source table's find and the
 * target table's at; invertCase uses find only to learn the level.
 */
#include "textops/LayoutInversion.h"

#include "platform/XkbLayouts.h"
#include "textops/CaseTransforms.h"

#include <unicode/uchar.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace tessaron::textops {

namespace {

// Deleter for std::unique_ptr, so the context is released on every return path of compile.
struct ContextCloser {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
// Deleter for std::unique_ptr, so the keymap is released on every return path of compile.
struct KeymapCloser {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};

// Whether `level` of the key is reached with exactly the modifier set `wanted` (0 or Shift).
bool levelReachedWith(xkb_keymap* keymap, xkb_keycode_t key, xkb_level_index_t level, xkb_mod_mask_t wanted)
{
    // Only layout index 0 of the key is examined, and the call returns how many masks it wrote, at
    // most the 16 given room for.
    xkb_mod_mask_t masks[16];
    const size_t n = xkb_keymap_key_get_mods_for_level(keymap, key, 0, level, masks, 16);
    for (size_t i = 0; i < n; ++i) {
        // The match must be exact, so a level that is reachable only with extra modifiers on top
        // of Shift does not count.
        if (masks[i] == wanted)
            return true;
    }
    return false;
}

char32_t characterAt(xkb_keymap* keymap, xkb_keycode_t key, xkb_level_index_t level)
{
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &syms);
    // A key that yields several keysyms, or none, at this level counts as typing nothing.
    if (n != 1)
        return 0;
    const uint32_t c = xkb_keysym_to_utf32(syms[0]);
    // Control characters other than tab become 0, and so does a keysym with no character, so
    // neither ever enters the tables.
    return c >= 0x20 || c == '\t' ? char32_t(c) : 0;
}

// Shift table of the written rule, for shifted keys whose target has no shifted character.
char32_t shiftCounterpart(char32_t c)
{
    // Used only when the target key has no shifted character of its own, or when its plain
    // character is a letter, in which case none of these cases match and the letter's upper case
    // is used.
    switch (c) {
    case ';': return ':';
    case '\'': return '"';
    case '[': return '{';
    case ']': return '}';
    case '`': return '~';
    case ',': return '<';
    case '.': return '>';
    default: return 0;
    }
}

void appendCodePoint(QString& out, char32_t c)
{
    // Code points below 0x10000 fit in one UTF-16 unit; fromUcs4 builds the surrogate pair for the
    // rest.
    if (c < 0x10000)
        out += QChar(char16_t(c));
    else
        out += QString::fromUcs4(&c, 1);
}

QString fromCodePoint(char32_t c)
{
    QString s;
    appendCodePoint(s, c);
    return s;
}

}  // namespace

KeyboardTable KeyboardTable::compile(const QString& layout, const QString& variant)
{
    KeyboardTable table;
    table.name_ = layout;
    // The flag makes xkbcommon ignore the default rule names taken from environment variables, so
    // only the names given below are used. On any failure the table comes back empty but still
    // carries its name.
    std::unique_ptr<xkb_context, ContextCloser> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context)
        return table;
    // Suppresses all messages below critical, for example those from compiling a layout that is
    // not installed.
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    const QByteArray layoutName = layout.toLatin1();
    const QByteArray variantName = variant.toLatin1();
    // names holds pointers into layoutName and variantName, which stay alive until the keymap is
    // compiled.
    xkb_rule_names names{"evdev", "pc105", layoutName.constData(), variantName.constData(), nullptr};
    std::unique_ptr<xkb_keymap, KeymapCloser> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return table;
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_SHIFT);
    // If the keymap has no Shift modifier, shift stays 0 and the shifted column is never filled.
    const xkb_mod_mask_t shift = shiftIndex == XKB_MOD_INVALID ? 0 : (xkb_mod_mask_t(1) << shiftIndex);
    const xkb_keycode_t min = xkb_keymap_min_keycode(keymap.get());
    const xkb_keycode_t max = xkb_keymap_max_keycode(keymap.get());
    // keys_ is indexed directly by keycode, so it needs max + 1 entries; entries below min stay
    // {0, 0}.
    table.keys_.assign(size_t(max) + 1, {0, 0});
    bool any = false;
    // The key != 0 test ends the loop if ++key wraps around past the largest keycode value.
    for (xkb_keycode_t key = min; key <= max && key != 0; ++key) {
        if (xkb_keymap_num_layouts_for_key(keymap.get(), key) == 0)
            continue;
        char32_t plain = 0, shifted = 0;
        if (levelReachedWith(keymap.get(), key, 0, 0))
            plain = characterAt(keymap.get(), key, 0);
        // Level 1 is read only when the key has more than one level in layout 0 and that level is
        // reached with exactly Shift.
        if (shift && xkb_keymap_num_levels_for_key(keymap.get(), key, 0) > 1 && levelReachedWith(keymap.get(), key, 1, shift))
            shifted = characterAt(keymap.get(), key, 1);
        table.keys_[key] = {plain, shifted};
        any = any || plain || shifted;
    }
    // A keymap that types no character is treated like one that failed: keys_ is cleared and bmp_
    // is left empty, so isEmpty is true and makeLayoutPair falls back to US.
    if (!any) {
        table.keys_.clear();
        return table;
    }
    // The unshifted level wins over the shifted one, then the lowest key (the main block before
    // the keypad).
    table.bmp_.assign(0x10000, 0);
    // The whole level 0 pass runs before level 1, and within a level keys go in ascending order
    // with the first writer kept. Entries are encoded as (key << 1 | level) + 1, so key 38 at
    // level 1 is stored as 78.
    for (int level = 0; level < 2; ++level) {
        for (size_t key = 0; key < table.keys_.size(); ++key) {
            const char32_t c = level == 0 ? table.keys_[key].first : table.keys_[key].second;
            if (!c)
                continue;
            if (c < 0x10000) {
                if (!table.bmp_[c])
                    table.bmp_[c] = (quint32(key) << 1 | quint32(level)) + 1;
            } else {
                // emplace does not overwrite an existing entry, so the first-wins rule also holds
                // beyond the BMP.
                table.beyondBmp_.emplace(c, KeyLevel{quint32(key), level});
            }
        }
    }
    return table;
}

std::optional<KeyboardTable::KeyLevel> KeyboardTable::find(char32_t c) const
{
    if (c < 0x10000) {
        // An empty table has an empty bmp_, so the lookup returns nullopt instead of indexing past
        // the end.
        if (bmp_.empty() || !bmp_[c])
            return std::nullopt;
        // Decoding the stored 78 gives 77, which is key 77 >> 1 = 38 and level 77 & 1 = 1.
        const quint32 v = bmp_[c] - 1;
        return KeyLevel{v >> 1, int(v & 1)};
    }
    auto it = beyondBmp_.find(c);
    if (it == beyondBmp_.end())
        return std::nullopt;
    return it->second;
}

char32_t KeyboardTable::at(quint32 key, int level) const
{
    // An out-of-range key, for example any key of an empty table, types nothing.
    if (key >= keys_.size())
        return 0;
    return level == 0 ? keys_[key].first : keys_[key].second;
}

QString chooseSecondLayout(const std::vector<platform::KeyboardLayout>& installed, const QString& locale,
                           QString* variant)
{
    for (const auto& layout : installed) {
        if (!layout.xkbLayout.isEmpty() && layout.xkbLayout != QLatin1String("us")) {
            if (variant)
                *variant = layout.xkbVariant;
            return layout.xkbLayout;
        }
    }
    if (variant)
        variant->clear();
    // The language is the part before '_' or '-', in lower case: "ru_RU" gives "ru" and "pt-BR"
    // gives "pt".
    const QString language = locale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    const QString byLanguage = platform::xkbLayoutForLanguage(language);
    return byLanguage.isEmpty() ? QStringLiteral("us") : byLanguage;
}

LayoutPair makeLayoutPair(const QString& secondLayout, const QString& secondVariant)
{
    LayoutPair pair;
    pair.english = KeyboardTable::compile(QStringLiteral("us"));
    // Reuses the US table instead of compiling "us" a second time.
    pair.second = secondLayout == QLatin1String("us") && secondVariant.isEmpty()
                      ? pair.english
                      : KeyboardTable::compile(secondLayout, secondVariant);
    // A second layout that failed to compile, or that types nothing, is replaced by US.
    if (pair.second.isEmpty())
        pair.second = pair.english;
    return pair;
}

const LayoutPair& inversionLayouts()
{
    // The function-local static is initialised once and in a thread-safe way, so later changes to
    // the installed layouts or the locale are not seen. A missing service gives an empty list or
    // an empty locale.
    static const LayoutPair pair = [] {
        const auto& s = platform::services();
        std::vector<platform::KeyboardLayout> installed;
        if (s.layouts)
            installed = s.layouts->installed();
        QString variant;
        const QString second = chooseSecondLayout(installed, s.locale ? s.locale->systemLocale() : QString(), &variant);
        return makeLayoutPair(second, variant);
    }();
    return pair;
}

QString invertLayout(QStringView text, const LayoutPair& layouts)
{
    // Working on code points keeps surrogate pairs whole; the indexes of national and direction
    // count code points, not UTF-16 units.
    const QList<uint> codePoints = text.toUcs4();
    const qsizetype n = codePoints.size();
    // Which way each character goes: characters outside ASCII from the second layout, ASCII
    // characters the second layout cannot type from US. ASCII characters that both layouts type
    // (blanks, digits, some punctuation) follow the nearest deciding character before them, else
    // after them, so that "Привет, мир!" turns back into "Ghbdtn? vbh!"; alone they count as US.
    std::vector<signed char> national(size_t(n), 0);
    // national is 1 for a character taken from the second layout, -1 for an ASCII character that
    // only US types, and 0 when undecided.
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = char32_t(codePoints[i]);
        if (c >= 128)
            national[size_t(i)] = layouts.second.find(c) ? 1 : 0;
        else if (layouts.english.find(c) && !layouts.second.find(c))
            national[size_t(i)] = -1;
    }
    std::vector<signed char> direction(national);
    signed char last = 0;
    // Example: national [0,0,1,0,-1] becomes [0,0,1,1,-1] after this forward pass and [1,1,1,1,-1]
    // after the backward pass, which fills only the leading run that is still 0.
    for (qsizetype i = 0; i < n; ++i) {
        if (national[size_t(i)] != 0)
            last = national[size_t(i)];
        else
            direction[size_t(i)] = last;
    }
    last = 0;
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (national[size_t(i)] != 0)
            last = national[size_t(i)];
        else if (direction[size_t(i)] == 0)
            direction[size_t(i)] = last;
    }

    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = char32_t(codePoints[i]);
        // CR and LF are copied unchanged; no key table holds them, because characterAt drops
        // control characters.
        if (c == '\r' || c == '\n') {
            appendCodePoint(out, c);
            continue;
        }
        // A non-ASCII character is always read from the second layout, whatever its direction; an
        // ASCII character is read from it only when its direction is positive.
        const bool fromSecond = c >= 128 || direction[size_t(i)] > 0;
        const KeyboardTable& source = fromSecond ? layouts.second : layouts.english;
        const KeyboardTable& target = fromSecond ? layouts.english : layouts.second;
        const auto found = source.find(c);
        const char32_t plain = found ? target.at(found->key, 0) : 0;
        // A character that the source cannot type, or whose key types nothing unshifted in the
        // target, passes through unchanged.
        if (!plain) {
            appendCodePoint(out, c);
            continue;
        }
        if (found->level == 0) {
            appendCodePoint(out, plain);
            continue;
        }
        // Typed with Shift: letters become the capital of the target letter; other keys give
        // what the same key types with Shift in the target layout.
        const char32_t shifted = target.at(found->key, 1);
        // Example: if the source types a character with Shift on a key whose unshifted target
        // character is ';' and the target has no shifted character there, the output is ':'; if
        // the unshifted target character is a letter, the output is that letter's upper case.
        if (u_isalpha(UChar32(plain)) || !shifted) {
            const char32_t counterpart = shiftCounterpart(plain);
            if (counterpart)
                appendCodePoint(out, counterpart);
            else
                appendCodePoint(out, char32_t(u_toupper(UChar32(plain))));
        } else {
            appendCodePoint(out, shifted);
        }
    }
    return out;
}

QString invertCase(QStringView text, const LayoutPair& layouts, const QByteArray& locale)
{
    // Letters whose case mapping depends on the language (Turkish and Azeri dotted i, Lithuanian
    // accents) go through the locale's full mapping; the others through the simple per-character one.
    const QByteArray language = locale.left(2).toLower();
    // Only the first two bytes are compared, so "tr_TR" and "TR" both select the locale-dependent
    // path.
    const bool localeDependent = language == "tr" || language == "az" || language == "lt";
    QString out;
    out.reserve(text.size());
    const QList<uint> codePoints = text.toUcs4();
    for (uint u : codePoints) {
        const char32_t c = char32_t(u);
        // A character that is not found counts as unshifted and is upper-cased: on US, 'A' (typed
        // with Shift) gives 'a', 'a' gives 'A', and '1' is unchanged.
        const KeyboardTable& layout = c >= 128 ? layouts.second : layouts.english;
        const auto found = layout.find(c);
        const bool lower = found && found->level == 1;
        if (localeDependent) {
            // Each code point is cased on its own through the locale's full mapping, so one
            // character may turn into several.
            const QString one = fromCodePoint(c);
            out += lower ? toLowerCase(one, locale) : toUpperCase(one, locale);
        } else {
            appendCodePoint(out, char32_t(lower ? u_tolower(UChar32(c)) : u_toupper(UChar32(c))));
        }
    }
    return out;
}

}  // namespace tessaron::textops
