/*
 * Saves, appends or inserts the current selection through files, using the editor for the text,
 * the view for a status line and the encoding engine for the row's code page and kind. save()
 * resolves the row, reads the existing file for appends, picks the line break, asks about
 * characters the code page cannot hold, and builds the bytes with SelectionBytes. It then hands
 * them to WriteSelection. The last-used file lives in selectionFile_ and mirrors the "SelFile"
 * setting, and the document's path is the fallback.
 */
#include "documents/SelectionFiles.h"

#include "documents/DocumentMessages.h"
#include "documents/TextFile.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/SettingsStore.h"

namespace tessaron::documents {

SelectionFiles::SelectionFiles(DocumentEditor& editor, DocumentView& view, encoding::EncodingEngine& encodings,
                               const DocumentState& document)
    : editor_(editor), view_(view), enc_(encodings), document_(document)
{
}

// With no selection, a "yes" selects all the text so that the later calls work on the whole text;
// a "no" stops the command.
bool SelectionFiles::PrepareSelection()
{
    if (editor_.HasSelection())
        return true;
    if (!settings::AskYesNo(messages::msg4Item3NoSelection(), true))
        return false;
    editor_.SelectAll();
    return true;
}

QString SelectionFiles::selectionFile() const
{
    // The path remembered in this object comes first, then the stored setting, and only when both
    // are empty does the document's own path apply.
    if (!selectionFile_.isEmpty())
        return selectionFile_;
    const QString stored = settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("SelFile"));
    return stored.isEmpty() ? document_.FullPath : stored;
}

void SelectionFiles::rememberSelectionFile(const QString& path)
{
    // The setting is written only when the path actually changes.
    if (path == selectionFile_)
        return;
    selectionFile_ = path;
    settings::SaveIniValue(QStringLiteral("Setup"), QStringLiteral("SelFile"), path);
}

bool SelectionFiles::save(const QString& path, SaveMode mode, const QByteArray& documentLineBreak, bool& refused)
{
    // A selectionEncoding_ of -1 means the selection follows the document's current encoding row.
    const int row = selectionEncoding_ < 0 ? enc_.CurrentEncoding() : selectionEncoding_;
    const encoding::EncodingEntry entry = enc_.rowEntry(row);
    int codePage = enc_.fileCodePage(row);
    const bool rtf = entry.Kind == encoding::KindRtf;
    const bool utf16 = codePage == encoding::kUtf16CodePage;
    view_.setStatusText(messages::msg8Item8Saving(path));

    auto* files = platform::services().files;
    QByteArray existing;
    // Only the append modes need the old bytes, because SaveSelection replaces the file whole; a
    // read failure clears the status line before the error is shown.
    if (mode != SaveSelection && files->attributes(path).exists) {
        const Result<QByteArray> old = files->readAll(path);
        if (!old) {
            view_.setStatusText({});
            settings::ShowError(settings::WithSystemReason(messages::msg3Item11SaveFailed(path), old.status.message));
            return false;
        }
        existing = old.value;
    }
    // Line ends: the MAC kind writes CR; an append follows the target's own style.
    QByteArray lineBreak = documentLineBreak;
    // The break is taken from the first CR or LF in the old bytes: "a\r\nb" gives CR LF, "a\nb"
    // gives LF and "a\rb\n" gives CR. UTF-16 bytes are skipped because they are two-byte units.
    // The MAC kind then overrides whatever was found.
    if (!existing.isEmpty() && !utf16) {
        const qsizetype lf = existing.indexOf('\n'), cr = existing.indexOf('\r');
        if (cr >= 0 && (lf < 0 || cr < lf))
            lineBreak = cr + 1 < existing.size() && existing.at(cr + 1) == '\n' ? QByteArray("\r\n") : QByteArray("\r");
        else if (lf >= 0)
            lineBreak = "\n";
    }
    if (entry.Kind == encoding::KindMac)
        lineBreak = "\r";
    SelectionWrite write;
    if (rtf) {
        write.replace = mode == SaveSelection;
        // An RTF row writes the editor's RTF text as Latin-1 bytes and skips the code-page check.
        write.bytes = editor_.SelectedRtf().toLatin1();
    } else {
        const QString text = editor_.SelectedText();
        if (!encoding::HoldsEveryCharacter(codePage)) {
            const TextLossReport loss = CheckTextForCodePage(text, codePage);
            if (loss.unencodable > 0) {
                // Cancel sets `refused` so that the caller can tell a refusal from a failure. The
                // UTF-8 answer switches the encoding to code page 65001, and "as it is" keeps the
                // lossy code page.
                switch (AskAboutUnencodable(enc_.EncodingLabel(row, false), loss)) {
                case UnencodableAnswer::Cancel:
                    view_.setStatusText({});
                    refused = true;
                    return false;
                case UnencodableAnswer::SaveAsUtf8:
                    codePage = 65001;
                    break;
                case UnencodableAnswer::SaveAsItIs:
                    break;
                }
            }
        }
        // For UTF-16 the old file's FF FE mark is stripped before the old bytes are passed on, so
        // a file holding only the mark counts as empty and only text units are compared.
        write = SelectionBytes(text, mode, codePage, utf16, entry.Kind == encoding::KindUnicodeBom, lineBreak,
                               utf16 && existing.startsWith("\xFF\xFE") ? existing.mid(2) : existing);
    }
    const Status st = WriteSelection(path, write);
    view_.setStatusText({});
    if (!st) {
        settings::ShowError(settings::WithSystemReason(messages::msg3Item11SaveFailed(path), st.message));
        return false;
    }
    return true;
}

bool SelectionFiles::InsertFile(const QString& path, int encodingRow)
{
    QString text;
    bool rtf = false;
    // The RTF row reads the file raw and decodes it byte for byte as Latin-1, and it is inserted
    // as RTF.
    if (encodingRow == encoding::kRtfRow) {
        const Result<QByteArray> bytes = platform::services().files->readAll(path);
        if (!bytes) {
            settings::ShowError(settings::WithSystemReason(messages::msgP1Item9CannotRead(path), bytes.status.message));
            return false;
        }
        text = QString::fromLatin1(bytes.value);
        rtf = true;
    } else {
        // Decoded as a load decodes (a UTF-16 mark decides by itself); a detected RTF file
        // goes in as its text.
        TextLoadOptions options;
        options.encodingRow = encodingRow;
        options.richText = false;
        // The block size comes from setLoadBlockSize, so tests can force many small blocks through
        // the same loader a document load uses.
        options.blockSize = blockSize_;
        MemoryText loaded;
        const LoadedText r = LoadTextFile(path, enc_, loaded, options);
        if (!r.status) {
            settings::ShowError(settings::WithSystemReason(messages::msgP1Item9CannotRead(path), r.status.message));
            return false;
        }
        // The loader leaves the decoded text as UTF-8 bytes in the MemoryText, whatever the file's
        // own encoding was.
        text = QString::fromUtf8(loaded.utf8);
    }
    // The begin/end pair groups the replacement as one undo action, so a single undo removes the
    // whole inserted file.
    editor_.BeginUndoAction();
    editor_.ReplaceSelection(text, rtf, true);
    editor_.EndUndoAction();
    return true;
}

}  // namespace tessaron::documents
