/*
 * Implements the widget-bound services over Qt. The message and input boxes translate the
 * program's answer, icon and button enums to QMessageBox's and back. The key state is fed by an
 * application-wide event filter, the clipboard wrapper counts content changes, and the launcher
 * starts programs detached or through xdg-open. installRealServices installs the core and X11
 * services first, then points services() and the printing service at these objects. It needs a
 * running QApplication, because the key state's constructor installs its filter on qApp.
 */
#include "platform/ui/QtServices.h"

#include "platform/RealServices.h"
#include "platform/ui/Printing.h"
#include "platform/x11/X11Services.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTimer>

namespace tessaron::platform {

namespace {

// Gives setDefaultButton the Qt button for the default answer. Every enumerator has a case, so the
// trailing return is reached only by a value outside the enum.
QMessageBox::StandardButton toStandard(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Ok: return QMessageBox::Ok;
    case MessageAnswer::Cancel: return QMessageBox::Cancel;
    case MessageAnswer::Yes: return QMessageBox::Yes;
    case MessageAnswer::No: return QMessageBox::No;
    case MessageAnswer::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

// Turns exec()'s result back into an answer. `buttons` decides what a close without a button
// means: YesNo gives No, Ok gives Ok, every other set gives Cancel. For example, Escape on a
// RetryCancel box yields Cancel.
MessageAnswer fromStandard(int button, MessageButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    default: break;
    }
    // Closed with Escape or the title bar.
    return buttons == MessageButtons::YesNo ? MessageAnswer::No
         : buttons == MessageButtons::Ok    ? MessageAnswer::Ok
                                            : MessageAnswer::Cancel;
}

}  // namespace

// Builds a modal box parented to the active window, if there is one, and blocks in exec() until it
// is closed.
MessageAnswer QtDialogs::messageBox(const QString& title, const QString& text, MessageIcon icon,
                                    MessageButtons buttons, MessageAnswer defaultAnswer)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case MessageButtons::Ok: set = QMessageBox::Ok; break;
    case MessageButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MessageButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case MessageButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MessageButtons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(set);
    box.setDefaultButton(toStandard(defaultAnswer));
    // exec() returns the clicked standard button's value. Any value that is not one of the five
    // buttons is treated as a close by fromStandard's fallback.
    return fromStandard(box.exec(), buttons);
}

std::optional<QString> QtDialogs::inputBox(const QString& prompt, const QString& title,
                                           const QString& defaultAnswer)
{
    bool ok = false;
    QString answer = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                           defaultAnswer, &ok);
    // ok is false only on cancel, so an empty answer that was typed and accepted comes back as an
    // empty string, not nullopt.
    if (!ok)
        return std::nullopt;
    return answer;
}

// ---- Key state ------------------------------------------------------------------------------

int virtualKeyFromQtKey(int key)
{
    // Letter and digit key codes are contiguous, so an offset maps them: Qt::Key_C is two past
    // Key_A and gives 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    // Function keys map by offset from vk::F1, so Key_F3 gives vk::F1 + 2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vk::F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return vk::Back;
    // Backtab (Shift+Tab) counts as Tab; the Shift key itself is tracked by its own case.
    case Qt::Key_Tab: case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return: case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt: return vk::Menu;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    // Any other key gives 0, which the event filter ignores.
    default: return 0;
    }
}

QtKeyState::QtKeyState()
{
    // Filtering at qApp lets this object see the key events of every object in the application,
    // whichever widget has focus.
    qApp->installEventFilter(this);
}

// A press adds the code to down_ and latches escapeSeen_ for Escape. A release removes the code
// unless it is auto-repeated, since holding a key sends repeated release/press pairs while it is
// still down. Deactivation clears the set, because releases that happen in another application
// never arrive here.
bool QtKeyState::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = virtualKeyFromQtKey(key->key());
        if (code) {
            if (event->type() == QEvent::KeyPress) {
                down_.insert(code);
                if (code == vk::Escape)
                    escapeSeen_ = true;
            } else if (!key->isAutoRepeat()) {
                down_.erase(code);
            }
        }
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        down_.clear();
    }
    // The base filter returns false, so no event is consumed and every key still reaches its
    // target.
    return QObject::eventFilter(watched, event);
}

// The three modifiers are queried from the system at call time rather than taken from down_, so
// they are correct even if pressed while another window was active. Every other key comes from the
// filter's set.
bool QtKeyState::isKeyDown(int virtualKey)
{
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    if (virtualKey == vk::Shift)
        return mods & Qt::ShiftModifier;
    if (virtualKey == vk::Control)
        return mods & Qt::ControlModifier;
    if (virtualKey == vk::Menu)
        return mods & Qt::AltModifier;
    return down_.count(virtualKey) != 0;
}

