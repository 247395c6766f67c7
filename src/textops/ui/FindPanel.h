// The find toolbar of the main window: the search and replacement boxes with their histories,
// the find, replace, options and hide buttons, and the options panel of ten check boxes that
// shows when the mouse rests on the options button. Created by the find feature
// (app/ui/features/FindReplace), which runs the searches it asks for.
#pragma once

#include "textops/FindReplace.h"

#include <QToolBar>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QTimer;
class QToolButton;

namespace tessaron::textops {

class FindPanel final : public QToolBar {
public:
    explicit FindPanel(QWidget* parent = nullptr);
    ~FindPanel() override;

    // The run a box's Enter or a button asks for: the replacement box or the replace button,
    // Shift (up) and Ctrl (from the start).
    std::function<void(bool replace, bool up, bool fromStart)> runRequested;
    // A check box was switched by the user.
    std::function<void(int option, bool on)> optionToggled;
    // Escape in a box or the hide button: the focus goes back to the text.
    std::function<void()> leaveRequested;
    // A key of the editor that also works while the focus is in the toolbar (virtual-key code
    // and Shift 1, Ctrl 2, Alt 4); true when it was handled.
    std::function<bool(int keyCode, int shift)> editorKey;
    // Which keys go to editorKey: Alt+R and Alt+Shift+1/2/3.
    static bool isEditorKey(int keyCode, int shift);

    // The options panel (ToolbarFOpt), placed by the window next to the find toolbar.
    QToolBar* optionsPanel() const { return optionsPanel_; }

    // Shows the replacement box or hides it (option 0).
    void setReplaceMode(bool on);
    bool replaceMode() const;
    // Focuses the search box (0) or the replacement box (1) and selects its text.
    void focusBox(int box);
    // Whether a box or a button of the toolbar has the focus.
    bool hasFocusInside() const;
    // The box that has the focus: 0 the search box, 1 the replacement box, -1 neither.
    int focusedBox() const;
    // A box's text field (where the substitution list opened from it is placed).
    QWidget* boxWidget(int box) const;

    QString boxText(int box) const;
    void setBoxText(int box, const QString& text);
    QStringList history(int box) const;
    void setHistory(int box, const QStringList& entries);

    FindOptions options() const;
    // Sets the check boxes without telling optionToggled.
    void setOptions(const FindOptions& options);
    void setOption(int option, bool on);

    // Re-reads the captions and tooltips from the message catalogue.
    void retranslate();

    // The options button (the toolbar's last button) and the hover delay.
    QToolButton* optionsButton() const { return optionsButton_; }
    static constexpr int kHoverDelayMs = 180;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hoverTimerFired();
    void runFromButton(bool replace);

    QComboBox* boxes_[2] = {};
    QAction* replaceBoxAction_ = nullptr;
    QAction* replaceButtonAction_ = nullptr;
    QToolButton* findButton_ = nullptr;
    QToolButton* replaceButton_ = nullptr;
    QToolButton* optionsButton_ = nullptr;
    QToolButton* hideButton_ = nullptr;
    QToolBar* optionsPanel_ = nullptr;
    std::array<QCheckBox*, kFindOptionCount> checks_{};
    QTimer* hoverTimer_ = nullptr;
    bool settingOptions_ = false;
};

}  // namespace tessaron::textops
