// Bookmarks in the application as it is composed for the program: they follow the editor's
// edits, undo and redo; they are stored and come back both ways of "BkmSaveWith"; the gutter
// keeps its column widths and follows the option items and the RTF mode.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/features/Bookmarks.h"
#include "documents/BookmarkStore.h"
#include "documents/Document.h"
#include "editor/ui/Gutter.h"
#include "editor/ui/HSRichEdit.h"
#include "settings/SettingsStore.h"
#include "textops/ui/EditorTextTarget.h"

#include "app/ui/StartedApplication.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

using namespace tessaron;
using editor::SF_TEXT;

namespace {

std::string positions(const editor::BookmarkList& list)
{
    std::string s;
    for (int n = 1; n <= list.count(); ++n)
        s += std::to_string(list.position(n)) + (list.at(n).saved ? "s " : " ");
    return s;
}

class BookmarksTest : public tessaron::testing::ComposedWindowTest {
protected:
    app::Bookmarks* bookmarks = application.application().feature<app::Bookmarks>();
    QString file;

    // Ten lines "line NN\n" (8 characters each), opened from a file.
    void startWithFile(const char* ini = "[Setup]\n")
    {
        ASSERT_NE(bookmarks, nullptr);
        writeFile(path("Tessaron.ini"), ini);
        file = path("a.txt");
        QByteArray text;
        for (int i = 0; i < 10; ++i)
            text += QStringLiteral("line %1\n").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
        writeFile(file, text);
        ASSERT_TRUE(tessaron::testing::startApplication(application, {QStringLiteral("/edit"), file}));
        edit.SetReadOnly(false);
    }
    static void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void addAt(qint64 position)
    {
        edit.SetSelection(position, position);
        ASSERT_TRUE(trigger(u"mnu_BkmAct", app::Bookmarks::Add));
    }
};

}  // namespace

// Bookmarks at the starts of lines 3 and 6 (16 and 40); one edit through the editor, then its
// undo and its redo through the menu items.
TEST_F(BookmarksTest, FollowEditsUndoAndRedo)
{
    startWithFile();
    struct Case {
        const char* name;
        qint64 from, to;
        const char* typed;
        const char *changed, *undone, *redone;
    } cases[] = {
        {"insert before both", 0, 0, "ab", "18 42 ", "16 40 ", "18 42 "},
        {"insert at the first moves it", 16, 16, "ab", "18 42 ", "16 40 ", "18 42 "},
        {"insert between", 20, 20, "ab", "16 42 ", "16 40 ", "16 42 "},
        {"insert behind both", 50, 50, "ab", "16 40 ", "16 40 ", "16 40 "},
        {"delete before both", 0, 5, "", "11 35 ", "16 40 ", "11 35 "},
        {"delete holding the first", 10, 20, "", "30 ", "40 ", "30 "},
        {"delete ending at the first", 10, 16, "", "10 34 ", "16 40 ", "10 34 "},
        {"replace holding the second", 38, 45, "xyz", "16 ", "16 ", "16 "},
        {"replace holding both", 0, 79, "x", "", "", ""},
    };
    for (const Case& c : cases) {
        edit.SetSelection(0, -1);
        bookmarks->list().clear();
        addAt(16);
        addAt(40);
        edit.SetSelection(c.from, c.to);
        edit.SetSelText(SF_TEXT, QString::fromUtf8(c.typed));
        QApplication::processEvents();
        EXPECT_EQ(positions(bookmarks->list()), c.changed) << c.name << " after the change";
        ASSERT_TRUE(trigger(u"mnu_Undo")) << c.name;
        EXPECT_EQ(positions(bookmarks->list()), c.undone) << c.name << " after undo";
        ASSERT_TRUE(trigger(u"mnu_Redo")) << c.name;
        EXPECT_EQ(positions(bookmarks->list()), c.redone) << c.name << " after redo";
        ASSERT_TRUE(trigger(u"mnu_Undo")) << c.name;
    }
    // A colour change moves and deletes nothing.
    bookmarks->list().clear();
    addAt(16);
    edit.SetSelection(10, 30);
    edit.SetSelColor(0x0000FF);
    EXPECT_EQ(positions(bookmarks->list()), "16 ");
}

