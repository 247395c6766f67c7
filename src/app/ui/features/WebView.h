// The web view: web documents (pages, pictures, saved web archives, e-mail files) shown by
// Chromium in place of the editor. The view is made at the first web document, so a text document never starts
// the browser. Pictures are shown through a page of our own, fitted to the window
// ("Вписать картинку по ширине окна", "... по высоте окна", keys 1 and 2), a message through a
// preview page (app/MailPreview); a page's links are
// decided by app/WebNavigation; the browser runs "silent" (no page dialogs, certificate errors
// rejected, downloads cancelled) and offline (only local addresses load). "Назад" and "Вперед"
// move the browser through its own history (the window history tells where each page is); a
// page is printed through the shared printer once it has loaded ("Печать", "/p", the preview);
// "Обновить" / "Остановить" (F5) reloads or stops it and the status line follows its progress.
// Keys in the view: Escape closes the window like Escape in the editor, 1 and 2 fit a picture,
// Alt+Shift (and for a picture with the file manager on, the plain keys) Home, PageUp, PageDown
// and End walk the file list; a held key acts once. Installed by the application.
#pragma once

#include "app/Feature.h"
#include "app/WebPages.h"
#include "documents/DocumentEditor.h"

#include <QObject>
#include <QPointer>
#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QPrinter;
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

    // The place of the page shown in the browser's own history, 1-based; 0 without a page.
    int shownPosition() const;
    // The next navigation goes to `position` of the browser's history (when the page there is
    // the document's) instead of loading the file again; 0 forgets it.
    void travelNext(int position) { travel_ = position; }
    // The newest browser position the window history still needs: a new page is loaded only
    // after the browser has been stepped forward to it, so that the load cuts none of them away.
    void setNeededPosition(std::function<int()> needed) { neededPosition_ = std::move(needed); }
    // Set while the program steps the browser through its own history.
    bool navigationLocked() const { return navigationLock_; }

    // WebViewHost
    bool available() override { return true; }
    void navigate(const QString& pathWithAnchor) override;
    void show(bool shown) override;
    QString pageTitle() override;
    Status printPage() override;

    // "Печать" of a web document: the print dialog, then the page on the printer chosen.
    void printWithDialog();
    // "Предварительный просмотр": the print preview of the page.
    void printPreview();
    // "Обновить" / "Остановить" (F5) with a page shown: stops the load under way, or loads the
    // page again. False when no page is shown (the command is the text's then).
    bool RefreshIE();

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
    // Shows `url`, stepping the browser forward first when the window history needs it.
    void loadPage(const QUrl& url);
    // Goes to `position` of the browser's history when the page there shows `path`.
    bool travelTo(int position, const QString& path);
    // The document a page file of the browser's history shows (our own pages map back to the
    // picture or message they were written for).
    QString documentOfPage(const QUrl& url) const;
    void stepDone();
    void showBusy(bool busy);
    // Prints the page once it has loaded and returns when the job has ended.
    Status printOn(QPrinter& printer);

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
    // Our pages and the documents they were written for.
    QHash<QString, QString> ownPages_;
    int travel_ = 0;
    std::function<int()> neededPosition_;
    bool navigationLock_ = false;
    QUrl pendingLoad_;  // loaded once the browser has stepped forward
    // Set from a load asked for until the browser says it has finished (the browser says it is
    // loading only once the load has started).
    bool loadUnderWay_ = false;
    QString progressShown_;
    QString statusBeforeProgress_;
};

}  // namespace tessaron::app
