/*
 * Builds the document, its change listener and the life cycle over the window's parts, and
 * forwards the window's load, first activation and close request to the life cycle.
 */
#include "app/Application.h"

namespace tessaron::app {

Application::Application(WindowHost& window, documents::DocumentEditor& editor, documents::DocumentView& view,
                         encoding::EncodingEngine& encodings)
    : document_(editor, view, encodings)
    , documentChanges_(document_, editor)
    , lifecycle_(window, document_, commands_)
{
    editorEvents_.subscribe(&documentChanges_);
}

Application::~Application()
{
    features_.clear();
    editorEvents_.unsubscribe(&documentChanges_);
}

void Application::DocumentChanges::Change()
{
    // Only a modified editor marks the document changed; a change event from an unmodified editor
    // leaves it as is.
    if (editor_.Modified())
        document_.SetChangeText();
}

void Application::load(const QString& executablePath, const QStringList& arguments, const QString& currentFolder)
{
    lifecycle_.Load(executablePath, arguments, currentFolder);
}

void Application::firstActivation()
{
    lifecycle_.FirstActivation();
    // Set only after FirstActivation returns, so start-up counts as complete only once activation
    // work is done.
    document_.setStartupComplete(true);
}

bool Application::closeRequested()
{
    if (!lifecycle_.CanClose())
        return false;
    lifecycle_.ShutDown();
    return true;
}

}  // namespace tessaron::app
