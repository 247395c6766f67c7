// The program's message boxes: title "Tessaron", the icon of the kind of message, the system's
// reason appended for failed file operations, the swallowed Escape and the focus given back
// afterwards. Every feature that shows a message or asks a question calls these.
#pragma once

#include "platform/Platform.h"

#include <QString>
#include <functional>

namespace tessaron::settings {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// The product name, the title of every box unless a feature names another.
inline constexpr char kProductName[] = "Tessaron";

// Shows a box through the platform's dialogs. An empty `title` means "Tessaron". Afterwards
// the focus goes back to where it was, and when Escape is still held the next Escape action
// is swallowed once (see consumeSwallowedEscape).
MessageAnswer ShowMessage(const QString& text, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok,
                          MessageAnswer defaultAnswer = MessageAnswer::Ok,
                          const QString& title = {});

// Shorthands for the four kinds of message.
void ShowError(const QString& text, const QString& title = {});
void ShowWarning(const QString& text, const QString& title = {});
void ShowInformation(const QString& text, const QString& title = {});
// Yes/No question; true for Yes. `defaultYes` chooses the button Enter presses.
bool AskYesNo(const QString& text, bool defaultYes = true, const QString& title = {});

// A failed file operation's text: the message, a line break and the system's reason (the
// reason is left out when empty).
QString WithSystemReason(const QString& text, const QString& reason);

// The one-Escape-swallow flag: set after a box when Escape is still held, or by a feature that
// used up an Escape press itself; the keyboard handler's next Escape only clears it.
void setEscapeSwallow(bool on);
bool escapeSwallowPending();
// Clears the flag; returns whether it was set.
bool consumeSwallowedEscape();

// The window installs how to note the focused control before a box and give the focus back
// after it: `capture` runs before the box and returns the action that restores the focus.
void setFocusKeeper(std::function<std::function<void()>()> capture);

}  // namespace tessaron::settings
