#include "app/ui/features/WrapCommand.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "documents/Document.h"
#include "editor/WrapSettings.h"
#include "editor/ui/HSRichEdit.h"
#include "settings/SettingsStore.h"

namespace tessaron::app {

namespace {

const QString kSetup = QStringLiteral("Setup");

}  // namespace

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
    context_.editor.SetViewMode(t.viewMode);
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
