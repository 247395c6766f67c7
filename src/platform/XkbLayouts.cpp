#include "platform/XkbLayouts.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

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

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr openDisplay()
{
    if (qgetenv("DISPLAY").isEmpty())
        return nullptr;
    int major = XkbMajorVersion, minor = XkbMinorVersion, error = 0, event = 0;
    int reason = 0;
    Display* d = XkbOpenDisplay(nullptr, &event, &error, &major, &minor, &reason);
    return DisplayPtr(d);
}

}  // namespace

quint32 layoutIdForXkb(const QString& xkbLayout, const QString& variant)
{
    Q_UNUSED(variant);
    for (const auto& entry : kLayouts) {
        if (xkbLayout == QLatin1String(entry.xkb))
            return entry.id;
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

std::vector<KeyboardLayout> XkbKeyboardLayouts::installed()
{
    std::vector<KeyboardLayout> result;
    DisplayPtr display = openDisplay();
    if (!display)
        return result;
    Atom rulesAtom = XInternAtom(display.get(), "_XKB_RULES_NAMES", True);
    if (rulesAtom == None)
        return result;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display.get(), DefaultRootWindow(display.get()), rulesAtom, 0, 1024, False,
                           XA_STRING, &type, &format, &count, &remaining, &data) != Success || !data) {
        return result;
    }
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(count));
    XFree(data);
    // rules \0 model \0 layouts \0 variants \0 options
    const QList<QByteArray> fields = raw.split('\0');
    const QStringList layouts = fields.size() > 2 ? QString::fromLatin1(fields.at(2)).split(QLatin1Char(',')) : QStringList();
    const QStringList variants = fields.size() > 3 ? QString::fromLatin1(fields.at(3)).split(QLatin1Char(',')) : QStringList();
    for (int i = 0; i < layouts.size() && result.size() < 32; ++i) {
        const QString layout = layouts.at(i).trimmed();
        if (layout.isEmpty())
            continue;
        KeyboardLayout entry;
        entry.xkbLayout = layout;
        entry.xkbVariant = i < variants.size() ? variants.at(i).trimmed() : QString();
        entry.id = layoutIdForXkb(layout, entry.xkbVariant);
        result.push_back(entry);
    }
    return result;
}

quint32 XkbKeyboardLayouts::current()
{
    DisplayPtr display = openDisplay();
    if (!display)
        return 0;
    XkbStateRec state{};
    if (XkbGetState(display.get(), XkbUseCoreKbd, &state) != Success)
        return 0;
    const auto layouts = installed();
    if (state.group < layouts.size())
        return layouts[state.group].id;
    return 0;
}

bool XkbKeyboardLayouts::activate(quint32 layoutId)
{
    const auto layouts = installed();
    for (size_t group = 0; group < layouts.size(); ++group) {
        if (layouts[group].id != layoutId)
            continue;
        DisplayPtr display = openDisplay();
        if (!display)
            return false;
        const bool ok = XkbLockGroup(display.get(), XkbUseCoreKbd, unsigned(group));
        XFlush(display.get());
        return ok;
    }
    return false;
}

}  // namespace tessaron::platform
