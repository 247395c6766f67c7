// Bookmarks in the application as it is composed for the program: they follow the editor's
// edits, undo and redo; they are stored and come back both ways of "BkmSaveWith"; the gutter
// keeps its column widths and follows the option items and the RTF mode.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MenuBuilder.h"
#include "app/ui/features/Bookmarks.h"
#include "app/ui/features/TextCommands.h"
#include "documents/BookmarkStore.h"
#include "documents/Document.h"
#include "editor/ui/Gutter.h"
#include "editor/ui/HSRichEdit.h"
#include "settings/SettingsStore.h"
#include "textops/ui/EditorTextTarget.h"

#include "app/ui/StartedApplication.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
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

// Edits that move text: a line cut and put back further down in one undo group (a drag and drop
// makes the same two changes), a copy put in before the bookmarks, a whole line with its break
// replaced. Bookmarks at the starts of lines 3 and 6 (16 and 40).
TEST_F(BookmarksTest, FollowTextMovedCopiedAndWholeLinesReplaced)
{
    startWithFile();
    auto* text = application.application().feature<app::TextCommands>();
    ASSERT_NE(text, nullptr);
    struct Case {
        const char* name;
        qint64 cutFrom, cutTo;  // removed first (empty: nothing)
        qint64 insertAt;        // in the text after the removal
        const char* inserted;
        const char *changed, *undone;
    } cases[] = {
        {"line 2 moved below line 6", 8, 16, 32, "line 01\n", "8 40 ", "16 40 "},
        {"line 4 moved to the top", 24, 32, 0, "line 03\n", "24 40 ", "16 40 "},
        {"line 6 moved away takes its bookmark", 40, 48, 0, "line 05\n", "24 ", "16 "},
        {"a copy put in before both", 0, 0, 4, "copy", "20 44 ", "16 40 "},
        {"whole line 2 with its break replaced", 8, 16, 8, "x", "9 33 ", "16 40 "},
    };
    for (const Case& c : cases) {
        edit.SetSelection(0, 0);
        bookmarks->list().clear();
        addAt(16);
        addAt(40);
        const QString before = edit.TextInRange(0, -1);
        text->Set_mUndoGroup(1);
        if (c.cutTo > c.cutFrom) {
            edit.SetSelection(c.cutFrom, c.cutTo);
            edit.SetSelText(SF_TEXT, QString());
        }
        edit.SetSelection(c.insertAt, c.insertAt);
        edit.SetSelText(SF_TEXT, QString::fromUtf8(c.inserted));
        text->Set_mUndoGroup(0);
        QApplication::processEvents();
        EXPECT_EQ(positions(bookmarks->list()), c.changed) << c.name << " after the change";
        ASSERT_TRUE(trigger(u"mnu_Undo")) << c.name;
        EXPECT_EQ(edit.TextInRange(0, -1), before) << c.name;
        EXPECT_EQ(positions(bookmarks->list()), c.undone) << c.name << " after undo";
        ASSERT_TRUE(trigger(u"mnu_Redo")) << c.name;
        EXPECT_EQ(positions(bookmarks->list()), c.changed) << c.name << " after redo";
        ASSERT_TRUE(trigger(u"mnu_Undo")) << c.name;
    }
}

