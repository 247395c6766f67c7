/*
 * Holds bookmarks in creation order in records_, each with its rank in position order; byRank_
 * maps a rank back to its record, and tree_ is a Fenwick tree over the gaps between consecutive
 * positions, so the prefix sum up to a rank is that bookmark's position. Text edits move whole
 * tails of bookmarks through addAt, while adding or removing bookmarks reads all positions,
 * changes the records and calls rebuild. Lines are cached in the records and recomputed only by
 * refreshLines.
 */
#include "editor/BookmarkList.h"

#include <algorithm>
#include <numeric>

namespace tessaron::editor {

// Walks down from index rank + 1 by dropping the lowest set bit each time: rank 5 sums tree_[6]
// and tree_[4].
qint64 BookmarkList::prefix(int rank) const
{
    qint64 sum = 0;
    for (int i = rank + 1; i > 0; i -= i & -i)
        sum += tree_[size_t(i)];
    return sum;
}

// Raising one gap moves that rank and every later one; for rank 2 among eight bookmarks the
// indexes 3, 4 and 8 change.
void BookmarkList::addAt(int rank, qint64 delta)
{
    const int n = int(tree_.size()) - 1;
    for (int i = rank + 1; i <= n; i += i & -i)
        tree_[size_t(i)] += delta;
}

// The gaps are never negative, so the prefix sums grow with the rank and the tree can be
// descended for the first rank whose position is at least `position`.
int BookmarkList::firstAtOrAfter(qint64 position) const
{
    const int n = int(tree_.size()) - 1;
    int rank = 0;  // count of ranks whose position is below `position`
    qint64 sum = 0;
    int step = 1;
    while (step * 2 <= n)
        step *= 2;
    // Takes each block whose sum still stays below position: gaps 10, 10, 10 and position 25 take
    // index 2 (sum 20) but not index 3 (sum 30), giving rank 2; when all positions are below it
    // the result is count(), and an empty list gives 0.
    for (; step > 0; step /= 2) {
        const int next = rank + step;
        if (next <= n && sum + tree_[size_t(next)] < position) {
            rank = next;
            sum += tree_[size_t(next)];
        }
    }
    return rank;
}

std::vector<qint64> BookmarkList::allPositions() const
{
    std::vector<qint64> positions(records_.size());
    for (size_t i = 0; i < records_.size(); ++i)
        positions[i] = prefix(records_[i].rank);
    return positions;
}

void BookmarkList::rebuild(const std::vector<qint64>& positions)
{
    const size_t n = records_.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps bookmarks at the same position in creation order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return positions[size_t(a)] < positions[size_t(b)]; });
    tree_.assign(n + 1, 0);
    byRank_ = order;
    qint64 previous = 0;
    for (size_t rank = 0; rank < n; ++rank) {
        const int number = order[rank];
        records_[size_t(number)].rank = int(rank);
        tree_[rank + 1] = positions[size_t(number)] - previous;
        previous = positions[size_t(number)];
    }
    // Linear Fenwick construction from the gaps.
    for (size_t i = 1; i <= n; ++i) {
        // ~i + 1 equals the lowest set bit of i, so each node adds itself into its parent once;
        // gaps 10, 10, 10, 10 leave tree_[4] at 40.
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            tree_[parent] += tree_[i];
    }
}

Bookmark BookmarkList::at(int number) const
{
    const Record& r = records_.at(size_t(number - 1));
    return Bookmark{prefix(r.rank), r.firstLine, r.line, r.saved};
}

qint64 BookmarkList::position(int number) const
{
    return prefix(records_.at(size_t(number - 1)).rank);
}

int BookmarkList::add(const Bookmark& bookmark)
{
    std::vector<qint64> positions = allPositions();
    // A negative position is raised to 0 so no gap turns negative.
    positions.push_back(std::max<qint64>(bookmark.position, 0));
    records_.push_back(Record{bookmark.firstLine, bookmark.line, bookmark.saved, 0});
    rebuild(positions);
    captionsStale_ = true;
    return count();
}

void BookmarkList::remove(int number)
{
    if (number < 1 || number > count())
        return;
    std::vector<qint64> positions = allPositions();
    positions.erase(positions.begin() + (number - 1));
    records_.erase(records_.begin() + (number - 1));
    rebuild(positions);
    // With three bookmarks and current 1, removing bookmark 1 makes current 2, the new last one.
    if (records_.empty())
        current_ = 0;
    else if (current_ >= number)
        current_ = current_ == 1 ? count() : current_ - 1;
    hovered_ = 0;
    captionsStale_ = true;
}

void BookmarkList::clear()
{
    records_.clear();
    byRank_.clear();
    tree_.assign(1, 0);
    current_ = 0;
    hovered_ = 0;
    captionsStale_ = true;
    linesStale_ = false;
}

void BookmarkList::setSaved(int number, bool saved)
{
    Record& r = records_.at(size_t(number - 1));
    if (r.saved != saved) {
        r.saved = saved;
        captionsStale_ = true;
    }
}

