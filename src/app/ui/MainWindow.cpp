#include "app/ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace tessaron::app {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Tessaron"));
    fileMenu_ = menuBar()->addMenu(QStringLiteral("Файл"));
    editMenu_ = menuBar()->addMenu(QStringLiteral("Правка"));
    viewMenu_ = menuBar()->addMenu(QStringLiteral("Вид"));
    windowMenu_ = menuBar()->addMenu(QStringLiteral("Окно"));
    // The help menu stands alone at the right of the menu bar.
    auto* helpBar = new QMenuBar(menuBar());
    helpMenu_ = helpBar->addMenu(QStringLiteral("?"));
    menuBar()->setCornerWidget(helpBar, Qt::TopRightCorner);

    textView_ = new QPlainTextEdit(this);
    textView_->setObjectName(QStringLiteral("TextCmd"));
    textView_->setReadOnly(true);
    setCentralWidget(textView_);

    modeLabel_ = new QLabel(this);
    statusBar()->addWidget(modeLabel_, 1);
    refreshCaption();
}

void MainWindow::setMainMenuCaptions(const QString& file, const QString& edit, const QString& view, const QString& window)
{
    fileMenu_->setTitle(file);
    editMenu_->setTitle(edit);
    viewMenu_->setTitle(view);
    windowMenu_->setTitle(window);
}

double MainWindow::displayScale()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInch() / 96.0 : 1.0;
}

void MainWindow::placeWindow(double scale)
{
    resize(qRound(600 * scale), qRound(400 * scale));
}

void MainWindow::freezeDrawing(bool frozen)
{
    setUpdatesEnabled(!frozen);
}

void MainWindow::setEditorReadOnly(bool readOnly)
{
    textView_->setReadOnly(readOnly);
}

void MainWindow::refreshCaption()
{
    const QString name = captionText ? captionText() : QString();
    setWindowTitle(name + QStringLiteral(" - Tessaron"));
}

void MainWindow::closeSoon()
{
    QTimer::singleShot(100, this, [this] { close(); });
}

void MainWindow::exitNow(int status)
{
    exiting_ = true;
    QCoreApplication::exit(status);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (exiting_) {
        event->accept();
        return;
    }
    if (!activationDone_) {
        // A close asked for while the first document is still being set up waits for it.
        closePending_ = true;
        event->ignore();
        return;
    }
    if (!onCloseRequest || onCloseRequest()) {
        event->accept();
        exiting_ = true;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        return;
    }
    event->ignore();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        QTimer::singleShot(0, this, [this] {
            if (onFirstActivation)
                onFirstActivation();
            activationDone_ = true;
            if (closePending_ && !exiting_)
                close();
        });
    }
}

}  // namespace tessaron::app
