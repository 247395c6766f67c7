#include "platform/XkbLayouts.h"

namespace tessaron::platform {

namespace {

struct LayoutName {
    const char* xkb;
    quint32 id;
    const char* language;
};

constexpr LayoutName kLayouts[] = {
    {"us", 0x04090409, "en"}, {"ru", 0x04190419, "ru"}, {"ua", 0x04220422, "uk"},
    {"by", 0x04230423, "be"}, {"bg", 0x04020402, "bg"}, {"kz", 0x043F043F, "kk"},
    {"rs", 0x0C1A0C1A, "sr"}, {"mk", 0x042F042F, "mk"}, {"gb", 0x08090809, nullptr},
    {"de", 0x04070407, "de"}, {"fr", 0x040C040C, "fr"}, {"es", 0x040A040A, "es"},
    {"it", 0x04100410, "it"}, {"pl", 0x04150415, "pl"}, {"cz", 0x04050405, "cs"},
    {"sk", 0x041B041B, "sk"}, {"hu", 0x040E040E, "hu"}, {"gr", 0x04080408, "el"},
    {"tr", 0x041F041F, "tr"}, {"il", 0x040D040D, "he"}, {"lt", 0x04270427, "lt"},
    {"lv", 0x04260426, "lv"}, {"ee", 0x04250425, "et"}, {"pt", 0x08160816, "pt"},
    {"se", 0x041D041D, "sv"}, {"fi", 0x040B040B, "fi"}, {"no", 0x04140414, "nb"},
    {"dk", 0x04060406, "da"}, {"nl", 0x04130413, "nl"}, {"ro", 0x04180418, "ro"},
    {"hr", 0x041A041A, "hr"}, {"si", 0x04240424, "sl"}, {"kg", 0x04400440, "ky"},
    {"mn", 0x04500450, "mn"}, {"uz", 0x04430443, "uz"},
};

}  // namespace

quint32 layoutIdForXkb(const QString& xkbLayout, const QString& variant)
{
    for (const auto& entry : kLayouts) {
        if (xkbLayout != QLatin1String(entry.xkb))
            continue;
        if (variant.isEmpty())
            return entry.id;
        // A variant keeps the language word and takes a device word of its own, 0xFxxx as
        // the system the ids come from numbers its variant layouts: the same variant name
        // gives the same id on every machine (FNV-1a of the name, 12 bits).
        quint32 hash = 2166136261u;
        for (QChar c : variant) {
            hash ^= c.unicode();
            hash *= 16777619u;
        }
        const quint32 device = 0xF000u | ((hash ^ (hash >> 12) ^ (hash >> 24)) & 0x0FFFu);
        return (device << 16) | (entry.id & 0xFFFFu);
    }
    return 0;
}

QString xkbLayoutForId(quint32 layoutId)
{
    for (const auto& entry : kLayouts) {
        if (entry.id == layoutId)
            return QString::fromLatin1(entry.xkb);
    }
    // Windows ids carry the language in the low word; match on that when the whole id is new.
    for (const auto& entry : kLayouts) {
        if ((entry.id & 0xFFFF) == (layoutId & 0xFFFF))
            return QString::fromLatin1(entry.xkb);
    }
    return {};
}

QString xkbLayoutForLanguage(const QString& language)
{
    for (const auto& entry : kLayouts) {
        if (entry.language && language == QLatin1String(entry.language))
            return QString::fromLatin1(entry.xkb);
    }
    return {};
}

}  // namespace tessaron::platform