void BookmarkList::textInserted(qint64 at, qint64 length)
{
    if (records_.empty() || length <= 0)
        return;
    // A bookmark exactly at the insertion point moves too: positions 10 and 20 with 5 units
    // inserted at 20 become 10 and 25.
    const int rank = firstAtOrAfter(at);
    if (rank >= count())
        return;
    addAt(rank, length);
    linesStale_ = true;
}

void BookmarkList::textDeleted(qint64 from, qint64 to)
{
    if (records_.empty() || to <= from)
        return;
    const int first = firstAtOrAfter(from);
    const int behind = firstAtOrAfter(to);
    if (first >= count())
        return;
    linesStale_ = true;
    // The shift is applied before positions are read, so the survivors already hold their new
    // values: 5, 12, 30 with [10, 20) deleted moves 30 to 20, then 12 is dropped.
    if (behind < count())
        addAt(behind, from - to);
    if (first == behind)
        return;
    // Bookmarks inside the deleted range go.
    std::vector<qint64> positions = allPositions();
    std::vector<bool> dead(records_.size(), false);
    for (int rank = first; rank < behind; ++rank)
        dead[size_t(byRank_[size_t(rank)])] = true;
    dropRecords(positions, dead);
}

void BookmarkList::dropRecords(std::vector<qint64>& positions, const std::vector<bool>& dead)
{
    // Erasing from the highest number down keeps the lower numbers, and with them the indexes into
    // dead and positions, in place.
    for (int number = count(); number >= 1; --number) {
        if (!dead[size_t(number - 1)])
            continue;
        positions.erase(positions.begin() + (number - 1));
        records_.erase(records_.begin() + (number - 1));
        if (current_ == number)
            current_ = 0;
        else if (current_ > number)
            --current_;
        if (hovered_ == number)
            hovered_ = 0;
        else if (hovered_ > number)
            --hovered_;
    }
    rebuild(positions);
    captionsStale_ = true;
}

void BookmarkList::textReplaced(const std::vector<Replacement>& replacements)
{
    if (records_.empty() || replacements.empty())
        return;
    std::vector<qint64> positions = allPositions();
    std::vector<bool> dead(records_.size(), false);
    size_t j = 0;
    qint64 shift = 0;
    bool anyDead = false;
    for (size_t rank = 0; rank < records_.size(); ++rank) {
        const size_t index = size_t(byRank_[rank]);
        const qint64 p = positions[index];
        // shift sums the net growth of every replacement ending at or before p, and a replacement
        // with from <= p < to removes the bookmark. Positions 5, 15, 40 with [10, 20) becoming 3
        // units and [30, 32) becoming 0: 5 stays, 15 is removed, 40 becomes 31.
        while (j < replacements.size() && replacements[j].to <= p) {
            shift += replacements[j].length - (replacements[j].to - replacements[j].from);
            ++j;
        }
        if (j < replacements.size() && replacements[j].from <= p) {
            dead[index] = true;
            anyDead = true;
        } else {
            positions[index] = p + shift;
        }
    }
    linesStale_ = true;
    if (anyDead)
        dropRecords(positions, dead);
    else
        rebuild(positions);
}

void BookmarkList::refreshLines(const std::function<qint64(qint64)>& lineIndex)
{
    if (!linesStale_)
        return;
    linesStale_ = false;
    for (size_t i = records_.size(); i-- > 0;) {
        Record& r = records_[i];
        // lineIndex is 0-based, hence + 1; a line moving from 10 to 13 moves a first line of 7 to
        // 10, never below 0.
        const qint64 line = lineIndex(prefix(r.rank)) + 1;
        if (line == r.line)
            continue;
        if (r.firstLine >= 0)
            r.firstLine = std::max<qint64>(0, r.firstLine + (line - r.line));
        r.line = line;
        captionsStale_ = true;
    }
}

int BookmarkList::onLine(qint64 line) const
{
    for (size_t i = 0; i < records_.size(); ++i) {
        // Compares the cached lines, so the answer is only as fresh as the last refreshLines.
        if (records_[i].line == line)
            return int(i) + 1;
    }
    return 0;
}

std::vector<std::pair<int, qint64>> BookmarkList::inRange(qint64 from, qint64 to) const
{
    std::vector<std::pair<int, qint64>> out;
    for (int rank = firstAtOrAfter(from); rank < count(); ++rank) {
        const qint64 p = prefix(rank);
        if (p >= to)
            break;
        out.emplace_back(byRank_[size_t(rank)] + 1, p);
    }
    return out;
}

int BookmarkList::firstInRange(qint64 from, qint64 to) const
{
    int best = 0;
    for (const auto& [number, position] : inRange(from, to)) {
        (void)position;
        // The lowest number is the earliest created, not the lowest position.
        if (best == 0 || number < best)
            best = number;
    }
    return best;
}

}  // namespace tessaron::editor
