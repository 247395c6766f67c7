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
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <unistd.h>

namespace tessaron::app {

namespace {

const QString kSetup = QStringLiteral("Setup");

// Offline: only what is on this machine loads (files, the page's own data); every request to
// the network is blocked.
class OfflineInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        static const QStringList local{QStringLiteral("file"), QStringLiteral("data"), QStringLiteral("blob"),
                                       QStringLiteral("about"), QStringLiteral("qrc")};
        if (!local.contains(info.requestUrl().scheme(), Qt::CaseInsensitive))
            info.block(true);
    }
};

bool held(int key)
{
    platform::KeyState* keys = platform::services().keys;
    return keys && keys->isKeyDown(key);
}

// A path with an optional "#anchor"; "#" that is part of an existing file's name stays.
std::pair<QString, QString> splitAnchor(const QString& pathWithAnchor)
{
    const qsizetype hash = pathWithAnchor.lastIndexOf(QLatin1Char('#'));
    if (hash <= 0 || QFileInfo::exists(pathWithAnchor))
        return {pathWithAnchor, {}};
    return {pathWithAnchor.left(hash), pathWithAnchor.mid(hash + 1)};
}

// ";"-separated list edits of the fitting lists.
QString withExtension(const QString& list, const QString& extension)
{
    const QStringList items = list.split(QLatin1Char(';'));
    for (const QString& item : items) {
        if (item.compare(extension, Qt::CaseInsensitive) == 0)
            return list;
    }
    return list.isEmpty() ? extension : list + QLatin1Char(';') + extension;
}

QString withoutExtension(const QString& list, const QString& extension)
{
    QStringList kept;
    for (const QString& item : list.split(QLatin1Char(';'))) {
        if (!item.contains(extension, Qt::CaseInsensitive))
            kept << item;
    }
    return kept.join(QLatin1Char(';'));
}

}  // namespace

// The page of the view: its navigations and its requests of new windows go through the one
// decision; it shows no dialogs of its own.
class WebPage final : public QWebEnginePage {
public:
    WebPage(QWebEngineProfile* profile, WebView& owner) : QWebEnginePage(profile, nullptr), owner_(owner)
    {
        connect(this, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
            owner_.hoveredLink_ = url;
            owner_.context_.document.SetLCaption(url);
        });
        connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& error) {
            QWebEngineCertificateError rejected = error;
            rejected.rejectCertificate();
        });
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
        NavigationRequest r = facts(url);
        r.programNavigation = type == NavigationTypeTyped || type == NavigationTypeBackForward || type == NavigationTypeReload;
        r.hoveredLink = type == NavigationTypeLinkClicked || r.address == owner_.hoveredLink_;
        r.subFrame = !isMainFrame;
        return decide(r) == NavigationAction::Allow;
    }

    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    NavigationRequest facts(const QUrl& url) const
    {
        NavigationRequest r;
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
    context_.document.setWebView(this);
    context_.document.subscribe(this);
    context_.commands.setHandler(u"mnu_SetupIEPictersWidth", [this](int) { fitPicture(true); });
    context_.commands.setHandler(u"mnu_SetupIEPictersHeight", [this](int) { fitPicture(false); });
}

WebView::~WebView()
{
    context_.document.setWebView(nullptr);
    // The page goes before its profile.
    delete view_;
    delete page_;
    delete profile_;
}

void WebView::applySettings()
{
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
    const QString folder = QDir(folders->tempFolder()).filePath(QStringLiteral("tessaron-%1").arg(::getuid()));
    if (!QFileInfo(folder).isDir())
        return;
    const Result<QString> checked = PrivatePageFolder(folders->tempFolder());
    if (checked)
        PageSlots::CleanStaleSlots(checked.value);
}

void WebView::shutDown()
{
    slots_.reset();
}

