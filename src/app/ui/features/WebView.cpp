/*
 * Shows web documents in a Chromium view that takes the editor's place in a stacked central
 * widget. The profile, page and view are built only when the first web document arrives. Every
 * navigation and new-window request goes through DecideNavigation, and any action other than Allow
 * or Cancel is carried out later by carryOut. Pictures and e-mail messages are shown as page files
 * written into PageSlots and recorded in ownPages_, so the browser's history entries map back to
 * their documents. navigationLock_, pendingLoad_ and loadUnderWay_ keep history steps and new
 * loads apart: while a step runs, a load waits, and stepDone releases it, while printing waits
 * until all three are clear.
 */
#include "app/ui/features/WebView.h"

#include "app/CommandRegistry.h"
#include "documents/FileOpener.h"
#include "app/MailPreview.h"
#include "app/WebNavigation.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuKeys.h"
#include "documents/Document.h"
#include "documents/DocumentModes.h"
#include "editor/EditorOwner.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "platform/ui/Printing.h"
#include "settings/Messages.h"
#include "settings/MessageBox.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <unistd.h>

namespace tessaron::app {

namespace {

// Settings group under which the width and height fitting lists are read and saved.
const QString kSetup = QStringLiteral("Setup");

// Offline: only what is on this machine loads (files, the page's own data); every request to
// the network is blocked.
class OfflineInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    // Runs for each request of the profile; any scheme outside the list is blocked, so http, https
    // and all other network schemes never load. The scheme is compared case-insensitively.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        static const QStringList local{QStringLiteral("file"), QStringLiteral("data"), QStringLiteral("blob"),
                                       QStringLiteral("about"), QStringLiteral("qrc")};
        if (!local.contains(info.requestUrl().scheme(), Qt::CaseInsensitive))
            info.block(true);
    }
};

// Reads the key's state at the moment of the call, and gives false when the platform offers no key
// service; facts uses it for the modifiers of a navigation.
bool held(int key)
{
    platform::KeyState* keys = platform::services().keys;
    return keys && keys->isKeyDown(key);
}

// A path with an optional "#anchor"; "#" that is part of an existing file's name stays.
std::pair<QString, QString> splitAnchor(const QString& pathWithAnchor)
{
    // Only the last '#' splits. A result of -1 (no '#') or 0 (the path starts with '#') keeps the
    // path whole. Example: "/a/b.htm#top" with no file of that exact name gives {"/a/b.htm",
    // "top"}.
    const qsizetype hash = pathWithAnchor.lastIndexOf(QLatin1Char('#'));
    if (hash <= 0 || QFileInfo::exists(pathWithAnchor))
        return {pathWithAnchor, {}};
    return {pathWithAnchor.left(hash), pathWithAnchor.mid(hash + 1)};
}

// ";"-separated list edits of the fitting lists.
QString withExtension(const QString& list, const QString& extension)
{
    // An item equal to the extension, ignoring case, leaves the list unchanged. Example: "$;jpg"
    // with "png" gives "$;jpg;png", with "JPG" stays "$;jpg", and an empty list with "png" gives
    // "png".
    const QStringList items = list.split(QLatin1Char(';'));
    for (const QString& item : items) {
        if (item.compare(extension, Qt::CaseInsensitive) == 0)
            return list;
    }
    return list.isEmpty() ? extension : list + QLatin1Char(';') + extension;
}

QString withoutExtension(const QString& list, const QString& extension)
{
    // An item is dropped when it contains the extension, ignoring case. Example: "$;jpg;png"
    // without "png" gives "$;jpg".
    QStringList kept;
    for (const QString& item : list.split(QLatin1Char(';'))) {
        if (!item.contains(extension, Qt::CaseInsensitive))
            kept << item;
    }
    return kept.join(QLatin1Char(';'));
}

// Runs the window's events until `done` or `milliseconds` have passed; returns `done()`.
template <class Done>
bool waitUntil(Done done, int milliseconds)
{
    // An already met condition returns at once, with no event loop started.
    if (done())
        return true;
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    // A 20 ms timer polls both the condition and the time limit. The nested loop meanwhile
    // delivers every event of the program, browser signals included, so any state can change
    // before this returns.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.elapsed() >= milliseconds)
            loop.quit();
    });
    tick.start(20);
    loop.exec();
    // Checked once more after the loop, so a timeout gives false unless the condition came true at
    // the end.
    return done();
}

