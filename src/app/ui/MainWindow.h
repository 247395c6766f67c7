// The main window: menu bar, editor area and status line. Thin: the start-up, close and
// command logic lives in app/ and the subsystems; this class shows and forwards.
#pragma once

#include "app/CommandRegistry.h"

#include <QMainWindow>
#include <functional>

class QLabel;
class QPlainTextEdit;

namespace tessaron::app {

class MenuBuilder;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Asked when the window is about to close; false refuses the close.
    std::function<bool()> onCloseRequest;
    // Runs once, at the first activation of the window.
    std::function<void()> onFirstActivation;

    // The caption: "<name> - Tessaron".
    void setDocumentCaption(const QString& name);
    // The four main menus' captions and the help menu.
    void setMainMenuCaptions(const QString& file, const QString& edit, const QString& view, const QString& window);
    QPlainTextEdit* textView() const { return textView_; }
    QLabel* statusLabel() const { return statusLabel_; }
    // The menu tree and the widgets built from it.
    CommandRegistry& commands() { return commands_; }
    MenuBuilder* menus() const { return menus_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    CommandRegistry commands_;
    MenuBuilder* menus_;
    QMenu* fileMenu_;
    QMenu* editMenu_;
    QMenu* viewMenu_;
    QMenu* windowMenu_;
    QMenu* helpMenu_;
    QPlainTextEdit* textView_;
    QLabel* statusLabel_;
    bool activated_ = false;
};

}  // namespace tessaron::app