void WebView::ensureView()
{
    if (view_)
        return;
    profile_ = new QWebEngineProfile();  // off the record: nothing is kept on the disk
    profile_->setUrlRequestInterceptor(new OfflineInterceptor(profile_));
    connect(profile_, &QWebEngineProfile::downloadRequested, profile_, [](QWebEngineDownloadRequest* download) {
        download->cancel();
    });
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
    connect(page_, &QWebEnginePage::loadFinished, this, [this] {
        watchFocusProxy();
        if (stack_ && stack_->currentWidget() == view_ && context_.window.isActiveWindow())
            view_->setFocus();
    });

    MainWindow& window = context_.window;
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
    if (state.WebPicture && path == state.FullPath) {
        fitWidth_ = documents::ExtensionInList(toWidth_, state.Extension);
        fitHeight_ = documents::ExtensionInList(toHeight_, state.Extension);
        showPicture(path);
        return;
    }
    picturePage_.clear();
    if (QFileInfo(path).suffix().compare(QLatin1String("eml"), Qt::CaseInsensitive) == 0) {
        // A message is never opened as a page of its own: our page shows what it holds.
        showMessage(path);
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    address_ = pathWithAnchor;
    shownPath_ = path;
    view_->load(url);
}

bool WebView::pageSlotsReady()
{
    if (slots_)
        return true;
    platform::Folders* folders = platform::services().folders;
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
    const Result<QString> page = slots_->writePage(text);
    if (!page) {
        // The previous page stays.
        settings::ShowError(page.status.message);
        return false;
    }
    ownPage_ = page.value;
    address_ = address;
    shownPath_ = page.value;
    view_->load(QUrl::fromLocalFile(page.value));
    return true;
}

bool WebView::showPicture(const QString& path)
{
    if (!pageSlotsReady() || !showOwnPage(PicturePageText(path, fitWidth_, fitHeight_), path))
        return false;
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
    const QByteArray page = MailPreviewPage(message.value, [&pages](const QByteArray& bytes, const QString& suffix) {
        return pages.writePage(bytes, suffix);
    });
    return showOwnPage(page, path);
}

void WebView::show(bool shown)
{
    if (shown)
        ensureView();
    if (!stack_)
        return;
    QWidget* editor = &context_.editor;
    stack_->setCurrentWidget(shown ? static_cast<QWidget*>(view_) : editor);
    if (shown)
        view_->setFocus();
    else
        editor->setFocus();
    refreshPictureItems();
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
    const bool picture = state.BrowserShown && state.WebPicture && view_ && stack_ && stack_->currentWidget() == view_;
    CommandRegistry& r = context_.commands;
    r.setVisible(r.find(u"mnu_SetupIEPicters"), picture);
    r.setEnabled(r.find(u"mnu_SetupIEPictersWidth"), picture);
    r.setEnabled(r.find(u"mnu_SetupIEPictersHeight"), picture);
    r.setChecked(r.find(u"mnu_SetupIEPictersWidth"), picture && fitWidth_);
    r.setChecked(r.find(u"mnu_SetupIEPictersHeight"), picture && fitHeight_);
}

void WebView::fitPicture(bool width)
{
    const documents::DocumentState& state = context_.document.state();
    if (!state.BrowserShown || !state.WebPicture || !view_)
        return;
    bool& flag = width ? fitWidth_ : fitHeight_;
    flag = !flag;
    showPicture(state.FullPath);
    refreshPictureItems();
    QString& list = width ? toWidth_ : toHeight_;
    list = flag ? withExtension(list, state.Extension) : withoutExtension(list, state.Extension);
    settings::SaveIniValue(kSetup, width ? QStringLiteral("IEtoWidth") : QStringLiteral("IEtoHeight"), list);
}

void WebView::carryOut(int action, const QString& address)
{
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
    if (watched == view_ && event->type() == QEvent::ChildAdded)
        QTimer::singleShot(0, this, [this] { watchFocusProxy(); });
    if (watched == watchedProxy_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // By the physical key, as the menus' keys: the same with any layout active.
        const KeyChord chord = keyChordOf(*key);
        if (chord.shift != 0)
            return QObject::eventFilter(watched, event);
        if (chord.keyCode == platform::vk::Escape) {
            // One close a press; the Escape that closed a message box only clears the mark.
            if (!key->isAutoRepeat() && !settings::consumeSwallowedEscape())
                context_.window.closeSoon();
            return true;
        }
        const documents::DocumentState& state = context_.document.state();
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
