// A part of the program installed into the application with one call (app/ui/Application): the
// steps of the life cycle it takes part in. Implemented by the features in app/ui/features;
// called by the life cycle (app/Lifecycle), in the order the features were installed.
#pragma once

#include "app/CommandLine.h"

#include <QString>

namespace tessaron::app {

// The window's status line as the features write to it.
class StatusLine {
public:
    virtual ~StatusLine() = default;
    // Shows the text; an empty text clears the line.
    virtual void showStatus(const QString& text) = 0;
};

// Every step does nothing by default.
class Feature {
public:
    virtual ~Feature() = default;

    // Window load, before any other setting is read: the settings file this start uses (the
    // settings profiles). Empty leaves the choice to the next feature, in the end the main file.
    virtual QString settingsFileForStart(const CommandLineRequest& request, const QString& mainPath)
    {
        (void)request;
        (void)mainPath;
        return {};
    }
    // Reads and applies the feature's settings: at the first activation, before the command
    // line is looked at, and again after every settings reload.
    virtual void applySettings() {}
    // The first activation, once the first document is shown (menus built from the settings).
    virtual void firstActivation() {}
    // The close question, asked before the document's own: false refuses the close.
    virtual bool mayClose() { return true; }
    // Writes what the feature keeps in the settings: at close and before a settings reload.
    virtual void storeState() {}
    // The end of the close sequence, once every state is written.
    virtual void shutDown() {}
};

}  // namespace tessaron::app
