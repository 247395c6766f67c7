// Other programs' configuration files (the other file manager's INI, mimeapps.list, our
// desktop entry): named keys changed in place and every other byte kept, under a lock, written
// atomically. Called by the integration subsystem.
#pragma once

#include "platform/Result.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tessaron::settings {

// One key to set (value) or to remove (no value).
struct ForeignKeyChange {
    QString section;
    QString key;
    std::optional<QString> value;
};

// How a file's bytes become text. A file that starts with the UTF-16 LE byte-order mark is
// UTF-16 LE whatever is asked; otherwise its bytes are in `codePage` (0: UTF-8).
struct ForeignTextFormat {
    int codePage = 0;
    // Line end of a file made from nothing or without any line end.
    QString newLineEnd = QStringLiteral("\n");
};

// The text of a file as read for editing: every byte kept, one character each, except in a
// UTF-16 file, whose code units are the characters. `utf16` tells which.
struct ForeignText {
    QString text;
    bool utf16 = false;
};

// The text with the changes made: a changed key keeps its line's place and line end, a new key
// goes after the last line of its section, a missing section is appended; new lines take the
// first line end found in the text. Sections and keys are found without regard to case.
// `encodeValue` turns a value into the text's characters (identity for UTF-16 text).
QString withForeignKeys(const QString& text, const std::vector<ForeignKeyChange>& changes,
                        const QString& newLineEnd, const std::function<QString(const QString&)>& encodeValue);

// Reads the file. A missing file is a failure (its message names it).
Result<ForeignText> readForeignText(const QString& path);

// The value of a key, decoded, or nullopt when the section or key is absent.
std::optional<QString> foreignValue(const ForeignText& text, const QString& section, const QString& key,
                                    const ForeignTextFormat& format = {});

// Changes the keys of the file: holds the file's lock, re-reads it, writes it atomically and
// only when something changed. A missing file is created only with `createWhenMissing`;
// otherwise it, and every failure to read or write, is returned with its reason, and the file
// stays as it was.
Status changeForeignConfig(const QString& path, const std::vector<ForeignKeyChange>& changes,
                           const ForeignTextFormat& format = {}, bool createWhenMissing = false);

// Replaces the whole file with `text` (UTF-8), under the same lock, atomically.
Status writeForeignFile(const QString& path, const QString& text);

}  // namespace tessaron::settings
