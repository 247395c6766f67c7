/*
 * Drives the editor process from window load to exit. Load picks the settings file, parses the
 * command line, lets the first feature that names another profile switch the active settings path,
 * and begins the settings startup cache. FirstActivation, which runs once, picks the second
 * keyboard layout, applies settings, opens the first document, carries out print or paste requests
 * and then ends that cache, so Load must come first. CanClose and ShutDown make up the close
 * sequence, and ReloadSettings and ApplyChangedSettings apply settings again without closing. The
 * *Read_ fields keep the text last read or written, so closeSteps writes LastExt, LastDir and
 * IndexFilter only when they changed.
 */
#include "app/Lifecycle.h"

#include "app/CommandRegistry.h"
#include "app/Feature.h"
#include "codepages/CodePageConverter.h"
#include "filelist/FilterState.h"
#include "platform/Platform.h"
#include "platform/XkbLayouts.h"
#include "settings/LanguageFile.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace tessaron::app {

using documents::DiscardAnswer;
using documents::OpenOutcome;

namespace {

// Used when the platform reports no layout at start, and as the reference whose low 16 bits mark a
// US-language layout in FirstActivation.
constexpr quint32 kUsLayout = 0x04090409;
const QString kSetup = QStringLiteral("Setup");
// Default for the IEList key when it is absent: semicolon-separated extensions, matched by
// IsInList against the opened file's suffix.
const QString kDefaultWebList = QStringLiteral("htm;html;shtm;shtml;mht;gif;jpg;jpeg;png;art;aiff;xbm;xml;eml");

// IsLoadEdit is on when absent or invalid.
bool loadTextInEditMode()
{
    const QString value = settings::ReadIniValue(kSetup, QStringLiteral("IsLoadEdit"));
    // A result of -1 counts as unreadable unless the text really is "-1", so an empty or
    // non-numeric value such as "abc" gives edit mode, and any readable value goes to
    // flagFromText.
    if (settings::smallIntFromText(value) == -1 && value.trimmed() != QLatin1String("-1"))
        return true;
    return settings::flagFromText(value);
}

}  // namespace

QString settingsBaseName(const QString& executablePath)
{
    QString base = QFileInfo(executablePath).completeBaseName();
    // An empty base name also becomes "Tessaron". For example "/opt/TESSARON.exe" gives "Tessaron"
    // and "tess2" stays "tess2"; completeBaseName keeps inner dots, so "my.app.exe" gives
    // "my.app".
    if (base.isEmpty() || base.compare(QLatin1String("Tessaron"), Qt::CaseInsensitive) == 0)
        base = QStringLiteral("Tessaron");
    return base;
}

// Only references are held, so the window, document host and command registry must outlive this
// object.
Lifecycle::Lifecycle(WindowHost& window, documents::DocumentHost& document, CommandRegistry& commands)
    : window_(window), document_(document), commands_(commands)
{
}

void Lifecycle::Load(const QString& executablePath, const QStringList& arguments, const QString& currentFolder)
{
    platform::Services& services = platform::services();
    // Captured before any settings are applied, so RestoreKeyboardLayout can return to it when
    // KbdLayout is not remembered; a missing layout service or a zero id falls back to kUsLayout.
    startupLayout_ = services.layouts ? services.layouts->current() : 0;
    if (!startupLayout_)
        startupLayout_ = kUsLayout;

    const QString programFolder = services.folders ? services.folders->programFolder() : QDir::currentPath();
    // Without a folder service the current directory is used; for example the folder "/opt/t" and
    // executable "tessaron" give "/opt/t/Tessaron.ini".
    settingsFilePath_ = programFolder + QLatin1Char('/') + settingsBaseName(executablePath) + QStringLiteral(".ini");
    settings::installDefaultSettings(settingsFilePath_);
    settings::SettingsStore& store = settings::Settings();
    store.setMainPath(settingsFilePath_);
    // Main and active paths start as the same file; only the active one may change below or in
    // ReloadSettings.
    store.setActivePath(settingsFilePath_);
    store.beginStartupCache();

    request_ = ParseCommandLine(arguments, currentFolder);
    // Features are asked in the order they were added, and the first non-empty path wins; later
    // features are not asked.
    for (Feature* feature : features_) {
        const QString chosen = feature->settingsFileForStart(request_, settingsFilePath_);
        if (!chosen.isEmpty()) {
            store.setActivePath(chosen);
            break;
        }
    }

    // Kept so that ReloadSettings can place the window again with the same scale.
    displayScale_ = window_.displayScale();
    window_.placeWindow(displayScale_);

    systemLocale_ = services.locale ? services.locale->systemLocale() : QStringLiteral("en_US");
    systemAnsiCodePage_ = codepages::systemAnsiCodePage();

    // FileLng comes from the main settings file by explicit path, not from the active profile a
    // feature may have chosen.
    const QString fileLng = store.ReadIniValueFrom(settingsFilePath_, kSetup, QStringLiteral("FileLng"));
    settings::LoadLanguage(fileLng);

    // Items 17 to 20 of the first list (built in when the language file lacks them).
    auto caption = [](int index) { return settings::GetMessage(u"Msg_0", index); };
    window_.setMainMenuCaptions(caption(17), caption(18), caption(19), caption(20));
}

