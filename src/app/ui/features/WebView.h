// The web view: web documents (pages, pictures, saved web archives, e-mail files) shown by
// Chromium in place of the editor. The view is made at the first web document, so a text document never starts
// the browser. Pictures are shown through a page of our own, fitted to the window
// ("Вписать картинку по ширине окна", "... по высоте окна", keys 1 and 2), a message through a
// preview page (app/MailPreview); a page's links are
// decided by app/WebNavigation; the browser runs "silent" (no page dialogs, certificate errors
// rejected, downloads cancelled) and offline (only local addresses load). Escape in the view
// closes the window like Escape in the editor. Installed by the application.
#pragma once

#include "app/Feature.h"
#include "app/WebPages.h"
#include "documents/DocumentEditor.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QStackedWidget;
class QWebEngineProfile;
class QWebEngineView;

namespace tessaron::app {

struct FeatureContext;
class WebPage;

class WebView final : public QObject, public Feature, public documents::WebViewHost, public documents::DocumentEvents {
public:
    explicit WebView(FeatureContext& context);
    ~WebView() override;

    // The browser view; nullptr until the first web document.
    QWebEngineView* view() const { return view_; }
    // The page file written for the picture shown (empty for other documents).
    const QString& picturePage() const { return picturePage_; }
    // The address the browser was sent to last.
    const QString& address() const { return address_; }

    // Toggles fitting the picture to the width (or the height) of the window.
    void fitPicture(bool width);

    // WebViewHost
    bool available() override { return true; }
    void navigate(const QString& pathWithAnchor) override;
    void show(bool shown) override;
    QString pageTitle() override;

    // Feature
    void applySettings() override;
    void firstActivation() override;
    void shutDown() override;
    // DocumentEvents
    void textLoaded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class WebPage;
    void ensureView();
    void watchFocusProxy();
    bool pageSlotsReady();
    bool showOwnPage(const QByteArray& text, const QString& address);
    bool showPicture(const QString& path);
    bool showMessage(const QString& path);
    void refreshPictureItems();
    void carryOut(int action, const QString& address);

    FeatureContext& context_;
    QStackedWidget* stack_ = nullptr;
    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* view_ = nullptr;
    WebPage* page_ = nullptr;
    QPointer<QWidget> watchedProxy_;
    std::unique_ptr<PageSlots> slots_;
    QString picturePage_;
    QString ownPage_;
    QString address_;
    QString shownPath_;
    QString hoveredLink_;
    QString toWidth_;
    QString toHeight_;
    QString pictures_;
    bool fitWidth_ = false;
    bool fitHeight_ = false;
};

}  // namespace tessaron::app