// The right button pops up the menus of the window's menu tree: in the text area "Правка", with
// Shift "Закладки", with Ctrl "Действия" after the caret went to the clicked character; in the
// marker column "Закладки", with Ctrl "Действия"; the number column counts as the text area.
// The enabling follows the caret line the click chose.
TEST_F(BookmarksTest, RightButtonPopsUpTheMenusOfTheTree)
{
    startWithFile("[Setup]\nMarkers=-1\nLinesNum=-1\n");
    app::MenuBuilder* menus = application.window().menus();
    ASSERT_NE(menus, nullptr);
    editor::Gutter& gutter = bookmarks->gutter();
    application.window().show();
    QApplication::processEvents();
    addAt(40);  // line 6
    edit.SetSelection(0, 0);
    int x6 = 0, y6 = 0;
    edit.GetPosFromChar(42, x6, y6);  // inside "line 05"
    const int rowMiddle = y6 + int(edit.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL, 0L)) / 2;
    enum Where { Text, Markers, Numbers };
    struct Case {
        const char* name;
        Where where;
        Qt::KeyboardModifiers modifiers;
        const char16_t* menu;
        int index;
        qint64 caret;  // where the caret is after the click
    } cases[] = {
        {"text", Text, Qt::NoModifier, u"mnu_Work", -1, 0},
        {"text with Shift", Text, Qt::ShiftModifier, u"mnu_Bookmarks", -1, 0},
        {"text with Ctrl", Text, Qt::ControlModifier, u"mnu_Bkm", 0, 42},
        {"markers", Markers, Qt::NoModifier, u"mnu_Bookmarks", -1, 0},
        {"markers with Ctrl", Markers, Qt::ControlModifier, u"mnu_Bkm", 0, 0},
        {"numbers", Numbers, Qt::NoModifier, u"mnu_Work", -1, 0},
        {"numbers with Ctrl", Numbers, Qt::ControlModifier, u"mnu_Bkm", 0, 40},
    };
    for (const Case& c : cases) {
        edit.SetSelection(0, 0);
        QWidget* target = c.where == Text ? edit.viewport() : static_cast<QWidget*>(&gutter);
        const QPoint at = c.where == Text      ? QPoint(x6, rowMiddle)
                          : c.where == Markers ? QPoint(gutter.markerWidth() / 2, rowMiddle)
                                               : QPoint(gutter.markerWidth() + 10, rowMiddle);
        const QPoint global = target->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, c.modifiers);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, c.modifiers);
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup, menus->menu(c.menu, c.index)) << c.name;
        EXPECT_EQ(edit.SelStart(), c.caret) << c.name;
        if (c.caret == 42 || c.caret == 40) {
            // The caret line has a bookmark: the menu offers to delete it, not to add one.
            EXPECT_FALSE(item(u"mnu_BkmAct", app::Bookmarks::Add).enabled) << c.name;
            EXPECT_TRUE(item(u"mnu_BkmAct", app::Bookmarks::Delete).enabled) << c.name;
        } else if (c.where == Markers) {
            EXPECT_TRUE(item(u"mnu_BkmAct", app::Bookmarks::Add).enabled) << c.name;
        }
        if (popup)
            popup->close();
        QApplication::processEvents();
    }
    EXPECT_EQ(positions(bookmarks->list()), "40 ") << "a right click adds or deletes nothing";
}

// An RTF document switches both gutter columns off and disables their items; the next text
// document gets them back. The stored options stay as they were.
TEST_F(BookmarksTest, RtfDocumentSwitchesTheGutterOff)
{
    startWithFile("[Setup]\nMarkers=-1\nLinesNum=-1\nScanCode=-1\n");
    editor::Gutter& gutter = bookmarks->gutter();
    ASSERT_TRUE(gutter.markersOn() && gutter.numbersOn());
    const QString rtf = path("b.rtf");
    writeFile(rtf, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Courier New;}}\\f0\\fs20 first\\par second\\par}");
    for (const QString& name : {rtf, file}) {
        const bool isRtf = name == rtf;
        SCOPED_TRACE(isRtf ? "rtf" : "text");
        ASSERT_TRUE(document.OpenDocument(name, -1));
        QApplication::processEvents();
        EXPECT_EQ(gutter.shown(), !isRtf);
        EXPECT_EQ(gutter.markersOn(), !isRtf);
        EXPECT_EQ(gutter.numbersOn(), !isRtf);
        EXPECT_EQ(edit.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL), gutter.gutterWidth());
        for (int column : {5, 6}) {
            EXPECT_EQ(item(u"mnu_Tlbs", column).enabled, !isRtf) << column;
            EXPECT_EQ(item(u"mnu_Tlbs", column).checked, !isRtf) << column;
        }
        EXPECT_EQ(trigger(u"mnu_Tlbs", 5), !isRtf) << "a disabled item runs nothing";
        if (!isRtf)
            ASSERT_TRUE(trigger(u"mnu_Tlbs", 5));  // back on
        EXPECT_EQ(settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("Markers")), QStringLiteral("-1"));
        EXPECT_EQ(settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("LinesNum")), QStringLiteral("-1"));
    }
}

