// What a feature gets when it is installed: the parts of the application it may use. Filled
// by the application (app/ui/DesktopApplication); read by the features in app/ui/features.
#pragma once

namespace tessaron::documents {
class Document;
}
namespace tessaron::editor {
class EditorEventHub;
class HSRichEdit;
}  // namespace tessaron::editor

namespace tessaron::app {

class CommandRegistry;
class Lifecycle;
class MainWindow;
class StatusLine;

struct FeatureContext {
    // The menu items: a feature sets the handlers of the items it serves (one handler an item).
    CommandRegistry& commands;
    // The window's document; DocumentEvents through document.subscribe.
    documents::Document& document;
    StatusLine& status;
    // The editor control's events and owner calls, passed to every subscriber.
    editor::EditorEventHub& editorEvents;
    // The settings reload and the start-up state.
    Lifecycle& lifecycle;
    // The window (parent of dialogs, WindowHost, its menus) and its editor control.
    MainWindow& window;
    editor::HSRichEdit& editor;
};

}  // namespace tessaron::app
