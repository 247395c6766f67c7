// The "~tmp~" preview copies: a copy of the edited text beside its file, shown by the web view
// while the text is new or changed. One registry maps each copy to its document; the web view
// (addresses shown) and the run commands (the file they pass) read it; all copies are deleted
// when the window closes. Called by the document controller, the web view and the run commands.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace tessaron::documents {

class TempCopies {
public:
    // Creates a new preview copy of `documentPath` holding `bytes`: "~tmp~<name>" in the same
    // folder when that name is free, else "~tmp~<n>~<name>". The file is created exclusively
    // (never through an existing file or symbolic link). Returns the copy's path.
    Result<QString> create(const QString& documentPath, const QByteArray& bytes);
    // Rewrites a copy this registry made (the text changed again).
    Status rewrite(const QString& copyPath, const QByteArray& bytes);
    // The copy of a document; empty when there is none.
    QString copyOf(const QString& documentPath) const;
    // The document of a copy; empty when the path is not one of ours.
    QString documentOf(const QString& copyPath) const;
    // An address with the copy's name replaced by the document's name (for display).
    QString displayAddress(const QString& address) const;
    // Deletes every copy made (at close); returns how many could not be deleted.
    int deleteAll();
    // Deletes the copy of one document.
    void forget(const QString& documentPath);

private:
    struct Entry {
        QString copy;
        QString document;
    };
    std::vector<Entry> entries_;
};

// The process's registry.
TempCopies& PreviewCopies();

}  // namespace tessaron::documents
