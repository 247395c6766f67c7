#include "app/ui/MainWindow.h"

#include "app/ui/MenuBuilder.h"
#include "editor/ui/HSRichEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace tessaron::app {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Tessaron"));
    menus_ = new MenuBuilder(commands_, menuBar(), this);
    fileMenu_ = menus_->menu(u"mnu_File");
    editMenu_ = menus_->menu(u"mnu_Work");
    viewMenu_ = menus_->menu(u"mnu_view");
    windowMenu_ = menus_->menu(u"mnu_Window");
    helpMenu_ = menus_->menu(u"mnu_Hlp");

    textView_ = new editor::HSRichEdit(this);
    textView_->setObjectName(QStringLiteral("TextCmd"));
    textView_->SetReadOnly(true);
    setCentralWidget(textView_);

    modeLabel_ = new QLabel(this);
    statusBar()->addWidget(modeLabel_, 1);
    refreshCaption();
}

void MainWindow::setMainMenuCaptions(const QString& file, const QString& edit, const QString& view, const QString& window)
{
    commands_.setCaption(commands_.find(u"mnu_File"), file);
    commands_.setCaption(commands_.find(u"mnu_Work"), edit);
    commands_.setCaption(commands_.find(u"mnu_view"), view);
    commands_.setCaption(commands_.find(u"mnu_Window"), window);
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
    textView_->SetReadOnly(readOnly);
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