// The file-list step of a key: 0 first (Home), 1 previous (PageUp), 2 next (PageDown), 3 last
// (End); -1 for other keys.
int listStep(int keyCode)
{
    // The step is used as the element index of "mnu_OpenBtn" in eventFilter.
    switch (keyCode) {
    case platform::vk::Home: return 0;
    case platform::vk::Prior: return 1;
    case platform::vk::Next: return 2;
    case platform::vk::End: return 3;
    default: return -1;
    }
}

// Up to 30 seconds for a page to finish loading before printing, and up to 5 minutes for the print
// job itself.
constexpr int kLoadWaitMs = 30000;
constexpr int kPrintWaitMs = 300000;

}  // namespace

// The page of the view: its navigations and its requests of new windows go through the one
// decision; it shows no dialogs of its own.
class WebPage final : public QWebEnginePage {
public:
    // Built with no Qt parent; ~WebView deletes it between the view and the profile.
    WebPage(QWebEngineProfile* profile, WebView& owner) : QWebEnginePage(profile, nullptr), owner_(owner)
    {
        // The hovered address is remembered so a later request for the same address counts as a
        // hovered link. Qt sends an empty string when the pointer leaves a link, which clears both
        // the remembered link and the caption.
        connect(this, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
            owner_.hoveredLink_ = url;
            owner_.context_.document.SetLCaption(url);
        });
        connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& error) {
            // The signal passes a const reference, so the rejection is made on a copy.
            QWebEngineCertificateError rejected = error;
            rejected.rejectCertificate();
        });
        // The request is never accepted into a view, so no window opens; decide schedules whatever
        // the decision asks for. A background-tab destination without Ctrl counts as the middle
        // button.
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            NavigationRequest r = facts(request.requestedUrl());
            r.newWindow = true;
            r.hoveredLink = request.isUserInitiated() || r.address == owner_.hoveredLink_;
            r.middleButton = request.destination() == QWebEngineNewWindowRequest::InNewBackgroundTab && !r.ctrl;
            decide(r);  // never opened in a browser window of its own
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        // While locked, history steps and the load released by stepDone go through without a
        // decision.
        if (owner_.navigationLock_)
            return true;  // the program steps through the browser's own history
        NavigationRequest r = facts(url);
        // Typed addresses, back and forward steps and reloads count as started by the program
        // rather than by the page.
        r.programNavigation = type == NavigationTypeTyped || type == NavigationTypeBackForward || type == NavigationTypeReload;
        r.hoveredLink = type == NavigationTypeLinkClicked || r.address == owner_.hoveredLink_;
        r.subFrame = !isMainFrame;
        // The browser goes on only for Allow; every other action cancels here and, if it is not
        // Cancel, is carried out later.
        return decide(r) == NavigationAction::Allow;
    }

    // The page's own dialogs are swallowed: alerts show nothing, and confirm and prompt answer as
    // if cancelled.
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    NavigationRequest facts(const QUrl& url) const
    {
        NavigationRequest r;
        // Local files are written fully encoded, other addresses in QUrl's default form. The
        // modifiers are read when the request arrives, not when the click happened.
        r.address = url.isLocalFile() ? url.toString(QUrl::FullyEncoded) : url.toString();
        r.shift = held(platform::vk::Shift);
        r.ctrl = held(platform::vk::Control);
        r.alt = held(platform::vk::Menu);
        r.currentPage = owner_.shownPath_;
        return r;
    }

    NavigationAction decide(const NavigationRequest& r)
    {
        LocalTarget target;
        // Only local addresses are inspected against the document extension lists; other addresses
        // are decided with an empty LocalTarget.
        if (ClassifyAddress(r.address) == AddressKind::Local)
            target = InspectLocalTarget(r.address, documents::ReadExtensionLists());
        const NavigationDecision d = DecideNavigation(r, target);
        if (d.action != NavigationAction::Allow && d.action != NavigationAction::Cancel) {
            // Carried out after the browser's event, never inside it.
            QTimer::singleShot(0, &owner_, [owner = &owner_, action = int(d.action), address = d.address] {
                owner->carryOut(action, address);
            });
        }
        return d.action;
    }

    WebView& owner_;
};

