// Multi-replace tables: the named entries of section "ReplList" (keys 1, 2, ... as
// "name;search list = replacement list"), reading, saving, renaming and deleting them, and
// running an entry's pairs over a text. Called by the multi-replace feature of the window.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace tessaron::textops {

struct ReplEntry {
    QString name;
    QString content;
};

// The stored form: name, ";" and content.
QString replEntryValue(const ReplEntry& entry);
// A stored value: the name before the first ";" (trimmed; empty gives "Без названия") and the
// trimmed content after it.
ReplEntry replEntryFromValue(const QString& value);

// The entries of section "ReplList" of the settings in force, keys 1, 2, ... up to the first
// empty value.
std::vector<ReplEntry> loadReplList();
// Writes entry `index` (0-based) under key index + 1.
void saveReplEntry(int index, const ReplEntry& entry);
// Removes entry `index`: the later entries move up one key, the former last key is written empty.
void deleteReplEntry(std::vector<ReplEntry>& entries, int index);

// A name the list can store: not empty and without ";" (the stored value is split at the first
// ";", so the rest of such a name would become content).
bool isValidReplName(const QString& name);

// RunReplEntry: the text with every pair of the content applied in order (each pair on the
// result of the ones before it, left to right without overlaps, case matters; an empty find
// string changes nothing). Content without "=" leaves the text as it is. `expand` is
// ExpandMacros; the caller switches the line-break and list-join modes on.
QString runReplEntry(const QString& content, const QString& text, const std::function<QString(const QString&)>& expand);

}  // namespace tessaron::textops
