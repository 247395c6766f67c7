/*
 * Reads and switches the X keyboard's layout groups through Xlib's XKB extension. Each call opens
 * its own display connection, which is closed on return. installed() parses the root window's
 * _XKB_RULES_NAMES property into layout/variant pairs, whose list positions serve as XKB group
 * numbers. current() and activate() both translate between a group and an entry of that list.
 */
#include "platform/x11/X11KeyboardLayouts.h"

#include "platform/XkbLayouts.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace tessaron::platform {

namespace {

// Lets unique_ptr close the display on every return path.
struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr openDisplay()
{
    // No DISPLAY means there is no X server to ask; the resulting nullptr makes every caller
    // return its empty result.
    if (qgetenv("DISPLAY").isEmpty())
        return nullptr;
    int major = XkbMajorVersion, minor = XkbMinorVersion, error = 0, event = 0;
    int reason = 0;
    // Gives null when the server cannot be reached or the XKB handshake fails; the version, error
    // and reason outputs are not examined.
    Display* d = XkbOpenDisplay(nullptr, &event, &error, &major, &minor, &reason);
    return DisplayPtr(d);
}

}  // namespace

std::vector<KeyboardLayout> X11KeyboardLayouts::installed()
{
    std::vector<KeyboardLayout> result;
    DisplayPtr display = openDisplay();
    if (!display)
        return result;
    // With only_if_exists set to True, a missing atom yields None instead of being created.
    Atom rulesAtom = XInternAtom(display.get(), "_XKB_RULES_NAMES", True);
    if (rulesAtom == None)
        return result;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Reads at most 1024 32-bit units (4 KB) of the string property from the root window.
    if (XGetWindowProperty(display.get(), DefaultRootWindow(display.get()), rulesAtom, 0, 1024, False,
                           XA_STRING, &type, &format, &count, &remaining, &data) != Success || !data) {
        return result;
    }
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(count));
    XFree(data);
    // rules \0 model \0 layouts \0 variants \0 options
    const QList<QByteArray> fields = raw.split('\0');
    // For example, layouts "us,de" with variants ",nodeadkeys" give us with no variant and de with
    // nodeadkeys.
    const QStringList layouts = fields.size() > 2 ? QString::fromLatin1(fields.at(2)).split(QLatin1Char(',')) : QStringList();
    const QStringList variants = fields.size() > 3 ? QString::fromLatin1(fields.at(3)).split(QLatin1Char(',')) : QStringList();
    // The list stops at 32 entries, and blank layout names are skipped.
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

quint32 X11KeyboardLayouts::current()
{
    DisplayPtr display = openDisplay();
    if (!display)
        return 0;
    XkbStateRec state{};
    if (XkbGetState(display.get(), XkbUseCoreKbd, &state) != Success)
        return 0;
    const auto layouts = installed();
    // state.group indexes the list; a group past its end, or an empty list, gives 0.
    if (state.group < layouts.size())
        return layouts[state.group].id;
    return 0;
}

bool X11KeyboardLayouts::activate(quint32 layoutId)
{
    const auto layouts = installed();
    // The first entry with the id wins, and its index is the group that gets locked.
    for (size_t group = 0; group < layouts.size(); ++group) {
        if (layouts[group].id != layoutId)
            continue;
        DisplayPtr display = openDisplay();
        if (!display)
            return false;
        const bool ok = XkbLockGroup(display.get(), XkbUseCoreKbd, unsigned(group));
        // The request is flushed so it is sent before the display closes on return. ok reflects
        // XkbLockGroup's return, not whether the server applied the switch.
        XFlush(display.get());
        return ok;
    }
    return false;
}

}  // namespace tessaron::platform
