#include "app/ui/DocumentStandIn.h"

#include "app/ui/MainWindow.h"
#include "encoding/CodePageConverter.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

namespace tessaron::app {

using settings::FormatMessage;
using settings::GetMessage;

DocumentStandIn::DocumentStandIn(MainWindow& window)
    : window_(window)
{
}

OpenOutcome DocumentStandIn::openDocument(const QString& path, bool edit)
{
    auto* files = platform::services().files;
    const platform::FileAttributes attributes = files->attributes(path);
    if (!attributes.exists || attributes.isDirectory) {
        settings::ShowWarning(FormatMessage(GetMessage(u"Msg_3", 0), path));
        return OpenOutcome::NotFound;
    }
    auto bytes = files->readAll(path);
    if (!bytes) {
        settings::ShowError(settings::WithSystemReason(FormatMessage(GetMessage(u"Msg_3", 10), path), bytes.status.message));
        return OpenOutcome::Unreadable;
    }
    const QString text = encoding::isValidUtf8(bytes.value)
                             ? QString::fromUtf8(bytes.value)
                             : encoding::decode(encoding::systemAnsiCodePage(), bytes.value);
    window_.textView()->setPlainText(text);
    const QFileInfo info(path);
    fullPath_ = info.absoluteFilePath();
    fileName_ = info.fileName();
    folder_ = info.absolutePath();
    extension_ = info.suffix();
    edit_ = edit;
    window_.modeLabel()->setText(GetMessage(u"Msg_0", edit ? 3 : 4));
    return OpenOutcome::Opened;
}

void DocumentStandIn::newDocument(const QString& extension, bool edit)
{
    window_.textView()->clear();
    fullPath_.clear();
    extension_ = extension;
    fileName_ = GetMessage(u"Msg_3", 5) + extension;
    folder_.clear();
    edit_ = edit;
    window_.modeLabel()->setText(GetMessage(u"Msg_0", edit ? 5 : 4));
}

QString DocumentStandIn::folder()
{
    return folder_.isEmpty() ? QDir::currentPath() : folder_;
}

void DocumentStandIn::pasteClipboard(bool html)
{
    auto* clipboard = platform::services().clipboard;
    if (!clipboard)
        return;
    window_.textView()->setPlainText(html && !clipboard->html().isEmpty() ? clipboard->html() : clipboard->text());
}

QString DocumentStandIn::captionText() const
{
    return fileName_;
}

}  // namespace tessaron::app
