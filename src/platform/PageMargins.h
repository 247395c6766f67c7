// Page margins in millimetres: what the settings keep, the page-setup dialog edits and the
// printing seam (platform/ui/Printing) and the editor control's printing use.
#pragma once

namespace tessaron::platform {

struct PageMarginsMm {
    double left = 20, right = 15, top = 15, bottom = 15;
    bool operator==(const PageMarginsMm&) const = default;
};

}  // namespace tessaron::platform
