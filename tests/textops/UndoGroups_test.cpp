// The undo log (editor/UndoGroups) as the text commands use it: over a fake editing component
// that is also the text commands' target, so that the line tools run through it.
#include "editor/UndoGroups.h"
#include "platform/ScriptedServices.h"
#include "textops/LineOperations.h"
#include "textops/TextTarget.h"

#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::editor;

namespace {

// An editor with an undo history as the editing component keeps it: typed characters merge into
// one step until something stops the merging; a bracket makes one step of many changes; a colour
// change is a step of its own that moves no text (tests/editor/ui/UndoColour_test holds the real
// control to that). It reports each change to the grouping as the control does (selection after
// the change first).
class FakeEditor final : public textops::TextTarget, public UndoEditor {
public:
    // Starts with the caret and anchor at 0.
    explicit FakeEditor(QString text = {}) : text_(std::move(text)) {}

    // When set, every change, selection move and colour change is reported to this grouping.
    // Fixture sets it after both objects exist.
    UndoGroups* groups = nullptr;
    // Counts editor-level undo calls; ReplaceAllUndoesAndRedoesAsOneStep expects one call for a
    // group of 50 replacements.
    int undoCalls = 0;

    const QString& text() const { return text_; }

    // Typing one character at the caret (replacing the selection).
    void type(QChar c)
    {
        const auto sel = selection();
        // Typing goes through change with typing set, so it can merge with the previous typed
        // step.
        change(sel.start, sel.end - sel.start, QString(c), true);
    }
    void select(qint64 anchor, qint64 caret) { setSelection(anchor, caret); }
    // A colour change as the control makes it: a step of its own history that moves no text.
    void recolour()
    {
        redo_.clear();
        // A colour step has no ops; the colour flag alone tells undo and redo to touch only the
        // count.
        undo_.push_back(Step{{}, false, true});
        ++colourChanges_;
        if (groups)
            groups->changeNotified(selection().start, selection().end);
    }
    // Colour changes in force (undone ones not counted).
    int colourChanges() const { return colourChanges_; }

    // TextTarget
    qint64 textLength() override { return text_.size(); }
    // The selection is always reported with start not greater than end, whichever way it was made.
    textops::SelectionRange selection() override { return {std::min(anchor_, caret_), std::max(anchor_, caret_)}; }
    void setSelection(qint64 anchor, qint64 caret) override
    {
        // A negative position means the end of the text, and a larger one is clamped to the
        // length.
        anchor_ = anchor < 0 ? text_.size() : std::min<qint64>(anchor, text_.size());
        caret_ = caret < 0 ? text_.size() : std::min<qint64>(caret, text_.size());
        if (groups)
            groups->selectionChanged(selection().start, selection().end);
    }
    QString textInRange(qint64 start, qint64 end) override { return text_.mid(start, end - start); }
    // Paragraphs are split by CR alone; "a\rb\r" has three, the last one empty.
    qint64 paragraphCount() override { return text_.count(QLatin1Char('\r')) + 1; }
    // The paragraph index is the number of CRs before the position.
    qint64 paragraphFromPosition(qint64 position) override { return QStringView(text_).first(position).count(QLatin1Char('\r')); }
    // Walks forward one CR per paragraph. If the text runs out of CRs first, the end of the text
    // is returned.
    qint64 paragraphStart(qint64 paragraph) override
    {
        qint64 p = 0;
        for (qint64 i = 0; i < paragraph; ++i) {
            const qint64 cr = text_.indexOf(QLatin1Char('\r'), p);
            if (cr < 0)
                return text_.size();
            p = cr + 1;
        }
        return p;
    }
    void replaceSelection(const QString& text, bool selectInserted) override
    {
        const auto sel = selection();
        // The inserted length after conversion, not the length of the given text, sets the new
        // selection.
        const QString inserted = textops::StringTarget::toPositionForm(text);
        change(sel.start, sel.end - sel.start, inserted, false);
        if (selectInserted)
            setSelection(sel.start, sel.start + inserted.size());
    }