void Lifecycle::RestoreKeyboardLayout()
{
    auto* layouts = platform::services().layouts;
    // Read again on every call, so rememberLayout_ follows the active profile after a reload even
    // though the layout is only activated once; an empty value or "0" means not remembered.
    storedLayout_ = settings::ReadIniValue(kSetup, QStringLiteral("KbdLayout")).trimmed();
    rememberLayout_ = !(storedLayout_.isEmpty() || storedLayout_ == QLatin1String("0"));
    // The layout belongs to the whole desktop: it is set once, at start, never again when a
    // profile is loaded while the user may be typing elsewhere.
    if (layoutRestored_)
        return;
    layoutRestored_ = true;
    // Not remembered: the layout that was active at Load is put back.
    if (!rememberLayout_) {
        if (layouts && startupLayout_)
            layouts->activate(startupLayout_);
        return;
    }
    bool ok = false;
    const qint64 id = storedLayout_.toLongLong(&ok);
    // The text must parse as an integer from 1 to 0xFFFFFFFF so it fits quint32; "-5", "0" or
    // "abc" leave the layout unchanged.
    if (ok && id >= 1 && id <= 0xFFFFFFFFLL && layouts)
        layouts->activate(quint32(id));
}

void Lifecycle::RememberKeyboardLayout()
{
    auto* layouts = platform::services().layouts;
    // Writes KbdLayout only when the profile remembers the layout and the decimal text of the
    // current layout differs from storedLayout_, so an unchanged layout costs no write.
    if (!rememberLayout_ || !layouts)
        return;
    const quint32 current = layouts->current();
    if (!current)
        return;
    const QString text = QString::number(current);
    if (text != storedLayout_) {
        settings::SaveIniValue(kSetup, QStringLiteral("KbdLayout"), text);
        storedLayout_ = text;
    }
}

void Lifecycle::applySettings()
{
    // The layout step runs before the features, which then read their settings in the order they
    // were added.
    RestoreKeyboardLayout();
    for (Feature* feature : features_)
        feature->applySettings();
}

