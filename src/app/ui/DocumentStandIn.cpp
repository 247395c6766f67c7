/*
 * Loads a file into the window's text view and keeps the path parts that the document host
 * reports. openDocument checks the path through the platform file service and reads it whole. It
 * decodes the bytes as UTF-8 when they are valid UTF-8, otherwise with the system ANSI code page,
 * then records the full path, name, folder, extension and edit flag. newDocument clears the view
 * and those fields and names the text after the given extension; folder() and captionText() read
 * them back.
 */
#include "app/ui/DocumentStandIn.h"

#include "app/ui/MainWindow.h"
#include "encoding/CodePageConverter.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

namespace tessaron::app {

namespace {

void showMessage(const QString& text, platform::MessageIcon icon)
{
    // When the services have no dialogs the message is skipped; the caller still returns its
    // outcome.
    if (auto* dialogs = platform::services().dialogs)
        dialogs->messageBox(QStringLiteral("Tessaron"), text, icon, platform::MessageButtons::Ok, platform::MessageAnswer::Ok);
}

}  // namespace

DocumentStandIn::DocumentStandIn(MainWindow& window)
    : window_(window)
{
}

OpenOutcome DocumentStandIn::openDocument(const QString& path, bool edit)
{
    auto* files = platform::services().files;
    const platform::FileAttributes attributes = files->attributes(path);
    // A directory is reported the same way as a missing path.
    if (!attributes.exists || attributes.isDirectory) {
        showMessage(QStringLiteral("Файл '%1' не найден!").arg(path), platform::MessageIcon::Warning);
        return OpenOutcome::NotFound;
    }
    auto bytes = files->readAll(path);
    if (!bytes) {
        showMessage(QStringLiteral("Ошибка при открытии файла '%1' !").arg(path) + QLatin1Char('\n') + bytes.status.message,
                    platform::MessageIcon::Error);
        return OpenOutcome::Unreadable;
    }
    // Validity is checked first because fromUtf8 would turn bytes of another code page into
    // replacement characters instead of failing.
    const QString text = encoding::isValidUtf8(bytes.value)
                             ? QString::fromUtf8(bytes.value)
                             : encoding::decode(encoding::systemAnsiCodePage(), bytes.value);
    window_.textView()->setPlainText(text);
    const QFileInfo info(path);
    // QFileInfo resolves a relative path against the current directory, so the stored folder and
    // full path are absolute.
    fullPath_ = info.absoluteFilePath();
    fileName_ = info.fileName();
    folder_ = info.absolutePath();
    extension_ = info.suffix();
    edit_ = edit;
    window_.modeLabel()->setText(edit ? QStringLiteral("Правка текстового документа") : QStringLiteral("Просмотр текстового документа"));
    return OpenOutcome::Opened;
}

void DocumentStandIn::newDocument(const QString& extension, bool edit)
{
    window_.textView()->clear();
    fullPath_.clear();
    extension_ = extension;
    // For example, extension "txt" gives a name ending in ".txt"; an empty extension leaves the
    // name ending in a dot.
    fileName_ = QStringLiteral("Безымянный.") + extension;
    folder_.clear();
    edit_ = edit;
    window_.modeLabel()->setText(edit ? QStringLiteral("Ввод нового текста") : QStringLiteral("Просмотр текстового документа"));
}

QString DocumentStandIn::folder()
{
    // A new document has no folder, so the process's current directory answers.
    return folder_.isEmpty() ? QDir::currentPath() : folder_;
}

void DocumentStandIn::pasteClipboard(bool html)
{
    auto* clipboard = platform::services().clipboard;
    if (!clipboard)
        return;
    // HTML is used only when asked for and not empty, otherwise the plain text; either way the
    // whole view is replaced, not inserted at the caret.
    window_.textView()->setPlainText(html && !clipboard->html().isEmpty() ? clipboard->html() : clipboard->text());
}

QString DocumentStandIn::captionText() const
{
    return fileName_;
}

}  // namespace tessaron::app