    // UndoEditor
    bool canUndo() override { return !undo_.empty(); }
    bool canRedo() override { return !redo_.empty(); }
    // Expects a non-empty history. A text step is undone by replaying its ops in reverse, each
    // putting the removed text back over the inserted one, and the caret goes to the first op's
    // position.
    void undo() override
    {
        ++undoCalls;
        Step step = undo_.back();
        undo_.pop_back();
        redo_.push_back(step);
        if (step.colour) {
            --colourChanges_;
            return;
        }
        for (auto it = step.ops.rbegin(); it != step.ops.rend(); ++it)
            text_.replace(it->pos, it->inserted.size(), it->removed);
        // Text steps always hold at least one op, because change creates each step from an op.
        caret_ = anchor_ = step.ops.front().pos;
    }
    // Replays the ops in their original order; a colour step only restores the count.
    void redo() override
    {
        Step step = redo_.back();
        redo_.pop_back();
        if (step.colour) {
            ++colourChanges_;
            undo_.push_back(step);
            return;
        }
        for (const Op& op : step.ops)
            text_.replace(op.pos, op.removed.size(), op.inserted);
        undo_.push_back(step);
    }
    // Only the outermost begin clears bracketStarted_. The first change inside the bracket then
    // opens a new step, and every later change joins it, nested brackets included.
    void beginUndoAction() override
    {
        if (depth_++ == 0)
            bracketStarted_ = false;
    }
    void endUndoAction() override { --depth_; }
    // Stops only the next typed character from merging, since change clears the flag after any
    // change.
    void stopGroupUndo() override { stopped_ = true; }
    void setLocked(bool locked) override { locked_ = locked; }

    int depth() const { return depth_; }

private:
    struct Op {
        qint64 pos;
        QString removed;
        QString inserted;
    };
    struct Step {
        std::vector<Op> ops;
        bool typing = false;
        bool colour = false;
    };

    // A change inside an open bracket joins the bracket's step. Typing outside a bracket merges
    // with a preceding typing step unless stopped. Anything else opens a new step, marked as
    // typing only outside a bracket.
    void change(qint64 pos, qint64 removedLength, const QString& inserted, bool typing)
    {
        Op op{pos, text_.mid(pos, removedLength), inserted};
        text_.replace(pos, removedLength, inserted);
        redo_.clear();
        if (depth_ > 0 && bracketStarted_) {
            undo_.back().ops.push_back(op);
        } else if (depth_ == 0 && typing && !stopped_ && !undo_.empty() && undo_.back().typing) {
            undo_.back().ops.push_back(op);  // merged typing
        } else {
            undo_.push_back(Step{{op}, typing && depth_ == 0});
            bracketStarted_ = depth_ > 0;
        }
        stopped_ = false;
        // The caret moves to the end of the inserted text before the grouping is told, matching
        // the control's order of selection first.
        anchor_ = caret_ = pos + inserted.size();
        if (groups)
            groups->changeNotified(caret_, caret_);
    }

    QString text_;
    qint64 anchor_ = 0, caret_ = 0;
    std::vector<Step> undo_, redo_;
    int depth_ = 0;
    bool bracketStarted_ = false;
    bool stopped_ = false;
    bool locked_ = false;
    int colourChanges_ = 0;
};

struct Fixture {
    // The editor is declared before groups, so it is built first and can be passed to the
    // grouping; the pointer is then set back.
    explicit Fixture(const QString& text = {}) : editor(text), groups(editor) { editor.groups = &groups; }
    FakeEditor editor;
    UndoGroups groups;
};

}  // namespace

TEST(UndoGroups, TypedCharactersUndoOneAtATime)
{
    Fixture f;
    for (QChar c : QStringLiteral("abc"))
        f.editor.type(c);
    // Three characters give four groups: the placeholder plus one per character, although the
    // editor merged the typing into a single step.
    EXPECT_EQ(f.groups.groupCount(), 4u);
    for (const char* expected : {"ab", "a", ""}) {
        ASSERT_TRUE(f.groups.undo());
        EXPECT_EQ(f.editor.text(), QString::fromLatin1(expected));
    }
    EXPECT_FALSE(f.editor.canUndo());
}

