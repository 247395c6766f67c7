// The file filters of the file manager and of the open and save dialogs: filter 0 shows the
// extension of the open document, filters 1..n come from the list section "FilesFilter"
// ("name|masks|name|masks|..."), a filter whose name begins with ">" asks for its masks.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tessaron::filelist {

struct FileFilter {
    QString name;
    QString masks;
    // "name (masks)"; filter 0 has its own caption.
    QString caption;
    bool quick() const { return caption.startsWith(QLatin1Char('>')); }
};

// The stored list used when the section is missing or empty.
QString DefaultFilterList();

// The "|"-separated elements of a stored body, line breaks removed.
QStringList FilterListElements(const QString& body);
// The elements as a section body: a line break after every second "|".
QString FormatFilterList(const QStringList& elements);

// The filters 1..n of the elements (a last name without masks gets empty masks).
std::vector<FileFilter> StoredFilters(const QStringList& elements);
// Filter 0 for a document's extension: its masks are "*." + extension.
FileFilter CurrentExtensionFilter(const QString& extension);

// "IndexFilter": missing → 1 when there are stored filters, else 0; negative → 0; past the
// last → the last.
int FilterIndexFromText(const QString& text, int filterCount);

// Whether a typed quick-filter answer can be stored: "|" and line breaks would shift every
// stored filter after it.
bool QuickFilterAnswerAcceptable(const QString& answer);
// The caption of a quick filter with new masks: up to and including its first "(", the masks
// and ")".
QString QuickFilterCaption(const QString& caption, const QString& masks);

// The first filter from index 1 one of whose masks ends in "." + extension (ignoring case);
// -1 when none does.
int FilterForExtension(const std::vector<FileFilter>& filters, const QString& extension);

// The name filters of a file dialog: every filter's caption with its masks, from index 0.
QStringList DialogNameFilters(const std::vector<FileFilter>& filters);

}  // namespace tessaron::filelist