void Lifecycle::FirstActivation()
{
    // Every later call does nothing, so the startup below runs once per process.
    if (activated_)
        return;
    activated_ = true;
    platform::Services& services = platform::services();
    if (services.timers)
        services.timers->yield();

    // Drawing stays frozen through startup and is released near the end, or by ShutDown when a
    // close interrupts the opening.
    window_.freezeDrawing(true);
    // The second layout of layout inversion: the first installed one that is not US; on a
    // machine with US alone, the layout of the locale's language.
    secondLayout_ = 0;
    if (services.layouts) {
        for (const auto& layout : services.layouts->installed()) {
            // us(dvorak) is still English: its language word is that of US.
            if (layout.id && (layout.id & 0xFFFF) != (kUsLayout & 0xFFFF)) {
                secondLayout_ = layout.id;
                break;
            }
        }
    }
    if (!secondLayout_) {
        // For a locale such as "de_DE" the language "de" is looked up as an XKB layout; when none
        // maps, or it maps to US, the "ru" layout is used.
        const QString language = systemLocale_.section(QLatin1Char('_'), 0, 0);
        secondLayout_ = platform::layoutIdForXkb(platform::xkbLayoutForLanguage(language));
        if (!secondLayout_ || secondLayout_ == kUsLayout)
            secondLayout_ = platform::layoutIdForXkb(QStringLiteral("ru"));
    }
    window_.setEditorReadOnly(true);

    applySettings();

    // An invalid command line only shows an error; startup goes on and OpenInitialDocument opens a
    // new document from LastExt.
    if (request_.kind == RequestKind::Invalid)
        settings::ShowError(settings::GetMessage(u"Msg_3", 4));

    const bool opened = OpenInitialDocument();
    // If ShutDown ran while the document was opening, the rest of startup is skipped, including
    // feature activation and the end of the startup cache.
    if (closing_)
        return;

    // Read after the first document so WriteIndexFilter later compares against this profile's
    // stored text.
    indexFilterRead_ = settings::ReadIniValue(kSetup, QStringLiteral("IndexFilter"));
    for (Feature* feature : features_)
        feature->firstActivation();

    if (request_.kind == RequestKind::PrintFile) {
        // Print without a dialog, then close; a file that did not open (the document has said
        // why), a missing printer or a failed job ends the process with a failure status.
        int status = opened ? 0 : 1;
        if (opened) {
            const Status printed = document_.print();
            if (!printed) {
                settings::ShowError(printed.message);
                status = 1;
            }
        }
        if (services.timers)
            services.timers->yield();
        window_.setExitStatus(status);
        window_.closeSoon();
    }
    if (request_.kind == RequestKind::PasteText || request_.kind == RequestKind::PasteHtml) {
        // "Вставка HTML-кода" on for the HTML switch and off for the other, then the ordinary
        // paste command into the new text.
        const int htmlOption = commands_.find(u"mnu_PasteAuto", 1);
        const MenuItem* option = commands_.item(htmlOption);
        // The option is toggled only when its checked state differs from the wanted one: checked
        // for PasteHtml, unchecked for PasteText.
        if (option && option->checked != (request_.kind == RequestKind::PasteHtml))
            commands_.trigger(htmlOption);
        commands_.trigger(commands_.find(u"mnu_Paste"));
    }

    // Set before the cache ends and drawing resumes, so code checking startupComplete sees the
    // finished state.
    startupComplete_ = true;
    settings::Settings().endStartupCache();
    window_.freezeDrawing(false);
    window_.refreshCaption();
    ApplyMenuLanguage(commands_);
}

bool Lifecycle::OpenInitialDocument()
{
    const bool hasFile = request_.kind == RequestKind::OpenFile || request_.kind == RequestKind::OpenEdit
                         || request_.kind == RequestKind::OpenView || request_.kind == RequestKind::PrintFile;
    if (!hasFile) {
        QString extension;
        // Report and paste requests always get a new "txt" document and skip LastExt and LastDir;
        // the read values come from that document, so closing writes them only if they changed.
        if (request_.kind == RequestKind::Report || request_.kind == RequestKind::PasteText
            || request_.kind == RequestKind::PasteHtml) {
            extension = QStringLiteral("txt");
            document_.newDocument(extension, true);
            lastExtRead_ = document_.extension();
            lastDirRead_ = document_.folder();
            return false;
        }
        lastExtRead_ = settings::ReadIniValue(kSetup, QStringLiteral("LastExt"));
        lastDirRead_ = settings::ReadIniValue(kSetup, QStringLiteral("LastDir"));
        // The process's current directory changes only when LastDir names an existing folder.
        if (!lastDirRead_.isEmpty() && QFileInfo(lastDirRead_).isDir())
            QDir::setCurrent(lastDirRead_);
        document_.newDocument(lastExtRead_, true);
        return false;
    }

    bool edit;
    if (request_.mode == RequestedMode::Edit) {
        edit = true;
    } else if (request_.mode == RequestedMode::View) {
        edit = false;
    } else {
        // Without an explicit mode, an extension in the web list uses IsLoadWeb and any other uses
        // IsLoadEdit; for example "a.htm" reads IsLoadWeb and "notes.txt" reads IsLoadEdit.
        const QString webList = settings::ReadIniValue(kSetup, QStringLiteral("IEList"), kDefaultWebList);
        const QString extension = QFileInfo(request_.path).suffix();
        edit = settings::IsInList(webList, extension) ? settings::ReadIniFlag(QStringLiteral("IsLoadWeb"))
                                                      : loadTextInEditMode();
    }

    const OpenOutcome outcome = document_.openDocument(request_.path, edit);
    switch (outcome) {
    case OpenOutcome::Opened:
        break;
    case OpenOutcome::Unreadable:
    case OpenOutcome::NotFound:
    case OpenOutcome::Failed:
        // The document has said why; the window stays with an empty document, whatever the
        // reason (missing, a folder, refused or unreadable).
        document_.newDocument(QFileInfo(request_.path).suffix(), request_.mode != RequestedMode::View);
        break;
    }
    lastExtRead_ = document_.extension();
    lastDirRead_ = document_.folder();
    // Only Opened counts, which is what FirstActivation uses for the print status.
    return outcome == OpenOutcome::Opened;
}