TEST(UndoGroups, ReplaceAllUndoesAndRedoesAsOneStep)
{
    QString original;
    for (int i = 0; i < 50; ++i)
        original += QStringLiteral("cat ");
    Fixture f(original);
    f.editor.select(2, 2);
    // Mode 1 opens a group: the 50 replacements become one group of 50 records over a single
    // bracketed editor step.
    f.groups.Set_mUndoGroup(1);
    for (int i = 0; i < 50; ++i) {
        const qint64 at = f.editor.text().indexOf(QStringLiteral("cat"));
        f.editor.select(at, at + 3);
        f.editor.replaceSelection(QStringLiteral("dog!"), false);
    }
    f.groups.Set_mUndoGroup(0);
    const QString replaced = f.editor.text();
    EXPECT_EQ(f.groups.groupRecords(1).size(), 50u);
    EXPECT_EQ(f.editor.depth(), 0) << "the bracket is closed";

    ASSERT_TRUE(f.groups.undo());
    EXPECT_EQ(f.editor.text(), original);
    EXPECT_EQ(f.editor.undoCalls, 1) << "one editor step for the whole group";
    // The selection returns to the first "cat", at 0 to 3, as it was before the first replacement.
    EXPECT_EQ(f.editor.selection().start, 0) << "the selection before the first replacement";
    EXPECT_EQ(f.editor.selection().end, 3);
    ASSERT_TRUE(f.groups.redo());
    EXPECT_EQ(f.editor.text(), replaced);
}

TEST(UndoGroups, JoinUndoesWithTheStepBefore)
{
    Fixture f(QStringLiteral("x"));
    f.editor.select(1, 1);
    f.editor.type(QLatin1Char('a'));
    // Mode 2 joins the changes made under it with the step before, so one undo removes "a", "bc"
    // and "d" together.
    f.groups.Set_mUndoGroup(2);
    f.editor.replaceSelection(QStringLiteral("bc"), false);
    f.editor.replaceSelection(QStringLiteral("d"), false);
    f.groups.Set_mUndoGroup(0);
    EXPECT_EQ(f.editor.text(), QStringLiteral("xabcd"));
    ASSERT_TRUE(f.groups.undo());
    EXPECT_EQ(f.editor.text(), QStringLiteral("x"));
    EXPECT_FALSE(f.editor.canUndo());
    ASSERT_TRUE(f.groups.redo());
    EXPECT_EQ(f.editor.text(), QStringLiteral("xabcd"));
}

TEST(UndoGroups, NestedOpenWithoutChangesKeepsOneGroupAndBalancedBrackets)
{
    Fixture f;
    f.groups.Set_mUndoGroup(1);
    // Opening again while the group is still empty must neither add a group nor leave an extra
    // bracket open.
    f.groups.Set_mUndoGroup(1);  // still empty: no second group
    f.editor.type(QLatin1Char('a'));
    f.groups.Set_mUndoGroup(0);
    EXPECT_EQ(f.groups.groupCount(), 2u);
    EXPECT_EQ(f.editor.depth(), 0);
    // An empty group left behind undoes nothing of its own.
    f.groups.Set_mUndoGroup(1);
    f.groups.Set_mUndoGroup(0);
    ASSERT_TRUE(f.groups.undo());
    EXPECT_EQ(f.editor.text(), QString());
}

TEST(UndoGroups, NewChangeAfterUndoEndsRedo)
{
    Fixture f;
    f.editor.type(QLatin1Char('a'));
    f.editor.type(QLatin1Char('b'));
    ASSERT_TRUE(f.groups.undo());
    f.editor.type(QLatin1Char('c'));
    EXPECT_FALSE(f.editor.canRedo());
    EXPECT_FALSE(f.groups.redo());
    // Three groups remain: the placeholder, 'a' and 'c'. The undone 'b' is gone.
    EXPECT_EQ(f.groups.groupCount(), 3u) << "the undone group is discarded";
    EXPECT_EQ(f.editor.text(), QStringLiteral("ac"));
}

TEST(UndoGroups, ColourChangeIsAStepOfItsOwnThatKeepsTheText)
{
    Fixture f(QStringLiteral("0123456789"));
    f.editor.select(1, 1);
    f.editor.type(QLatin1Char('x'));
    f.editor.select(0, 2);
    // Marked before recolour, so the notification the colour change sends is recorded as a Colour
    // record.
    f.groups.markColourChange();
    f.editor.recolour();
    EXPECT_EQ(f.groups.groupRecords(f.groups.currentGroup()).back().kind, ChangeKind::Colour);
    EXPECT_EQ(f.editor.colourChanges(), 1);
    const QString text = f.editor.text();
    ASSERT_TRUE(f.groups.undo());     // the colour goes, the text stays
    EXPECT_EQ(f.editor.colourChanges(), 0);
    EXPECT_EQ(f.editor.text(), text);
    ASSERT_TRUE(f.groups.undo());     // then the typing
    EXPECT_EQ(f.editor.text(), QStringLiteral("0123456789"));
    ASSERT_TRUE(f.groups.redo());
    ASSERT_TRUE(f.groups.redo());
    EXPECT_EQ(f.editor.colourChanges(), 1);
    EXPECT_EQ(f.editor.text(), text);
}

