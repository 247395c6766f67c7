// ApplyRtfMode: whether the shown text is RTF (its extension with an encoding still to be
// detected, or the RTF row) and what the window hides while it is (the gutter's bookmark markers
// and line numbers) and shows again afterwards. Called by the encoding-menu feature of the
// window (app/ui/features/EncodingMenus) after a load and after a choice of encoding.
#pragma once

#include "encoding/EncodingEngine.h"

#include <QString>

namespace tessaron::encoding {

// The two gutter parts that RTF mode hides.
struct GutterParts {
    bool markers = false;
    bool lineNumbers = false;
    bool any() const { return markers || lineNumbers; }
};

// What the window does after ApplyRtfMode.
struct RtfModeStep {
    bool turnedOn = false;    // hide `hide`, disable the two gutter items
    bool turnedOff = false;   // show `show` again, enable the two gutter items
    GutterParts hide, show;
    bool windowBackground = false;  // something was hidden: the editor takes the window colour
    bool resetColours = false;      // something was shown again: the mode colours come back
    bool clearModified = false;     // ... and the text was unmodified before: it stays so
};

class RtfMode {
public:
    // `extension` of the document; `scanCode` detection on open; `shown` the gutter parts shown
    // now; `modifiedBefore` whether the text had unsaved changes before the load or the choice.
    RtfModeStep apply(EncodingEngine& engine, const QString& extension, bool scanCode, GutterParts shown,
                      bool modifiedBefore);
    bool on() const { return on_; }

private:
    bool on_ = false;
    GutterParts hidden_;
};

}  // namespace tessaron::encoding
