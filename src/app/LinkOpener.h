// Handing an address out of the program: a web or mail address, or a local file of a type the
// window does not show, goes to the program the desktop associates with it. The web view asks
// through this one interface; the application sets the opener in force.
#pragma once

#include "platform/Result.h"

#include <QString>

namespace tessaron::app {

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Opens `address` (an http:, https:, ftp: or mailto: address, or the path of a regular
    // local file that does not run) outside the program. Refuses anything else.
    virtual Status handOut(const QString& address) = 0;
};

// The opener in force: the one set last, else one over the platform's launcher.
LinkOpener& Links();
// Sets the opener (nullptr: back to the platform's); the caller keeps it alive.
void SetLinkOpener(LinkOpener* opener);

}  // namespace tessaron::app
