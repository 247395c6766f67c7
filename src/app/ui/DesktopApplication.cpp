#include "app/ui/DesktopApplication.h"

#include "app/ui/AssociationsPage.h"
#include "app/ui/MainWindow.h"
#include "app/ui/features/Bookmarks.h"
#include "app/ui/features/DiskWatchFeature.h"
#include "app/ui/features/EditCommands.h"
#include "app/ui/features/EncodingMenus.h"
#include "app/ui/features/EncodingSetup.h"
#include "app/ui/features/FileCommands.h"
#include "app/ui/features/FileManager.h"
#include "app/ui/features/FileProperties.h"
#include "app/ui/features/FindReplace.h"
#include "app/ui/features/FontSchemes.h"
#include "app/ui/features/GotoCommands.h"
#include "app/ui/features/History.h"
#include "app/ui/features/MultiReplace.h"
#include "app/ui/features/PositionDisplay.h"
#include "app/ui/features/SettingsProfiles.h"
#include "app/ui/features/Spelling.h"
#include "app/ui/features/TextCommands.h"
#include "app/ui/features/Links.h"
#include "app/ui/features/RunCommands.h"
#include "app/ui/features/SubstitutionList.h"
#include "app/ui/features/ClipboardCommands.h"
#include "app/ui/features/PrintCommands.h"
#include "app/ui/features/Toolbars.h"
#include "app/ui/features/SettingsHelp.h"
#include "app/ui/features/WindowCommands.h"
#include "app/ui/features/WebView.h"
#include "app/ui/features/WrapCommand.h"
#include "documents/ui/DocumentEditorAdapter.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"
#include "platform/ui/QtServices.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "settings/ui/QtFocusKeeper.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace tessaron::app {

// The features, in the order they take part in the life cycle (applying settings runs in this
// order) and see the editor's events (every feature's keys before the key table's). A new
// feature is a file pair in app/ui/features and one line here.
void DesktopApplication::installFeatures()
{
    install<FileCommands>();
    install<TextCommands>();
    install<WrapCommand>();
    install<EncodingSetup>();
    install<EncodingMenus>();
    install<PositionDisplay>();
    install<SettingsProfiles>();
    install<DiskWatchFeature>();
    install<FindReplace>();
    install<GotoCommands>();
    install<MultiReplace>();
    install<History>();
    install<Bookmarks>();
    // Window management: the menu "Окно", the placement, Ctrl+Tab and F9.
    install<WindowCommands>();
    // The file manager: the file list, favourites, sequential opening, slide show and report.
    {
        FileManager& files = install<FileManager>();
        History& history = *application_->feature<History>();
        SettingsProfiles& profiles = *application_->feature<SettingsProfiles>();
        files.setHistorySource([&history] {
            history.WriteRecentFiles();
            return history.historyPaths();
        });
        files.setNewWindowPreparation([&history, &profiles] {
            history.StorePosition();
            history.WriteRecentFiles();
            settings::ReportSettingsWrite(settings::Settings().mainPath(), profiles.switcher().StoreLastGroup());
        });
    }
    // Running the document and the selected line; links in the text and dropped files (a dropped
    // file chooses the file manager's filter).
    install<RunCommands>();
    install<Links>().setDropListener(
        [&files = *application_->feature<FileManager>()](const QString& path) { files.SelectFilterForFile(path); });
    // The web view: web documents in the browser in place of the editor; the window history
    // moves through the browser's own history.
    {
        WebView& web = install<WebView>();
        History& history = *application_->feature<History>();
        history.setBrowserHistory([&web] { return web.shownPosition(); }, [&web](int position) { web.travelNext(position); });
        web.setNeededPosition([&history] { return history.neededBrowserPosition(); });
        application_->feature<FindReplace>()->setWebRefresh([&web] { return web.RefreshIE(); });
    }
    // The file's properties and the desktop's programs for it: the built-in box (rename and
    // move with the bookmarks), our properties dialog, "Открыть с помощью", the status line's
    // right click.
    {
        FilePropertiesCommands& properties = install<FilePropertiesCommands>();
        Bookmarks& bookmarks = *application_->feature<Bookmarks>();
        properties.setBookmarkHooks([&bookmarks] { bookmarks.storeState(); },
                                    [&bookmarks](const QString& path) { bookmarks.followMove(path); });
    }
    // Printing (a web document through the web view) and the clipboard.
    install<PrintCommands>().setWebPrinting([this] { application_->feature<WebView>()->printWithDialog(); });
    install<ClipboardCommands>();
    // Fonts and colours of the text: the font and colour dialogs, the schemes, the size keys.
    install<FontSchemes>();
    // The settings dialog with the desktop's file associations on its page "Ассоциации", the
    // About box and the help menu "?".
    install<SettingsHelp>().setAssociations(std::make_unique<AssociationsDialogPage>(
        [&document = application_->document()] { return document.extension(); }));
    // The substitution list: the pop-up list at the caret or under a search box, its menu and keys.
    {
        SubstitutionList& list = install<SubstitutionList>();
        RunCommands& run = *application_->feature<RunCommands>();
        list.setCommandRunner([&run](int code) { run.executeSelection(code); });
        list.setSearchPanel(&application_->feature<FindReplace>()->panel());
        application_->feature<FontSchemes>()->setOtherFonts(
            [&list](const QFont& font, const QColor& text, const QColor& back) { list.setListAppearance(font, text, back); });
    }
    // The spelling check: scan and marks, stepping, result, interactive correction.
    install<Spelling>();
    // The toolbars; the status line's right click shows "Открыть с помощью".
    install<Toolbars>().setFieldMenu([this](const QPoint& at) {
        application_->feature<FilePropertiesCommands>()->showOpenWithMenu(at);
    });
    install<EditCommands>();  // the key table: after every feature that serves keys itself
}

