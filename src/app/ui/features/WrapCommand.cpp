#include "app/ui/features/WrapCommand.h"

#include "app/CommandRegistry.h"
#include "app/Feature.h"
#include "app/ui/FeatureContext.h"
#include "documents/Document.h"
#include "editor/WrapSettings.h"
#include "editor/ui/HSRichEdit.h"
#include "editor/ui/WrapLayout.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QApplication>

namespace tessaron::app {

namespace {

const QString kSetup = QStringLiteral("Setup");

// Escape pressed while the text is wrapped stops the wrapping; the window's own Escape
// (closing it) skips that press.
bool escapePressed()
{
    platform::KeyState* keys = platform::services().keys;
    if (!keys)
        return false;
    settings::setEscapeSwallow(true);
    const bool escape = keys->escapePressed();
    settings::setEscapeSwallow(false);
    return escape;
}

}  // namespace

// Turns wrapping on for a text that takes long to wrap, with the progress in the status line;
// false when stopped with Escape (wrapping stays off).
bool WrapCommand::wrapWithProgress()
{
    const QString text = settings::GetMessage(u"Msg_8", 13);
    const QString cancel = settings::GetMessage(u"Msg_8", 10);
    documents::DocumentState& state = context_.document.mutableState();
    state.Ready = false;  // no other long work, no closing meanwhile
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = context_.editor.wrapLayout().turnOnWithProgress(
        [&](int percent) { context_.status.showStatus(QStringLiteral("%1 %2 %%3").arg(text).arg(percent).arg(cancel)); },
        escapePressed);
    QApplication::restoreOverrideCursor();
    context_.status.showStatus({});
    state.Ready = true;
    return done;
}

WrapCommand::WrapCommand(FeatureContext& context)
    : context_(context)
{
    context_.commands.setHandler(u"mnu_WrapText", [this](int) { toggle(); });
    context_.document.subscribe(this);
}

void WrapCommand::showChecked(bool wrapped)
{
    CommandRegistry& r = context_.commands;
    r.setChecked(r.find(u"mnu_WrapText"), wrapped);
}

bool WrapCommand::toggle()
{
    const bool wrapped = context_.editor.ViewMode() == 1;
    const editor::WrapToggle t = editor::toggleWrap(
        wrapped, settings::ReadIniInt(QStringLiteral("WrapTextMode")),
        settings::ReadIniValue(kSetup, QStringLiteral("WrapMode"), QString::fromLatin1(editor::kDefaultWrapMode)),
        context_.document.state().Extension);
    if (!context_.document.state().Ready)
        return false;  // a load or other long work is running
    if (t.viewMode == 1 && context_.editor.wrapLayout().wrapTakesLong()) {
        if (!wrapWithProgress())
            return false;  // stopped: wrapping stays off and the settings as they were
    } else {
        context_.editor.SetViewMode(t.viewMode);
    }
    showChecked(t.viewMode == 1);
    if (t.writeWrapTextMode)
        settings::SaveIniValue(kSetup, QStringLiteral("WrapTextMode"), QString::number(t.wrapTextMode));
    if (t.writeWrapModeList)
        settings::SaveIniValue(kSetup, QStringLiteral("WrapMode"), t.wrapModeList);
    return true;
}

void WrapCommand::applySettings()
{
    const int mode = editor::normalizedWrapTextMode(settings::ReadIniInt(QStringLiteral("WrapTextMode")));
    if (mode == 0)
        return;
    context_.editor.SetViewMode(mode == 2 ? 1 : 0);
    showChecked(mode == 2);
}

}  // namespace tessaron::app