// A replace-all is one change of the component's buffer from the first match to the last; the
// bookmarks between the matches move by what each match before them changed, and come back on
// undo; a bookmark inside a match goes.
TEST_F(BookmarksTest, ReplaceAllMovesTheBookmarksBetweenItsMatches)
{
    startWithFile();
    struct Case {
        const char* name;
        const char *find, *replacement;
        const char *changed, *undone;
    } cases[] = {
        {"longer", "line", "LINE!", "24 51 78 ", "21 45 69 "},
        {"shorter", "line ", "", "6 15 24 ", "21 45 69 "},
        {"a match holds one", "e 05", "#", "21 66 ", "21 69 "},
    };
    for (const Case& c : cases) {
        bookmarks->list().clear();
        for (qint64 at : {21, 45, 69})  // the digits "02", "05", "08" of lines 3, 6 and 9
            addAt(at);
        textops::EditorTextTarget target(edit);
        textops::ReplaceAllRequest request;
        request.find = QString::fromUtf8(c.find);
        request.replacement = QString::fromUtf8(c.replacement);
        request.matchCase = true;
        request.end = edit.TextLength(true);
        ASSERT_TRUE(target.replaceAll(request).has_value()) << c.name;
        QApplication::processEvents();
        EXPECT_EQ(positions(bookmarks->list()), c.changed) << c.name << " after the replace-all";
        ASSERT_TRUE(trigger(u"mnu_Undo")) << c.name;
        EXPECT_EQ(positions(bookmarks->list()), c.undone) << c.name << " after undo";
        ASSERT_TRUE(trigger(u"mnu_Redo")) << c.name;
        EXPECT_EQ(positions(bookmarks->list()), c.changed) << c.name << " after redo";
        ASSERT_TRUE(trigger(u"mnu_Undo")) << c.name;
    }
}

TEST_F(BookmarksTest, CommandsNumberingAndCaptions)
{
    startWithFile();
    addAt(40);  // line 6, then line 2: numbered in the order made
    addAt(9);
    edit.SetSelection(12, 12);  // line 2 has one already: the item is disabled, the command does nothing
    EXPECT_FALSE(trigger(u"mnu_BkmAct", app::Bookmarks::Add));
    EXPECT_TRUE(item(u"mnu_BkmAct", app::Bookmarks::Delete).enabled);
    bookmarks->run(app::Bookmarks::Add);
    EXPECT_EQ(positions(bookmarks->list()), "40 9 ");
    EXPECT_EQ(bookmarks->list().current(), 2);
    ASSERT_TRUE(trigger(u"mnu_BkmAct", app::Bookmarks::Next));  // stays on the last
    EXPECT_EQ(edit.SelStart(), 9);
    ASSERT_TRUE(trigger(u"mnu_BkmAct", app::Bookmarks::Previous));
    EXPECT_EQ(edit.SelStart(), 40);
    ASSERT_TRUE(trigger(u"mnu_BkmAct", app::Bookmarks::Previous));  // stays on the first
    EXPECT_EQ(edit.SelStart(), 40);
    bookmarks->refreshMenu();
    EXPECT_EQ(item(u"mnu_Bkm", 2).caption, QStringLiteral("*1/2(6): line 05"));
    EXPECT_TRUE(item(u"mnu_Bkm", 2).checked);
    EXPECT_EQ(item(u"mnu_Bkm", 3).caption, QStringLiteral("*2/2(2): line 01"));
    EXPECT_EQ(bookmarks->statusCaption(2), QStringLiteral("Закладка: *2/2(2)"));
    ASSERT_TRUE(trigger(u"mnu_Bkm", 3));
    EXPECT_EQ(edit.SelStart(), 9);
    // Deleting the unsaved ones: the list is empty and the placeholder comes back.
    ASSERT_TRUE(trigger(u"mnu_BkmAct", app::Bookmarks::DeleteUnsaved));
    bookmarks->refreshMenu();
    EXPECT_EQ(bookmarks->list().count(), 0);
    EXPECT_EQ(item(u"mnu_Bkm", 2).caption, QStringLiteral("Нет закладок"));
    EXPECT_FALSE(item(u"mnu_Bkm", 2).enabled);
    EXPECT_EQ(commands.find(u"mnu_Bkm", 3), -1);
}

