// What the web view does with a navigation that a page asks for: let the browser go, cancel,
// open the target in this window as the new document, open it in a new window of the program,
// or hand the address out to the desktop. One function decides, for the page's navigations and
// for its requests of a new window alike; the web view (app/ui/WebView) collects the facts and
// carries the decision out. No widgets.
#pragma once

#include "documents/DocumentModes.h"

#include <QString>

namespace tessaron::app {

enum class AddressKind {
    Local,    // a path, or a file: address
    Web,      // http:, https:, ftp:, "www." ...
    Mail,     // mailto:
    Unknown,  // javascript:, data:, about:, and every scheme nobody should run from a link
};

// The kind of an address as a page gives it.
AddressKind ClassifyAddress(const QString& address);

enum class NavigationAction { Allow, Cancel, OpenHere, OpenNewWindow, HandOut };

struct NavigationRequest {
    QString address;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool hoveredLink = false;    // the address is the link the user clicked (or the one under the mouse)
    bool subFrame = false;       // for a frame inside the page, not the page itself
    bool newWindow = false;      // the page asked for a new window (Shift-, Ctrl-, middle click)
    bool middleButton = false;   // the new window was asked for with the middle button
    bool programNavigation = false;  // the program itself sent the view there (a document, history)
    bool locked = false;         // the program steps the view through its history
    QString currentPage;         // the file the view shows: a jump inside it stays in the view
};

// What the local target of an address is.
struct LocalTarget {
    QString path;             // the file's path, the anchor split off
    QString anchor;           // "#..." or empty
    bool exists = false;      // a regular file
    bool opensHere = false;   // a type this window opens: "rtf", "txt", or in IEList/IEEdit
    bool executable = false;  // a program or a desktop entry: never handed to the desktop
};

struct NavigationDecision {
    NavigationAction action = NavigationAction::Cancel;
    QString address;  // what to hand out, or the path with its anchor to open
};

// Splits a local address (a path or a file: URL, with an optional "#anchor") and looks at its
// target on the disk: whether it is a regular file, whether the window opens its type, whether
// it is something that would run.
LocalTarget InspectLocalTarget(const QString& address, const documents::ExtensionLists& lists);

// The decision itself; `target` is read for local addresses only.
NavigationDecision DecideNavigation(const NavigationRequest& request, const LocalTarget& target);

}  // namespace tessaron::app