WebView::WebView(FeatureContext& context) : context_(context)
{
    // Registers as the document's web view host and as a listener for its events; the destructor
    // undoes the host registration.
    context_.document.setWebView(this);
    context_.document.subscribe(this);
    context_.commands.setHandler(u"mnu_SetupIEPictersWidth", [this](int) { fitPicture(true); });
    context_.commands.setHandler(u"mnu_SetupIEPictersHeight", [this](int) { fitPicture(false); });
    // Element 2 of "mnu_printConfigM" opens the print preview.
    context_.commands.setElementHandler(u"mnu_printConfigM", 2, [this](int) { printPreview(); });
}

WebView::~WebView()
{
    // Unregistered first, so the document cannot reach the view while it is being torn down.
    context_.document.setWebView(nullptr);
    // The page goes before its profile.
    delete view_;
    delete page_;
    delete profile_;
}

void WebView::applySettings()
{
    // The width and height lists name the extensions whose pictures are fitted by default;
    // navigate checks them each time a picture is shown.
    pictures_ = settings::ReadIniValue(kSetup, QStringLiteral("IEPicters"), QStringLiteral("gif;jpg;jpeg;png;art;aiff;xbm"));
    toWidth_ = settings::ReadIniValue(kSetup, QStringLiteral("IEtoWidth"), QStringLiteral("$;jpg"));
    toHeight_ = settings::ReadIniValue(kSetup, QStringLiteral("IEtoHeight"), QStringLiteral("$"));
    refreshPictureItems();
}

void WebView::firstActivation()
{
    // Pages left by a window that ended without deleting them; the slots of running windows stay.
    platform::Folders* folders = platform::services().folders;
    if (!folders)
        return;
    // Returns early when the per-user folder does not exist yet, so nothing is created just to be
    // cleaned.
    const QString folder = QDir(folders->tempFolder()).filePath(QStringLiteral("tessaron-%1").arg(::getuid()));
    if (!QFileInfo(folder).isDir())
        return;
    const Result<QString> checked = PrivatePageFolder(folders->tempFolder());
    // A folder that fails PrivatePageFolder's check is left alone without a message.
    if (checked)
        PageSlots::CleanStaleSlots(checked.value);
}

void WebView::shutDown()
{
    // Drops the page slots; pageSlotsReady makes new ones on demand.
    slots_.reset();
}

void WebView::ensureView()
{
    // Safe to call repeatedly: only the first call builds anything.
    if (view_)
        return;
    profile_ = new QWebEngineProfile();  // off the record: nothing is kept on the disk
    // The interceptor takes the profile as its parent, so it goes with the profile.
    profile_->setUrlRequestInterceptor(new OfflineInterceptor(profile_));
    connect(profile_, &QWebEngineProfile::downloadRequested, profile_, [](QWebEngineDownloadRequest* download) {
        download->cancel();
    });
    // Images load, while scripts cannot open windows, local pages may read other files but not
    // remote addresses, and plugins are off.
    QWebEngineSettings* s = profile_->settings();
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    page_ = new WebPage(profile_, *this);
    view_ = new QWebEngineView();
    view_->setPage(page_);
    view_->installEventFilter(this);  // its focus proxy comes later: watched when it does
    connect(page_, &QWebEnginePage::titleChanged, this, [this] { context_.document.refreshCaption(); });
    connect(page_, &QWebEnginePage::loadStarted, this, [this] { showBusy(true); });
    // loadStarted and loadFinished switch the refresh command's caption between its busy and idle
    // forms.
    connect(page_, &QWebEnginePage::loadProgress, this, [this](int percent) {
        // The status line follows the browser's progress while the browser is shown.
        if (!context_.document.state().BrowserShown || percent < 0 || percent >= 100 || !page_->isLoading())
            return;
        const QString shown = context_.window.statusBar()->currentMessage();
        // The earlier text is saved only when the status line does not already show our progress:
        // at the first step, or after something else replaced it. Example: "X" is shown, so 10%
        // saves "X", while at 40% the line still shows our text and "X" stays saved.
        if (progressShown_.isEmpty() || shown != progressShown_)
            statusBeforeProgress_ = shown;
        progressShown_ = settings::FormatMessage(settings::GetMessage(u"Msg_0", 0), address_) + QStringLiteral(" %1%").arg(percent);
        context_.status.showStatus(progressShown_);
    });
    connect(page_, &QWebEnginePage::loadFinished, this, [this] {
        // Cleared before anything else, so printOn, which polls this flag, sees the load as over.
        loadUnderWay_ = false;
        showBusy(false);
        // The text that was there before the progress (a slide show's, say) comes back.
        if (!progressShown_.isEmpty() && context_.window.statusBar()->currentMessage() == progressShown_)
            context_.status.showStatus(statusBeforeProgress_);
        progressShown_.clear();
        // Finishing a history step releases the lock and starts any queued load.
        if (navigationLock_)
            stepDone();
        // The focus proxy can appear or change with a page, so it is checked again here.
        watchFocusProxy();
        if (stack_ && stack_->currentWidget() == view_ && context_.window.isActiveWindow())
            view_->setFocus();
    });

    MainWindow& window = context_.window;
    // The editor moves into the stack at index 0 and the view sits at index 1; show() switches
    // between them.
    QWidget* editor = window.takeCentralWidget();
    stack_ = new QStackedWidget(&window);
    stack_->addWidget(editor);
    stack_->addWidget(view_);
    stack_->setCurrentWidget(editor);
    window.setCentralWidget(stack_);
    watchFocusProxy();
}

