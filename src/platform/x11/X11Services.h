// The platform services that talk to the X server (the program's windows, keyboard layouts),
// kept out of the libraries without widgets. Installed by the widget half of the platform.
#pragma once

namespace tessaron::platform {

// Installs the X11 window and keyboard-layout services into services().
void installX11Services();

}  // namespace tessaron::platform
