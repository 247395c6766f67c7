/*
 * Shows message boxes through the platform's dialog service and keeps two pieces of process-wide
 * state around them: an Escape-swallow flag and an optional focus keeper. ShowMessage calls the
 * keeper before the box to capture a focus-restoring action, and runs that action after the box
 * closes. The flag is set when Escape is still down as the box closes; it is read through
 * escapeSwallowPending and read-and-cleared through consumeSwallowedEscape.
 */
#include "settings/MessageBox.h"

namespace tessaron::settings {

namespace {

struct BoxState {
    bool escapeSwallow = false;
    // Called before each box; the function it returns is run after the box to restore the focus.
    std::function<std::function<void()>()> focusKeeper;
};

BoxState& state()
{
    static BoxState s;
    return s;
}

}  // namespace

MessageAnswer ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                          MessageAnswer defaultAnswer, const QString& title)
{
    platform::Services& services = platform::services();
    std::function<void()> restoreFocus;
    if (state().focusKeeper)
        restoreFocus = state().focusKeeper();
    // Without a dialog service no box is shown, and the default answer is returned.
    MessageAnswer answer = defaultAnswer;
    if (services.dialogs) {
        // An empty title falls back to the product name.
        answer = services.dialogs->messageBox(title.isEmpty() ? QString::fromLatin1(kProductName) : title,
                                              text, icon, buttons, defaultAnswer);
    }
    // The Escape that closed the box must not also close the window.
    if (services.keys && services.keys->isKeyDown(platform::vk::Escape))
        state().escapeSwallow = true;
    // The key that closed the box stops no work that runs or follows.
    if (services.keys)
        services.keys->forgetEscape();
    if (restoreFocus)
        restoreFocus();
    return answer;
}

void ShowError(const QString& text, const QString& title)
{
    ShowMessage(text, MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok, title);
}

void ShowWarning(const QString& text, const QString& title)
{
    ShowMessage(text, MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok, title);
}

void ShowInformation(const QString& text, const QString& title)
{
    ShowMessage(text, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok, title);
}

bool AskYesNo(const QString& text, bool defaultYes, const QString& title)
{
    return ShowMessage(text, MessageIcon::Question, MessageButtons::YesNo,
                       defaultYes ? MessageAnswer::Yes : MessageAnswer::No, title)
        == MessageAnswer::Yes;
}

QString WithSystemReason(const QString& text, const QString& reason)
{
    // An empty reason adds nothing; otherwise the reason goes on its own line below the text.
    if (reason.isEmpty())
        return text;
    return text + QLatin1Char('\n') + reason;
}

void setEscapeSwallow(bool on)
{
    state().escapeSwallow = on;
}

bool escapeSwallowPending()
{
    return state().escapeSwallow;
}

// Reads and clears the flag in one step, so one closing Escape is swallowed at most once.
bool consumeSwallowedEscape()
{
    const bool was = state().escapeSwallow;
    state().escapeSwallow = false;
    return was;
}

void setFocusKeeper(std::function<std::function<void()>()> capture)
{
    state().focusKeeper = std::move(capture);
}

}  // namespace tessaron::settings
