// Bookmarks and the gutter in the window: the bookmark list of the open document and its
// commands ("Закладки" → "Действия", F10 and the Alt+Insert family of keys), the menu of
// bookmarks, the stored lists (documents/BookmarkStore), the marker and line-number columns
// (editor/ui/Gutter, "Панели инструментов" → "Закладки", "Номера строк") and their mouse table,
// and the right button's pop-up menus of the text area ("Правка", "Закладки", "Действия").
// Installed by the application; the editor's insert and delete notifications move the bookmarks.
#pragma once

#include "app/Feature.h"
#include "documents/BookmarkStore.h"
#include "documents/DocumentEditor.h"
#include "editor/BookmarkList.h"
#include "editor/EditorOwner.h"
#include "editor/ui/HSRichEdit.h"

#include <QObject>
#include <QPoint>
#include <optional>

class QMenu;
class QMouseEvent;

namespace tessaron::editor {
class Gutter;
}

namespace tessaron::app {

struct FeatureContext;

class Bookmarks final : public QObject,
                        public Feature,
                        public editor::EditorEvents,
                        public documents::DocumentEvents,
                        public editor::HSRichEdit::TextEditListener {
public:
    // The commands of "Действия", by their index.
    enum Action {
        Add = 0, Delete = 1, Save = 2, SaveAll = 4, DeleteUnsaved = 5, DeleteAll = 6,
        First = 8, Previous = 9, Current = 10, Next = 11, Last = 12,
        OptionSaveCreate = 14, OptionSaveWith = 15, OptionShowTop = 16
    };

    explicit Bookmarks(FeatureContext& context);
    ~Bookmarks() override;

    editor::BookmarkList& list() { return list_; }
    editor::Gutter& gutter() { return *gutter_; }
    // Runs a command of "Действия".
    void run(int action);
    // Jumps to bookmark `number` (1-based).
    void jump(int number);
    // The caption of bookmark `number` as the menu shows it, and as the status line does.
    QString menuCaption(int number);
    QString statusCaption(int number);
    // Brings the menu items up to date (enabling, checks, the bookmark items).
    void refreshMenu();
    // The document's file was moved to `path` with its stored list: the list now belongs there,
    // so leaving the old path writes nothing back to it.
    void followMove(const QString& path) { listPath_ = path; }

    // Feature
    void applySettings() override;
    void firstActivation() override;
    void storeState() override;

    // EditorEvents: the keys, and the caret line for the enabling of the commands.
    void KeyDown(int& KeyCode, int& Shift) override;
    void SelectionChange(int64_t lMin, int64_t lMax, int eSelType) override;
    // The right button released in the text area pops up a menu.
    void MouseUp(int Button, int Shift, int X, int Y) override;

    // DocumentEvents
    void leaving() override;
    void textLoaded() override;

    // TextEditListener
    void textInserted(int64_t at, int64_t length) override;
    void textDeleted(int64_t from, int64_t to) override;
    void layoutChanged() override;
    void textReplaced(const std::vector<editor::Replacement>& replacements) override;
    bool followsEdits() const override { return !list_.empty(); }

private:
    bool isNewDocument() const;
    bool hasTextDocument() const;
    // The bookmark of the 0-based display line: the lowest number there; 0 when none.
    int onDisplayLine(qint64 line) const;
    int caretBookmark() const;
    void refreshLines();
    void listChanged();
    void refreshEnabling();
    void refreshCaptions();
    void writeStoredList();
    void addAtCaret();
    void deleteOne();
    // Shows a menu of the menu tree at `at` (global); at the pointer, or by the text, without.
    void popUp(QStringView menuName, int index, std::optional<QPoint> at = std::nullopt);
    // Right button outside the marker column, at a point of the editor's viewport: with Ctrl the
    // caret goes to the clicked character and "Действия" pops up, with Shift "Закладки",
    // otherwise "Правка".
    void textAreaRightClick(int shift, QPoint at);
    void applyGutterColumns();
    void gutterPressed(QMouseEvent* event, qint64 line, bool inMarkers);
    void gutterReleased(QMouseEvent* event, qint64 line, bool inMarkers);
    void gutterHovered(qint64 line);

    FeatureContext& context_;
    editor::BookmarkList list_;
    documents::BookmarkStorage storage_;
    editor::Gutter* gutter_ = nullptr;
    QString listPath_;  // the file the list belongs to; empty for a new text or none
    bool saveCreate_ = false;
    bool saveWith_ = false;
    bool showTop_ = false;
};

}  // namespace tessaron::app