void WebView::watchFocusProxy()
{
    // Moves the key filter from the old proxy to the new one. watchedProxy_ is a QPointer, so a
    // deleted proxy reads as null.
    QWidget* proxy = view_ ? view_->focusProxy() : nullptr;
    if (!proxy || proxy == watchedProxy_)
        return;
    if (watchedProxy_)
        watchedProxy_->removeEventFilter(this);
    watchedProxy_ = proxy;
    proxy->installEventFilter(this);
}

void WebView::navigate(const QString& pathWithAnchor)
{
    ensureView();
    const documents::DocumentState& state = context_.document.state();
    const auto [path, anchor] = splitAnchor(pathWithAnchor);
    // Moving through the window history: the browser goes back or forward to the page.
    const int travel = std::exchange(travel_, 0);
    // A picture is the current document itself: its fitting comes from the lists, and its page is
    // written afresh unless the history still holds it.
    if (state.WebPicture && path == state.FullPath) {
        fitWidth_ = documents::ExtensionInList(toWidth_, state.Extension);
        fitHeight_ = documents::ExtensionInList(toHeight_, state.Extension);
        address_ = path;
        if (!travelTo(travel, path))
            showPicture(path);
        return;
    }
    // Any document other than a picture has no picture page.
    picturePage_.clear();
    if (QFileInfo(path).suffix().compare(QLatin1String("eml"), Qt::CaseInsensitive) == 0) {
        // A message is never opened as a page of its own: our page shows what it holds.
        address_ = path;
        if (!travelTo(travel, path))
            showMessage(path);
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    // address_ keeps the anchor while shownPath_ keeps the bare path, which pageTitle compares
    // with the title.
    address_ = pathWithAnchor;
    shownPath_ = path;
    if (!travelTo(travel, path))
        loadPage(url);
}

int WebView::shownPosition() const
{
    // One-based; for example, three entries with the current index 1 give 2.
    if (!view_ || view_->history()->count() == 0)
        return 0;
    return view_->history()->currentItemIndex() + 1;
}

QString WebView::documentOfPage(const QUrl& url) const
{
    const QString file = url.toLocalFile();
    // An unknown file maps to itself, so ordinary pages compare by their own path.
    return ownPages_.value(file, file);
}

bool WebView::travelTo(int position, const QString& path)
{
    // False makes the caller load the file again.
    if (position <= 0 || !view_)
        return false;
    QWebEngineHistory* history = view_->history();
    if (position > history->count())
        return false;
    const QWebEngineHistoryItem item = history->itemAt(position - 1);
    // Example: position 2 with three entries looks at index 1; if that entry is a picture page
    // written for the same path, it is reused.
    if (!item.isValid() || documentOfPage(item.url()) != path)
        return false;  // that place holds another page by now: the file is loaded again
    const QString file = item.url().toLocalFile();
    // Reusing one of our own pages restores ownPage_, and picturePage_ too when the document is a
    // picture.
    if (ownPages_.contains(file)) {
        ownPage_ = file;
        if (context_.document.state().WebPicture)
            picturePage_ = file;
    }
    shownPath_ = file;
    // The entry is already current, so nothing is loaded and no lock is taken.
    if (position - 1 == history->currentItemIndex())
        return true;
    navigationLock_ = true;
    loadUnderWay_ = true;
    // A history step discards any queued load.
    pendingLoad_.clear();
    history->goToItem(item);
    // The lock goes with the step's completion; a step that never completes frees it too.
    QTimer::singleShot(5000, this, [this] {
        if (navigationLock_)
            stepDone();
    });
    return true;
}

void WebView::loadPage(const QUrl& url)
{
    QWebEngineHistory* history = view_->history();
    // Example: four entries, current index 1, needed 4. Since 3 > 1 and 4 <= 4, the browser first
    // steps to index 3 and the URL is queued. The load then follows from there and cuts no entry
    // that is needed.
    const int needed = neededPosition_ ? neededPosition_() : 0;
    if (!navigationLock_ && needed - 1 > history->currentItemIndex() && needed <= history->count()) {
        // Loading here would cut away the pages after this one that the window history needs.
        navigationLock_ = true;
        loadUnderWay_ = true;
        // Only one load is queued: a later request replaces an earlier one.
        pendingLoad_ = url;
        history->goToItem(history->itemAt(needed - 1));
        // Without this timer, a step that never finishes would keep the lock and the queued load
        // forever.
        QTimer::singleShot(5000, this, [this] {
            if (navigationLock_)
                stepDone();
        });
        return;
    }
    // Set before the load starts, because isLoading turns true only later and printOn must wait in
    // between.
    loadUnderWay_ = true;
    if (navigationLock_) {
        pendingLoad_ = url;  // after the step under way
        return;
    }
    view_->load(url);
}

void WebView::stepDone()
{
    // Called from loadFinished or from the 5-second timer, whichever comes first; the timer checks
    // the lock, so a finished step is not released twice.
    navigationLock_ = false;
    if (pendingLoad_.isEmpty())
        return;
    const QUrl url = std::exchange(pendingLoad_, QUrl());
    loadUnderWay_ = true;
    view_->load(url);
}

bool WebView::pageSlotsReady()
{
    if (slots_)
        return true;
    platform::Folders* folders = platform::services().folders;
    // Without a folders service, the system temporary folder is used.
    const Result<QString> folder = PrivatePageFolder(folders ? folders->tempFolder() : QDir::tempPath());
    if (!folder) {
        settings::ShowError(folder.status.message);
        return false;
    }
    slots_ = std::make_unique<PageSlots>(folder.value);
    return true;
}

bool WebView::showOwnPage(const QByteArray& text, const QString& address)
{
    // Precondition: slots_ exists; every caller checks pageSlotsReady first.
    const Result<QString> page = slots_->writePage(text);
    if (!page) {
        // The previous page stays.
        settings::ShowError(page.status.message);
        return false;
    }
    ownPage_ = page.value;
    // The mapping lets documentOfPage and travelTo tie this history entry back to its document.
    ownPages_.insert(page.value, address);
    address_ = address;
    shownPath_ = page.value;
    loadPage(QUrl::fromLocalFile(page.value));
    return true;
}

bool WebView::showPicture(const QString& path)
{
    if (!pageSlotsReady() || !showOwnPage(PicturePageText(path, fitWidth_, fitHeight_), path))
        return false;
    // Set only on success; after a failure picturePage_ keeps its earlier value.
    picturePage_ = ownPage_;
    return true;
}

bool WebView::showMessage(const QString& path)
{
    if (!pageSlotsReady())
        return false;
    const Result<QByteArray> message = platform::services().files ? platform::services().files->readAll(path)
                                                                  : Result<QByteArray>::failure(QStringLiteral("No files."));
    if (!message) {
        settings::ShowError(settings::WithSystemReason(path, message.status.message));
        return false;
    }
    PageSlots& pages = *slots_;
    // The preview builder may write further files through the same slots, each with the suffix it
    // gives.
    const QByteArray page = MailPreviewPage(message.value, [&pages](const QByteArray& bytes, const QString& suffix) {
        return pages.writePage(bytes, suffix);
    });
    return showOwnPage(page, path);
}

void WebView::show(bool shown)
{
    if (shown)
        ensureView();
    // Hiding before any web document has been shown does nothing, since there is no stack yet.
    if (!stack_)
        return;
    QWidget* editor = &context_.editor;
    stack_->setCurrentWidget(shown ? static_cast<QWidget*>(view_) : editor);
    if (shown)
        view_->setFocus();
    else
        editor->setFocus();
    refreshPictureItems();
    // The busy caption follows a load only while the view is shown.
    showBusy(shown && page_ && page_->isLoading());
}

QString WebView::pageTitle()
{
    if (!view_ || !picturePage_.isEmpty())
        return {};  // a picture's page has the path as its title
    const QString title = view_->title();
    // Before the page has a title the browser shows its address.
    return title.startsWith(QLatin1String("file:")) || title == shownPath_ ? QString() : title;
}

void WebView::textLoaded()
{
    refreshPictureItems();
}

void WebView::refreshPictureItems()
{
    const documents::DocumentState& state = context_.document.state();
    // The fitting items count only while a picture is on screen in the view; printing needs just
    // the browser shown and a view.
    const bool picture = state.BrowserShown && state.WebPicture && view_ && stack_ && stack_->currentWidget() == view_;
    CommandRegistry& r = context_.commands;
    r.setVisible(r.find(u"mnu_SetupIEPicters"), picture);
    r.setEnabled(r.find(u"mnu_SetupIEPictersWidth"), picture);
    r.setEnabled(r.find(u"mnu_SetupIEPictersHeight"), picture);
    r.setChecked(r.find(u"mnu_SetupIEPictersWidth"), picture && fitWidth_);
    r.setChecked(r.find(u"mnu_SetupIEPictersHeight"), picture && fitHeight_);
    r.setEnabled(r.find(u"mnu_printConfigM", 2), state.BrowserShown && view_ != nullptr);
}

void WebView::fitPicture(bool width)
{
    const documents::DocumentState& state = context_.document.state();
    if (!state.BrowserShown || !state.WebPicture || !view_)
        return;
    bool& flag = width ? fitWidth_ : fitHeight_;
    // The picture page is written again with the new fitting. The list is then updated and saved,
    // so the choice holds for that extension next time. Example: switching width fitting on for
    // "png" with "$;jpg" saves "$;jpg;png".
    flag = !flag;
    showPicture(state.FullPath);
    refreshPictureItems();
    QString& list = width ? toWidth_ : toHeight_;
    list = flag ? withExtension(list, state.Extension) : withoutExtension(list, state.Extension);
    settings::SaveIniValue(kSetup, width ? QStringLiteral("IEtoWidth") : QStringLiteral("IEtoHeight"), list);
}

Status WebView::printOn(QPrinter& printer)
{
    // The failure text is built first, so every failure path returns the same message.
    const QString failed = settings::FormatMessage(settings::GetFixedCaption(u"PrintWebFailed"),
                                                   context_.document.state().FullPath);
    if (!view_)
        return Status::failure(failed);
    // A page still loading would print blank or in part.
    if (!waitUntil([this] { return !loadUnderWay_ && !page_->isLoading() && !navigationLock_; }, kLoadWaitMs))
        return Status::failure(failed);
    bool finished = false;
    bool success = false;
    // The lambda captures locals by reference; the connection is removed before they go out of
    // scope.
    const QMetaObject::Connection done = connect(view_, &QWebEngineView::printFinished, this, [&](bool ok) {
        finished = true;
        success = ok;
    });
    view_->print(&printer);
    waitUntil([&] { return finished; }, kPrintWaitMs);
    disconnect(done);
    // A job that had not finished within the wait counts as a failure.
    return finished && success ? Status::success() : Status::failure(failed);
}

Status WebView::printPage()
{
    QPrinter* printer = platform::printing().sharedPrinter();
    if (!printer)
        return Status::failure(settings::GetFixedCaption(u"PrintNoPrinter"));
    // Set before printing, so the whole page is printed.
    platform::printing().printAllPages();
    documents::Document::LongWork work(context_.document);
    context_.status.showStatus(settings::GetMessage(u"Msg_8", 9));
    const Status printed = printOn(*printer);
    context_.status.showStatus({});
    return printed;
}

void WebView::printWithDialog()
{
    documents::Document& document = context_.document;
    if (!view_ || !document.state().BrowserShown || !document.state().Ready)
        return;
    platform::Printing& printing = platform::printing();
    if (!printing.sharedPrinter()) {
        settings::ShowError(settings::GetFixedCaption(u"PrintNoPrinter"));
        return;
    }
    if (!printing.printDialog(&context_.window, false))
        return;
    Status printed;
    {
        documents::Document::LongWork work(document);
        context_.status.showStatus(settings::GetMessage(u"Msg_8", 9));
        printed = printOn(*printing.sharedPrinter());
        context_.status.showStatus({});
    }
    if (!printed)
        settings::ShowError(printed.message);
    view_->setFocus();
}

void WebView::printPreview()
{
    documents::Document& document = context_.document;
    if (!view_ || !document.state().BrowserShown || !document.state().Ready)
        return;
    if (!platform::printing().sharedPrinter()) {
        settings::ShowError(settings::GetFixedCaption(u"PrintNoPrinter"));
        return;
    }
    QString failure;
    // The callback runs whenever the preview asks for pages; only the last failure is kept and
    // shown after the dialog closes.
    platform::printing().previewDialog(&context_.window, [this, &failure](QPrinter* printer) {
        const Status printed = printOn(*printer);
        if (!printed)
            failure = printed.message;
    });
    if (!failure.isEmpty())
        settings::ShowError(failure);
}

void WebView::showBusy(bool busy)
{
    // "Остановить" while the browser loads, "Обновить" otherwise.
    CommandRegistry& r = context_.commands;
    r.setCaption(r.find(u"mnu_FontSetDef"), settings::GetMessage(u"Msg_0", busy && context_.document.state().BrowserShown ? 10 : 11));
}

bool WebView::RefreshIE()
{
    documents::Document& document = context_.document;
    if (!view_ || !document.state().BrowserShown)
        return false;
    // One command for both: stop while loading, reload otherwise.
    if (page_->isLoading())
        view_->stop();
    else
        view_->reload();
    return true;
}

void WebView::carryOut(int action, const QString& address)
{
    // The int comes from decide's deferred call; Allow and Cancel have nothing left to do.
    switch (NavigationAction(action)) {
    case NavigationAction::OpenHere:
        context_.document.OpenDocument(address, -1);
        break;
    case NavigationAction::OpenNewWindow:
        context_.document.OpenNewFile(address);
        break;
    case NavigationAction::HandOut:
        documents::FileOpener(context_.document).handOut(address);  // a failed hand-out stays silent
        break;
    case NavigationAction::Allow:
    case NavigationAction::Cancel:
        break;
    }
}

bool WebView::eventFilter(QObject* watched, QEvent* event)
{
    // A new child of the view may be its focus proxy; the check is deferred until the child is set
    // up.
    if (watched == view_ && event->type() == QEvent::ChildAdded)
        QTimer::singleShot(0, this, [this] { watchFocusProxy(); });
    if (watched == watchedProxy_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // By the physical key, as the menus' keys: the same with any layout active.
        const KeyChord chord = keyChordOf(*key);
        // First, previous, next and last file of the file list: Alt+Shift with every web
        // document (Alt alone is the window's key), the plain keys for a picture while the file
        // manager is on (a page keeps them for scrolling).
        const int step = listStep(chord.keyCode);
        if (step >= 0) {
            const documents::DocumentState& state = context_.document.state();
            CommandRegistry& r = context_.commands;
            const MenuItem* manager = r.item(r.find(u"mnu_IsQuickFiles"));
            // Walking needs exactly Alt+Shift, or no modifier with a picture shown while
            // "mnu_IsQuickFiles" is checked.
            const bool walk = chord.shift == (editor::AltKey | editor::ShiftKey)
                              || (chord.shift == 0 && state.WebPicture && manager && manager->checked);
            if (walk) {
                // Repeated presses are consumed without acting, so a held key walks only one step.
                if (!key->isAutoRepeat())
                    r.trigger(r.find(u"mnu_OpenBtn", step));
                return true;
            }
        }
        // Any other modified key goes on to the page unchanged.
        if (chord.shift != 0)
            return QObject::eventFilter(watched, event);
        if (chord.keyCode == platform::vk::Escape) {
            // One close a press; the Escape that closed a message box only clears the mark.
            if (!key->isAutoRepeat() && !settings::consumeSwallowedEscape())
                context_.window.closeSoon();
            return true;
        }
        const documents::DocumentState& state = context_.document.state();
        // Pressing 1 or 2 toggles width or height fitting of a shown picture through the same
        // commands as the menu.
        if ((chord.keyCode == '1' || chord.keyCode == '2') && state.BrowserShown && state.WebPicture) {
            if (!key->isAutoRepeat())
                context_.commands.trigger(context_.commands.find(chord.keyCode == '1' ? u"mnu_SetupIEPictersWidth"
                                                                                       : u"mnu_SetupIEPictersHeight"));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tessaron::app
