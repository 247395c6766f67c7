// The window history: the documents opened in this window since it started, in the order of
// opening, with the entry shown and where each was left (caret, selection, first visible line,
// code page, browser position); the walk back and forward over it, with the questions about
// missing files. Owned by the history feature (app/ui/features/History), which opens the files
// and asks the questions through the walk's callbacks.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tessaron::documents {

struct HistoryEntry {
    QString text;               // the full path followed by the web anchor, if any
    qint64 SelectionEnd = -1;   // the caret; -1 = no position stored
    qint64 SelectionStart = 0;
    qint64 FirstVisibleLine = 0;
    qint32 CodePage = 0;        // the code page the text was shown in when it was left
    qint16 BrowserPosition = 0; // a web page's place in the browser's own history; 0 for others

    bool hasPosition() const { return SelectionEnd >= 0; }
};

// The entry's text without its web anchor.
QString HistoryPath(const QString& entryText);

class OpenHistory {
public:
    const std::vector<HistoryEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    int size() const { return int(entries_.size()); }
    // The entry of the document shown; -1 while the history is empty.
    int CurrentHistoryIndex() const { return current_; }
    HistoryEntry* current() { return current_ >= 0 ? &entries_[size_t(current_)] : nullptr; }
    const HistoryEntry& at(int index) const { return entries_.at(size_t(index)); }
    HistoryEntry& at(int index) { return entries_.at(size_t(index)); }
    // Set once an entry was added in this run: only then is the stored history written.
    bool HistoryChanged() const { return changed_; }
    const QString& lastAdded() const { return lastAdded_; }

    // A document was opened (not by walking the history): a new entry after the current one,
    // the entries after it dropped. Nothing happens when `text` is the last added entry (the
    // same file again); returns whether an entry was added.
    bool Fill_FileLasted(const QString& text);
    // The walk reached `index`: it becomes the current and the last added entry.
    void setCurrent(int index);

    bool canGoBack() const { return current_ > 0; }
    bool canGoForward() const { return current_ >= 0 && current_ + 1 < size(); }

    // The entries as "RecentFiles" lines, oldest first.
    QStringList storedLines() const;

private:
    std::vector<HistoryEntry> entries_;
    int current_ = -1;
    bool changed_ = false;
    QString lastAdded_;
};

// How one attempt to open an entry ended.
enum class EntryOpen { Opened, Missing, Failed };

// What a walk needs from around it.
struct HistoryWalkCalls {
    // Opens the entry (the document's own messages for failures other than a missing file).
    std::function<EntryOpen(int index)> open;
    // "File '%1' not found" and "Go on to the next file '%2'?": true goes on.
    std::function<bool(const QString& missing, const QString& next)> askGoOn;
    // "File '%1' not found" and the end (forward) or start of the list.
    std::function<void(const QString& missing, bool forward)> warnEnd;
};

// Walks one step (`step` +1 forward, -1 back, or 0 for the entry `target` itself) and on from
// missing files as the user answers; nothing is removed from the history. Returns the index
// opened, or -1.
int WalkHistory(OpenHistory& history, int target, int step, const HistoryWalkCalls& calls);

}  // namespace tessaron::documents
