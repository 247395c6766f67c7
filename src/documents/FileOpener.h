// The one way by which links in the text, dropped files, the selected line and the web view's
// navigation open a file or hand an address to the desktop: in this window (the document's
// OpenDocument, which refuses anything but a regular file), in a new window of the program
// (OpenNewFile), or handed to the program the desktop associates with it. A local program or
// launcher (.desktop) file is never handed out to run. Owned by the application; called by the
// links and run commands and by the web view.
#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

namespace tessaron::documents {

class Document;

// What a link's text names, decided from the text alone (exact comparisons, letter case
// included): no ":" at the third character or later makes a file, or a web address when it
// begins with "www."; otherwise "file:" makes a file, "mailto:" a mail address and any other
// scheme a web address.
enum class LinkKind { File, Web, Mail };
LinkKind ClassifyLink(const QString& text);

// The address a link hands to the desktop: "http://" before a text beginning with "www.", a
// "file:" address as its local path, anything else as written.
QString HandOutTarget(const QString& text);

// Whether `path` exists and is neither a regular file nor a folder (a pipe, a device, a socket).
bool IsSpecialFile(const QString& path);

// A file the desktop would run rather than open: one with an execute bit, of a MIME type that
// is or inherits an executable, a shared library, a shell script or a desktop launcher, or a
// Windows program.
bool IsProgramFile(const QString& path);

class FileOpener {
public:
    explicit FileOpener(Document& document) : document_(document) {}

    // Opens `name` (a path, relative to the current folder, or a "file:" address, with a web
    // anchor) in this window with the encoding detected; false when it was not opened (told).
    bool openHere(const QString& name);
    // Starts the program again for `name` (resolved first). A folder or a special file is
    // refused with the document's message; false then, or when the start failed (told).
    bool openInNewWindow(const QString& name);
    // Hands a web or mail address, or a local file, to the program the desktop associates with
    // it; false when that failed (not told: the callers decide). A local program or launcher
    // is refused with a message.
    bool handOut(const QString& target);

    // Dropped files: folders are left out (one notice names them), the first file opens here,
    // each further one in a new window of its own, in the order given. Stops at the first
    // failure to start a window.
    void openDropped(const QStringList& paths);

private:
    Document& document_;
};

}  // namespace tessaron::documents
