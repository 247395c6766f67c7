// Turning a name that the user, the command line or a link gives into the document's path
// parts: "file:" addresses, web anchors, relative names and the letter case found on disk.
// Called by the document opener and by the tests of the names.
#pragma once

#include "platform/Result.h"

#include <QString>

namespace tessaron::documents {

// The parts of a document's path.
struct DocumentName {
    QString FullPath;   // absolute, in the letter case found on disk
    QString Folder;     // FullPath up to the last "/", without it ("/" for the root)
    QString FileName;   // name with extension
    QString Extension;  // text after the last "." of FileName; empty when there is none
    QString Anchor;     // "#..." after a web extension in the requested name; else empty
};

// The path parts of an absolute path (no disk access).
DocumentName SplitDocumentPath(const QString& fullPath);

// A name that begins with "file:" (any letter case) decoded as a local path: percent escapes
// undone, a "#..." fragment kept at the end for the anchor rule. Other names come back as given.
QString DecodeFileName(const QString& name);

// Splits a web anchor off the file-name part: after ".htm#", ".html#", ".shtm#", ".shtml#" or
// ".mht#" (checked in this order, ignoring case, from the end). `anchor` receives "#...".
QString SplitWebAnchor(const QString& name, QString* anchor);

// The path in the letter case found on disk: for each folder and the name, an exact match
// wins, else a unique match ignoring case, else the part stays as given.
QString MatchCaseOnDisk(const QString& absolutePath);

// The whole resolution. Relative names are taken from `currentFolder`. Fails (with the reason)
// when the file is missing or is a folder; `folder` (when given) then holds the folder's path,
// or stays empty for a missing file.
Result<DocumentName> ResolveDocumentName(const QString& name, const QString& currentFolder, QString* folder = nullptr);

}  // namespace tessaron::documents
