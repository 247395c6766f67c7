// What the file's properties show and the rename or move of the open document's file: the
// built-in box's text, the size in words, the facts of the properties dialog, and the move
// that keeps the bookmarks with the file. Called by the desktop-integration feature.
#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace tessaron::settings {
class SettingsStore;
}

namespace tessaron::app {

// "2.50KB (2,560 bytes)": the unit by the size in KiB, the exact count after it, with the
// locale's separators.
QString FileSizeText(qint64 bytes, const QLocale& locale = QLocale());

// The pattern "# ### ### ##0": groups of three digits separated by spaces.
QString GroupedNumber(qint64 value);

// What the built-in box tells about the document.
struct DocumentFacts {
    bool textShown = true;       // false for a web picture: the text lines are left out
    qint64 textLength = 0;       // line breaks counted as two
    qint64 characterCount = 0;   // line breaks counted as one
    bool isNew = false;          // never saved
    std::optional<qint64> fileSize;
    std::optional<QDateTime> modified;
    bool readOnly = false;
    bool hidden = false;
};

// The file's part of DocumentFacts, read from the disk (missing parts stay empty).
void ReadFileFacts(const QString& path, DocumentFacts& facts);

// The prompt of the built-in box, lines separated by "\n".
QString PropertiesPrompt(const DocumentFacts& facts, const QLocale& locale = QLocale());

// What the properties dialog shows.
struct FileDetails {
    QString name;
    QString folder;
    qint64 size = 0;
    QDateTime created;      // invalid when the file system does not keep it
    QDateTime modified;
    QDateTime accessed;
    QString permissions;    // "rw-r--r-- (644)"
    QString owner;          // "user:group"
    QString mimeType;       // "text/plain (Простой текстовый документ)"
    bool exists = false;
};
FileDetails ReadFileDetails(const QString& path);

// The target of a rename answer: a bare name stays in the document's folder, a relative path
// is taken from that folder.
QString RenameTarget(const QString& answer, const QString& documentFolder);

// Whether two paths name one file (the same device and inode), e.g. through a link or another
// spelling of the path.
bool SameFile(const QString& a, const QString& b);

// How a move ended.
enum class MoveFailure { None, SameFile, Folder, Copy, Delete };
struct MoveOutcome {
    MoveFailure failure = MoveFailure::None;
    QString detail;  // the folder that could not be made, or the system's reason
};

// Moves `from` to `to`: the missing folders are made; a rename when both lie on one file
// system, else a copy into a temporary file beside the target, renamed over it, and the source
// deleted only after that. An existing target is replaced only with `replace`; the same file
// through another path is never touched.
MoveOutcome MoveFile(const QString& from, const QString& to);

// The document's bookmarks go with it: its line in the "Bookmarks" section and its side file.
Status MoveBookmarks(settings::SettingsStore& store, const QString& from, const QString& to);

}  // namespace tessaron::app
