#include "app/ui/features/SettingsHelp.h"

#include "app/CommandRegistry.h"
#include "app/Lifecycle.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"
#include "settings/LanguageFile.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"

namespace tessaron::app {

namespace {

const QString kGuideFolder = QStringLiteral("help");

// A fixed caption with its "|" as line breaks.
QString caption(QStringView key)
{
    return settings::GetFixedCaption(key).replace(QLatin1Char('|'), QLatin1Char('\n'));
}

}  // namespace

SettingsHelp::SettingsHelp(FeatureContext& context)
    : context_(context)
{
    CommandRegistry& r = context_.commands;
    r.setHandler(u"mnu_Tool", [this](int) { openSettings(); });
    r.setHandler(u"mnu_CodeLngSL", [this](int index) {
        if (index == 1)
            openSettings(SettingsDialog::Encoding);
    });
    r.setEnabled(r.find(u"mnu_CodeLngSL", 1), true);
    r.setHandler(u"mnu_Help", [this](int index) {
        switch (index) {
        case 0: openShipped(guidePath(), kGuideFolder + QStringLiteral("/guide-ru.html")); break;
        case 1: openShipped(readmePath(), QStringLiteral("Readme.txt")); break;
        case 3: ShowAboutBox(&context_.window); break;
        default: break;
        }
    });
}

QString SettingsHelp::guidePath()
{
    // The guide in the language of the texts in force; Russian, the built-in texts' language,
    // for a language that has none.
    const QString code = settings::languageCode();
    if (!code.isEmpty()) {
        const QString path = platform::findDataFile(kGuideFolder + QStringLiteral("/guide-%1.html").arg(code));
        if (!path.isEmpty())
            return path;
    }
    return platform::findDataFile(kGuideFolder + QStringLiteral("/guide-ru.html"));
}

QString SettingsHelp::readmePath()
{
    return platform::findDataFile(QStringLiteral("Readme.txt"));
}

void SettingsHelp::openShipped(const QString& path, const QString& name)
{
    if (path.isEmpty()) {
        settings::ShowError(settings::FormatMessage(settings::GetMessage(u"Msg_3", 0), name));
        return;
    }
    // Shipped files are shown, not edited: a page in the web view, the readme in view mode. A
    // refused opening (the question about changes answered with Cancel) leaves the mode as it was.
    documents::Document& document = context_.document;
    const bool edit = document.state().EditMode;
    if (document.openDocument(path, false) != documents::OpenOutcome::Opened && document.state().EditMode != edit)
        document.SetMode(edit);
}

void SettingsHelp::openSettings(int page)
{
    if (dialog_)
        return;
    CommandRegistry& r = context_.commands;
    const MenuItem* profile = r.item(r.find(u"mnu_CurIni"));
    SettingsDialog dialog(&context_.window, FormFromValues(ReadSetupValues()),
                          [this](const SetupForm& form) { return apply(form); }, associations_.get(),
                          profile ? profile->caption : QString());
    if (context_.window.windowFlags() & Qt::WindowStaysOnTopHint)
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.showPage(page >= 0 ? page : lastPage_);
    dialog_ = &dialog;
    dialog.exec();
    lastPage_ = dialog.page();
    dialog_ = nullptr;
    context_.editor.SetFocus();
}

SetupForm SettingsHelp::apply(const SetupForm& form)
{
    const SetupValues current = ReadSetupValues();
    SetupMoment now;
    now.wrappedNow = context_.editor.ViewMode() == 1;
    if (auto* layouts = platform::services().layouts)
        now.keyboardLayout = layouts->current();
    const encoding::EncodingEngine& engine = encoding::Encodings();
    now.encodingRow = engine.CurrentEncoding();
    const std::vector<qint32>& groups = engine.LocaleList();
    if (!groups.empty())
        now.systemLocale = groups.front();
    const int group = engine.CurrentLocaleIndex();
    if (group >= 0 && size_t(group) < groups.size())
        now.groupLocale = groups[size_t(group)];
    const SetupPlan plan = PlanSetupWrites(current, form, now);

    QStringList failures = WriteSetup(plan.writes);
    const bool written = failures.size() < qsizetype(plan.writes.size());
    if (associations_)
        failures << associations_->apply();
    // The program reads its settings again when something was written; when every write failed
    // nothing changed (and the features' own writes would only fail again). The associations
    // live in the desktop's files, which no feature reads.
    if (written)
        context_.lifecycle.ApplyChangedSettings([] {});

    // One message for the Apply: what could not be written, and a history size out of range.
    QStringList lines;
    if (!failures.isEmpty())
        lines << settings::FormatMessage(caption(u"SetupWriteFailed"),
                                         failures.join(QLatin1Char('\n')));
    if (plan.badHistorySize)
        lines << settings::FormatMessage(caption(u"SetupBadHistorySize"), form.historySize.trimmed(),
                                         settings::GetMessage(u"Setup_0", 25));
    if (!failures.isEmpty())
        settings::ShowError(lines.join(QStringLiteral("\n\n")));
    else if (!lines.isEmpty())
        settings::ShowWarning(lines.join(QStringLiteral("\n\n")));
    return FormFromValues(ReadSetupValues());
}

}  // namespace tessaron::app
