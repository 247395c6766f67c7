// The main window: menu bar, editor area and status line, with the window's side of the
// document (caption, mode label, status text, the save dialog) and of the editor control (which
// keys belong to the menus). Thin: the start-up, close and command logic lives in app/, the
// features and the subsystems; this class shows and forwards. Created by the application
// (app/ui/DesktopApplication), which attaches it to the application's menus and life cycle.
#pragma once

#include "app/Feature.h"
#include "app/Lifecycle.h"
#include "documents/DocumentEditor.h"
#include "editor/EditorOwner.h"

#include <QMainWindow>

#include <functional>

class QLabel;
class QMenu;

namespace tessaron::editor {
class HSRichEdit;
}

namespace tessaron::app {

class Application;
class MenuBuilder;
class MenuKeyRouter;

class MainWindow final : public QMainWindow,
                         public WindowHost,
                         public documents::DocumentView,
                         public StatusLine,
                         public editor::EditorOwner {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Builds the menus from the application's command registry, makes the editor control
    // report to the application's event hub and hands the load, first activation and close
    // request to the application. Once, before the window is shown.
    void attach(Application& application);
    // Undoes attach, before the application goes.
    void detach();

    // The editor control (TextCmd).
    editor::HSRichEdit* textView() const { return textView_; }
    QLabel* modeLabel() const { return modeLabel_; }
    // The widgets built from the command registry (after attach).
    MenuBuilder* menus() const { return menus_; }
    // Pops up a menu below the caret of the editor (at the editor's middle when the caret is
    // scrolled out of sight).
    void popUpAtCaret(QMenu* menu);
    // Whether the first activation has run.
    bool activated() const { return activationDone_; }
    // Who places the window at start and after a settings reload (the window feature); without
    // one the window takes the default size.
    void setPlacer(std::function<void(double displayScale)> placer) { placer_ = std::move(placer); }

    // WindowHost
    void setMainMenuCaptions(const QString& file, const QString& edit, const QString& view, const QString& window) override;
    double displayScale() override;
    void placeWindow(double displayScale) override;
    void freezeDrawing(bool frozen) override;
    void setEditorReadOnly(bool readOnly) override;
    void refreshCaption() override;
    void closeSoon() override;
    void setExitStatus(int status) override { exitStatus_ = status; }
    int exitStatus() const { return exitStatus_; }
    void exitNow(int status) override;

    // DocumentView
    void setModeLabel(const QString& text, int icon) override;
    void setStatusText(const QString& text) override;
    void setSaveEnabled(bool enabled) override;
    void setEditModeChecked(bool edit) override;
    void setBusy(bool busy) override;
    bool chooseSavePath(QString& path, int& encodingRow) override;

    // StatusLine
    void showStatus(const QString& text) override { setStatusText(text); }

    // EditorOwner: the window's part of the control's calls.
    void SetFocusCurAll() override;
    bool IsMenuKey(int keyCode, int shift) override;

protected:
    // Alt pressed and released alone opens the first menu, so the menus are reached from the
    // keyboard (their captions carry no letters of their own; F10 belongs to the bookmarks).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // No toolkit list of toolbars: a right click on a toolbar pops up "Панели инструментов"
    // (app/ui/features/Toolbars), whose items keep the layout.
    QMenu* createPopupMenu() override { return nullptr; }
    void showEvent(QShowEvent* event) override;

private:
    Application* application_ = nullptr;
    MenuBuilder* menus_ = nullptr;
    MenuKeyRouter* keyRouter_ = nullptr;
    bool altAlone_ = false;
    editor::HSRichEdit* textView_;
    QLabel* modeLabel_;
    bool shown_ = false;
    bool exiting_ = false;
    bool activationDone_ = false;
    bool closePending_ = false;
    std::function<void(double)> placer_;
    int exitStatus_ = 0;
};

}  // namespace tessaron::app
