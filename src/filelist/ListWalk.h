// Walking the file list one entry forwards or backwards (next, previous and the slide show's
// steps), on from files that cannot be opened as the user answers.
#pragma once

#include <functional>

namespace tessaron::filelist {

// The slide show: off, up to the end of the list, or round in a circle.
enum class SlideMode { Off = 0, ToEnd = 1, Circular = 2 };

struct ListWalkCalls {
    // Opens the entry; false when it could not be opened.
    std::function<bool(int index)> open;
    // "File '%1' not found" and "Go on to the next file '%1'?": true goes on.
    std::function<bool(int failed, int next)> askGoOn;
    // After a failure with no neighbour in the walking direction: a warning.
    std::function<void(int failed, bool forward)> warnEnd;
    // The end (forward) or the start of the list was reached: a notice.
    std::function<void(bool forward)> reachedEnd;
    // The slide show stops (the end of the list up-to-the-end, or the start going backwards).
    std::function<void()> stopSlideShow;
};

// One step from `current` (-1: none) over `count` entries, `forward` or back. Returns the
// index opened, or -1.
int WalkList(int count, int current, bool forward, SlideMode mode, const ListWalkCalls& calls);

}  // namespace tessaron::filelist
