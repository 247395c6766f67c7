#include "app/Application.h"

namespace tessaron::app {

Application::Application(WindowHost& window, documents::DocumentEditor& editor, documents::DocumentView& view,
                         encoding::EncodingEngine& encodings)
    : document_(editor, view, encodings)
    , keysWhileBusy_(document_)
    , documentChanges_(document_, editor)
    , lifecycle_(window, document_, commands_)
{
    // The one place where the program's commands meet long work: a command that comes in while
    // the document is busy (its events are pumped) is refused, whatever it is.
    commands_.setGate([this] { return document_.state().Ready; });
    editorEvents_.subscribe(&keysWhileBusy_);
    editorEvents_.subscribe(&documentChanges_);
}

Application::~Application()
{
    features_.clear();
    editorEvents_.unsubscribe(&documentChanges_);
    editorEvents_.unsubscribe(&keysWhileBusy_);
}

void Application::KeysWhileBusy::KeyDown(int& KeyCode, int& Shift)
{
    (void)Shift;
    if (!document_.state().Ready)
        KeyCode = 0;
}

void Application::KeysWhileBusy::KeyPress(int& KeyAscii)
{
    if (!document_.state().Ready)
        KeyAscii = 0;
}

void Application::DocumentChanges::Change()
{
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
