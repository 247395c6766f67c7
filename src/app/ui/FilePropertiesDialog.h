// Our properties dialog of a file: name, folder, size, dates, permissions, owner and MIME
// type, read-only. Shown by the file-properties feature (Ctrl+Alt+F9).
#pragma once

#include "app/FileProperties.h"

#include <QDialog>

namespace tessaron::app {

class FilePropertiesDialog final : public QDialog {
public:
    FilePropertiesDialog(const FileDetails& details, const QString& title, QWidget* parent);
};

}  // namespace tessaron::app
