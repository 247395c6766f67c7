/*
 * Builds a read-only form with one line edit per file detail, each labelled from message group
 * Msg_7, above a Close button that rejects the dialog.
 */
#include "app/ui/FilePropertiesDialog.h"

#include "settings/Messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessaron::app {

namespace {

QString dateText(const QDateTime& when)
{
    // An invalid QDateTime shows as a dash instead of an empty field.
    return when.isValid() ? QLocale().toString(when, QLocale::ShortFormat) : QStringLiteral("—");
}

}  // namespace

FilePropertiesDialog::FilePropertiesDialog(const FileDetails& d, const QString& title, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FilePropertiesDialog"));
    setWindowTitle(title);
    auto* form = new QFormLayout;
    // Each row is a read-only field found by its object name, scrolled to its start so long text
    // shows its beginning, and labelled by the given Msg_7 item.
    auto row = [&](int item, const QString& value, const char* name) {
        auto* field = new QLineEdit(value, this);
        field->setReadOnly(true);
        field->setObjectName(QString::fromLatin1(name));
        field->setCursorPosition(0);
        field->setMinimumWidth(420);
        form->addRow(settings::GetMessage(u"Msg_7", item), field);
    };
    row(17, d.name, "name");
    row(18, d.folder, "folder");
    // The size is shown through FileSizeText rather than as a raw byte count.
    row(19, FileSizeText(d.size), "size");
    row(20, dateText(d.created), "created");
    row(21, dateText(d.modified), "modified");
    row(22, dateText(d.accessed), "accessed");
    row(23, d.permissions, "permissions");
    row(24, d.owner, "owner");
    row(25, d.mimeType, "mimeType");
    // Close emits rejected, so the dialog always ends through reject; there is no accept path.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

}  // namespace tessaron::app