// The stored list of a document whose folder refuses writes (the file seam refuses them, as a
// read-only folder does for a user who is not root): without a side file the list goes to the
// main settings file, silently, and comes back from there; an existing side file that cannot be
// written is reported once, with the system's reason, and nothing is written elsewhere.
TEST_F(BookmarksTest, StoredListInAFolderThatRefusesWrites)
{
    startWithFile("[Setup]\nBkmSaveWith=1\n");
    const QString side = documents::BookmarkSideFile(file);
    const QString reason = QStringLiteral("Отказано в доступе");
    platform.files.failWrites[side] = reason;
    auto storedLine = [&] {
        return documents::FindDocumentBookmarks(settings::Settings().ReadListSection(settings::Settings().mainPath(),
                                                                                     QStringLiteral("Bookmarks")),
                                                file)
            .value_or(QStringLiteral("none"));
    };

    addAt(16);
    ASSERT_TRUE(trigger(u"mnu_BkmAct", app::Bookmarks::SaveAll));
    EXPECT_TRUE(platform.dialogs.shown.empty()) << "the main file took the list";
    EXPECT_FALSE(QFile::exists(side));
    EXPECT_EQ(storedLine(), QStringLiteral("16|0"));
    ASSERT_TRUE(document.OpenDocument(file, -1));
    EXPECT_EQ(positions(bookmarks->list()), "16s ");

    // A side file exists: it is read first, so writing the main file instead would bring back
    // its stale list next time.
    writeFile(side, "[Bookmarks]\n40|-1\n");
    ASSERT_TRUE(document.OpenDocument(file, -1));
    EXPECT_EQ(positions(bookmarks->list()), "40s ");
    addAt(64);
    ASSERT_TRUE(trigger(u"mnu_BkmAct", app::Bookmarks::SaveAll));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    const platform::ShownMessage& shown = platform.dialogs.shown[0];
    EXPECT_EQ(shown.icon, platform::MessageIcon::Error);
    EXPECT_EQ(shown.title, QStringLiteral("Tessaron"));
    EXPECT_EQ(shown.text, QStringLiteral("Не удалось сохранить закладки в файл '%1': они остаются только в этом окне.\n%2")
                              .arg(side, reason))
        << shown.text.toStdString();
    addAt(8);
    ASSERT_TRUE(trigger(u"mnu_BkmAct", app::Bookmarks::SaveAll));
    writeFile(path("other.txt"), "other\n");
    ASSERT_TRUE(document.OpenDocument(path("other.txt"), -1));  // leaving writes once more
    EXPECT_EQ(platform.dialogs.shown.size(), 1u) << "reported once";
    EXPECT_EQ(storedLine(), QStringLiteral("16|0")) << "nothing went to the main file";
    QFile f(side);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("[Bookmarks]\n40|-1\n"));
}

// Every key of the bookmark commands, pressed in the editor one after the other; none of them
// reaches the text (Alt+Shift+Insert pastes nothing, Alt+Delete deletes nothing).
TEST_F(BookmarksTest, KeysOfTheCommands)
{
    startWithFile();
    platform.clipboard.setText(QStringLiteral("PASTED"));
    const QString original = edit.TextInRange(0, -1);
    auto press = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&edit, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(&edit, &up);
        QApplication::processEvents();
    };
    const Qt::KeyboardModifiers A = Qt::AltModifier, AC = A | Qt::ControlModifier, AS = A | Qt::ShiftModifier,
                                ASC = AS | Qt::ControlModifier;
    platform.dialogs.answers = {platform::MessageAnswer::Yes};
    struct Step {
        const char* name;
        qint64 caretBefore;  // -1: where the last step left it
        int key;
        Qt::KeyboardModifiers mods;
        const char* bookmarks;
        qint64 caretAfter;  // -1: not checked
    } steps[] = {
        {"Alt+Insert on line 6", 42, Qt::Key_Insert, A, "42 ", -1},
        {"Alt+Insert on line 3", 18, Qt::Key_Insert, A, "42 18 ", -1},
        {"Alt+Insert on line 9", 66, Qt::Key_Insert, A, "42 18 66 ", -1},
        {"Alt+Insert where one is: nothing", 64, Qt::Key_Insert, A, "42 18 66 ", -1},
        {"Alt+Ctrl+Home: the first", 0, Qt::Key_Home, AC, "42 18 66 ", 42},
        {"Alt+Down: the next", -1, Qt::Key_Down, A, "42 18 66 ", 18},
        {"Alt+Ctrl+End: the last", -1, Qt::Key_End, AC, "42 18 66 ", 66},
        {"Alt+Up: the previous", -1, Qt::Key_Up, A, "42 18 66 ", 18},
        {"Alt+Ctrl+Insert: the current again", 70, Qt::Key_Insert, AC, "42 18 66 ", 18},
        {"Alt+Shift+Insert saves the caret line's", 20, Qt::Key_Insert, AS, "42 18s 66 ", -1},
        {"Alt+Delete deletes the caret line's", 67, Qt::Key_Delete, A, "42 18s ", -1},
        {"Alt+Shift+Delete deletes the unsaved", 0, Qt::Key_Delete, AS, "18s ", -1},
        {"Alt+Insert on line 7", 50, Qt::Key_Insert, A, "18s 50 ", -1},
        {"Alt+Shift+Ctrl+Insert saves all", -1, Qt::Key_Insert, ASC, "18s 50s ", -1},
        {"Alt+Shift+Ctrl+Delete deletes all after the question", -1, Qt::Key_Delete, ASC, "", -1},
    };
    for (const Step& s : steps) {
        if (s.caretBefore >= 0)
            edit.SetSelection(s.caretBefore, s.caretBefore);
        press(s.key, s.mods);
        EXPECT_EQ(positions(bookmarks->list()), s.bookmarks) << s.name;
        if (s.caretAfter >= 0)
            EXPECT_EQ(edit.SelStart(), s.caretAfter) << s.name;
        EXPECT_EQ(edit.TextInRange(0, -1), original) << s.name;
    }
    ASSERT_EQ(platform.dialogs.shown.size(), 1u) << "only deleting all asks";
    EXPECT_EQ(platform.dialogs.shown[0].text, QStringLiteral("Удалить все закладки?"));
}

