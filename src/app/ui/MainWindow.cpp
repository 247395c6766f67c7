/*
 * Hosts the editor control and status field and forwards between them and the Application. attach
 * wires the menus, key routing, an application-wide event filter and the editor's owner and event
 * hub; detach undoes this and does nothing when not attached. Most WindowHost and DocumentView
 * calls map to a widget call or to a caption or check in the command registry. Order matters at
 * start: showEvent defers firstActivation to the event loop, and closeEvent holds back any close
 * until that has run, then lets the application decide.
 */
#include "app/ui/MainWindow.h"

#include "app/Application.h"
#include "app/ui/MenuBuilder.h"
#include "app/ui/MenuKeyRouter.h"
#include "app/ui/MenuKeys.h"
#include "documents/DocumentMessages.h"
#include "documents/ui/FileDialogs.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"
#include "settings/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace tessaron::app {


MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Tessaron"));
    textView_ = new editor::HSRichEdit(this);
    textView_->setObjectName(QStringLiteral("TextCmd"));
    // The editor stays read-only until setEditorReadOnly changes it.
    textView_->SetReadOnly(true);
    setCentralWidget(textView_);

    modeLabel_ = new QLabel(this);
    modeLabel_->setObjectName(QStringLiteral("StatusField"));
    statusBar()->addWidget(modeLabel_, 1);
    // Before attach there is no application, so the caption is only the program suffix.
    refreshCaption();
}

MainWindow::~MainWindow()
{
    detach();
}

void MainWindow::attach(Application& application)
{
    application_ = &application;
    menus_ = new MenuBuilder(application.commands(), menuBar());
    keyRouter_ = new MenuKeyRouter(*this, *textView_, application.commands(), *menus_, application.editorEvents());
    // The filter on qApp sees key events of every widget, which the Alt-alone check in eventFilter
    // needs.
    qApp->installEventFilter(this);
    application.editorEvents().subscribeOwner(this);
    textView_->setOwner(&application.editorEvents());
    textView_->setEvents(&application.editorEvents());
    refreshCaption();
}

void MainWindow::detach()
{
    // Returning when not attached makes the destructor's call after an explicit detach do nothing.
    if (!application_)
        return;
    qApp->removeEventFilter(this);
    delete keyRouter_;
    keyRouter_ = nullptr;
    textView_->setOwner(nullptr);
    textView_->setEvents(nullptr);
    application_->editorEvents().unsubscribeOwner(this);
    application_ = nullptr;
}

void MainWindow::popUpAtCaret(QMenu* menu)
{
    if (!menu)
        return;
    int64_t start = 0, end = 0;
    textView_->GetSelection(start, end);
    int x = 0, y = 0;
    textView_->GetPosFromChar(end, x, y);
    const QRect area = textView_->viewport()->rect();
    // Below the caret line by one font height while the caret is in view; for example, a caret at
    // (40,100) with a 16-pixel font pops the menu at (40,116).
    const QPoint at = area.contains(x, y) ? QPoint(x, y + textView_->fontMetrics().height()) : area.center();
    menu->popup(textView_->viewport()->mapToGlobal(at));
}

// ---- WindowHost ----

void MainWindow::setMainMenuCaptions(const QString& file, const QString& edit, const QString& view, const QString& window)
{
    if (!application_)
        return;
    CommandRegistry& commands = application_->commands();
    commands.setCaption(commands.find(u"mnu_File"), file);
    commands.setCaption(commands.find(u"mnu_Work"), edit);
    commands.setCaption(commands.find(u"mnu_view"), view);
    commands.setCaption(commands.find(u"mnu_Window"), window);
}

double MainWindow::displayScale()
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // 96 dpi is scale 1.0; for example, 144 logical dpi gives 1.5, which placeWindow turns into
    // 900×600.
    return s ? s->logicalDotsPerInch() / 96.0 : 1.0;
}

void MainWindow::placeWindow(double scale)
{
    resize(qRound(600 * scale), qRound(400 * scale));
}

void MainWindow::freezeDrawing(bool frozen)
{
    setUpdatesEnabled(!frozen);
    // A window that the platform exposed while its drawing was frozen gets no paint of its own
    // afterwards (it stayed black under load): paint it all now.
    if (!frozen && isVisible())
        repaint();
}

void MainWindow::setEditorReadOnly(bool readOnly)
{
    textView_->SetReadOnly(readOnly);
}

void MainWindow::refreshCaption()
{
    const QString name = application_ ? application_->document().CaptionName() : QString();
    setWindowTitle(name + QStringLiteral(" - Tessaron"));
}

