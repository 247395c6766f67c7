// The application composed as the program composes it, started with a command line and run to
// the end of its first activation, over the scripted platform services of a test. Used by the
// widget tests of the application and its features.
#pragma once

#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

namespace tessaron::testing {

// Runs the event loop for a while (the window's timers).
inline void runEvents(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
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

}  // namespace tessaron::testing
