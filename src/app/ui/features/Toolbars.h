// The toolbars of the window: "Стандартная" and "Стандартная WEB" with their buttons, the find
// toolbar "Поиск - замена" (the find feature's panel) and the status line as "Состояние"; the
// items "Панели инструментов" 0 to 3 with their check marks, Ctrl+Shift+F, the pop-up menu of a
// right click on a toolbar, and the layout kept in "Tlbars" per document kind (read at start,
// after a settings reload and when the kind changes; written after a toolbar is shown or hidden
// from the menu, after a band is moved and when the window's state is stored). Installed by the
// application after the find feature, whose panel it places.
#pragma once

#include "app/Feature.h"
#include "app/ToolbarLayout.h"
#include "app/ui/CommandToolbar.h"
#include "documents/DocumentEditor.h"
#include "editor/EditorOwner.h"

#include <QObject>

#include <array>
#include <functional>

class QMenu;
class QPoint;
class QStatusBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace tessaron::app {

struct FeatureContext;

class Toolbars final : public QObject,
                       public Feature,
                       public editor::EditorEvents,
                       public documents::DocumentEvents {
public:
    explicit Toolbars(FeatureContext& context);
    ~Toolbars() override;

    // The first of the text toolbar's four walk buttons (first, previous, next, last), shown with
    // the separator before them while the file manager is on.
    static constexpr int kFirstWalkPosition = 20;

    CommandToolbar* standard() const { return standard_; }
    CommandToolbar* web() const { return web_; }
    QToolBar* find() const { return find_; }
    QStatusBar* status() const;
    // The widget of a toolbar (0 to 3).
    QWidget* toolbar(int id) const;

    DocumentKind kind() const { return layout_.kind; }
    // Shows the toolbars of a document kind as the setting has them.
    void showDocumentKind(DocumentKind kind);
    // A picture in the web view: the fitting commands take the places of wrapping and find options.
    void setPictureShown(bool shown);
    // "Панели инструментов" 0 to 3.
    void toggleToolbar(int id);
    // Ctrl+Shift+F: the find toolbar is shown when hidden, and the layout saved.
    void showFindToolbar();
    // The menu of the status line field's plain right click (the desktop's programs for the
    // file); without one the menu "Свойства" pops up.
    void setFieldMenu(std::function<void(const QPoint&)> show) { fieldMenu_ = std::move(show); }

    // Reads "Tlbars" for the current kind and places the toolbars.
    void loadLayout();
    // Takes the bands' order and rows from the window and writes "Tlbars" when it changed.
    void saveLayout();
    // The value that saveLayout would write now.
    QString currentValue();

    // Feature
    void applySettings() override { loadLayout(); }
    void storeState() override { saveLayout(); }

    // EditorEvents
    void KeyDown(int& KeyCode, int& Shift) override;
    // DocumentEvents: the document kind follows the view that shows it.
    void textLoaded() override;

protected:
    // A band let go after a drag; a toolbar's own context menu.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStandard(CommandToolbar& bar, bool web);
    // Position 11: the find options panel.
    CommandToolbar::Command findOptionsCommand();
    // Position 18 of the text toolbar: the overwrite mode.
    CommandToolbar::Command overwriteCommand();
    // The edit-mode button of "Состояние" and its state from "Редактирование".
    void buildStatus();
    void followEditItem();
    // The walk buttons follow "mnu_IsQuickFiles".
    void followFileManager();
    void placeBands();
    // Writes the value when it differs from the stored one.
    void writeLayout(const QString& value);
    void showToolbarsMenu(const QPoint& globalPos);
    void showFieldMenu(const QPoint& globalPos, Qt::KeyboardModifiers modifiers);
    void followFindVisibility();
    void refreshChecks();
    void deleteSelection();
    bool textEditable() const;

    FeatureContext& context_;
    CommandToolbar* standard_ = nullptr;
    CommandToolbar* web_ = nullptr;
    QToolBar* find_ = nullptr;
    QToolBar* findOptions_ = nullptr;
    ToolbarLayout layout_;
    bool placing_ = false;
    bool pictureShown_ = false;
    QToolButton* editModeButton_ = nullptr;
    std::function<void(const QPoint&)> fieldMenu_;
};

}  // namespace tessaron::app
