/*
 * Runs the quick file list. The list comes from the document's folder, from the history source, or
 * from a favourites group; it is filtered by the current filter's masks, sorted, and kept in
 * entries_. fresh_ records whether entries_ still matches that source. Each choice of view, sort,
 * filter or group clears fresh_ and calls refreshMenus, and the list is rebuilt lazily by
 * EnsureFileListFresh before it is shown or walked. Entries are opened by index through
 * OpenListEntry, either directly, by the first/previous/next/last walk through filelist::WalkList,
 * or by a slide show. The slide show is a single-shot timer re-armed after each step. While a step
 * runs (stepRunning_), a close of the window is held back until the step ends. Favourites are read
 * from the settings on first need and written back after every edit.
 */
#include "app/ui/features/FileManager.h"

#include "app/CommandRegistry.h"
#include "app/Lifecycle.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "documents/Document.h"
#include "documents/ui/DocumentEditorAdapter.h"
#include "filelist/FileMasks.h"
#include "filelist/FilterState.h"
#include "filelist/ListReport.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

namespace tessaron::app {

using filelist::FileListSort;
using filelist::FileListView;
using filelist::Filters;
using filelist::ListEntry;
using filelist::SlideMode;

namespace {

// kSetup is the settings section that holds every value this manager reads and saves.
// kMostSlideSeconds is the highest slide interval accepted, whether it comes from the settings or
// from the prompt.
const QString kSetup = QStringLiteral("Setup");
constexpr int kMostSlideSeconds = 16000;

// The caption of a menu item without its key text.
QString itemCaption(const CommandRegistry& r, QStringView name, int index = -1)
{
    // Keeps the text before the first tab, so "Open\tCtrl+O" gives "Open". An item that is not
    // found gives an empty string.
    const MenuItem* item = r.item(r.find(name, index));
    return item ? item->caption.section(QLatin1Char('\t'), 0, 0) : QString();
}

bool pathExists(const QString& path)
{
    // Paths starting with "//" count as existing without any file-system check.
    return path.startsWith(QLatin1String("//")) || QFileInfo::exists(path);
}

}  // namespace

FileManager::FileManager(FeatureContext& context)
    : context_(context)
{
    CommandRegistry& r = context_.commands;
    r.setHandler(u"mnu_IsQuickFiles", [this](int) { SetQuickFiles(!on_); });
    r.setHandler(u"mnu_CaseDir", [this](int index) { ChooseView(index); });
    r.setHandler(u"mnu_FilesFilter", [this](int index) { ChooseFilter(index); });
    r.setHandler(u"mnu_ListSort", [this](int index) { ChooseSort(index); });
    r.setHandler(u"mnu_OpenAsShow", [this](int) {
        if (MenuBuilder* menus = context_.window.menus())
            context_.window.popUpAtCaret(menus->menu(u"mnu_ListFiles"));
    });
    r.setHandler(u"mnu_FileListShow", [this](int) { showListPopup(); });
    r.setHandler(u"mnu_ListFile", [this](int index) {
        // Index kMenuLimit is the overflow item that fillListMenu adds when the list is longer
        // than kMenuLimit. Choosing it shows the two counts instead of opening a file.
        if (index == kMenuLimit) {
            settings::ShowInformation(settings::FormatMessage(settings::GetMessage(u"Msg_4", 8),
                                                              QString::number(entries_.size()), QString::number(kMenuLimit)));
            return;
        }
        OpenListEntry(index);
    });
    r.setHandler(u"mnu_OpenBtn", [this](int index) {
        // Navigation does nothing while quick files are off. Indices 0 to 3 are first, previous,
        // next and last.
        if (!on_)
            return;
        switch (index) {
        case 0:
            OpenFirstOrLast(false);
            break;
        case 1:
            OpenNextPrevFile(false);
            break;
        case 2:
            OpenNextPrevFile(true);
            break;
        case 3:
            OpenFirstOrLast(true);
            break;
        default:
            break;
        }
    });
    r.setHandler(u"mnu_SlideShow", [this](int) {
        // The same command stops a slide show that is running.
        if (slideMode_ != SlideMode::Off) {
            StopSlideShow();
            return;
        }
        // The question comes once the key that asked for it is done with, so that the key
        // never reaches the question's box. Shift counts as it is now.
        auto* keys = platform::services().keys;
        // Shift held without Control chooses the to-end mode; otherwise the show is circular.
        const bool toEnd = keys && keys->isKeyDown(platform::vk::Shift) && !keys->isKeyDown(platform::vk::Control);
        auto* timers = platform::services().timers;
        if (!timers) {
            StartSlideShow(toEnd);
            return;
        }
        // A question still pending from an earlier press is cancelled, so at most one prompt is
        // queued.
        if (questionTimer_ >= 0)
            timers->cancel(questionTimer_);
        // The zero-delay timer clears its own id before starting, so a later press does not cancel
        // a timer that has already fired.
        questionTimer_ = timers->startSingleShot(0, [this, toEnd] {
            questionTimer_ = -1;
            StartSlideShow(toEnd);
        });
    });
    r.setHandler(u"mnu_MakeRpt", [this](int) { MakeReportCommand(); });
    // Favourites.
    r.setHandler(u"mnu_FavorGrp", [this](int index) {
        // Group indices outside the loaded favourites are ignored.
        if (index < 0 || index >= favourites_.size())
            return;
        group_ = index;
        fresh_ = false;
        refreshFavouritesMenus();
    });
    r.setHandler(u"mnu_FavorEdit", [this](int index) {
        if (index == 0)
            addFavourite();
    });
    r.setHandler(u"mnu_FavorDelAll", [this](int) { deleteAllFavourites(); });
    r.setHandler(u"mnu_FavorDel", [this](int index) { deleteFavourite(index); });
    r.setHandler(u"mnu_FavorMove", [this](int index) { moveFavourite(index); });
    r.setHandler(u"mnu_FavorGrpS", [this](int index) { editGroup(index); });

    if (MenuBuilder* menus = context_.window.menus()) {
        if (QMenu* actions = menus->menu(u"mnu_ListAct"))
            connect(actions, &QMenu::aboutToShow, this, [this] { EnsureFileListFresh(false); });
        if (QMenu* list = menus->menu(u"mnu_FileList"))
            connect(list, &QMenu::aboutToShow, this, [this] {
                // Opened from the menu bar: the list as it is now.
                if (!listPopupShown_)
                    EnsureFileListFresh(true);
            });
    }
    // The document's events (textLoaded, fileSaved) keep the extension filter and fresh_ up to
    // date.
    context_.document.subscribe(this);
    // A close asked for while a slide-show step opens a file (the document is busy and would
    // refuse it) is kept for the end of the step.
    context_.window.installEventFilter(this);
    // The open dialog's file type becomes the current filter.
    Filters().setCurrentChanged([this] {
        fresh_ = false;
        refreshFilterMenu();
    });
}

FileManager::~FileManager()
{
    // The filters object holds a callback that captures this. It is cleared first so nothing calls
    // into the destroyed manager.
    Filters().setCurrentChanged({});
    // closing_ is set before the timers are cancelled. A timer callback that still runs then
    // returns early, because slideTick and armSlideTimer both check closing_.
    closing_ = true;
    if (auto* timers = platform::services().timers) {
        if (slideTimer_ >= 0)
            timers->cancel(slideTimer_);
        if (questionTimer_ >= 0)
            timers->cancel(questionTimer_);
    }
}

// ---- settings ------------------------------------------------------------------------------

void FileManager::applySettings()
{
    settings::SettingsStore& store = settings::Settings();
    const QString path = store.activePath();
    // The filters are loaded from the FilesFilter list section. When defaults had to be used, the
    // default list is written back and the write is reported.
    const QString body = store.ReadListSection(path, QStringLiteral("FilesFilter"));
    Filters().Load(body, settings::ReadIniValue(kSetup, QStringLiteral("IndexFilter")), context_.document.state().Extension);
    if (Filters().usedDefault()) {
        const Status written =
            store.WriteListSection(path, QStringLiteral("FilesFilter"), filelist::FormatFilterList(Filters().elements()));
        settings::ReportSettingsWrite(path, written);
    }
    // All three values are read from the Setup section each time the settings are applied.
    on_ = settings::flagFromText(settings::ReadIniValue(kSetup, QStringLiteral("IsQuickFiles")));
    view_ = filelist::ViewFromText(settings::ReadIniValue(kSetup, QStringLiteral("ListCase")));
    sort_ = filelist::SortFromText(settings::ReadIniValue(kSetup, QStringLiteral("ListSort")));
    // Caches are reset: favourites are re-read on next need, the list is stale, and no entry is
    // current.
    favouritesLoaded_ = false;
    fresh_ = false;
    current_ = -1;
    loaded_ = true;
    refreshMenus();
}

void FileManager::firstActivation()
{
    // A file given on the command line chooses the first filter that lists its type.
    const documents::DocumentState& state = context_.document.state();
    const CommandLineRequest& request = context_.lifecycle.request();
    // This applies only when a path was given and the current filter is not filter 0. A lookup
    // result of 0 or below leaves the filter unchanged.
    if (!request.path.isEmpty() && Filters().current() != 0) {
        const int index = filelist::FilterForExtension(Filters().filters(), state.Extension);
        if (index > 0)
            Filters().setCurrent(index);
    }
    refreshMenus();
    // A report request is carried out once, at first activation, after the menus are set.
    if (request.kind == RequestKind::Report)
        MakeReport();
}

void FileManager::SelectFilterForFile(const QString& path)
{
    const int index = filelist::FilterForExtension(Filters().filters(), QFileInfo(path).suffix());
    // No change when no filter lists the suffix, when only filter 0 lists it, or when the filter
    // is already current; each of these skips a menu refresh.
    if (index <= 0 || index == Filters().current())
        return;
    Filters().setCurrent(index);
    fresh_ = false;
    refreshMenus();
}

void FileManager::writeIndexFilter()
{
    context_.lifecycle.WriteIndexFilter();
}

bool FileManager::eventFilter(QObject* watched, QEvent* event)
{
    // During a step, a Close event on the main window is swallowed and recorded. slideTick closes
    // the window once the step is done.
    if (stepRunning_ && event->type() == QEvent::Close && watched == &context_.window) {
        closeAfterStep_ = true;
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool FileManager::mayClose()
{
    // A slide-show step is opening a file: the window closes once it has.
    if (stepRunning_) {
        // A close asked for through mayClose during a step is deferred in the same way.
        closeAfterStep_ = true;
        return false;
    }
    return true;
}

void FileManager::shutDown()
{
    // closing_ stops the slide timer from being armed again.
    closing_ = true;
    StopSlideShow();
}

// ---- the document's events -----------------------------------------------------------------

void FileManager::textLoaded()
{
    // The extension filter follows the document; a file opened another way makes the list stale.
    Filters().SetExtension(context_.document.state().Extension);
    refreshFilterMenu();
    // opening_ is true only while OpenListEntry opens a document, so a load from the list keeps
    // fresh_. Any other load marks the list stale.
    if (!opening_)
        fresh_ = false;
}

void FileManager::fileSaved(const QString& path)
{
    Q_UNUSED(path);
    Filters().SetExtension(context_.document.state().Extension);
    refreshFilterMenu();
    fresh_ = false;
}

// ---- choices -------------------------------------------------------------------------------

void FileManager::SetQuickFiles(bool on)
{
    on_ = on;
    settings::SaveIniValue(kSetup, QStringLiteral("IsQuickFiles"), settings::flagText(on));
    if (!on)
        StopSlideShow();
    refreshMenus();
}

void FileManager::ChooseView(int view)
{
    // Only views 0 to 2 are accepted. The view is saved as its number under ListCase.
    if (view < 0 || view > 2)
        return;
    view_ = FileListView(view);
    fresh_ = false;
    settings::SaveIniValue(kSetup, QStringLiteral("ListCase"), QString::number(view));
    refreshMenus();
}

void FileManager::ChooseSort(int sort)
{
    if (sort < 0 || sort > 2)
        return;
    sort_ = FileListSort(sort);
    // Sorting moves entries, so the current index is dropped; buildFileList finds the current
    // entry again by its key.
    current_ = -1;
    fresh_ = false;
    settings::SaveIniValue(kSetup, QStringLiteral("ListSort"), QString::number(sort));
    refreshMenus();
}

void FileManager::ChooseFilter(int index)
{
    if (index < 0 || index >= int(Filters().filters().size()))
        return;
    const filelist::FileFilter& filter = Filters().filters()[size_t(index)];
    // A quick filter asks for its masks every time it is chosen.
    if (filter.quick()) {
        // The prompt depends on the view: view 2 uses Msg_4 item 6, followed by item 7.
        const int promptItem = 4 + int(view_);
        const QString prompt = settings::GetMessage(u"Msg_4", promptItem) + QStringLiteral("\n\n")
                               + settings::GetMessage(u"Msg_4", 7);
        auto* dialogs = platform::services().dialogs;
        QString answer;
        // The prompt repeats until the answer is acceptable. A cancelled box, or no dialogs
        // service, gives an empty string, which is tested like any typed answer.
        for (;;) {
            const std::optional<QString> typed =
                dialogs ? dialogs->inputBox(prompt, QString::fromLatin1(settings::kProductName), filter.masks) : std::nullopt;
            answer = typed.value_or(QString());
            if (filelist::QuickFilterAnswerAcceptable(answer))
                break;
            // "|" and line breaks separate the stored filters: such masks cannot be kept.
            settings::ShowWarning(settings::GetFixedCaption(u"QuickFilterRefused"));
        }
        // SetMasks returns the new body for the FilesFilter section. The section is rewritten only
        // when that body is not empty.
        const QString body = Filters().SetMasks(index, answer.trimmed());
        if (!body.isEmpty()) {
            settings::SettingsStore& store = settings::Settings();
            const QString path = store.activePath();
            settings::ReportSettingsWrite(path, store.ChangeListSection(path, QStringLiteral("FilesFilter"),
                                                                        [&](const QString&) { return body; }));
        }
    }
    Filters().setCurrent(index);
    fresh_ = false;
    refreshMenus();
}

// ---- menus ---------------------------------------------------------------------------------

void FileManager::refreshFilterMenu()
{
    CommandRegistry& r = context_.commands;
    const auto& filters = Filters().filters();
    // Items from index max(1, count) onwards are removed, so the first item stays even when there
    // are no filters. Existing items are reused and missing ones are added.
    r.removeArrayElementsFrom(u"mnu_FilesFilter", std::max<int>(1, int(filters.size())));
    for (size_t i = 0; i < filters.size(); ++i) {
        int id = r.find(u"mnu_FilesFilter", int(i));
        if (id < 0)
            id = r.addArrayElement(u"mnu_FilesFilter", filters[i].caption);
        r.setCaption(id, filters[i].caption);
        r.setChecked(id, int(i) == Filters().current());
    }
    // mnu_ListFiles takes the current filter's caption.
    r.setCaption(r.find(u"mnu_ListFiles"), Filters().currentFilter().caption);
}

void FileManager::refreshMenus()
{
    CommandRegistry& r = context_.commands;
    r.setChecked(r.find(u"mnu_IsQuickFiles"), on_);
    r.setVisible(r.find(u"mnu_ListFiles"), on_);
    r.setVisible(r.find(u"mnu_FileList"), on_);
    // Three views and three sorts: each item is checked when it matches the current value.
    for (int i = 0; i < 3; ++i) {
        r.setChecked(r.find(u"mnu_CaseDir", i), int(view_) == i);
        r.setChecked(r.find(u"mnu_ListSort", i), int(sort_) == i);
    }
    // The list menu's caption follows the view; view 1 gives Msg_0 item 15.
    r.setCaption(r.find(u"mnu_FileList"), settings::GetMessage(u"Msg_0", 14 + int(view_)));
    const bool favourites = view_ == FileListView::Favourites;
    // The three mnu_Favor items are visible only in the favourites view.
    for (int i = 0; i < 3; ++i)
        r.setVisible(r.find(u"mnu_Favor", i), favourites);
    for (int i = 0; i < 4; ++i)
        r.setEnabled(r.find(u"mnu_OpenBtn", i), on_);
    r.setEnabled(r.find(u"mnu_SlideShow"), on_);
    r.setChecked(r.find(u"mnu_SlideShow"), slideMode_ != SlideMode::Off);
    refreshFilterMenu();
    // Favourites are loaded only when the favourites view is shown.
    if (favourites) {
        loadFavourites();
        refreshFavouritesMenus();
    }
}

void FileManager::refreshNavigation()
{
    // The tooltips of the navigation buttons name the file each would open.
    CommandRegistry& r = context_.commands;
    const int n = int(entries_.size());
    // A tip reads as the position of n, then the entry's text. Positions count from 1.
    auto tip = [&](int position, int entry) {
        return settings::FormatMessage(settings::GetMessage(u"Msg_6", 5), QString::number(position), QString::number(n))
               + QStringLiteral(" :\n") + entries_[size_t(entry)].text;
    };
    QString tips[4];
    for (int i = 0; i < 4; ++i)
        tips[i] = itemCaption(r, u"mnu_OpenBtn", i);
    // With current_ 4 and n 10, "previous" names entry 3 as position 4 and "next" names entry 5 as
    // position 6. At either end, a fixed message replaces that tip.
    if (n > 0 && current_ >= 0 && current_ < n) {
        tips[0] = tip(1, 0);
        tips[1] = current_ == 0 ? settings::GetMessage(u"Msg_6", 3) : tip(current_, current_ - 1);
        tips[2] = current_ == n - 1 ? settings::GetMessage(u"Msg_6", 2) : tip(current_ + 2, current_ + 1);
        tips[3] = tip(n, n - 1);
    }
    // The menu items keep their captions; the toolbar buttons show the tips.
    const bool named = n > 0 && current_ >= 0 && current_ < n;
    for (int i = 0; i < 4; ++i) {
        const int id = r.find(u"mnu_OpenBtn", i);
        r.setTooltip(id, named ? tips[i] : QString());
        if (MenuBuilder* menus = context_.window.menus()) {
            if (QAction* action = menus->action(id))
                action->setToolTip(tips[i]);
        }
    }
}

void FileManager::showListPopup()
{
    EnsureFileListFresh(true);
    MenuBuilder* menus = context_.window.menus();
    if (!menus)
        return;
    // The flag is set around the popup so the menu's aboutToShow handler skips a second rebuild
    // after the forced one above.
    listPopupShown_ = true;
    context_.window.popUpAtCaret(menus->menu(u"mnu_FileList"));
    listPopupShown_ = false;
}

// ---- the list ------------------------------------------------------------------------------

void FileManager::EnsureFileListFresh(bool force)
{
    // There is no build while quick files are off. Otherwise the list is rebuilt when it is stale
    // or when a rebuild is forced.
    if (!on_ || (fresh_ && !force))
        return;
    buildFileList();
}

QString FileManager::currentKey() const
{
    const documents::DocumentState& state = context_.document.state();
    // A new text has no key, so no entry can match it as current.
    if (state.ChangeState == documents::NewText)
        return {};
    // Folder entries hold bare file names; history and favourites entries hold full paths.
    return view_ == FileListView::FolderFiles ? state.FileName : state.FullPath;
}

void FileManager::buildFileList()
{
    const documents::DocumentState& state = context_.document.state();
    const QStringList masks = filelist::SplitMasks(Filters().currentFilter().masks);
    listedMembers_.clear();
    if (view_ == FileListView::FolderFiles) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The folder is scanned under a wait cursor. The date flag is passed to the scan when
        // sorting by date, and the entries are then sorted.
        entries_ = filelist::ListFolder(state.Folder, masks, sort_ == FileListSort::ByDate);
        filelist::SortEntries(entries_, sort_);
        QApplication::restoreOverrideCursor();
    } else {
        std::vector<ListEntry> paths;
        if (view_ == FileListView::History) {
            // A missing history source gives an empty list. History entries carry group -1;
            // favourites entries carry their own group.
            const QStringList history = historySource_ ? historySource_() : QStringList();
            for (const QString& path : history)
                paths.push_back({path, 0, -1});
        } else {
            loadFavourites();
            for (const auto& member : favourites_.Listed(group_))
                paths.push_back({member.path, 0, member.group});
        }
        entries_ = filelist::BuildPathList(paths, masks, sort_);
    }
    current_ = filelist::FindCurrent(entries_, currentKey(), current_);
    fillListMenu();
    fresh_ = true;
    refreshNavigation();
    if (view_ == FileListView::Favourites) {
        const QString text = QString::number(group_);
        // IndexFav is written only when the shown group differs from the last value read or
        // written.
        if (text != indexFavRead_) {
            settings::SaveIniValue(kSetup, QStringLiteral("IndexFav"), text);
            indexFavRead_ = text;
        }
        refreshFavouritesMenus();
    }
}

void FileManager::fillListMenu()
{
    CommandRegistry& r = context_.commands;
    const int n = int(entries_.size());
    // At most kMenuLimit entries get items. All items but the first are removed, and the first is
    // reused for entry 0.
    const int shown = std::min(n, kMenuLimit);
    r.removeArrayElementsFrom(u"mnu_ListFile", 1);
    const int first = r.find(u"mnu_ListFile", 0);
    // An empty list leaves one disabled, unchecked item holding a message.
    if (n == 0) {
        r.setCaption(first, settings::GetMessage(u"MsgP_0", 2));
        r.setEnabled(first, false);
        r.setChecked(first, false);
        return;
    }
    const bool folder = view_ == FileListView::FolderFiles;
    for (int i = 0; i < shown; ++i) {
        const QString& text = entries_[size_t(i)].text;
        const int id = i == 0 ? first : r.addArrayElement(u"mnu_ListFile", text);
        r.setCaption(id, text);
        // Folder entries are always enabled; path entries are enabled only when pathExists accepts
        // them.
        r.setEnabled(id, folder || pathExists(text));
        r.setChecked(id, i == current_);
    }
    // The overflow item lands at index kMenuLimit and counts the entries not shown. It is checked
    // when the current entry lies beyond the shown part.
    if (n > kMenuLimit) {
        const int id = r.addArrayElement(
            u"mnu_ListFile", settings::FormatMessage(settings::GetMessage(u"Msg_3", 7), QString::number(n - kMenuLimit)));
        r.setEnabled(id, true);
        r.setChecked(id, current_ >= kMenuLimit);
    }
}

QString FileManager::fullPathOf(int index) const
{
    if (index < 0 || index >= int(entries_.size()))
        return {};
    const QString& text = entries_[size_t(index)].text;
    // Folder entries are joined to the document's folder to make a full path.
    if (view_ == FileListView::FolderFiles)
        return QDir(context_.document.state().Folder).filePath(text);
    return text;
}

bool FileManager::shiftHeld() const
{
    auto* keys = platform::services().keys;
    return keys && keys->isKeyDown(platform::vk::Shift) && !keys->isKeyDown(platform::vk::Control);
}

void FileManager::openInNewWindow(const QString& path)
{
    // The filter index is written and prepareNewWindow_ runs before the new file opens, so the
    // other window can read that state.
    writeIndexFilter();
    if (prepareNewWindow_)
        prepareNewWindow_();
    auto* keys = platform::services().keys;
    auto* timers = platform::services().timers;
    // Waits, yielding each time, while Shift, Control or Alt is held, for at most 3000 rounds.
    // Without a keys service, there is no wait.
    for (int i = 0; i < 3000 && keys
                    && (keys->isKeyDown(platform::vk::Shift) || keys->isKeyDown(platform::vk::Control)
                        || keys->isKeyDown(platform::vk::Menu));
         ++i) {
        if (timers)
            timers->yield();
    }
    context_.document.OpenNewFile(path);
}

bool FileManager::OpenListEntry(int index)
{
    const QString path = fullPathOf(index);
    if (path.isEmpty())
        return false;
    // Slide-show steps always open here, whatever key is held.
    if (!stepRunning_ && shiftHeld()) {
        openInNewWindow(path);
        return true;
    }
    opening_ = true;
    const bool opened = context_.document.OpenDocument(path, -1);
    opening_ = false;
    if (!opened)
        return false;
    CommandRegistry& r = context_.commands;
    // std::min maps entries past the limit onto the overflow item. The check mark moves from the
    // old current entry to the new one.
    r.setChecked(r.find(u"mnu_ListFile", std::min(current_, kMenuLimit)), false);
    current_ = index;
    r.setChecked(r.find(u"mnu_ListFile", std::min(current_, kMenuLimit)), true);
    refreshNavigation();
    return true;
}

// ---- walking -------------------------------------------------------------------------------

void FileManager::OpenFirstOrLast(bool last)
{
    EnsureFileListFresh(false);
    if (entries_.empty())
        return;
    OpenListEntry(last ? int(entries_.size()) - 1 : 0);
}

void FileManager::OpenNextPrevFile(bool forward)
{
    EnsureFileListFresh(false);
    // WalkList does the stepping. open tries an entry; askGoOn asks whether to go past a failed
    // entry to the next; warnEnd and reachedEnd show the end message for each direction;
    // stopSlideShow ends a show.
    filelist::ListWalkCalls calls;
    calls.open = [this](int index) { return OpenListEntry(index); };
    calls.askGoOn = [this](int failed, int next) {
        const QString text = settings::FormatMessage(settings::GetMessage(u"Msg_6", 1), entries_[size_t(failed)].text)
                             + QStringLiteral("\n\n")
                             + settings::FormatMessage(settings::GetMessage(u"Msg_6", 0), entries_[size_t(next)].text);
        return settings::AskYesNo(text, true);
    };
    calls.warnEnd = [](int, bool fwd) { settings::ShowWarning(settings::GetMessage(u"Msg_6", fwd ? 2 : 3)); };
    calls.reachedEnd = [](bool fwd) { settings::ShowInformation(settings::GetMessage(u"Msg_6", fwd ? 2 : 3)); };
    calls.stopSlideShow = [this] { StopSlideShow(); };
    filelist::WalkList(int(entries_.size()), current_, forward, slideMode_, calls);
}

// ---- the slide show ------------------------------------------------------------------------

void FileManager::StartSlideShow(bool toEnd)
{
    // A running show is not restarted, and none starts while closing.
    if (slideMode_ != SlideMode::Off || closing_)
        return;
    const QString modeName = settings::GetMessage(u"Msg_1", 8) + settings::GetMessage(u"Msg_1", toEnd ? 10 : 9);
    // Starting a slide show turns quick files on.
    if (!on_)
        SetQuickFiles(true);
    // The interval is read once. An unreadable or out-of-range value gives 2 seconds, so "0" and
    // "20000" both become 2.
    if (!slideIntervalRead_) {
        bool ok = false;
        const int stored = settings::ReadIniValue(kSetup, QStringLiteral("SlideTime")).trimmed().toInt(&ok);
        slideInterval_ = ok && stored >= 1 && stored <= kMostSlideSeconds ? stored : 2;
        slideIntervalRead_ = true;
    }
    CommandRegistry& r = context_.commands;
    const MenuItem* item = r.item(r.find(u"mnu_SlideShow"));
    QString title = item ? item->caption : QString();
    // Tabs in the caption become four spaces in the box's title.
    title.replace(QLatin1Char('\t'), QStringLiteral("    "));
    auto* dialogs = platform::services().dialogs;
    const std::optional<QString> answer =
        dialogs ? dialogs->inputBox(settings::FormatMessage(settings::GetMessage(u"Msg_1", 0), modeName), title,
                                    QString::number(slideInterval_))
                : std::nullopt;
    // Cancelling, or entering a non-number or an out-of-range value, leaves the show off without a
    // message.
    if (!answer)
        return;
    bool ok = false;
    const int seconds = answer->trimmed().toInt(&ok);
    if (!ok || seconds < 1 || seconds > kMostSlideSeconds)
        return;
    // The interval is saved only when it changed.
    if (seconds != slideInterval_) {
        slideInterval_ = seconds;
        settings::SaveIniValue(kSetup, QStringLiteral("SlideTime"), QString::number(seconds));
    }
    slideMode_ = toEnd ? SlideMode::ToEnd : SlideMode::Circular;
    r.setChecked(r.find(u"mnu_SlideShow"), true);
    refreshSlideStatus();
    armSlideTimer();
}

void FileManager::StopSlideShow()
{
    // The timer is cancelled even when the mode is already off.
    if (slideTimer_ >= 0) {
        if (auto* timers = platform::services().timers)
            timers->cancel(slideTimer_);
        slideTimer_ = -1;
    }
    if (slideMode_ == SlideMode::Off)
        return;
    slideMode_ = SlideMode::Off;
    CommandRegistry& r = context_.commands;
    r.setChecked(r.find(u"mnu_SlideShow"), false);
    // The document's own status text again.
    const QString shown = context_.window.statusBar()->currentMessage();
    // The saved base text is restored only if the status still shows the slide text; otherwise the
    // current message stays.
    context_.status.showStatus(shown == slideStatusShown_ ? slideStatusBase_ : shown);
    slideStatusShown_.clear();
}

void FileManager::refreshSlideStatus()
{
    if (slideMode_ == SlideMode::Off)
        return;
    // The document's status text, then the mode: " (Слайд-шоу по кругу)".
    QString mode = QStringLiteral(" (") + settings::GetMessage(u"Msg_1", 8);
    if (slideMode_ == SlideMode::Circular)
        mode += settings::GetMessage(u"Msg_1", 9);
    mode += QLatin1Char(')');
    const QString shown = context_.window.statusBar()->currentMessage();
    // When the status has changed since the last slide text was shown, the new text becomes the
    // base, so each opened document's status is kept.
    if (slideStatusShown_.isEmpty() || shown != slideStatusShown_)
        slideStatusBase_ = shown;
    slideStatusShown_ = (slideStatusBase_ + mode).trimmed();
    context_.status.showStatus(slideStatusShown_);
}

void FileManager::armSlideTimer()
{
    auto* timers = platform::services().timers;
    if (!timers || closing_ || slideMode_ == SlideMode::Off)
        return;
    if (slideTimer_ >= 0)
        timers->cancel(slideTimer_);
    // The single-shot timer is armed again after each tick, so each interval counts from the end
    // of the previous step.
    slideTimer_ = timers->startSingleShot(slideInterval_ * 1000, [this] {
        slideTimer_ = -1;
        slideTick();
    });
}

void FileManager::slideTick()
{
    if (closing_ || slideMode_ == SlideMode::Off)
        return;
    auto* keys = platform::services().keys;
    // Escape held when a tick fires stops the show and closes the window.
    if (keys && keys->isKeyDown(platform::vk::Escape)) {
        StopSlideShow();
        context_.window.close();
        return;
    }
    // stepRunning_ covers only the step itself. It defers closes and keeps a held Shift from
    // opening a new window.
    stepRunning_ = true;
    OpenNextPrevFile(true);
    stepRunning_ = false;
    if (auto* timers = platform::services().timers)
        timers->yield();
    // A close requested during the step is carried out now, after the show is stopped.
    if (closeAfterStep_) {
        closeAfterStep_ = false;
        StopSlideShow();
        context_.window.close();
        return;
    }
    refreshSlideStatus();
    armSlideTimer();
}

// ---- the report ----------------------------------------------------------------------------

void FileManager::MakeReportCommand()
{
    documents::Document& document = context_.document;
    // The report goes into this window only when it holds an unchanged new text. Otherwise a new
    // instance is started with /rpt in the document's folder.
    if (document.state().ChangeState == documents::NewText && !document.TextChange()) {
        MakeReport();
        return;
    }
    // A new window makes the report from the settings this one writes now.
    writeIndexFilter();
    if (prepareNewWindow_)
        prepareNewWindow_();
    documents::StartProgramAgain({QStringLiteral("/rpt")}, document.state().Folder);
}

void FileManager::MakeReport()
{
    context_.status.showStatus(settings::GetMessage(u"Msg_4", 9));
    const bool wasOn = on_;
    on_ = true;  // the report lists the files even while the manager is off
    EnsureFileListFresh(true);
    on_ = wasOn;
    filelist::ReportHeader header;
    header.viewCaption = itemCaption(context_.commands, u"mnu_CaseDir", int(view_));
    if (view_ == FileListView::Favourites)
        header.groupCaption = settings::GetMessage(u"Msg_3", 6) + groupName(group_);
    if (view_ == FileListView::FolderFiles)
        header.folder = context_.document.state().Folder;
    header.filterCaption = Filters().currentFilter().caption;
    header.sortCaption = itemCaption(context_.commands, u"mnu_ListSort", int(sort_));
    QStringList lines;
    for (const ListEntry& entry : entries_)
        lines << entry.text;
    QString text = filelist::ReportText(header, lines);
    // CRLF line ends become LF before the report replaces the editor's selection.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    documents::DocumentEditorAdapter editor(context_.editor);
    editor.ReplaceSelection(text, false, false);
    context_.status.showStatus(QString());
}

// ---- favourites ----------------------------------------------------------------------------

void FileManager::loadFavourites()
{
    if (favouritesLoaded_)
        return;
    settings::SettingsStore& store = settings::Settings();
    favourites_ = filelist::Favourites::Parse(store.ReadListSection(store.activePath(), QStringLiteral("Favourite")));
    indexFavRead_ = settings::ReadIniValue(kSetup, QStringLiteral("IndexFav"));
    // The stored group index is checked against the number of groups loaded.
    group_ = filelist::GroupIndexFromText(indexFavRead_, favourites_.size());
    favouritesLoaded_ = true;
}

bool FileManager::writeFavourites()
{
    settings::SettingsStore& store = settings::Settings();
    const QString path = store.activePath();
    const QString body = favourites_.Format();
    // Every write marks the list stale, so the next showing rebuilds it from the new favourites.
    fresh_ = false;
    return settings::ReportSettingsWrite(
        path, store.ChangeListSection(path, QStringLiteral("Favourite"), [&](const QString&) { return body; }));
}

QString FileManager::allGroupsCaption() const
{
    // Group 0 is named by its menu item.
    const MenuItem* item = context_.commands.item(context_.commands.find(u"mnu_FavorGrp", 0));
    return item ? item->builtInCaption : QString();
}

QString FileManager::groupName(int group) const
{
    // Group 0, and any index out of range, take the all-groups caption.
    if (group <= 0 || group >= favourites_.size())
        return allGroupsCaption();
    return favourites_.group(group).name;
}

void FileManager::refreshFavouritesMenus()
{
    CommandRegistry& r = context_.commands;
    const int n = favourites_.size();
    r.setCaption(r.find(u"mnu_Favor", 1), settings::GetMessage(u"Msg_3", 6) + groupName(group_));
    // Both item arrays are trimmed to one item per group, keeping at least one. The move item of
    // the current group is disabled.
    r.removeArrayElementsFrom(u"mnu_FavorGrp", std::max(1, n));
    r.removeArrayElementsFrom(u"mnu_FavorMove", std::max(1, n));
    for (int i = 0; i < n; ++i) {
        int id = r.find(u"mnu_FavorGrp", i);
        if (id < 0)
            id = r.addArrayElement(u"mnu_FavorGrp", groupName(i));
        r.setCaption(id, groupName(i));
        r.setChecked(id, i == group_);
        int move = r.find(u"mnu_FavorMove", i);
        if (move < 0)
            move = r.addArrayElement(u"mnu_FavorMove", groupName(i));
        r.setCaption(move, groupName(i));
        r.setEnabled(move, i != group_);
    }
    // Rename (item 1) and delete (item 2) are disabled for group 0, matching editGroup's guards.
    r.setEnabled(r.find(u"mnu_FavorGrpS", 1), group_ != 0);
    r.setEnabled(r.find(u"mnu_FavorGrpS", 2), group_ != 0);
    // The delete items: one per listed member, which knows its own group.
    listedMembers_.clear();
    // Delete items are built only from a fresh list; a stale list gives none, and "delete all" is
    // disabled too.
    if (fresh_) {
        for (const ListEntry& entry : entries_)
            listedMembers_.push_back({entry.text, entry.group});
    }
    const int members = int(listedMembers_.size());
    r.removeArrayElementsFrom(u"mnu_FavorDel", std::max(1, members));
    const int firstDel = r.find(u"mnu_FavorDel", 0);
    r.setCaption(firstDel, members ? listedMembers_[0].path : QString());
    r.setEnabled(firstDel, members > 0);
    for (int i = 1; i < members; ++i)
        r.addArrayElement(u"mnu_FavorDel", listedMembers_[size_t(i)].path);
    r.setEnabled(r.find(u"mnu_FavorDelAll"), fresh_);
    // mnu_FavorEdit item 2 is enabled only when there is a valid current entry.
    r.setEnabled(r.find(u"mnu_FavorEdit", 2), current_ >= 0 && current_ < int(entries_.size()));
}

void FileManager::addFavourite()
{
    loadFavourites();
    const QString path = context_.document.state().FullPath;
    // An unsaved new text, or an empty path, cannot be added.
    if (path.isEmpty() || context_.document.state().ChangeState == documents::NewText)
        return;
    // A path already in the current group gets a warning instead of a duplicate.
    if (favourites_.Contains(group_, path)) {
        settings::ShowWarning(settings::FormatMessage(settings::GetMessage(u"MsgA_0", 3), path, groupName(group_)));
        return;
    }
    if (!settings::AskYesNo(settings::FormatMessage(settings::GetMessage(u"MsgA_0", 2), path, groupName(group_))))
        return;
    favourites_.Add(group_, path);
    writeFavourites();
    refreshFavouritesMenus();
}

void FileManager::deleteFavourite(int index)
{
    if (index < 0 || index >= int(listedMembers_.size()))
        return;
    // The member is copied, because the rebuild below clears listedMembers_.
    const auto member = listedMembers_[size_t(index)];
    if (!settings::AskYesNo(
            settings::FormatMessage(settings::GetMessage(u"MsgA_0", 0), member.path, groupName(member.group)), false))
        return;
    favourites_.Remove(member.group, member.path);
    writeFavourites();
    EnsureFileListFresh(true);
}

void FileManager::deleteAllFavourites()
{
    loadFavourites();
    if (!settings::AskYesNo(settings::FormatMessage(settings::GetMessage(u"MsgA_0", 1), groupName(group_)), false))
        return;
    favourites_.Clear(group_);
    writeFavourites();
    EnsureFileListFresh(true);
}

void FileManager::moveFavourite(int target)
{
    // The member is the list's current entry, with the group it was listed from.
    if (current_ < 0 || current_ >= int(entries_.size()) || target < 0 || target >= favourites_.size())
        return;
    const ListEntry entry = entries_[size_t(current_)];
    // The source group is the one the entry was listed from, which matters in the all-groups view.
    const int from = entry.group;
    if (favourites_.Contains(target, entry.text)) {
        settings::ShowWarning(settings::FormatMessage(settings::GetMessage(u"MsgA_0", 12), entry.text, groupName(from),
                                                      groupName(target)));
        return;
    }
    if (!settings::AskYesNo(settings::FormatMessage(settings::GetMessage(u"MsgA_0", 11), entry.text, groupName(from),
                                                    groupName(target))))
        return;
    // Favourites are written and the list rebuilt only when Move reports success.
    if (favourites_.Move(entry.text, from, target)) {
        writeFavourites();
        EnsureFileListFresh(true);
    }
}

void FileManager::editGroup(int action)
{
    loadFavourites();
    auto* dialogs = platform::services().dialogs;
    // Action 2 deletes the current group after confirmation. group_ becomes the value RemoveGroup
    // returns.
    if (action == 2) {
        if (group_ == 0)
            return;
        if (!settings::AskYesNo(settings::FormatMessage(settings::GetMessage(u"MsgA_0", 8), groupName(group_)), false,
                                settings::GetMessage(u"MsgA_0", 9)))
            return;
        group_ = favourites_.RemoveGroup(group_);
        writeFavourites();
        refreshFavouritesMenus();
        return;
    }
    // Action 0 adds a group. Action 1 renames the current group and is refused for group 0.
    if (action == 1 && group_ == 0)
        return;
    const QString prompt = settings::GetMessage(u"MsgA_0", action == 0 ? 4 : 6);
    const QString title = settings::GetMessage(u"MsgA_0", action == 0 ? 5 : 7);
    QString proposal = groupName(group_);
    for (;;) {
        const std::optional<QString> typed = dialogs ? dialogs->inputBox(prompt, title, proposal) : std::nullopt;
        const QString name = typed.value_or(QString()).trimmed();
        // An empty or cancelled entry ends without any change.
        if (name.isEmpty())
            return;
        // A name that would read back as something else cannot be kept.
        if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'))) {
            proposal = name;
            continue;
        }
        // A taken name, including the all-groups caption, gets a warning and is offered again for
        // editing.
        if (favourites_.NameTaken(name, allGroupsCaption())) {
            settings::ShowWarning(settings::FormatMessage(settings::GetMessage(u"MsgA_0", 10), name));
            proposal = name;
            continue;
        }
        if (action == 0)
            favourites_.AddGroup(name);
        else
            favourites_.RenameGroup(group_, name);
        break;
    }
    // The write and the refresh are reached only after a name was accepted.
    writeFavourites();
    refreshFavouritesMenus();
}

}  // namespace tessaron::app
