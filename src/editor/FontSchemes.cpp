/*
 * Converts the text's font appearance and the named font schemes between the settings' stored text
 * and their values in memory. Reading goes through numberFromText and its checked wrappers, each
 * of which yields nullopt for text it cannot use, so takeIf leaves the default or current value in
 * place. Nothing here writes the settings: changedFontKeys and every FontSchemeList edit return
 * the key/value pairs the caller should write, and list position i maps to key i + 1.
 */
#include "editor/FontSchemes.h"

#include <QStringList>

#include <algorithm>

namespace tessaron::editor {

namespace {

// The upper end of the system colour codes that colorFromText accepts: the system colour flag with
// code 0x1E.
constexpr OleColor kLastSystemColor = kSystemColorFlag | 0x1E;

std::optional<qint64> numberFromText(const QString& text)
{
    bool ok = false;
    // Trims first, so " 12 " reads as 12; an empty or non-numeric text fails, and the callers then
    // keep a value they already have.
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<bool> flagFromText(const QString& text)
{
    const std::optional<qint64> n = numberFromText(text);
    if (!n)
        return std::nullopt;
    return *n != 0;
}

std::optional<int> charsetFromText(const QString& text)
{
    const std::optional<qint64> n = numberFromText(text);
    if (!n || *n < 0 || *n > 255)
        return std::nullopt;
    return int(*n);
}

QString flagOut(bool on)
{
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

template <typename T>
void takeIf(T& target, const std::optional<T>& value)
{
    if (value)
        target = *value;
}

}  // namespace

QString colorText(OleColor color)
{
    // The cast to qint32 makes codes with the top bit set negative: system colour 0x80000005 is
    // written as -2147483643, while 0x00FF0000 stays 16711680.
    return QString::number(qint32(color));
}

std::optional<OleColor> colorFromText(const QString& text)
{
    const std::optional<qint64> n = numberFromText(text);
    // Both the signed and the unsigned form of a code are accepted: -2147483643 and 2147483653
    // both become 0x80000005. A number such as -1 becomes 0xFFFFFFFF, which is neither an RGB
    // value nor a system code, and is refused.
    if (!n || *n < qint64(INT32_MIN) || *n > qint64(UINT32_MAX))
        return std::nullopt;
    const OleColor c = OleColor(quint32(*n));
    if (c <= 0xFFFFFF || (c >= kSystemColorFlag && c <= kLastSystemColor))
        return c;
    return std::nullopt;
}

int fontSizeFromText(const QString& text, int fallback)
{
    const std::optional<qint64> n = numberFromText(text);
    // A non-number keeps fallback, but an out-of-range number gives kDefaultFontSize: "abc" with
    // fallback 14 returns 14, while "0" returns 10.
    if (!n)
        return fallback;
    if (*n < kMinFontSize || *n > kMaxFontSize)
        return kDefaultFontSize;
    return int(*n);
}

std::optional<int> steppedFontSize(int size, int step)
{
    const int next = size + step;
    // A step of 0 is refused as well as one that leaves the range: 10 with -2 gives 8, 999 with +1
    // gives nullopt.
    if (step == 0 || next < kMinFontSize || next > kMaxFontSize)
        return std::nullopt;
    return next;
}

FontAppearance readFontSection(const std::function<QString(const QString& key)>& value)
{
    FontAppearance a;
    const QString name = value(QStringLiteral("Name"));
    if (!name.trimmed().isEmpty())
        a.name = name;
    takeIf(a.charset, charsetFromText(value(QStringLiteral("CharSet"))));
    // The fallback is the default size already in a, so a missing Size and an out-of-range one
    // both give 10.
    a.size = fontSizeFromText(value(QStringLiteral("Size")), a.size);
    takeIf(a.bold, flagFromText(value(QStringLiteral("Bold"))));
    takeIf(a.italic, flagFromText(value(QStringLiteral("Italic"))));
    takeIf(a.editText, colorFromText(value(QStringLiteral("Color"))));
    takeIf(a.viewText, colorFromText(value(QStringLiteral("Color2"))));
    takeIf(a.editBack, colorFromText(value(QStringLiteral("BackColor1"))));
    takeIf(a.viewBack, colorFromText(value(QStringLiteral("BackColor2"))));
    return a;
}

std::vector<KeyValue> changedFontKeys(const FontAppearance& now, const FontAppearance& written)
{
    std::vector<KeyValue> keys;
    auto note = [&keys](bool differs, const char* key, const QString& value) {
        if (differs)
            keys.emplace_back(QString::fromLatin1(key), value);
    };
    note(now.name != written.name, "Name", now.name);
    note(now.charset != written.charset, "CharSet", QString::number(now.charset));
    note(now.size != written.size, "Size", QString::number(now.size));
    note(now.bold != written.bold, "Bold", flagOut(now.bold));
    note(now.italic != written.italic, "Italic", flagOut(now.italic));
    note(now.editText != written.editText, "Color", colorText(now.editText));
    note(now.viewText != written.viewText, "Color2", colorText(now.viewText));
    note(now.editBack != written.editBack, "BackColor1", colorText(now.editBack));
    note(now.viewBack != written.viewBack, "BackColor2", colorText(now.viewBack));
    return keys;
}

bool isValidSchemeName(const QString& name)
{
    return !name.contains(QLatin1Char(';'));
}

QString schemeLine(const FontScheme& scheme)
{
    const FontAppearance& a = scheme.look;
    // The colours stand here as edit text, edit background, view background, view text, unlike the
    // Font section's order; parseSchemeLine reads fields 6 to 9 in this same order.
    return QStringList{scheme.name,
                       a.name,
                       QString::number(a.size),
                       flagOut(a.bold),
                       flagOut(a.italic),
                       QString::number(a.charset),
                       colorText(a.editText),
                       colorText(a.editBack),
                       colorText(a.viewBack),
                       colorText(a.viewText)}
        .join(QLatin1Char(';'));
}

std::optional<FontScheme> parseSchemeLine(const QString& line, const FontAppearance& current, const QString& unnamed)
{
    if (line.trimmed().isEmpty())
        return std::nullopt;
    const QStringList f = line.split(QLatin1Char(';'));
    // A line with fewer fields gives empty text for the missing ones, and those keep current's
    // value.
    auto field = [&f](int i) { return i < f.size() ? f[i] : QString(); };
    FontScheme s;
    s.look = current;
    s.look.underline = false;
    s.look.strike = false;
    s.name = field(0).trimmed().isEmpty() ? unnamed : field(0);
    if (!field(1).trimmed().isEmpty())
        s.look.name = field(1);
    if (!field(2).trimmed().isEmpty())
        s.look.size = fontSizeFromText(field(2), current.size);
    takeIf(s.look.bold, flagFromText(field(3)));
    takeIf(s.look.italic, flagFromText(field(4)));
    takeIf(s.look.charset, charsetFromText(field(5)));
    takeIf(s.look.editText, colorFromText(field(6)));
    takeIf(s.look.editBack, colorFromText(field(7)));
    takeIf(s.look.viewBack, colorFromText(field(8)));
    takeIf(s.look.viewText, colorFromText(field(9)));
    return s;
}

// ---- the list ----

void FontSchemeList::load(const std::function<QString(const QString& key)>& value, const FontAppearance& current,
                          const QString& unnamed)
{
    schemes_.clear();
    // Blank keys are skipped, so lines under keys "1" and "3" load as schemes 0 and 1; an edit
    // then writes scheme i under key i + 1, moving the second one to "2".
    for (int key = 1; key <= kMaxFontSchemes; ++key)
        if (std::optional<FontScheme> s = parseSchemeLine(value(QString::number(key)), current, unnamed))
            schemes_.push_back(std::move(*s));
}

std::vector<KeyValue> FontSchemeList::add(const FontScheme& scheme)
{
    if (!isValidSchemeName(scheme.name) || scheme.name.isEmpty())
        return {};
    if (count() >= kMaxFontSchemes)
        schemes_.erase(schemes_.begin(), schemes_.begin() + (count() - kMaxFontSchemes + 1));
    FontScheme added = scheme;
    added.look.underline = false;
    added.look.strike = false;
    schemes_.push_back(std::move(added));
    std::vector<KeyValue> keys;
    // Every key is returned because dropping the oldest moves each remaining scheme down one key.
    for (int i = 0; i < count(); ++i)
        keys.emplace_back(QString::number(i + 1), schemeLine(schemes_[size_t(i)]));
    return keys;
}

std::vector<KeyValue> FontSchemeList::replace(int i, const FontAppearance& look)
{
    if (i < 0 || i >= count())
        return {};
    FontScheme& s = schemes_[size_t(i)];
    s.look = look;
    s.look.underline = false;
    s.look.strike = false;
    return {{QString::number(i + 1), schemeLine(s)}};
}

std::vector<KeyValue> FontSchemeList::remove(int i)
{
    if (i < 0 || i >= count())
        return {};
    schemes_.erase(schemes_.begin() + i);
    std::vector<KeyValue> keys;
    // Example: with four schemes, removing i = 1 writes keys "2" and "3" with the schemes that
    // moved up, then key "4" empty.
    for (int k = i; k < count(); ++k)
        keys.emplace_back(QString::number(k + 1), schemeLine(schemes_[size_t(k)]));
    keys.emplace_back(QString::number(count() + 1), QString());
    return keys;
}

std::vector<KeyValue> FontSchemeList::clear(int shownItems)
{
    std::vector<KeyValue> keys;
    // Capped at ten keys: shownItems 12 with three schemes empties keys "1" to "10", while
    // shownItems 0 with three schemes empties "1" to "3".
    const int last = std::min(kMaxFontSchemes, std::max(shownItems, count()));
    for (int k = 1; k <= last; ++k)
        keys.emplace_back(QString::number(k), QString());
    schemes_.clear();
    return keys;
}

std::vector<KeyValue> FontSchemeList::rename(int i, const QString& name)
{
    if (i < 0 || i >= count() || name.isEmpty() || !isValidSchemeName(name))
        return {};
    schemes_[size_t(i)].name = name;
    return {{QString::number(i + 1), schemeLine(schemes_[size_t(i)])}};
}

}  // namespace tessaron::editor
