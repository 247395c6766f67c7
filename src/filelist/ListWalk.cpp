/*
 * Takes one step of next, previous or the slide show. It computes the first target from current,
 * then loops trying to open entries. On each failure it asks through askGoOn whether to move to
 * the neighbour, and the list's edges end the walk through the stop, notice and warning callbacks.
 */
#include "filelist/ListWalk.h"

namespace tessaron::filelist {

int WalkList(int count, int current, bool forward, SlideMode mode, const ListWalkCalls& calls)
{
    // Going back with no current entry in a non-empty list has nowhere to go.
    if (!forward && current < 0 && count > 0)
        return -1;
    const int step = forward ? 1 : -1;
    // Examples: current −1 forward gives 0, current 3 back gives 2, and current −1 back with count
    // 0 gives −1, which the start check then handles.
    int target = current < 0 ? (forward ? 0 : -1) : current + step;
    // Every entry failed once in a circle: stop rather than go round for ever.
    int failures = 0;
    for (;;) {
        // Past the end, only Circular wraps to 0; ToEnd also stops the slide show, and Off just
        // reports the end.
        if (forward && target >= count) {
            if (mode == SlideMode::Circular && count > 0) {
                target = 0;
            } else {
                if (mode == SlideMode::ToEnd && calls.stopSlideShow)
                    calls.stopSlideShow();
                if (calls.reachedEnd)
                    calls.reachedEnd(true);
                return -1;
            }
        }
        // Passing the start stops any running slide show, whatever its mode.
        if (!forward && target < 0) {
            if (mode != SlideMode::Off && calls.stopSlideShow)
                calls.stopSlideShow();
            if (calls.reachedEnd)
                calls.reachedEnd(false);
            return -1;
        }
        if (calls.open(target))
            return target;
        // With count 3, three failed opens in Circular mode mean every entry was tried, so the
        // walk gives up.
        if (mode == SlideMode::Circular && ++failures >= count)
            return -1;
        int next = target + step;
        // Only forward walking wraps, so a failure at entry 0 going back gives next −1 and the
        // warning.
        if (mode == SlideMode::Circular && forward && next >= count)
            next = 0;
        if (next < 0 || next >= count) {
            if (calls.warnEnd)
                calls.warnEnd(target, forward);
            return -1;
        }
        // Without an askGoOn callback the walk stops at the first failure.
        if (!calls.askGoOn || !calls.askGoOn(target, next))
            return -1;
        target = next;
    }
}

}  // namespace tessaron::filelist
