// The selection's files: saving the selection to a file, appending it to one (also on a new
// line), inserting a file in place of the selection, the encoding chosen for them and the file
// they last used (setting "SelFile"). Owned by the document (documents/Document), which checks
// the target's attributes first; the "Файл" commands reach it through the document.
#pragma once

#include "documents/DocumentEditor.h"
#include "documents/DocumentModes.h"
#include "documents/SaveRules.h"

#include <QByteArray>
#include <QString>

namespace tessaron::encoding {
class EncodingEngine;
}

namespace tessaron::documents {

class SelectionFiles {
public:
    SelectionFiles(DocumentEditor& editor, DocumentView& view, encoding::EncodingEngine& encodings,
                   const DocumentState& document);

    // Modes 1..3 without a selection: asks whether to use the whole text; false stops.
    bool PrepareSelection();
    // Writes the selection in mode 1..3 (SaveMode) in the selection encoding; a file appended to
    // keeps its own line ends, a new file gets `lineBreak` (the document's). False when it
    // failed (told) or was refused (`refused` set).
    bool save(const QString& path, SaveMode mode, const QByteArray& lineBreak, bool& refused);
    // Inserts a file in place of the selection, leaving it selected (encoding row -1 = detect,
    // RTF row = raw RTF). The load's rules are the document's own (documents/TextFile).
    bool InsertFile(const QString& path, int encodingRow);
    // Sets how the next insert loads a file (tests make blocks small).
    void setLoadBlockSize(int bytes) { blockSize_ = bytes; }

    // The file last used by the selection commands (the document's own file at first).
    QString selectionFile() const;
    void rememberSelectionFile(const QString& path);
    // The row the selection commands write in (-1: the document's encoding).
    int selectionEncoding() const { return selectionEncoding_; }
    void setSelectionEncoding(int row) { selectionEncoding_ = row; }

private:
    DocumentEditor& editor_;
    DocumentView& view_;
    encoding::EncodingEngine& enc_;
    const DocumentState& document_;
    QString selectionFile_;
    int selectionEncoding_ = -1;
    int blockSize_ = 4096;
};

}  // namespace tessaron::documents