TEST(UndoGroups, UndoLimitKeepsTheNewestGroups)
{
    Fixture f;
    // With a limit of 3, five characters keep four groups, yet all five still undo one at a time.
    f.groups.setUndoLimit(3);
    for (QChar c : QStringLiteral("abcde"))
        f.editor.type(c);
    EXPECT_EQ(f.groups.groupCount(), 4u);
    // The newest three undo as groups, the older steps one at a time beyond the log.
    for (const char* expected : {"abcd", "abc", "ab", "a", ""}) {
        ASSERT_TRUE(f.groups.undo()) << expected;
        EXPECT_EQ(f.editor.text(), QString::fromLatin1(expected));
    }
    EXPECT_FALSE(f.groups.undo());
}

TEST(UndoGroups, ResetStartsTheLogOver)
{
    Fixture f;
    f.editor.type(QLatin1Char('a'));
    f.groups.Set_mUndoGroup(1);
    // Reset drops the groups, returns the mode to 0 and closes the bracket mode 1 opened.
    f.groups.reset();
    EXPECT_EQ(f.groups.groupCount(), 1u);
    EXPECT_EQ(f.groups.mode(), 0);
    EXPECT_EQ(f.editor.depth(), 0);
    ASSERT_TRUE(f.groups.undo());  // the editor's older step, through the placeholder group
    EXPECT_EQ(f.editor.text(), QString());
}

TEST(UndoGroups, LineToolsUndoInOneStep)
{
    platform::ScriptedPlatform platform;
    using textops::LineOp;
    // Leading and trailing blanks, an empty line, mixed case and a final CR, so every listed tool
    // changes this text.
    const QString original = QStringLiteral("  b line \r\ra\rc  \rB\r");
    for (LineOp code : {LineOp::SortText, LineOp::SortExactUnique, LineOp::TrimTrailing, LineOp::DeleteEmptyLines,
                        LineOp::InsertAtBegin, LineOp::Capitalise, LineOp::IncreaseIndent}) {
        Fixture f(original);
        f.editor.select(0, original.size());
        f.groups.Set_mUndoGroup(1);
        // "> " is the text InsertAtBegin puts before each line.
        ASSERT_EQ(textops::RunLineOperation(f.editor, code, QStringLiteral("> "), {}), textops::LineOpOutcome::Done)
            << int(code);
        f.groups.Set_mUndoGroup(0);
        const QString changed = f.editor.text();
        ASSERT_NE(changed, original) << int(code);
        ASSERT_TRUE(f.groups.undo()) << int(code);
        EXPECT_EQ(f.editor.text(), original) << int(code);
        // No editor step is left after one undo, which shows the tool made exactly one.
        EXPECT_FALSE(f.editor.canUndo()) << int(code);
        ASSERT_TRUE(f.groups.redo()) << int(code);
        EXPECT_EQ(f.editor.text(), changed) << int(code);
    }
}

TEST(UndoGroups, StatusTextsAndUndoRedoEnabling)
{
    Fixture f;
    std::vector<QString> texts;
    std::vector<std::pair<bool, bool>> enabling;
    // The status callback receives progress texts, and the undoRedo callback receives whether undo
    // and redo are possible.
    f.groups.status = [&](const QString& s) { texts.push_back(s); };
    f.groups.undoRedo = [&](bool u, bool r) { enabling.emplace_back(u, r); };
    f.editor.type(QLatin1Char('a'));
    ASSERT_FALSE(enabling.empty());
    EXPECT_EQ(enabling.back(), std::make_pair(true, false));
    f.groups.undo();
    EXPECT_EQ(enabling.back(), std::make_pair(false, true));
    f.groups.redo();
    // The undo and the redo each post a text and then clear it, which makes four texts.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], QStringLiteral("Отмена изменений в тексте ..."));
    EXPECT_TRUE(texts[1].isEmpty());
    EXPECT_EQ(texts[2], QStringLiteral("Возврат изменений в тексте ..."));
    EXPECT_TRUE(texts[3].isEmpty());
}