bool QtKeyState::escapePressed()
{
    // Pending events run first so that an Escape press queued since the last call reaches the
    // filter. The latch is then read and cleared, so a second call without a new press returns
    // false.
    QCoreApplication::processEvents();
    const bool seen = escapeSeen_;
    escapeSeen_ = false;
    return seen;
}

// ---- Clipboard ------------------------------------------------------------------------------

QtClipboard::QtClipboard()
{
    // sequence_ grows by one per dataChanged signal, so a caller can tell whether the content
    // changed between two reads of sequenceNumber().
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ++sequence_; });
}

QString QtClipboard::text()
{
    return QGuiApplication::clipboard()->text();
}

void QtClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

bool QtClipboard::hasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Text that is present but empty counts as no text.
    return data && data->hasText() && !data->text().isEmpty();
}

QByteArray QtClipboard::data(const QString& mimeType)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Gives an empty byte array when there is no clipboard data or it lacks that format.
    return data && data->hasFormat(mimeType) ? data->data(mimeType) : QByteArray();
}

bool QtClipboard::ownsContent()
{
    return QGuiApplication::clipboard()->ownsClipboard();
}

void QtClipboard::setHtml(const QString& html, const QString& plainText)
{
    // The clipboard takes ownership of the new mime data once it is set, so it is not freed here.
    auto* data = new QMimeData;
    data->setHtml(html);
    data->setText(plainText);
    QGuiApplication::clipboard()->setMimeData(data);
}

// ---- Launcher -------------------------------------------------------------------------------

Status QtLauncher::startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    // Reports only whether the program could be started; its later exit is never seen.
    if (!QProcess::startDetached(program, arguments, workingFolder))
        return Status::failure(QStringLiteral("Cannot start '%1'").arg(program));
    return Status::success();
}

Status QtLauncher::openWithAssociated(const QString& pathOrUrl)
{
    // "xdg-open" without a shell. Its statuses that mean nothing was opened: 2 the file does
    // not exist, 3 no program is associated with it (or a tool it needs is missing). Without a
    // desktop session it runs the chosen program in the foreground and ends with that
    // program's status, which is not ours to judge; still running after a while means it
    // started. Meanwhile the window is painted but takes no input.
    constexpr int kStartedAfterMs = 5000;
    auto* process = new QProcess;  // lives until it ends, even past the window
    // Standard output is discarded, while standard error stays captured so its last line can
    // explain a failure.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QStringLiteral("xdg-open"), QStringList{pathOrUrl});
    // If xdg-open cannot be started within the limit, the process is freed at once and its error
    // string is returned.
    if (!process->waitForStarted(kStartedAfterMs)) {
        const QString why = process->errorString();
        delete process;
        return Status::failure(why);
    }
    // If the process is still running, a local loop waits until it finishes or 5 s pass, whichever
    // comes first. User input is excluded meanwhile, so no other command can start during the
    // wait.
    if (process->state() != QProcess::NotRunning) {
        QEventLoop wait;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
        QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
        timer.start(kStartedAfterMs);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Still running after the wait counts as started. From here on, the process deletes itself
    // when it finishes.
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return Status::success();
    }
    const int exitCode = process->exitCode();
    // Only a normal exit with status 2 or 3 is a failure. A crash or any other status, such as the
    // opened program's own, counts as success.
    const bool failed = process->exitStatus() == QProcess::NormalExit && (exitCode == 2 || exitCode == 3);
    // Its last line says why (the lines before name the programs it tried).
    const QStringList lines = QString::fromLocal8Bit(process->readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    process->deleteLater();
    if (!failed)
        return Status::success();
    // For example, exit 3 with stderr ending in a message gives "message (3)". With empty stderr
    // it gives "No program is associated with the file. (3)".
    QString why = lines.isEmpty() ? QString() : lines.back().trimmed();
    if (why.isEmpty())
        why = exitCode == 2 ? QStringLiteral("The file does not exist.") : QStringLiteral("No program is associated with the file.");
    return Status::failure(QStringLiteral("%1 (%2)").arg(why).arg(exitCode));
}

// Installs the core services, then the X11 ones, then these. The key state and clipboard are
// allocated on the first call only and the rest are function statics, so a repeated call
// reinstalls the same instances.
void installRealServices()
{
    installRealCoreServices();
    installX11Services();
    static QtDialogs dialogs;
    static QtKeyState* keys = new QtKeyState;
    static QtClipboard* clipboard = new QtClipboard;
    static QtLauncher launcher;
    Services& s = services();
    s.dialogs = &dialogs;
    s.keys = keys;
    s.clipboard = clipboard;
    s.launcher = &launcher;
    // Installed through installPrinting rather than services(), because printing has its own
    // replaceable slot.
    static QtPrinting printingService;
    installPrinting(&printingService);
}

}  // namespace tessaron::platform
