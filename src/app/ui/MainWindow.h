// The main window: menu bar, editor area and status line. Thin: the start-up, close and
// command logic lives in app/ and the subsystems; this class shows and forwards.
#pragma once

#include "app/CommandRegistry.h"
#include "app/Startup.h"

#include <QMainWindow>
#include <functional>

class QLabel;

namespace tessaron::editor {
class HSRichEdit;
}

namespace tessaron::app {

class MenuBuilder;

class MainWindow : public QMainWindow, public WindowHost {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Asked when the window is about to close; false refuses the close.
    std::function<bool()> onCloseRequest;
    // Runs once, right after the window is first shown.
    std::function<void()> onFirstActivation;
    // Gives the caption's document part ("name <изменен>").
    std::function<QString()> captionText;

    // The editor control (TextCmd).
    editor::HSRichEdit* textView() const { return textView_; }
    QLabel* modeLabel() const { return modeLabel_; }
    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    // The menu tree and the widgets built from it.
    CommandRegistry& commands() { return commands_; }
    MenuBuilder* menus() const { return menus_; }

    // WindowHost
    void setMainMenuCaptions(const QString& file, const QString& edit, const QString& view, const QString& window) override;
    double displayScale() override;
    void placeWindow(double displayScale) override;
    void freezeDrawing(bool frozen) override;
    void setEditorReadOnly(bool readOnly) override;
    void refreshCaption() override;
    void closeSoon() override;
    void exitNow(int status) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CommandRegistry commands_;
    MenuBuilder* menus_;
    QMenu* fileMenu_;
    QMenu* editMenu_;
    QMenu* viewMenu_;
    QMenu* windowMenu_;
    QMenu* helpMenu_;
    editor::HSRichEdit* textView_;
    QLabel* modeLabel_;
    bool shown_ = false;
    bool exiting_ = false;
    bool activationDone_ = false;
    bool closePending_ = false;
};

}  // namespace tessaron::app
