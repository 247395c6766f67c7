// The pages the program writes for the web view: the page around a picture (so that it can be
// fitted to the window), kept in a private folder of the user where each process holds a slot
// of its own. Written by the web view (app/ui/features/WebView); no widgets.
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

namespace tessaron::app {

// The page that shows one picture: UTF-8, the picture's address percent-encoded from its path,
// its path as the HTML-escaped title, fitted to the width and/or the height of the window.
QByteArray PicturePageText(const QString& picturePath, bool fitWidth, bool fitHeight);

// The user's private folder for the program's pages under `base` (the temporary folder): made
// with mode 0700 when missing; refused when it is a symbolic link, belongs to another user or
// others may enter it.
Result<QString> PrivatePageFolder(const QString& base);

// One process's pages in the private folder: "zr" + a two-digit slot + a four-digit counter +
// ".htm" (or the suffix of a file a page shows). The first page chooses a slot that no running process holds (each holds a lock on
// its slot until it ends); the pages of the slot are deleted when the slots are dropped.
class PageSlots {
public:
    explicit PageSlots(QString folder);
    ~PageSlots();
    PageSlots(const PageSlots&) = delete;
    PageSlots& operator=(const PageSlots&) = delete;

    // Deletes the pages of every slot that no process holds (left by a process that died).
    // Returns how many pages were deleted.
    static int CleanStaleSlots(const QString& folder);

    // Writes a new page (created exclusively, never through an existing file) and returns its
    // path; `suffix` makes the name of a file the page shows (a picture of a message).
    Result<QString> writePage(const QByteArray& text, const QString& suffix = QStringLiteral(".htm"));
    // The slot held (-1 before the first page).
    int slot() const { return slot_; }
    // Deletes this process's pages and gives the slot up.
    void dropPages();

private:
    Status takeSlot();

    QString folder_;
    int slot_ = -1;
    int lockFd_ = -1;
    int counter_ = 0;
};

}  // namespace tessaron::app
