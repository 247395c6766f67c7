/*
 * Builds Qt's widget file dialog from a FileDialogRequest, adds an encoding box filled from the
 * EncodingEngine table and a preview check box as a new row of its grid layout, runs it modally
 * and returns the chosen path, encoding row and file type. The check box state lives in gPreview
 * for the whole run. While it is on, every change of the selected file, of the encoding or of the
 * check box itself calls onPreview.
 */
#include "documents/ui/FileDialogs.h"

#include "encoding/EncodingEngine.h"
#include "documents/DocumentMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStandardItemModel>

namespace tessaron::documents {

namespace {

// Written only by the check box's toggled handler; it is false until the first toggle.
bool gPreview = false;

}  // namespace

bool previewChecked()
{
    return gPreview;
}

FileDialogAnswer ShowFileDialog(QWidget* parent, encoding::EncodingEngine& enc, const FileDialogRequest& request,
                                const std::function<void(const QString& path, int encodingRow)>& onPreview)
{
    QFileDialog dialog(parent, request.title);
    dialog.setObjectName(request.save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    // The added widgets are placed through the dialog's layout as a QGridLayout, which Qt's widget
    // dialog has; overwrite confirmation is left to the caller.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters = request.nameFilters;
    // With no extension only the all-files filter is offered, so an initialFilter of 1 then lies
    // out of range and the dialog's first filter stays selected.
    if (filters.isEmpty()) {
        if (!request.extension.isEmpty())
            filters << messages::msg3Item8FilesOfType(QStringLiteral("*.") + request.extension);
        filters << messages::msg3Item7AllFiles(QStringLiteral("*"));
    }
    dialog.setNameFilters(filters);
    if (request.initialFilter > 0 && request.initialFilter < filters.size())
        dialog.selectNameFilter(filters[request.initialFilter]);
    if (!request.extension.isEmpty())
        dialog.setDefaultSuffix(request.extension);
    const QFileInfo initial(request.initialFile);
    if (!request.initialFile.isEmpty()) {
        dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }

    auto* label = new QLabel(messages::msgP1Item0Encoding(), &dialog);
    auto* box = new QComboBox(&dialog);
    box->setObjectName(QStringLiteral("EncodingBox"));
    auto* preview = new QCheckBox(messages::msgP1Item1Preview(), &dialog);
    preview->setObjectName(QStringLiteral("PreviewBox"));
    preview->setChecked(gPreview);
    preview->setVisible(request.previewBox);
    if (request.automaticEntry)
        box->addItem(messages::msg1Item7Automatic(), -1);
    // Item data is the table row, not the box index: separators and unavailable rows are skipped,
    // so the two drift apart, and findData maps the requested row back; an unknown row selects the
    // first item.
    for (size_t row = 0; row < enc.EncodingTable().size(); ++row) {
        const encoding::EncodingEntry& e = enc.EncodingTable()[row];
        if (e.Kind == encoding::KindSeparator) {
            box->insertSeparator(box->count());
            continue;
        }
        if (e.Unavailable)
            continue;
        box->addItem(enc.EncodingLabel(int(row), false), int(row));
    }
    const int at = box->findData(request.encodingRow);
    box->setCurrentIndex(at >= 0 ? at : 0);
    box->setEnabled(request.encodingEnabled);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(preview, row, 2);
    }

    QString selected;
    // The reference captures stay valid because the connections end with the dialog inside this
    // call; empty paths and directories are never previewed.
    auto previewNow = [&] {
        if (!onPreview || !preview->isChecked() || selected.isEmpty() || !QFileInfo(selected).isFile())
            return;
        onPreview(selected, box->currentData().toInt());
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, [&](const QString& path) {
        selected = path;
        previewNow();
    });
    QObject::connect(box, &QComboBox::currentIndexChanged, &dialog, [&](int) { previewNow(); });
    QObject::connect(preview, &QCheckBox::toggled, &dialog, [&](bool on) {
        gPreview = on;
        previewNow();
    });

    FileDialogAnswer answer;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The file type chosen counts even when the dialog was cancelled.
    answer.filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
    if (!accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.accepted = true;
    answer.path = dialog.selectedFiles().constFirst();
    answer.encodingRow = box->currentData().toInt();
    return answer;
}

}  // namespace tessaron::documents
