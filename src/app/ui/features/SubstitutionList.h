// The substitution list: the menu "Список подстановок" (open and close with Ctrl+Space, reload,
// save, add, replace, edit, delete, delete all, insert) and the pop-up list box at the caret or
// under a search field, which follows the word being typed and puts the chosen entry into the
// text with its macros, caret marker and indentation, or runs a command entry. The entries
// live in textops::Substitutions(), where the text macros and the run commands look aliases up.
// Installed by the application.
#pragma once

#include "app/Feature.h"
#include "editor/EditorOwner.h"
#include "textops/ui/EditorTextTarget.h"

#include <QObject>
#include <functional>
#include <optional>

class QColor;
class QFont;
class QKeyEvent;

namespace tessaron::textops {
class FindPanel;
class SubstitutionListBox;
}  // namespace tessaron::textops

namespace tessaron::app {

struct FeatureContext;

class SubstitutionList final : public QObject, public Feature, public editor::EditorEvents {
public:
    explicit SubstitutionList(FeatureContext& context);
    ~SubstitutionList() override;

    // How an entry marked as a command runs: ExecuteSelection with 10 (command line) or 11
    // (file in a new window) on the selected alias.
    void setCommandRunner(std::function<void(int code)> run) { runCommand_ = std::move(run); }
    // The find toolbar whose boxes open the list too.
    void setSearchPanel(textops::FindPanel* panel) { panel_ = panel; }

    // SetPozList: opens the list at the caret (or under the focused search box).
    void SetPozList();
    // CloseList: hides the list and gives the focus back to where it came from.
    void CloseList();
    bool isOpen() const;
    textops::SubstitutionListBox& box() { return *box_; }
    // The list box's font and colours (those of the text in edit mode).
    void setListAppearance(const QFont& font, const QColor& text, const QColor& back);

    // The commands of the menu (also the list box's keys).
    void reloadEntries();
    void saveEntries();
    void addEntry();
    void replaceEntry();
    void editEntry();
    void deleteEntry();
    void deleteAllEntries();
    // Puts the current entry into the text (or the search box); `space` for Space, `shift`
    // the Shift 1 / Ctrl 2 / Alt 4 mask held.
    void insertEntry(bool space, int shift);

    // Feature
    void applySettings() override;

    // editor::EditorEvents: the editor's keys while the list is shown, the text following.
    void KeyDown(int& KeyCode, int& Shift) override;
    void Change() override;
    void MouseDown(int Button, int Shift, int X, int Y) override;

private:
    // FindListItem: matches a prefix (empty: the text of the match range) and selects the
    // entry; returns the single entry's index to insert at once, else -1 (0 when closed).
    int FindListItem(const QString& prefix);
    // FindListItemFind: matches the search box's text.
    void FindListItemFind();
    bool listKey(const QKeyEvent& event, bool run);
    void typeIntoList(const QKeyEvent& event);
    void fillBox(int select);
    void selectRow(int row);
    void showCurrentInStatus();
    void placeBox();
    void setOpenState(bool open);
    // Encodes a text for the list and checks its length (message 6); nullopt when refused.
    std::optional<QString> encodedForList(const QString& text);
    // The selected text of the editor, or the search box's text when the list came from one.
    QString sourceText();
    // A yes/no question of the list; the focus goes back to the box.
    bool askInList(int message);
    QSize boxSizeInPixels() const;
    qint64 caretPosition();

    FeatureContext& context_;
    textops::EditorTextTarget target_;
    textops::SubstitutionListBox* box_ = nullptr;
    textops::FindPanel* panel_ = nullptr;  // owned by the window, lives as long as it
    std::function<void(int)> runCommand_;
    qint64 start_ = 0, end_ = 0;  // the match range in the text
    int searchBox_ = -1;          // the search box the list came from, -1 for the text
    QString typedPrefix_;
    bool sizeChangedByUser_ = false;  // IsSubStrSize
    bool inserting_ = false;
};

}  // namespace tessaron::app