// The left button in the marker column, each modifier in turn, clicked on a row of the gutter:
// a plain click toggles (a double click counts once), the others jump or save. Bookmarks at
// lines 3, 6 and 9 (16, 40, 64), made in that order.
TEST_F(BookmarksTest, MarkerColumnMouseTable)
{
    startWithFile("[Setup]\nMarkers=-1\nLinesNum=-1\n");
    editor::Gutter& gutter = bookmarks->gutter();
    application.window().show();
    QApplication::processEvents();
    for (qint64 at : {16, 40, 64})
        addAt(at);
    auto rowOf = [&](int line) {
        int x = 0, y = 0;
        edit.GetPosFromChar(edit.LineStart(line - 1), x, y);
        return QPoint(gutter.markerWidth() / 2, y + int(edit.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL, 0L)) / 2);
    };
    auto send = [&](QEvent::Type type, int line, Qt::KeyboardModifiers mods) {
        const QPoint at = rowOf(line);
        QMouseEvent e(type, at, gutter.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
        QApplication::sendEvent(&gutter, &e);
    };
    const Qt::KeyboardModifiers S = Qt::ShiftModifier, C = Qt::ControlModifier, A = Qt::AltModifier;
    struct Step {
        const char* name;
        int line;
        Qt::KeyboardModifiers mods;
        bool doubleClick;
        const char* bookmarks;
        qint64 caret;  // -1: not checked
        int current;
    } steps[] = {
        {"click adds on line 2", 2, {}, false, "16 40 64 8 ", 8, 4},
        {"click again deletes it", 2, {}, false, "16 40 64 ", 8, 3},
        {"double click adds once", 2, {}, true, "16 40 64 8 ", 8, 4},
        {"click deletes it", 2, {}, false, "16 40 64 ", -1, 3},
        {"Shift: previous", 5, S, false, "16 40 64 ", 40, 2},
        {"Ctrl: next", 1, C, false, "16 40 64 ", 64, 3},
        {"Shift+Ctrl: current", 1, S | C, false, "16 40 64 ", 64, 3},
        {"Alt saves the clicked line's", 6, A, false, "16 40s 64 ", 40, 3},
        {"Shift+Alt: first", 7, S | A, false, "16 40s 64 ", 16, 1},
        {"Ctrl+Alt: last", 7, C | A, false, "16 40s 64 ", 64, 3},
    };
    for (const Step& s : steps) {
        send(QEvent::MouseButtonPress, s.line, s.mods);
        send(QEvent::MouseButtonRelease, s.line, s.mods);
        if (s.doubleClick) {
            send(QEvent::MouseButtonDblClick, s.line, s.mods);
            send(QEvent::MouseButtonRelease, s.line, s.mods);
        }
        QApplication::processEvents();
        EXPECT_EQ(positions(bookmarks->list()), s.bookmarks) << s.name;
        if (s.caret >= 0)
            EXPECT_EQ(edit.SelStart(), s.caret) << s.name;
        EXPECT_EQ(bookmarks->list().current(), s.current) << s.name;
    }
    EXPECT_TRUE(platform.dialogs.shown.empty()) << "no unsaved bookmark asks before it goes";
}