void MainWindow::closeSoon()
{
    // The close runs from the event loop 100 ms later, not inside the caller.
    QTimer::singleShot(100, this, [this] { close(); });
}

void MainWindow::exitNow(int status)
{
    // With exiting_ set, the close that follows the loop's end is accepted without asking the
    // application.
    exiting_ = true;
    QCoreApplication::exit(status);
}

// ---- DocumentView ----

void MainWindow::setModeLabel(const QString& text, int icon)
{
    (void)icon;
    modeLabel_->setText(text);
    const QString path = application_ ? application_->document().state().FullPath : QString();
    // The tooltip is the full path with Msg_7 item 9 on a second line; with no path it starts with
    // the line break.
    modeLabel_->setToolTip(path + QStringLiteral("\n") + settings::GetMessage(u"Msg_7", 9));
}

void MainWindow::setStatusText(const QString& text)
{
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
}

void MainWindow::setSaveEnabled(bool enabled)
{
    (void)enabled;  // Save stays available: F2 and Ctrl+S on an unchanged text do nothing.
}

void MainWindow::setEditModeChecked(bool edit)
{
    if (!application_)
        return;
    CommandRegistry& commands = application_->commands();
    commands.setChecked(commands.find(u"mnu_Edit"), edit);
}

void MainWindow::setBusy(bool busy)
{
    // The cursor is restored only while an override is set, so an extra setBusy(false) does
    // nothing.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool MainWindow::chooseSavePath(QString& path, int& encodingRow)
{
    documents::FileDialogRequest r;
    r.title = documents::messages::msg9Item9SaveAsTitle();
    r.initialFile = path;
    r.extension = application_ ? application_->document().state().Extension : QString();
    r.encodingRow = encodingRow;
    r.automaticEntry = false;
    r.previewBox = false;
    r.save = true;
    const documents::FileDialogAnswer a = documents::ShowFileDialog(this, encoding::Encodings(), r);
    // On cancel, path and encodingRow keep the values passed in.
    if (!a.accepted)
        return false;
    path = a.path;
    encodingRow = a.encodingRow;
    return true;
}

// ---- EditorOwner ----

void MainWindow::SetFocusCurAll()
{
    textView_->SetFocus();
}

bool MainWindow::IsMenuKey(int keyCode, int shift)
{
    if (!application_)
        return false;
    // Only a key bound to a currently actionable item counts; unbound keys and keys of items that
    // cannot act report false.
    const int id = boundItemForKey(application_->commands(), KeyChord{keyCode, shift});
    return id >= 0 && application_->commands().isActionable(id);
}

// ---- window events ----

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys count only inside this window while no popup or modal dialog is active.
        const bool mine = widget && widget->window() == this && !QApplication::activePopupWidget()
                          && !QApplication::activeModalWidget();
        // Alt qualifies with no other modifier than Alt itself or the keypad flag.
        const bool altOnly = key->key() == Qt::Key_Alt
                             && (key->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) == 0;
        if (type == QEvent::KeyPress) {
            // Every press re-arms or disarms: Alt alone arms, any other key disarms, so Alt+F
            // followed by releasing Alt opens no menu.
            altAlone_ = mine && altOnly;
        } else if (altOnly && altAlone_ && mine && !key->isAutoRepeat()) {
            altAlone_ = false;
            // The first visible, enabled menu that is not a separator becomes active.
            for (QAction* menu : menuBar()->actions()) {
                if (menu->isVisible() && menu->isEnabled() && !menu->isSeparator()) {
                    menuBar()->setActiveAction(menu);
                    break;
                }
            }
        }
    } else if (type == QEvent::MouseButtonPress || type == QEvent::WindowDeactivate) {
        // A mouse click or leaving the window disarms a pending Alt.
        altAlone_ = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // After exitNow or an accepted close, any further close passes through unasked.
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
    // Without an application the close is accepted at once; otherwise closeRequested decides, and
    // on accept the loop quits on the next turn.
    if (!application_ || application_->closeRequested()) {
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
        // Only the first show does this; activation runs after show returns, then a close that was
        // held back is retried.
        QTimer::singleShot(0, this, [this] {
            if (application_)
                application_->firstActivation();
            activationDone_ = true;
            // Painting the viewport again after activationDone_ is set ensures that a paint with
            // activated() true follows.
            textView_->viewport()->update();
            if (closePending_ && !exiting_)
                close();
        });
    }
}

}  // namespace tessaron::app
