#include "app/ui/MainWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>

namespace tessaron::app {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Tessaron"));
    resize(600, 400);
    fileMenu_ = menuBar()->addMenu(QStringLiteral("Файл"));
    editMenu_ = menuBar()->addMenu(QStringLiteral("Правка"));
    viewMenu_ = menuBar()->addMenu(QStringLiteral("Вид"));
    windowMenu_ = menuBar()->addMenu(QStringLiteral("Окно"));
    // The help menu stands at the right of the menu bar.
    auto* helpBar = new QMenuBar(menuBar());
    helpMenu_ = helpBar->addMenu(QStringLiteral("?"));
    menuBar()->setCornerWidget(helpBar, Qt::TopRightCorner);

    textView_ = new QPlainTextEdit(this);
    textView_->setObjectName(QStringLiteral("TextCmd"));
    textView_->setReadOnly(true);
    setCentralWidget(textView_);

    statusLabel_ = new QLabel(this);
    statusBar()->addWidget(statusLabel_, 1);
    setDocumentCaption(QString());
}

void MainWindow::setDocumentCaption(const QString& name)
{
    setWindowTitle(name + QStringLiteral(" - Tessaron"));
}

void MainWindow::setMainMenuCaptions(const QString& file, const QString& edit, const QString& view, const QString& window)
{
    fileMenu_->setTitle(file);
    editMenu_->setTitle(edit);
    viewMenu_->setTitle(view);
    windowMenu_->setTitle(window);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (onCloseRequest && !onCloseRequest()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        if (onFirstActivation)
            QTimer::singleShot(0, this, [this] { onFirstActivation(); });
    }
    return QMainWindow::event(event);
}

}  // namespace tessaron::app
