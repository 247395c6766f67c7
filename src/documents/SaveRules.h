// The file side of saving: the attribute guard's names, the backup copy, the check that a
// text survives its code page unchanged and the one question about it, the bytes of the
// selection commands (save, append, append on a new line) and the direct copy of a file to
// another name. Called by the document (documents/Document), its selection files and tests.
#pragma once

#include "platform/Platform.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tessaron::documents {

class TextSource;

// What to write: 0 the document, 1 the selection into a new or replaced file, 2 the selection
// appended, 3 the selection appended on a new line.
enum SaveMode : int { SaveDocument = 0, SaveSelection = 1, AppendSelection = 2, AppendSelectionOnNewLine = 3 };

// The names of the attributes the save guard asks about (read-only alone: a dot-file is an
// ordinary file here), in the words given.
QStringList GuardedAttributeNames(const platform::FileAttributes& attributes, const QString& readOnlyName);

// The guard's question: "Для файла '%1'|%2!||Все равно сохранить?" filled in with the path and
// "установлен атрибут: " / "установлены атрибуты: " followed by the names.
QString AttributeQuestion(const QString& questionTemplate, const QString& oneAttribute,
                          const QString& severalAttributes, const QString& path, const QStringList& names);

// Whether writing over `path` must fail whatever the user answers: a file of another user that
// this user may not write. The reason in the system's words, or empty.
QString ForbiddenWriteReason(const QString& path);

// The backup name: the path with ".bak" appended ("a.txt" → "a.txt.bak").
QString BackupPath(const QString& path);

// Keeps the file at `path` (through a symbolic link, its target) as the backup before it is
// replaced: a hard link to the old file where the file system allows, else a copy with the
// old permissions; an older backup is replaced atomically. The original is never moved.
Status MakeBackup(const QString& path);

// What a save in a code page would change in the text.
struct TextLossReport {
    qsizetype unencodable = 0;   // characters that would become '?'
    QChar firstUnencodable;      // the first of them
    qsizetype firstPosition = -1;
};
// Checks a text against a real code page (not UTF-8, UTF-16 or the RTF pseudo code page).
TextLossReport CheckTextForCodePage(const QString& text, int codePage);
// The same over a save's whole text, block by block (no copy of the whole text).
TextLossReport CheckTextForCodePage(TextSource& text, int codePage);

// What to do with characters the code page cannot hold.
enum class UnencodableAnswer { SaveAsUtf8, SaveAsItIs, Cancel };
// The question before such a save: how many, the first one, and the choice. `encoding` names
// the code page in the text.
UnencodableAnswer AskAboutUnencodable(const QString& encoding, const TextLossReport& loss);

// The bytes a selection command writes, and how: replace (SaveSelection) or append
// (AppendSelection, AppendSelectionOnNewLine).
struct SelectionWrite {
    QByteArray bytes;
    bool replace = false;
};
// `text` is the selection with LF line breaks; `lineBreak` the break to write ("\r\n", "\n",
// "\r"); `utf16` writes UTF-16LE (with `bom` FF FE in front for SaveSelection); otherwise the
// text is encoded in `codePage`. AppendSelectionOnNewLine puts a line break in front when the
// existing file is not empty.
SelectionWrite SelectionBytes(const QString& text, SaveMode mode, int codePage, bool utf16, bool bom,
                              const QByteArray& lineBreak, const QByteArray& existing);

// Writes a selection command's bytes to `path`: atomic replacement for SaveSelection, an atomic
// rewrite of old + new bytes for appends, so a failure never leaves half a line.
Status WriteSelection(const QString& path, const SelectionWrite& write);

// Whether two paths name the same file (device and inode), not only the same text.
bool SameFile(const QString& a, const QString& b);

// Copies `source` to `target` through a temporary file beside the target (atomic), after
// checking that they are not the same file.
Status CopyFileAtomically(const QString& source, const QString& target);

}  // namespace tessaron::documents
