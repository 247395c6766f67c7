// The word-wrap command of the main window ("Перенос строк текста", Ctrl+W): flips wrapping,
// keeps the menu item's check in step with the editor, writes "WrapTextMode" or "WrapMode",
// and wraps a large text with progress in the status line that Escape interrupts.
// Installed once by the process entry on the window's command registry.
#pragma once

namespace tessaron::editor {
class HSRichEdit;
}
namespace tessaron::documents {
class Document;
class DocumentView;
}  // namespace tessaron::documents

namespace tessaron::app {

class CommandRegistry;

void InstallWrapCommand(CommandRegistry& commands, editor::HSRichEdit& edit, documents::Document& document,
                        documents::DocumentView& view);

}  // namespace tessaron::app
