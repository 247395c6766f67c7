/*
 * Registers the handler of mnu_WrapText and ties that menu item's check mark to the editor's
 * viewModeChanged signal. The handler flips the editor between view mode 0 and a nonzero mode.
 * When wrapping is being turned on and the layout reports that it takes long, wrapWithProgress
 * runs it with a percentage in the status line and a poll for Escape. While that runs, the
 * document is not Ready. After a completed flip, editor::toggleWrap decides which of the two Setup
 * keys to rewrite. It decides from the old state, WrapTextMode, the WrapMode list and the
 * document's extension.
 */
#include "app/ui/WrapCommand.h"

#include "app/CommandRegistry.h"
#include "documents/Document.h"
#include "editor/WrapSettings.h"
#include "editor/ui/HSRichEdit.h"
#include "editor/ui/WrapLayout.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

namespace tessaron::app {

namespace {

// Wraps a text that takes long to wrap, showing the progress; false when stopped with Escape.
bool wrapWithProgress(editor::HSRichEdit& edit, documents::Document& document, documents::DocumentView& view)
{
    const QString text = settings::GetMessage(u"Msg_8", 13);
    const QString cancel = settings::GetMessage(u"Msg_8", 10);
    // Ready is restored after the run whether or not it was stopped. The command handler ignores
    // calls while Ready is false, so a second press cannot start another wrap.
    document.mutableState().Ready = false;  // no other long work, no closing meanwhile
    view.setBusy(true);
    const bool done = edit.wrapLayout().turnOnWithProgress(
        [&](int percent) { view.setStatusText(QStringLiteral("%1 %2 %%3").arg(text).arg(percent).arg(cancel)); },
        [] {
            platform::KeyState* keys = platform::services().keys;
            // Without a key-state service the wrapping cannot be stopped.
            if (!keys)
                return false;
            // An Escape pressed now stops the wrapping; the window's own Escape (closing) skips it.
            settings::setEscapeSwallow(true);
            const bool escape = keys->escapePressed();
            settings::setEscapeSwallow(false);
            return escape;
        });
    view.setBusy(false);
    view.setStatusText({});
    document.mutableState().Ready = true;
    return done;
}

}  // namespace

void InstallWrapCommand(CommandRegistry& commands, editor::HSRichEdit& edit, documents::Document& document,
                        documents::DocumentView& view)
{
    commands.setHandler(u"mnu_WrapText", [&edit, &document, &view](int) {
        if (!document.state().Ready)
            return;
        // on is the state before the flip, so turning wrapping off never takes the progress path.
        const bool on = edit.ViewMode() != 0;
        if (!on && edit.wrapLayout().wrapTakesLong()) {
            if (!wrapWithProgress(edit, document, view))
                return;  // stopped: wrapping stays off and the settings as they were
        } else {
            edit.SetViewMode(on ? 0 : 1);
        }
        const QString setup = QStringLiteral("Setup");
        const editor::WrapToggle t = editor::toggleWrap(
            on, settings::ReadIniInt(QStringLiteral("WrapTextMode")),
            settings::ReadIniValue(setup, QStringLiteral("WrapMode"), QString::fromLatin1(editor::kDefaultWrapMode)),
            document.state().Extension);
        if (t.writeWrapTextMode)
            settings::WriteIniValue(setup, QStringLiteral("WrapTextMode"), QString::number(t.wrapTextMode));
        if (t.writeWrapModeList)
            settings::WriteIniValue(setup, QStringLiteral("WrapMode"), t.wrapModeList);
    });
    const int item = commands.find(u"mnu_WrapText");
    // The check is set once from the current mode and afterwards only from the signal. A mode
    // change made by any other caller therefore moves it too.
    commands.setChecked(item, edit.ViewMode() != 0);
    QObject::connect(&edit, &editor::HSRichEdit::viewModeChanged, &edit,
                     [&commands, item](int mode) { commands.setChecked(item, mode != 0); });
}

}  // namespace tessaron::app
