// The substitution list without widgets: its entries kept sorted ignoring case (ICU collation),
// the stored form of an entry, the parts of an entry (alias, command kind, caret marker), prefix
// matching and alias lookups, and the one list of the process that the pop-up list edits and the
// text macros and the run commands look aliases up in. Called by the substitution-list feature
// (app/ui/features/SubstitutionList), the text macros and the run commands.
#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tessaron::textops {

// The longest entry, in its stored form.
constexpr qsizetype kMaxSubstitutionEntry = 1023;

// The stored form of a text: every line break (CR LF, CR or LF) becomes "#Cr#", leading and
// trailing spaces "#32#" and tabs "#Tab#", and a "[" at the start "#91#" (a line starting with
// "[" would end the list's section and take every later entry with it).
QString EncodeSubstitutionEntry(const QString& text);

// The entries of the stored section body: one a line, empty lines skipped, each line without
// its leading and trailing spaces and tabs (and the CR of a CR LF line end).
QStringList ParseSubstitutionSection(const QString& body);
// The section body of the entries: joined by line breaks.
QString SubstitutionSectionBody(const QStringList& entries);

// What an entry holds. The first "=" decides: "==" there stands for a literal "=" and the
// entry has no alias; otherwise the part before it is the alias. An alias ending in "_" is a
// command line to run, one ending in "*" a file to open in a new window.
struct SubstitutionEntry {
    enum class Kind { Plain, Alias, Command, File };
    Kind kind = Kind::Plain;
    QString alias;  // without the closing "_" or "*"
    QString text;   // the text part (a plain entry's whole text, its "==" made one "=")
};
SubstitutionEntry ParseSubstitutionEntry(const QString& entry);

// The text split at its caret marker: the first single "|" ("||" stands for a literal "|",
// made one in both parts).
struct CaretMarkerSplit {
    bool hasMarker = false;
    QString before;
    QString after;  // empty without a marker
};
CaretMarkerSplit SplitAtCaretMarker(const QString& text);

// The entry as a search string: "#" + alias + "#" for an alias entry, else the entry. A search
// field's text the other way: "#name#" (longer than two characters) is looked for as "name".
QString SubstitutionSearchString(const QString& entry);
QString SearchFieldPrefix(const QString& fieldText);

// Get_IdStrList over a list of entries: the first entry whose first characters equal `alias`
// ignoring case and whose first "=" follows right after them (not "=="); -1 when none.
int FindAliasEntry(const QStringList& entries, const QString& alias);

// The text on either side of the caret inside a line that a match starts and ends at: just
// after the last delimiter before `caret`, just before the first delimiter at or after it.
// Delimiters: blanks, tabs, line breaks, the double quote and . , : ; ? ! = + - * ) ( [ ] { } > < / \ & |
struct WordRange {
    qsizetype start = 0;
    qsizetype end = 0;
};
WordRange WordAroundCaret(const QString& line, qsizetype caret);

// The stored size of the list box ("SubStrSize": width;height in twips). A part that is empty,
// not a number or outside 1..32767 is left out (nullopt).
struct StoredListSize {
    std::optional<int> width;
    std::optional<int> height;
};
StoredListSize ParseListSize(const QString& value);
QString ListSizeText(int width, int height);

// The entries, sorted ascending ignoring case by ICU collation (equal keys keep the order they
// were added in).
class SubstitutionEntries {
public:
    SubstitutionEntries();
    ~SubstitutionEntries();
    SubstitutionEntries(const SubstitutionEntries&) = delete;
    SubstitutionEntries& operator=(const SubstitutionEntries&) = delete;

    void assign(const QStringList& entries);
    const QStringList& entries() const { return entries_; }
    int count() const { return int(entries_.size()); }
    const QString& at(int index) const { return entries_[index]; }
    // Adds in sorted place; returns the new entry's index.
    int add(const QString& entry);
    void removeAt(int index);
    void clear() { entries_.clear(); }

    // The first entry (from `from` on, wrapping round) that begins with `prefix` ignoring case;
    // -1 when none.
    int findPrefix(const QString& prefix, int from = 0) const;
    // How many entries begin with `prefix` ignoring case.
    int countPrefix(const QString& prefix) const;
    // Get_IdStrList (FindAliasEntry over the entries).
    int findAlias(const QString& alias) const { return FindAliasEntry(entries_, alias); }

private:
    int compare(const QString& a, const QString& b) const;

    struct Collator;
    std::unique_ptr<Collator> collator_;
    QStringList entries_;
};

// FindListItem: matches the prefix against the entries and chooses the entry to select.
// `selected` is the entry selected before (-1: none). `textAtStart` gives the document's text
// at the match start, as long as asked. The result is the index of the single entry this
// prefix leads to when the text does not already equal it (case-sensitive); otherwise -1.
struct ListMatch {
    int select = -1;  // the entry to select (-1: leave the selection)
    int result = -1;
};
ListMatch MatchListPrefix(const SubstitutionEntries& entries, const QString& prefix, int selected,
                          const std::function<QString(qsizetype length)>& textAtStart);

// The list of the process: loaded from the settings (section "SubStr" of the settings file in
// force, and "SubStrSize") the first time it is needed, edited by the pop-up list, written on
// request. Alias lookups see the edits that were not saved.
class SubstitutionStore {
public:
    SubstitutionEntries& entries();
    bool loaded() const { return loaded_; }
    // Reads the entries and the box size again, dropping unsaved edits.
    void reload();
    // Loads unless loaded from the settings file in force (a profile switch changes it).
    void ensureLoaded();
    // The box size read with the entries.
    const StoredListSize& storedSize() const { return size_; }
    // Writes the entries, and the box size when `size` is given; a failure carries its reason.
    Status save(const std::optional<std::pair<int, int>>& size);
    // Forgets the loaded list (tests, a new settings file).
    void reset();

private:
    SubstitutionEntries entries_;
    StoredListSize size_;
    QString loadedFrom_;
    bool loaded_ = false;
};

SubstitutionStore& Substitutions();

}  // namespace tessaron::textops
