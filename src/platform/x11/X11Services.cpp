/*
 * Points services() at the X11 window and keyboard-layout objects, each made once as a function
 * static.
 */
#include "platform/x11/X11Services.h"

#include "platform/x11/X11KeyboardLayouts.h"
#include "platform/x11/X11Windows.h"

namespace tessaron::platform {

void installX11Services()
{
    static X11WindowSystem windows;
    static X11KeyboardLayouts layouts;
    Services& s = services();
    s.windows = &windows;
    s.layouts = &layouts;
}

}  // namespace tessaron::platform