bool Lifecycle::CanClose()
{
    // Refusals come in order: a document that is not ready, then any feature, before the user is
    // asked about unsaved changes; Yes closes only if the save succeeds.
    if (!document_.ready())
        return false;
    for (Feature* feature : features_) {
        if (!feature->mayClose())
            return false;
    }
    switch (document_.confirmDiscard()) {
    case DiscardAnswer::Yes:
        return document_.save();
    case DiscardAnswer::Cancel:
        return false;
    case DiscardAnswer::No:
        return true;
    }
    // Reached only for a value outside the three answers, and then the close is refused.
    return false;
}

void Lifecycle::closeSteps(bool reloading)
{
    // Shared by ShutDown and ReloadSettings, so features store their state under the profile that
    // is still active.
    for (Feature* feature : features_)
        feature->storeState();

    WriteIndexFilter();

    const QString extension = document_.extension();
    const QString folder = document_.folder();
    if (extension != lastExtRead_) {
        settings::SaveIniValue(kSetup, QStringLiteral("LastExt"), extension);
        lastExtRead_ = extension;
    }
    if (folder != lastDirRead_) {
        settings::SaveIniValue(kSetup, QStringLiteral("LastDir"), folder);
        lastDirRead_ = folder;
    }
    RememberKeyboardLayout();
    // Only the final close freezes drawing here; a reload keeps the window drawing.
    if (!reloading)
        window_.freezeDrawing(true);
}

void Lifecycle::WriteIndexFilter()
{
    // The file-list filter in force, written when it differs from the text read.
    const QString indexFilter = QString::number(filelist::Filters().current());
    if (indexFilter != indexFilterRead_)
        settings::SaveIniValue(kSetup, QStringLiteral("IndexFilter"), indexFilter);
    // Updated even when nothing was written, so repeated calls write a changed filter once.
    indexFilterRead_ = indexFilter;
}

void Lifecycle::ShutDown()
{
    // Set first so that a FirstActivation still opening its document stops after the open returns.
    closing_ = true;
    closeSteps(false);
    window_.freezeDrawing(false);
    for (Feature* feature : features_)
        feature->shutDown();
    // Temporary copies are removed after every feature has shut down.
    document_.deleteTemporaryCopies();
}

void Lifecycle::ReloadSettings(const QString& newActivePath)
{
    reloadInProgress_ = true;
    // The old profile is stored before the switch, while the old path is still active.
    closeSteps(true);
    settings::Settings().setActivePath(newActivePath);
    // What the close sequence compares against is the new profile's, not the old one's.
    lastExtRead_ = settings::ReadIniValue(kSetup, QStringLiteral("LastExt"));
    lastDirRead_ = settings::ReadIniValue(kSetup, QStringLiteral("LastDir"));
    indexFilterRead_ = settings::ReadIniValue(kSetup, QStringLiteral("IndexFilter"));
    // Uses the scale captured at Load, not a new reading.
    window_.placeWindow(displayScale_);
    applySettings();
    document_.reapplyMode();
    window_.refreshCaption();
    reloadInProgress_ = false;
}

void Lifecycle::ApplyChangedSettings(const std::function<void()>& write)
{
    // No feature's state is read again here (history, bookmarks, placement stay in memory), so
    // nothing needs storing first.
    write();
    // After start, the layout step inside applySettings only rereads KbdLayout; the active layout
    // is not changed again.
    applySettings();
    document_.reapplyMode();
    window_.refreshCaption();
}

}  // namespace tessaron::app
