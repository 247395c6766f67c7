/*
 * Keeps this window's history of visited files and the stored recent-files list, and shows both as
 * menus. Menu commands go through a single deferred timer, so the menu closes before anything
 * opens. History commands walk history_ with WalkHistory, whose open callback loads an entry with
 * its code page and browser position; the saved selection and scroll are restored afterwards. The
 * document's events drive the rest: leaving stores the position and possibly the list, textLoaded
 * adds new entries or reapplies positions, and fileSaved adds a file saved under a new name.
 * walking_ marks loads started by the walk, and written_ keeps the last lines written to
 * "RecentFiles" for merging.
 */
#include "app/ui/features/History.h"

#include "app/CommandRegistry.h"
#include "app/Lifecycle.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <algorithm>
#include <QMenu>

namespace tessaron::app {

using documents::EntryOpen;
using documents::HistoryEntry;
using documents::HistoryPath;

namespace {

// These codes are handed to the timer service; any later deferred command cancels a pending one,
// whatever its code.
constexpr int kOpenEntryCode = 11;   // the deferred open of a window-history entry
constexpr int kOpenRecentCode = 10;  // the deferred open of a stored-history file
// The recent-files menu lists at most five files.
constexpr int kRecentShown = 5;
// mnu_HistoryMsg: 0 the whole-history notice, 1 a separator, then the files.
constexpr int kFirstRecentIndex = 2;

bool fileExists(const QString& entryText)
{
    // Entry texts are turned into paths with HistoryPath before the disk is checked.
    return QFileInfo::exists(HistoryPath(entryText));
}

}  // namespace

History::History(FeatureContext& context)
    : context_(context)
{
    CommandRegistry& r = context_.commands;
    // On an empty history the click is ignored; otherwise the chosen entry is opened directly,
    // with step 0.
    r.setHandler(u"mnu_FileLasted", [this](int index) {
        if (history_.empty())
            return;
        startDeferred(kOpenEntryCode, [this, index] { OpenHistoryEntry(index, 0); });
    });
    // Back and forward pass a step of -1 or +1; the index matters only when the step is 0.
    r.setHandler(u"mnu_FileLast", [this](int) {
        startDeferred(kOpenEntryCode, [this] { OpenHistoryEntry(-1, -1); });
    });
    r.setHandler(u"mnu_FileNext", [this](int) {
        startDeferred(kOpenEntryCode, [this] { OpenHistoryEntry(-1, 1); });
    });
    r.setHandler(u"mnu_HistoryMsg", [this](int index) {
        if (index == 0) {
            settings::ShowInformation(settings::GetMessage(u"Msg_5", 3));
            return;
        }
        // Index 0 is the notice, so items from kFirstRecentIndex onwards map onto recent_; the
        // separator at 1 and stale indices fall out of range and are ignored.
        const int at = index - kFirstRecentIndex;
        if (at < 0 || at >= recent_.size())
            return;
        // The path is copied now because recent_ may be refilled before the timer fires.
        const QString path = recent_[at];
        startDeferred(kOpenRecentCode, [this, path] {
            // Shift alone is tested when the timer fires, not when the item was chosen.
            if (shiftAlone()) {
                openInNewWindow(path);
                return;
            }
            context_.document.FileOpenShift(path, -1);
        });
    });
    // Both menus re-read the stored list each time they are about to show.
    if (MenuBuilder* menus = context_.window.menus()) {
        if (QMenu* file = menus->menu(u"mnu_File"))
            connect(file, &QMenu::aboutToShow, this, [this] { fillRecentFiles(); });
        // The same menu pops up from the toolbar's open button.
        if (QMenu* recent = menus->menu(u"mnu_history"))
            connect(recent, &QMenu::aboutToShow, this, [this] { fillRecentFiles(); });
    }
    // Subscribing makes leaving, textLoaded and fileSaved run on the document's events.
    context_.document.subscribe(this);
    refreshMenu();
}

History::~History()
{
    // A pending deferred action is cancelled so that it cannot run after this object is gone.
    if (deferredTimer_ >= 0) {
        if (auto* timers = platform::services().timers)
            timers->cancel(deferredTimer_);
    }
}

void History::applySettings()
{
    // These are re-read on every settings change, and they steer openEntry, textLoaded, leaving
    // and restoreStoredPosition.
    openLastPos_ = documents::ReadOpenLastPos();
    restoreCoding_ = settings::ReadIniFlag(QStringLiteral("SetLCoding"));
    refreshMenu();  // the empty-list text in the language in force
}

void History::startDeferred(int code, std::function<void()> action)
{
    // The menu closes first; a later command replaces one not yet run.
    auto* timers = platform::services().timers;
    // Without a timer service, the action runs at once instead.
    if (!timers) {
        action();
        return;
    }
    if (deferredTimer_ >= 0)
        timers->cancel(deferredTimer_);
    // The timer clears deferredTimer_ before running the action, so an action that starts another
    // deferred command does not cancel the new timer.
    deferredTimer_ = timers->startSingleShot(code, [this, action = std::move(action)] {
        deferredTimer_ = -1;
        action();
    });
}

bool History::shiftAlone() const
{
    auto* keys = platform::services().keys;
    // Shift counts only while neither Control nor vk::Menu is held down.
    return keys && keys->isKeyDown(platform::vk::Shift) && !keys->isKeyDown(platform::vk::Control)
           && !keys->isKeyDown(platform::vk::Menu);
}

void History::openInNewWindow(const QString& text)
{
    // The other window reads where this one left its files.
    StorePosition();
    // Position and list are written first so the new window can read them.
    WriteRecentFiles();
    auto* keys = platform::services().keys;
    auto* timers = platform::services().timers;
    // Before the new window opens, this waits until Shift is released, for at most 3000 yields.
    for (int i = 0; i < 3000 && keys && keys->isKeyDown(platform::vk::Shift); ++i) {
        if (timers)
            timers->yield();
    }
    context_.document.OpenNewFile(text);
}

// ---- the walk ------------------------------------------------------------------------------

EntryOpen History::openEntry(int index, bool quietWhenMissing)
{
    // quietWhenMissing, set when stepping, reports a vanished file as Missing without trying to
    // open it.
    const HistoryEntry entry = history_.at(index);
    if (quietWhenMissing && !fileExists(entry.text))
        return EntryOpen::Missing;
    // "SetLCoding": the code page the file was shown in when it was left.
    int row = -1;
    const bool rtf = QFileInfo(HistoryPath(entry.text)).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    // The code page is restored only when the setting is on, the entry has a position and a
    // positive code page, and the file is not rtf; an encoding that is not found, or is the rtf
    // row, leaves row at -1.
    if (restoreCoding_ && entry.hasPosition() && entry.CodePage > 0 && !rtf) {
        const int found = encoding::Encodings().FindEncodingByCodePage(entry.CodePage);
        if (found >= 0 && found != encoding::kRtfRow)
            row = found;
    }
    // textLoaded skips loads made while walking_ is set; the position is applied after the walk
    // instead.
    walking_ = true;
    // A page the browser still holds is gone back or forward to, not loaded again.
    if (travelNext_ && entry.BrowserPosition > 0)
        travelNext_(entry.BrowserPosition);
    const bool opened = context_.document.OpenDocument(entry.text, row);
    // After the load, travelNext_ is called with 0 whether or not the open succeeded.
    if (travelNext_)
        travelNext_(0);
    walking_ = false;
    if (opened)
        return EntryOpen::Opened;
    // A file that exists but failed to open is Failed; otherwise it is Missing.
    return fileExists(entry.text) ? EntryOpen::Failed : EntryOpen::Missing;
}

bool History::OpenHistoryEntry(int index, int step)
{
    if (history_.empty())
        return false;
    // With Shift alone, nothing is walked: the target is index for step 0, else current plus step,
    // and an out-of-range target does nothing; false is returned even when another window opens.
    if (shiftAlone()) {
        const int target = step == 0 ? index : history_.CurrentHistoryIndex() + step;
        if (target >= 0 && target < history_.size())
            openInNewWindow(history_.at(target).text);
        return false;
    }
    documents::HistoryWalkCalls calls;
    // Missing files are skipped quietly only when stepping; an entry picked from the menu is
    // always tried.
    calls.open = [this, step](int i) { return openEntry(i, step != 0); };
    calls.askGoOn = [](const QString& missing, const QString& next) {
        const QString text = settings::FormatMessage(settings::GetMessage(u"Msg_6", 1), missing) + QStringLiteral("\n\n")
                             + settings::FormatMessage(settings::GetMessage(u"Msg_6", 0), next);
        return settings::AskYesNo(text, true);
    };
    calls.warnEnd = [](const QString& missing, bool forward) {
        settings::ShowWarning(settings::FormatMessage(settings::GetMessage(u"Msg_6", 1), missing) + QStringLiteral("\n\n")
                              + settings::GetMessage(u"Msg_6", forward ? 2 : 3));
    };
    // A negative result means no entry was opened.
    const int opened = documents::WalkHistory(history_, index, step, calls);
    // The menu is refreshed before the result is checked, so its checks and tooltips follow
    // whatever the walk changed.
    refreshMenu();
    if (opened < 0)
        return false;
    const HistoryEntry& entry = history_.at(opened);
    if (entry.hasPosition())
        applyPosition(entry);
    return true;
}

void History::setBrowserHistory(std::function<int()> shownPosition, std::function<void(int)> travelNext)
{
    browserPosition_ = std::move(shownPosition);
    travelNext_ = std::move(travelNext);
}

// Takes the highest browser position among the entries up to and including the current one, or 0
// if there is none: positions 3, 0, 5 with current index 1 give 3.
int History::neededBrowserPosition() const
{
    int newest = 0;
    for (int i = 0; i <= history_.CurrentHistoryIndex(); ++i)
        newest = std::max<int>(newest, history_.at(i).BrowserPosition);
    return newest;
}

// ---- positions -----------------------------------------------------------------------------

void History::StorePosition()
{
    const documents::DocumentState& state = context_.document.state();
    HistoryEntry* entry = history_.current();
    // Nothing is stored unless the current entry is the document being shown, so a position cannot
    // land on another file's entry.
    if (!entry || entry->text != context_.document.historyEntry())
        return;
    if (state.BrowserShown && browserPosition_)
        entry->BrowserPosition = qint16(std::clamp(browserPosition_(), 0, 32767));
    // A browser page without loaded text keeps only its browser position.
    if (!state.TextLoaded)
        return;
    int64_t start = 0, end = 0;
    context_.editor.GetSelection(start, end);
    // The caret is the end the selection was made towards.
    if (context_.editor.SelBack())
        std::swap(start, end);
    entry->SelectionStart = start;
    entry->SelectionEnd = end;
    entry->FirstVisibleLine = context_.editor.LinesScroll();
    entry->CodePage = encoding::Encodings().CurrentCodePage();
}

void History::applyPosition(const HistoryEntry& entry)
{
    editor::HSRichEdit& edit = context_.editor;
    documents::TextPosition p;
    p.selectionStart = entry.SelectionStart;
    p.selectionEnd = entry.SelectionEnd;
    p.firstVisibleLine = entry.FirstVisibleLine;
    // The stored values are clamped to the current text length and line count, since the file may
    // have changed.
    p = documents::ClampPosition(p, edit.TextLength(true), edit.LineCount());
    edit.SetSelection(p.selectionStart, p.selectionEnd);
    edit.SetLinesScroll(p.firstVisibleLine - edit.FirstVisibleLine());
    context_.editorEvents.ShowLabelPozText();
}

void History::restoreStoredPosition()
{
    HistoryEntry* entry = history_.current();
    if (!entry)
        return;
    const std::optional<documents::StoredHistoryLine> stored = documents::StoredPositionOf(HistoryPath(entry->text));
    if (!stored)
        return;
    entry->SelectionEnd = stored->selectionEnd;
    // With caretOnly set, the selection collapses onto the stored end, where the caret was.
    entry->SelectionStart = openLastPos_.caretOnly ? stored->selectionEnd : stored->selectionStart;
    entry->FirstVisibleLine = stored->firstVisibleLine;
    entry->CodePage = stored->codePage;
    applyPosition(*entry);
}

// ---- the document's events -----------------------------------------------------------------

void History::leaving()
{
    StorePosition();
    // The list is written only when last positions are restored.
    if (openLastPos_.restore)
        WriteRecentFiles();
}

void History::textLoaded()
{
    documents::Document& document = context_.document;
    const QString text = document.historyEntry();
    const bool textShown = document.state().TextLoaded && !document.state().BrowserShown;
    // Ignores loads made by the walk, documents without an entry text, and states showing neither
    // text nor a browser page.
    if (walking_ || text.isEmpty() || !(textShown || document.state().BrowserShown))
        return;
    // The same text as the last added entry does not make a new entry.
    if (text == history_.lastAdded()) {
        if (!textShown)
            return;  // a page shown again: the browser keeps its own place
        // The same file read again (reopened, or in another encoding): where it was left.
        const HistoryEntry* entry = history_.current();
        if (openLastPos_.restore && entry && entry->hasPosition())
            applyPosition(*entry);
        return;
    }
    // A new text becomes an entry; its stored position is read only when text, not a browser page,
    // is shown.
    history_.Fill_FileLasted(text);
    refreshMenu();
    if (openLastPos_.restore && textShown)
        restoreStoredPosition();
}

void History::fileSaved(const QString& path)
{
    // Saved under another name ("Сохранить как ..."): the new file is a new entry.
    if (path.isEmpty() || path == HistoryPath(history_.lastAdded()))
        return;
    // The old entry keeps its position before the new one is added.
    StorePosition();
    if (history_.Fill_FileLasted(path))
        refreshMenu();
}

// ---- storing -------------------------------------------------------------------------------

void History::WriteRecentFiles()
{
    // Nothing is written during a reload or when the history is unchanged, and a maximum of 0
    // turns storing off.
    if (context_.lifecycle.reloadInProgress() || !history_.HistoryChanged())
        return;
    const int most = documents::ReadMaxLineAudit();
    if (most == 0)
        return;
    const QStringList lines = history_.storedLines();
    const QStringList window = lines.mid(std::max<qsizetype>(0, lines.size() - most));
    settings::SettingsStore& store = settings::Settings();
    const QString path = store.mainPath();
    // The section is rebuilt by MergeRecentFiles from its current body, this window's lines and
    // written_ from the last write.
    const Status written = store.ChangeListSection(path, QStringLiteral("RecentFiles"), [&](const QString& body) {
        return documents::MergeRecentFiles(body, window, most, written_);
    });
    if (settings::ReportSettingsWrite(path, written))
        written_ = window;
}

void History::storeState()
{
    StorePosition();
    WriteRecentFiles();
}

// ---- the menu ------------------------------------------------------------------------------

void History::refreshMenu()
{
    CommandRegistry& r = context_.commands;
    const int n = history_.size();
    // Elements past the history are removed, but at least the first stays, so an empty history
    // still has one item to show the empty-list text disabled.
    r.removeArrayElementsFrom(u"mnu_FileLasted", std::max(1, n));
    if (n == 0) {
        const int id = r.find(u"mnu_FileLasted", 0);
        r.setCaption(id, settings::GetMessage(u"MsgP_0", 2));
        r.setEnabled(id, false);
        r.setChecked(id, false);
    }
    for (int i = 0; i < n; ++i) {
        int id = r.find(u"mnu_FileLasted", i);
        // Elements missing from the registry are added as the history grows.
        if (id < 0)
            id = r.addArrayElement(u"mnu_FileLasted", history_.at(i).text);
        r.setCaption(id, history_.at(i).text);
        r.setEnabled(id, true);
        r.setChecked(id, i == history_.CurrentHistoryIndex());
    }
    // The toolbar's back and forward buttons name the file they lead to; disabled, they show
    // their item's caption.
    const int current = history_.CurrentHistoryIndex();
    const int back = r.find(u"mnu_FileLast"), forward = r.find(u"mnu_FileNext");
    r.setEnabled(back, history_.canGoBack());
    // at(current - 1) and at(current + 1) are read only when canGoBack or canGoForward allows it.
    r.setTooltip(back, history_.canGoBack()
                           ? settings::GetMessage(u"Msg_0", 12) + QLatin1Char('\n') + history_.at(current - 1).text
                           : QString());
    r.setEnabled(forward, history_.canGoForward());
    r.setTooltip(forward, history_.canGoForward()
                              ? settings::GetMessage(u"Msg_0", 13) + QLatin1Char('\n') + history_.at(current + 1).text
                              : QString());
}

QStringList History::historyPaths() const
{
    QStringList paths;
    // The stored list comes first; the window's own history is used only when storing is off or no
    // stored line parses.
    if (documents::ReadMaxLineAudit() > 0) {
        settings::SettingsStore& store = settings::Settings();
        const QStringList lines =
            documents::StoredHistoryLines(store.ReadListSection(store.mainPath(), QStringLiteral("RecentFiles")));
        for (const QString& text : lines) {
            if (const auto line = documents::ParseStoredHistoryLine(text))
                paths << HistoryPath(line->path);
        }
    }
    if (paths.isEmpty()) {
        for (const HistoryEntry& entry : history_.entries())
            paths << HistoryPath(entry.text);
    }
    return paths;
}

void History::fillRecentFiles()
{
    // Newest first, each file once; a file that no longer exists is shown disabled.
    recent_.clear();
    if (documents::ReadMaxLineAudit() > 0) {
        settings::SettingsStore& store = settings::Settings();
        const QStringList lines =
            documents::StoredHistoryLines(store.ReadListSection(store.mainPath(), QStringLiteral("RecentFiles")));
        // Walks the stored lines from the end backwards, skipping paths already taken, until five
        // are collected.
        for (qsizetype i = lines.size(); i-- > 0 && recent_.size() < kRecentShown;) {
            const auto line = documents::ParseStoredHistoryLine(lines[i]);
            if (line && !recent_.contains(line->path))
                recent_ << line->path;
        }
    }
    CommandRegistry& r = context_.commands;
    // Everything after the notice at index 0 is removed, then a separator and the files are added,
    // which matches kFirstRecentIndex.
    r.removeArrayElementsFrom(u"mnu_HistoryMsg", 1);
    if (recent_.isEmpty())
        return;
    r.addArrayElement(u"mnu_HistoryMsg", QStringLiteral("-"));
    for (const QString& path : recent_) {
        const int id = r.addArrayElement(u"mnu_HistoryMsg", path);
        // A file that no longer exists is listed but disabled.
        r.setEnabled(id, fileExists(path));
    }
}

}  // namespace tessaron::app
