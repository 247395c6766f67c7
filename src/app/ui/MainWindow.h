// The main window: menu bar, editor area and status line. Thin: the start-up, close and
// command logic lives in app/ and the subsystems; this class shows and forwards.
#pragma once

#include "app/Startup.h"

#include <QMainWindow>
#include <functional>

class QLabel;
class QPlainTextEdit;

namespace tessaron::app {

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

    QPlainTextEdit* textView() const { return textView_; }
    QLabel* modeLabel() const { return modeLabel_; }
    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }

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
    QMenu* fileMenu_;
    QMenu* editMenu_;
    QMenu* viewMenu_;
    QMenu* windowMenu_;
    QMenu* helpMenu_;
    QPlainTextEdit* textView_;
    QLabel* modeLabel_;
    bool shown_ = false;
    bool exiting_ = false;
    bool activationDone_ = false;
    bool closePending_ = false;
};

}  // namespace tessaron::app
