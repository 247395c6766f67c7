// Undo grouping and the change log: each change of the text is recorded with the selection it
// replaced; changes group into commands that undo and redo as one step. Called by the main window
// (Set_mUndoGroup, undo, redo, the editor's selection and change events); talks to the editor
// control through UndoEditor. Positions that follow the text (the bookmarks) listen to the
// editor's own insert and delete notifications, not to this log.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace tessaron::editor {

enum class ChangeKind : qint16 { Ordinary = 0, Colour = 3 };

struct ChangeRecord {
    ChangeKind kind = ChangeKind::Ordinary;
    qint64 afterStart = 0;   // the selection when the change was reported
    qint64 afterEnd = 0;
    qint64 beforeStart = 0;  // the selection the change replaced
    qint64 beforeEnd = 0;
};

// What the grouping needs of the editor control. One editor step is what one undo() reverts.
class UndoEditor {
public:
    virtual ~UndoEditor() = default;
    virtual bool canUndo() = 0;
    virtual bool canRedo() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // Brackets several changes into one editor step (SCI_BEGINUNDOACTION / SCI_ENDUNDOACTION).
    virtual void beginUndoAction() = 0;
    virtual void endUndoAction() = 0;
    // The next typing starts a new editor step (typed characters are not merged).
    virtual void stopGroupUndo() = 0;
    virtual void setSelection(qint64 anchor, qint64 caret) = 0;
    virtual void setLocked(bool locked) = 0;
};

class UndoGroups {
public:
    explicit UndoGroups(UndoEditor& editor);

    // Window callbacks (all optional).
    std::function<void(const QString&)> status;                 // status line text; empty clears it
    std::function<void(bool canUndo, bool canRedo)> undoRedo;   // enable "Отменить" / "Вернуть"
    std::function<void(int step, int total)> progress;          // during a replay
    std::function<void()> changed;                              // after each reported change (mark modified)

    // The selection pair, from the editor's SelectionChange event.
    void selectionChanged(qint64 start, qint64 end);
    // While loading both selections take the new value; while suspended changes are ignored
    // (the position display reading the character at the caret).
    void setLoading(bool loading) { loading_ = loading; }
    void setSelectionTrackingSuspended(bool suspended) { suspended_ = suspended; }
    // Change tracking: off until a document is loaded or a new text is started.
    void setTracking(bool on) { tracking_ = on; }
    // SelColor / SelBackColor: the next recorded change is a colour change.
    void markColourChange() { colourMark_ = true; }

    // Set_mUndoGroup: 1 opens a new group, 2 joins the current one, 0 closes.
    void Set_mUndoGroup(int mode);

    // The editor's Change event. `afterStart`/`afterEnd` is the selection right after the change
    // (the caret after typed or inserted text); it enters the selection pair first.
    void changeNotified(qint64 afterStart, qint64 afterEnd);

    // Undo and redo one group; false when the editor cannot.
    bool undo();
    bool redo();

    // ResetChange: the log starts over (document opened, saved, new text).
    void reset();
    // At most this many groups are kept; older ones fall out of the log (their editor steps undo
    // one at a time through the placeholder group).
    void setUndoLimit(size_t groups);

    int mode() const { return mode_; }
    size_t currentGroup() const { return current_; }
    size_t groupCount() const { return groups_.size(); }
    const std::vector<ChangeRecord>& groupRecords(size_t group) const { return groups_[group].records; }
    int groupSteps(size_t group) const { return groups_[group].steps; }

private:
    struct Group {
        std::vector<ChangeRecord> records;
        int steps = 0;  // editor steps the group occupies
    };

    void appendGroup();
    void openBracket();
    void closeBracket();
    void refreshUndoRedo();

    UndoEditor& editor_;
    std::deque<Group> groups_;
    size_t current_ = 0;
    int mode_ = 0;
    bool replay_ = false;
    bool colourMark_ = false;
    bool loading_ = false;
    bool suspended_ = false;
    bool tracking_ = true;
    bool bracketOpen_ = false;
    bool bracketHasChange_ = false;
    size_t limit_ = 100000;
    // The selection pair.
    qint64 currentStart_ = 0, currentEnd_ = 0, previousStart_ = 0, previousEnd_ = 0;
};

}  // namespace tessaron::editor
