#include "app/ui/MainWindow.h"

#include "app/ui/MenuBuilder.h"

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
    menus_ = new MenuBuilder(commands_, menuBar(), this);
    fileMenu_ = menus_->menu(u"mnu_File");
    editMenu_ = menus_->menu(u"mnu_Work");
    viewMenu_ = menus_->menu(u"mnu_view");
    windowMenu_ = menus_->menu(u"mnu_Window");
    helpMenu_ = menus_->menu(u"mnu_Hlp");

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
    commands_.setCaption(commands_.find(u"mnu_File"), file);
    commands_.setCaption(commands_.find(u"mnu_Work"), edit);
    commands_.setCaption(commands_.find(u"mnu_view"), view);
    commands_.setCaption(commands_.find(u"mnu_Window"), window);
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
