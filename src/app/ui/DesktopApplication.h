// The application on the desktop: the main window with its editor control, the application
// without widgets (app/Application) over them, and the features, each installed with one line
// of installFeatures(). Created by the process entry; the widget and end-to-end tests run this
// same composition.
#pragma once

#include "app/Application.h"
#include "app/ui/FeatureContext.h"

#include <QStringList>
#include <memory>

namespace tessaron::documents {
class DocumentEditorAdapter;
}

namespace tessaron::app {

class MainWindow;

class DesktopApplication {
public:
    // Needs a QApplication and the platform services installed.
    DesktopApplication();
    ~DesktopApplication();
    DesktopApplication(const DesktopApplication&) = delete;
    DesktopApplication& operator=(const DesktopApplication&) = delete;

    // The process after the help and version switches: the QApplication, the real platform
    // services, then load, show and the event loop. Returns the exit status.
    static int exec(int argc, char** argv, const QStringList& arguments);

    // Window load with the command line's arguments (the settings file, the language, the
    // menu captions), then shows the window; its first activation follows from the event loop.
    void start(const QStringList& arguments);

    MainWindow& window() { return *window_; }
    Application& application() { return *application_; }
    FeatureContext& context() { return *context_; }

private:
    void installFeatures();
    template <class F>
    F& install()
    {
        return application_->install(std::make_unique<F>(*context_));
    }

    class FirstPaintProbe;

    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<documents::DocumentEditorAdapter> editorAdapter_;
    std::unique_ptr<Application> application_;
    std::unique_ptr<FeatureContext> context_;
    std::unique_ptr<FirstPaintProbe> probe_;
};

}  // namespace tessaron::app