// For the start-up benchmark: with TESSARON_EXIT_AFTER_FIRST_PAINT set to the start time
// (CLOCK_REALTIME nanoseconds), the first paint of the editor after the first document is
// shown prints the milliseconds since then and ends the process.
class DesktopApplication::FirstPaintProbe final : public QObject {
public:
    FirstPaintProbe(qint64 startNs, const MainWindow& window) : startNs_(startNs), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && window_.activated() && !done_) {
            done_ = true;
            QTimer::singleShot(0, [this] {
                timespec now {};
                clock_gettime(CLOCK_REALTIME, &now);
                const qint64 ns = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
                std::printf("first_paint_ms %.1f\n", double(ns - startNs_) / 1e6);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 startNs_;
    const MainWindow& window_;
    bool done_ = false;
};

DesktopApplication::DesktopApplication()
    : window_(std::make_unique<MainWindow>())
    , editorAdapter_(std::make_unique<documents::DocumentEditorAdapter>(*window_->textView()))
    , application_(std::make_unique<Application>(*window_, *editorAdapter_, *window_, encoding::Encodings()))
{
    window_->attach(*application_);
    context_ = std::make_unique<FeatureContext>(FeatureContext{
        application_->commands(), application_->document(), *window_, application_->editorEvents(),
        application_->lifecycle(), *window_, *window_->textView()});
    installFeatures();
    if (qEnvironmentVariableIsSet("TESSARON_EXIT_AFTER_FIRST_PAINT")) {
        probe_ = std::make_unique<FirstPaintProbe>(qgetenv("TESSARON_EXIT_AFTER_FIRST_PAINT").toLongLong(), *window_);
        window_->textView()->viewport()->installEventFilter(probe_.get());
    }
}

DesktopApplication::~DesktopApplication()
{
    if (probe_)
        window_->textView()->viewport()->removeEventFilter(probe_.get());
    window_->detach();
    application_.reset();
}

namespace {

// Qt's own texts (the buttons of the message boxes, the file dialog) in the language of the
// program's texts. English needs none; a language Qt has no translation for keeps Qt's English.
void installToolkitTranslations(const QString& code)
{
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (code.isEmpty() || code == QLatin1String("en"))
        return;
    auto* translator = new QTranslator;
    if (translator->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

}  // namespace

void DesktopApplication::start(const QStringList& arguments)
{
    application_->load(platform::services().folders->executablePath(), arguments, QDir::currentPath());
    installToolkitTranslations(settings::languageCode());
    window_->show();
}

int DesktopApplication::exec(int argc, char** argv, const QStringList& arguments)
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The browser, when a web document comes, shares the window's drawing contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaron"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARON_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tessaron"));
    platform::installRealServices();
    settings::installQtFocusKeeper();
    DesktopApplication application;
    application.start(arguments);
    const int status = QApplication::exec();
    // The toolkit ends the loop with 0 when the last window closes, whatever status the close
    // was meant to end the process with (the print switch's failure).
    return status != 0 ? status : application.window().exitStatus();
}

}  // namespace tessaron::app
