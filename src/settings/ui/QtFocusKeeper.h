// Gives the focus back, after a message box, to the widget that had it. Installed once by the
// application (app/ui/DesktopApplication) for the message boxes of settings/MessageBox.
#pragma once

namespace tessaron::settings {

void installQtFocusKeeper();

}  // namespace tessaron::settings
