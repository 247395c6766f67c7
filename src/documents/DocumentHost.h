// What the start-up and close sequence asks of the window's document, and the answers it gets.
// Implemented by the document; called by the life cycle (app/Lifecycle).
#pragma once

#include "platform/Result.h"

#include <QString>

namespace tessaron::documents {

enum class OpenOutcome { Opened, NotFound, Unreadable, Failed };
enum class DiscardAnswer { Yes, No, Cancel };

// What the life cycle needs of the window's document.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // Opens a file (messages about failures are the document's own). `edit` is the mode.
    virtual OpenOutcome openDocument(const QString& path, bool edit) = 0;
    virtual void newDocument(const QString& extension, bool edit) = 0;
    // Applies the current document's mode again (after a settings reload).
    virtual void reapplyMode() = 0;
    // The extension and folder of the document in force (a new document's folder is the
    // current folder).
    virtual QString extension() = 0;
    virtual QString folder() = 0;
    // The path with its web anchor, for the history; empty for a new document.
    virtual QString historyEntry() = 0;
    // False while a load or a find/replace pass runs.
    virtual bool ready() = 0;
    // Asks about unsaved changes; No when there are none.
    virtual DiscardAnswer confirmDiscard() = 0;
    // Saves the document; false when the save failed or was cancelled.
    virtual bool save() = 0;
    // Deletes the temporary preview copies made while the program ran.
    virtual void deleteTemporaryCopies() = 0;
    // Prints the document without a dialog; the failure says why, ready to show.
    virtual Status print() = 0;
    virtual void makeReport() = 0;
};

}  // namespace tessaron::documents
