/*
 * MarkList keeps the change log's marks in creation order; shift applies one edit to all of them,
 * walking from the last mark so that erasing one leaves the lower indexes untouched.
 */
#include "editor/ChangeLogMarks.h"

namespace tessaron::editor {

void MarkList::add(const Mark& mark)
{
    marks_.push_back(mark);
    captionsStale_ = true;
}

void MarkList::shift(qint64 d, qint64 x, qint64 y, const std::function<qint64(qint64)>& lineOf)
{
    for (size_t i = marks_.size(); i-- > 0;) {
        Mark& mark = marks_[i];
        const qint64 p = mark.position;
        if (p >= x && p < y) {
            marks_.erase(marks_.begin() + qsizetype(i));
            const int number = int(i) + 1;
            if (current_ == number)
                current_ = 0;
            else if (current_ > number)
                --current_;
            captionsStale_ = true;
            continue;
        }
        // With d = -5, x = 10, y = 15 a mark at 12 is erased and one at 20 moves to 15; an empty
        // lineOf leaves the lines as they were.
        if (p >= y && p >= x) {
            mark.position += d;
            mark.restorePosition += d;
            if (lineOf) {
                const qint64 newLine = lineOf(mark.position) + 1;
                if (mark.firstLine != -1)
                    mark.firstLine += newLine - mark.line;
                mark.line = newLine;
            }
        }
    }
    captionsStale_ = true;
}

}  // namespace tessaron::editor
