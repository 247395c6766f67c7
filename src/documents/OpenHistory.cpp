/*
 * Keeps the window's history and walks over it. Fill_FileLasted adds entries like a browser
 * history, dropping the forward part, while setCurrent only moves the pointer during walks.
 * WalkHistory drives the caller's open, ask and warn callbacks and updates the pointer only when
 * an entry opens.
 */
#include "documents/OpenHistory.h"

#include "documents/StoredHistory.h"

namespace tessaron::documents {

QString HistoryPath(const QString& entryText)
{
    // An anchor follows the file's name; a "#" in a folder's name is part of the path.
    const qsizetype slash = entryText.lastIndexOf(QLatin1Char('/'));
    // Only a "#" after the last slash cuts the text: "/a#b/c.html#x" gives "/a#b/c.html". Without
    // a slash the search starts at 0.
    const qsizetype hash = entryText.indexOf(QLatin1Char('#'), slash + 1);
    return hash < 0 ? entryText : entryText.left(hash);
}

bool OpenHistory::Fill_FileLasted(const QString& text)
{
    if (text.isEmpty() || text == lastAdded_)
        return false;
    // Forward entries are dropped: with size 5 and current 1, two entries stay, the new one
    // becomes the third and current becomes 2.
    if (current_ + 1 < size())
        entries_.resize(size_t(current_ + 1));
    HistoryEntry entry;
    entry.text = text;
    entries_.push_back(entry);
    current_ = size() - 1;
    lastAdded_ = text;
    changed_ = true;
    return true;
}

void OpenHistory::setCurrent(int index)
{
    if (index < 0 || index >= size())
        return;
    current_ = index;
    // Setting lastAdded_ here keeps the document's reopening of the walked-to file from adding it
    // a second time.
    lastAdded_ = entries_[size_t(index)].text;
}

QStringList OpenHistory::storedLines() const
{
    QStringList lines;
    for (const HistoryEntry& e : entries_) {
        StoredHistoryLine line;
        line.path = e.text;
        line.selectionEnd = e.SelectionEnd;
        line.selectionStart = e.SelectionStart;
        line.firstVisibleLine = e.FirstVisibleLine;
        line.codePage = e.CodePage;
        lines << FormatStoredHistoryLine(line);
    }
    return lines;
}

int WalkHistory(OpenHistory& history, int target, int step, const HistoryWalkCalls& calls)
{
    // Step 0 tries the target itself; otherwise the walk starts one step from the current entry,
    // and an index out of range returns -1 without calling anything.
    int index = step == 0 ? target : history.CurrentHistoryIndex() + step;
    while (index >= 0 && index < history.size()) {
        switch (calls.open(index)) {
        case EntryOpen::Opened:
            history.setCurrent(index);
            return index;
        case EntryOpen::Failed:
            return -1;
        case EntryOpen::Missing:
            break;
        }
        if (step == 0)
            return -1;  // a chosen entry: the document has said that the file is missing
        const QString missing = history.at(index).text;
        // A missing entry at the list's end only warns; otherwise the user chooses whether to try
        // the next one.
        const int next = index + step;
        if (next < 0 || next >= history.size()) {
            calls.warnEnd(missing, step > 0);
            return -1;
        }
        if (!calls.askGoOn(missing, history.at(next).text))
            return -1;
        index = next;
    }
    return -1;
}

}  // namespace tessaron::documents