// Saved bookmarks come back after the document is opened again, from the main settings file or
// from the side file; unsaved ones do not.
TEST_F(BookmarksTest, SavedAndReloadedBothWays)
{
    startWithFile();
    for (bool saveWith : {false, true}) {
        SCOPED_TRACE(saveWith ? "BkmSaveWith on" : "BkmSaveWith off");
        QFile::remove(documents::BookmarkSideFile(file));
        bookmarks->list().clear();
        if (saveWith != item(u"mnu_BkmAct", app::Bookmarks::OptionSaveWith).checked) {
            ASSERT_TRUE(trigger(u"mnu_BkmAct", app::Bookmarks::OptionSaveWith));
        }
        addAt(16);
        addAt(40);
        ASSERT_TRUE(trigger(u"mnu_BkmAct", app::Bookmarks::SaveAll));
        addAt(64);  // unsaved
        EXPECT_EQ(QFile::exists(documents::BookmarkSideFile(file)), saveWith);
        ASSERT_TRUE(document.OpenDocument(file, -1));
        EXPECT_EQ(positions(bookmarks->list()), "16s 40s ");
        EXPECT_EQ(bookmarks->list().current(), 2) << "the last one loaded";
        // The last saved ones deleted: nothing comes back.
        platform.dialogs.answers = {platform::MessageAnswer::Yes};
        ASSERT_TRUE(trigger(u"mnu_BkmAct", app::Bookmarks::DeleteAll));
        ASSERT_TRUE(document.OpenDocument(file, -1));
        EXPECT_EQ(positions(bookmarks->list()), "");
    }
}

TEST_F(BookmarksTest, GutterColumnsFollowTheirItems)
{
    startWithFile("[Setup]\nMarkers=-1\nLinesNum=0\n");
    editor::Gutter& gutter = bookmarks->gutter();
    const double s = edit.logicalDpiX() / 96.0;
    EXPECT_TRUE(gutter.markersOn());
    EXPECT_FALSE(gutter.numbersOn());
    EXPECT_EQ(gutter.gutterWidth(), qRound(11 * s) + 1);
    EXPECT_EQ(edit.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL), gutter.gutterWidth());
    ASSERT_TRUE(trigger(u"mnu_Tlbs", 6));
    EXPECT_TRUE(gutter.numbersOn());
    EXPECT_EQ(gutter.gutterWidth(), qRound(11 * s) + qRound(50 * s) + 1);
    EXPECT_EQ(settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("LinesNum")), QStringLiteral("-1"));
    // A large font shrinks for the numbers only; the column keeps its width.
    QFont big = edit.Font();
    big.setPointSize(60);
    edit.SetFont(big);
    gutter.repaint();
    EXPECT_LT(gutter.numberPointSize(), 60);
    EXPECT_GE(gutter.numberPointSize(), 1);
    EXPECT_EQ(gutter.gutterWidth(), qRound(11 * s) + qRound(50 * s) + 1);
    // Both off: no gutter, no margin.
    ASSERT_TRUE(trigger(u"mnu_Tlbs", 5));
    ASSERT_TRUE(trigger(u"mnu_Tlbs", 6));
    EXPECT_FALSE(gutter.shown());
    EXPECT_EQ(edit.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL), 0);
}
