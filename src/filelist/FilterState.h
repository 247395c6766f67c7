// The filter list in force: filter 0 for the open document's extension, the stored filters
// after it, and the current filter. One for the process: the file manager keeps it, the open
// and save dialogs offer it.
#pragma once

#include "filelist/FileFilters.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tessaron::filelist {

class FilterState {
public:
    // Reads the stored body ("FilesFilter"; the default when it is empty) and "IndexFilter".
    void Load(const QString& body, const QString& indexText, const QString& extension);

    const std::vector<FileFilter>& filters() const { return filters_; }
    int current() const { return current_; }
    const FileFilter& currentFilter() const { return filters_.at(size_t(current_)); }
    // Out-of-range indices are ignored. A change of the current filter is told to the one
    // listener (the file manager's menus).
    void setCurrent(int index);
    void setCurrentChanged(std::function<void()> listener) { changed_ = std::move(listener); }
    // Filter 0 follows the document's extension.
    void SetExtension(const QString& extension);
    // New masks for a stored filter (its caption follows); returns the stored body to write
    // when the list now differs from the one read, or an empty string.
    QString SetMasks(int index, const QString& masks);

    // The dialogs: every filter, and the one to show first (the current one).
    QStringList DialogFilters() const { return DialogNameFilters(filters_); }

    const QStringList& elements() const { return elements_; }
    bool usedDefault() const { return usedDefault_; }

private:
    std::vector<FileFilter> filters_ = {CurrentExtensionFilter(QString())};
    QStringList elements_;
    QStringList elementsRead_;
    int current_ = 0;
    bool usedDefault_ = false;
    std::function<void()> changed_;
};

// The process's filter list.
FilterState& Filters();

}  // namespace tessaron::filelist
