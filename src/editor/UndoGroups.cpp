/*
 * Keeps a deque of command groups, each holding change records and the number of editor undo steps
 * it spans, with current_ the last group applied and group 0 a placeholder. changeNotified records
 * each reported change: in mode 0 every change gets its own group, while after Set_mUndoGroup
 * (mode 3) changes collect in the current group. Inside an editor bracket only the first change
 * adds a step. undo and redo replay a group's steps with replay_ set, so the changes this causes
 * are not recorded, then restore the selection kept in the group's first record.
 */
#include "editor/UndoGroups.h"

#include "editor/EditorMessages.h"

#include <algorithm>

namespace tessaron::editor {

UndoGroups::UndoGroups(UndoEditor& editor)
    : editor_(editor)
{
    reset();
}

void UndoGroups::reset()
{
    groups_.clear();
    // Group 0 stands for the editor's steps before the log: one placeholder change.
    groups_.push_back(Group{{ChangeRecord{}}, 1});
    current_ = 0;
    // Ending an open bracket keeps the editor's begin and end calls paired after the log is
    // cleared.
    if (bracketOpen_)
        closeBracket();
    mode_ = 0;
}

void UndoGroups::setUndoLimit(size_t groups)
{
    // The oldest real group (index 1) goes first, never group 0 nor the current one; with 5 groups
    // after the placeholder, current_ 5 and limit 3, groups 1 and 2 go and current_ becomes 3.
    limit_ = std::max<size_t>(groups, 1);
    while (groups_.size() - 1 > limit_ && current_ > 1) {
        groups_.erase(groups_.begin() + 1);
        --current_;
    }
}

void UndoGroups::selectionChanged(qint64 start, qint64 end)
{
    if (suspended_)
        return;
    if (loading_) {
        // Both halves take the new value, so the first recorded change cannot see a selection from
        // before the load.
        previousStart_ = currentStart_ = start;
        previousEnd_ = currentEnd_ = end;
        return;
    }
    // previous becomes the selection before this move, which changeNotified records as the one a
    // change replaced.
    previousStart_ = currentStart_;
    previousEnd_ = currentEnd_;
    currentStart_ = start;
    currentEnd_ = end;
}

void UndoGroups::appendGroup()
{
    // A new group discards every group after current_, so the redo history is lost.
    groups_.erase(groups_.begin() + qsizetype(current_) + 1, groups_.end());
    groups_.push_back(Group{});
    ++current_;
    // One group was added, so at most one is trimmed.
    if (groups_.size() - 1 > limit_ && current_ > 1) {
        groups_.erase(groups_.begin() + 1);
        --current_;
    }
}

void UndoGroups::openBracket()
{
    // An open bracket is ended first so begin and end calls never nest.
    if (bracketOpen_)
        editor_.endUndoAction();
    editor_.beginUndoAction();
    bracketOpen_ = true;
    bracketHasChange_ = false;
}

void UndoGroups::closeBracket()
{
    if (!bracketOpen_)
        return;
    editor_.endUndoAction();
    bracketOpen_ = false;
    bracketHasChange_ = false;
}

void UndoGroups::Set_mUndoGroup(int mode)
{
    if (mode == 1 || (mode == 2 && current_ == 0)) {
        // Joining with nothing before it opens a group of its own: group 0 is no command.
        if (!(mode_ == 3 && groups_[current_].records.empty() && current_ > 0)) {
            appendGroup();
            openBracket();
        } else if (!bracketOpen_) {
            openBracket();
        }
        mode_ = 3;
    } else if (mode == 2) {
        mode_ = 3;
        if (!bracketOpen_)
            openBracket();
    } else {
        // refreshUndoRedo acts only in mode 0, so the window learns the undo state once the group
        // closes.
        closeBracket();
        mode_ = 0;
        refreshUndoRedo();
    }
}

void UndoGroups::changeNotified(qint64 afterStart, qint64 afterEnd)
{
    // Changes caused by replaying undo or redo are not recorded.
    if (replay_)
        return;
    if (afterStart != currentStart_ || afterEnd != currentEnd_)
        selectionChanged(afterStart, afterEnd);
    if (mode_ == 0 || mode_ == 3) {
        if (mode_ == 0) {
            // An empty group is reused and group 0 is never written to; each such change counts
            // one step.
            if (!groups_[current_].records.empty() || current_ == 0)
                appendGroup();
            groups_[current_].steps += 1;
        } else if (bracketOpen_ && !bracketHasChange_) {
            groups_[current_].steps += 1;
            bracketHasChange_ = true;
        }
        ChangeRecord r;
        r.kind = colourMark_ ? ChangeKind::Colour : ChangeKind::Ordinary;
        r.afterStart = currentStart_;
        r.afterEnd = currentEnd_;
        r.beforeStart = previousStart_;
        r.beforeEnd = previousEnd_;
        groups_[current_].records.push_back(r);
    }
    // The colour mark covers one reported change only, recorded or not.
    colourMark_ = false;
    // Without tracking the record is still kept, but the editor, the window state and the modified
    // callback are not told.
    if (!tracking_)
        return;
    // Outside a bracket every change is its own editor step: typed characters are not merged.
    if (!bracketOpen_)
        editor_.stopGroupUndo();
    refreshUndoRedo();
    if (changed)
        changed();
}

bool UndoGroups::undo()
{
    if (!editor_.canUndo())
        return false;
    if (bracketOpen_)
        closeBracket();
    if (status)
        status(messages::msg11Item11Undoing());
    mode_ = 1;
    // A group opened without any change undoes nothing: take the one below it.
    while (current_ > 0 && groups_[current_].records.empty())
        --current_;
    const Group& group = groups_[current_];
    editor_.setLocked(true);
    replay_ = true;
    // Stops early if the editor runs out of steps; progress is shown only for multi-step groups.
    for (int step = 0; step < group.steps && editor_.canUndo(); ++step) {
        editor_.undo();
        if (progress && group.steps > 1)
            progress(step + 1, group.steps);
    }
    // Restores the selection the group's first change replaced; group 0 has only its placeholder
    // record.
    if (current_ > 0) {
        const ChangeRecord& first = group.records.front();
        editor_.setSelection(first.beforeStart, first.beforeEnd);
    }
    replay_ = false;
    editor_.setLocked(false);
    if (current_ > 0)
        --current_;
    mode_ = 0;
    refreshUndoRedo();
    if (changed)
        changed();
    if (status)
        status(QString());
    return true;
}

bool UndoGroups::redo()
{
    if (!editor_.canRedo())
        return false;
    if (bracketOpen_)
        closeBracket();
    if (status)
        status(messages::msg11Item12Redoing());
    mode_ = 2;
    // Moves to the next group, skipping empty ones; landing on an empty group redoes nothing and
    // returns false.
    if (current_ + 1 < groups_.size())
        ++current_;
    while (current_ + 1 < groups_.size() && groups_[current_].records.empty())
        ++current_;
    if (groups_[current_].records.empty()) {
        mode_ = 0;
        if (status)
            status(QString());
        return false;
    }
    const Group& group = groups_[current_];
    editor_.setLocked(true);
    replay_ = true;
    for (int step = 0; step < group.steps && editor_.canRedo(); ++step) {
        editor_.redo();
        if (progress && group.steps > 1)
            progress(step + 1, group.steps);
    }
    if (current_ > 0) {
        const ChangeRecord& first = group.records.front();
        editor_.setSelection(first.afterStart, first.afterEnd);
    }
    replay_ = false;
    editor_.setLocked(false);
    mode_ = 0;
    refreshUndoRedo();
    if (changed)
        changed();
    if (status)
        status(QString());
    return true;
}

void UndoGroups::refreshUndoRedo()
{
    // Skipped while mode_ is not 0, during an open group or a replay.
    if (undoRedo && mode_ == 0)
        undoRedo(editor_.canUndo(), editor_.canRedo());
}

}  // namespace tessaron::editor
