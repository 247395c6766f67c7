// The minimal list of marks (bookmark positions) that the change log keeps in step with every
// change, undo and redo. Called by UndoGroups; the bookmarks feature owns what marks mean.
#pragma once

#include <QtGlobal>
#include <functional>
#include <vector>

namespace tessaron::editor {

struct Mark {
    qint64 position = 0;         // editor position of the mark
    qint64 restorePosition = 0;  // selection start when jumping to it
    qint64 firstLine = -1;       // first visible line when made, -1 = show at the top
    qint64 line = 1;             // 1-based display line of `position`
    bool saved = false;
};

class MarkList {
public:
    std::vector<Mark>& marks() { return marks_; }
    const std::vector<Mark>& marks() const { return marks_; }
    // 1-based number of the current mark, 0 for none.
    int current() const { return current_; }
    void setCurrent(int number) { current_ = number; }
    // Set by every change of the list; the menu clears it when it rebuilds its captions.
    bool captionsStale() const { return captionsStale_; }
    void clearCaptionsStale() { captionsStale_ = false; }

    void add(const Mark& mark);

    // shift(d, x, y): from the last mark to the first, a mark at x <= p < y is deleted; a mark at
    // p >= y (and p >= x) moves by d, its line is recomputed with `lineOf` (0-based line of a
    // position) and its first line follows the line's move unless it is -1.
    void shift(qint64 d, qint64 x, qint64 y, const std::function<qint64(qint64)>& lineOf);

private:
    std::vector<Mark> marks_;
    int current_ = 0;
    bool captionsStale_ = false;
};

}  // namespace tessaron::editor
