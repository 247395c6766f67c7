// The undo log (editor/UndoGroups) over the real editor control: a colour change is a step of
// the control's own history, so that undoing it gives the colours back and never takes the edit
// made before it (the editing component keeps no history of formats by itself).
#include "editor/UndoGroups.h"
#include "editor/ui/EditorUndoAdapter.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/ScriptedServices.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::editor;

namespace {

// What the text commands do with the control's events: the selection pair and every change,
// a colour change marked as such.
class LogHooks final : public EditorEvents {
public:
    LogHooks(HSRichEdit& edit, UndoGroups& groups) : edit_(edit), groups_(groups) {}
    void SelectionChange(int64_t lMin, int64_t lMax, int) override { groups_.selectionChanged(lMin, lMax); }
    void Change() override
    {
        if (edit_.TakeColorChangeMark())
            groups_.markColourChange();
        int64_t s = 0, e = 0;
        edit_.GetSelection(s, e);
        groups_.changeNotified(s, e);
    }

private:
    HSRichEdit& edit_;
    UndoGroups& groups_;
};

class UndoColourTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    HSRichEdit edit;
    EditorUndoAdapter adapter{edit};
    UndoGroups groups{adapter};
    LogHooks hooks{edit, groups};

    void SetUp() override
    {
        edit.resize(400, 200);
        edit.setEvents(&hooks);
    }
    OleColor colourAt(int64_t position)
    {
        edit.SetSelection(position, position + 1);
        return edit.SelColor();
    }
    void typeAtEnd(const QString& text)
    {
        edit.SetSelection(-1, -1);
        edit.SetSelText(SF_TEXT, text);
    }
};

}  // namespace

TEST_F(UndoColourTest, ColourOfASelectionUndoesAndRedoesAsItsOwnStep)
{
    edit.SetTextOnly(false);
    edit.SetText(SF_RTF, QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Courier New;}}\\f0\\fs20 abc}"));
    edit.EmptyUndoBuffer();
    groups.reset();
    const OleColor before = colourAt(1);
    ASSERT_NE(before, oleRgb(0, 0, 255));

    typeAtEnd(QStringLiteral("d"));
    ASSERT_EQ(edit.TextInRange(0, -1), QStringLiteral("abcd"));
    edit.SetSelection(0, 2);
    edit.SetSelColor(oleRgb(0, 0, 255));
    ASSERT_EQ(groups.groupRecords(groups.currentGroup()).back().kind, ChangeKind::Colour);
    ASSERT_EQ(colourAt(1), oleRgb(0, 0, 255));

    ASSERT_TRUE(groups.undo());
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("abcd")) << "undoing the colour took the typing";
    EXPECT_EQ(colourAt(1), before) << "the colour did not come back";
    ASSERT_TRUE(groups.undo());
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("abc"));

    ASSERT_TRUE(groups.redo());
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("abcd"));
    EXPECT_EQ(colourAt(1), before);
    ASSERT_TRUE(groups.redo());
    EXPECT_EQ(colourAt(1), oleRgb(0, 0, 255));
    EXPECT_EQ(colourAt(3), before) << "the colour reached beyond the selection it was given to";
}

TEST_F(UndoColourTest, ColourOfAPlainTextUndoesWithoutTakingTheEditBefore)
{
    edit.SetTextOnly(true);
    edit.SetText(SF_TEXT, QStringLiteral("abc"));
    edit.EmptyUndoBuffer();
    groups.reset();
    const OleColor before = colourAt(0);

    typeAtEnd(QStringLiteral("d"));
    edit.SetSelection(0, 1);
    edit.SetSelColor(oleRgb(200, 0, 0));
    ASSERT_EQ(colourAt(2), oleRgb(200, 0, 0)) << "a plain text takes a colour as a whole";

    ASSERT_TRUE(groups.undo());
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("abcd"));
    EXPECT_EQ(colourAt(2), before);
    ASSERT_TRUE(groups.undo());
    EXPECT_EQ(edit.TextInRange(0, -1), QStringLiteral("abc"));
}
