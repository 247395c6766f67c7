// The application composed as the program composes it, started with a command line and run to
// the end of its first activation, over the scripted platform services of a test. Used by the
// widget tests of the application and its features.
#pragma once

#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/ScriptedServices.h"
#include "settings/LanguageFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tessaron::testing {

// Runs the event loop for a while (the window's timers).
inline void runEvents(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs the event loop until `done()` holds or the time is up; returns `done()`.
template <class Done>
bool waitFor(Done done, int milliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Starts `application` and waits for its first activation; false when it did not come.
inline bool startApplication(app::DesktopApplication& application, const QStringList& arguments = {})
{
    application.window().resize(600, 400);
    application.start(arguments);
    QElapsedTimer timer;
    timer.start();
    while (!application.window().activated() && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return application.window().activated();
}

// What the widget tests of the composed window share: a folder of their own (the program folder
// of the scripted platform), the application (not started) with its menu items, document and
// editor control, and the built-in texts.
class ComposedWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    app::DesktopApplication application;
    app::CommandRegistry& commands = application.application().commands();
    documents::Document& document = application.application().document();
    editor::HSRichEdit& edit = *application.window().textView();

    void SetUp() override { settings::unloadLanguage(); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    const app::MenuItem& item(const char16_t* name, int index = -1) { return *commands.item(commands.find(name, index)); }
    bool trigger(const char16_t* name, int index = -1) { return commands.trigger(commands.find(name, index)); }
};

}  // namespace tessaron::testing
