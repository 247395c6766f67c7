// The open, save and insert dialogs: Qt's own file dialog (not the desktop's) with the
// encoding label and box and the preview check box added below the file-type box.
// Called by the file commands of the window (app/ui/features/FileCommands) and its save dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tessaron::encoding {
class EncodingEngine;
}

namespace tessaron::documents {

struct FileDialogRequest {
    QString title;
    QString initialFile;       // full path; its folder opens
    QString extension;         // of the current document, for the first filter
    int encodingRow = -1;      // the box's selection; -1 = "Авто-определение"
    bool automaticEntry = true;  // the box starts with "Авто-определение"
    bool encodingEnabled = true;
    bool previewBox = true;
    bool save = false;
    // The file-type list; empty offers the current extension's files and all files.
    QStringList nameFilters;
    int initialFilter = 0;     // index in nameFilters
};

struct FileDialogAnswer {
    bool accepted = false;
    QString path;
    int encodingRow = -1;
    int filterIndex = -1;      // the file type chosen last, index in the request's nameFilters
};

// The preview check box keeps its state between dialogs of the run.
bool previewChecked();

// Shows the dialog. `onPreview` is called with a selected file and the box's encoding while the
// preview check box is on (each change of the file or of the encoding).
FileDialogAnswer ShowFileDialog(QWidget* parent, encoding::EncodingEngine& encodings, const FileDialogRequest& request,
                                const std::function<void(const QString& path, int encodingRow)>& onPreview = {});

}  // namespace tessaron::documents
