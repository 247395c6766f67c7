// Gives the focus back, after a message box, to the widget that had it. Installed once by the
// process entry for the message boxes of settings/MessageBox.
#pragma once

namespace tessaron::settings {

void installQtFocusKeeper();

}  // namespace tessaron::settings
