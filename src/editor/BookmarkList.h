// The bookmark list of the open document: numbered records in order of creation, the current
// and hovered bookmark, and the positions kept in step with every insertion and deletion of
// text. Owned by the bookmarks feature (app/ui/features/Bookmarks); the editor control's insert
// and delete notifications drive textInserted/textDeleted.
#pragma once

#include <QtGlobal>
#include <functional>
#include <utility>
#include <vector>

namespace tessaron::editor {

// One replacement of many made at once: [from, to) of the old text became `length` units.
struct Replacement {
    qint64 from = 0;
    qint64 to = 0;
    qint64 length = 0;
};

struct Bookmark {
    qint64 position = 0;    // editor position (UTF-16 units); jumping selects the empty range here
    qint64 firstLine = -1;  // first visible line when made; -1 = show its line at the top
    qint64 line = 1;        // 1-based display line of `position`
    bool saved = false;     // belongs to the stored list
};

// Positions are kept sorted by a Fenwick tree of the gaps between neighbours (in position
// order), so an edit finds the first bookmark behind it and moves all later ones with one
// update: O(log n) per change. The order by position never changes under edits, only when a
// bookmark is added or removed (then the tree is rebuilt, O(n)). Lines are recomputed lazily,
// once for all the changes since the last query.
class BookmarkList {
public:
    int count() const { return int(records_.size()); }
    bool empty() const { return records_.empty(); }
    // Bookmark `number` (1-based), with its position resolved. The line is the one of the last
    // recomputation (see refreshLines).
    Bookmark at(int number) const;
    qint64 position(int number) const;

    // Appends a bookmark; returns its number.
    int add(const Bookmark& bookmark);
    // Removes bookmark `number`; later ones move down by one. The current bookmark follows:
    // when it was at or behind the removed one it becomes one less, or the new last one when
    // it was the first; 0 when the list becomes empty. The hovered bookmark is cleared.
    void remove(int number);
    void clear();
    void setSaved(int number, bool saved);

    int current() const { return current_; }
    void setCurrent(int number) { current_ = number; }
    int hovered() const { return hovered_; }
    void setHovered(int number) { hovered_ = number; }
    // Set by every change of the list or its lines; the menu clears it when it rebuilds.
    bool captionsStale() const { return captionsStale_; }
    void clearCaptionsStale() { captionsStale_ = false; }

    // Text edits, in editor positions. An insertion of `length` at `at` moves every bookmark at
    // p >= at. A deletion of [from, to) deletes the bookmarks at from <= p < to and moves those
    // at p >= to back by to - from.
    void textInserted(qint64 at, qint64 length);
    void textDeleted(qint64 from, qint64 to);
    // Many replacements at once (ascending, not overlapping, in the old text's positions), by the
    // same rules as a deletion followed by an insertion each: O(n + k) for all of them.
    void textReplaced(const std::vector<Replacement>& replacements);

    // Lines need recomputing after edits (or after a layout change, markLinesStale).
    bool linesStale() const { return linesStale_; }
    void markLinesStale() { linesStale_ = true; }
    // Recomputes every line with `lineIndex` (0-based display line of a position) when stale;
    // a first line other than -1 follows its line's move.
    void refreshLines(const std::function<qint64(qint64)>& lineIndex);

    // The number of the first bookmark (in list order) on 1-based line `line`; 0 when none.
    int onLine(qint64 line) const;
    // The bookmarks at from <= p < to, in position order: (number, position). O(log n + k).
    std::vector<std::pair<int, qint64>> inRange(qint64 from, qint64 to) const;
    // The lowest number among the bookmarks at from <= p < to; 0 when none.
    int firstInRange(qint64 from, qint64 to) const;

private:
    struct Record {
        qint64 firstLine = -1;
        qint64 line = 1;
        bool saved = false;
        int rank = 0;  // place in position order
    };

    void rebuild(const std::vector<qint64>& positions);
    // Removes the records marked dead (current and hovered follow) and rebuilds the tree.
    void dropRecords(std::vector<qint64>& positions, const std::vector<bool>& dead);
    std::vector<qint64> allPositions() const;
    qint64 prefix(int rank) const;          // position of the bookmark of `rank`
    void addAt(int rank, qint64 delta);     // moves the bookmarks of `rank` and later
    int firstAtOrAfter(qint64 position) const;

    std::vector<Record> records_;   // list order
    std::vector<int> byRank_;       // number - 1 of each rank
    std::vector<qint64> tree_ = {0};  // Fenwick tree over the gaps, by rank (1-based inside)
    int current_ = 0;
    int hovered_ = 0;
    bool captionsStale_ = false;
    bool linesStale_ = false;
};

}  // namespace tessaron::editor
