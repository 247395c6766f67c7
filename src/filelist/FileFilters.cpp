/*
 * Converts the stored "FilesFilter" list between its section body, a flat list of alternating
 * names and masks, and FileFilter values. From those filters it derives the saved index,
 * quick-filter captions, the filter matching an extension and the dialog name filters. Filter 0 is
 * made separately by CurrentExtensionFilter, so StoredFilters yields only filters 1..n and
 * FilterForExtension skips index 0 of the vector it gets.
 */
#include "filelist/FileFilters.h"

#include "filelist/FileMasks.h"
#include "settings/Messages.h"

namespace tessaron::filelist {

QString DefaultFilterList()
{
    return QStringLiteral(
        "Plain-text files|*.txt|Rtf files|*.rtf|Web pages|*.htm;*.html;*.shtm;*.shtml;*.mht|Web pictures|"
        "*.gif;*.jpg;*.jpeg;*.png;*.art;*.aiff;*.xbm|Other Web files|*.css;*.xml;*.js;*.vbs;*.asp;*.php*|"
        "eMail files|*.eml|All files|*.*|> Quick filter|*.*");
}

QStringList FilterListElements(const QString& body)
{
    QString text = body;
    // Line breaks are removed rather than treated as separators, so a body written by
    // FormatFilterList reads back unchanged. An empty body gives no elements instead of one empty
    // name.
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('|'));
}

QString FormatFilterList(const QStringList& elements)
{
    QString body;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        body += elements[i];
        if (i + 1 < elements.size())
            body += (i % 2 == 1) ? QStringLiteral("|\n") : QStringLiteral("|");
    }
    return body;
}

std::vector<FileFilter> StoredFilters(const QStringList& elements)
{
    std::vector<FileFilter> filters;
    // Elements are read in pairs; three elements give two filters, the second with empty masks and
    // the caption "name ()".
    for (qsizetype i = 0; i < elements.size(); i += 2) {
        FileFilter filter;
        filter.name = elements[i];
        filter.masks = i + 1 < elements.size() ? elements[i + 1] : QString();
        filter.caption = filter.name + QStringLiteral(" (") + filter.masks + QLatin1Char(')');
        filters.push_back(filter);
    }
    return filters;
}

FileFilter CurrentExtensionFilter(const QString& extension)
{
    FileFilter filter;
    filter.masks = QStringLiteral("*.") + extension;
    // The caption comes from the message "Msg_3" formatted with the masks, and it also serves as
    // the name, so filter 0 is not split into name and masks.
    filter.caption = settings::FormatMessage(settings::GetMessage(u"Msg_3", 8), filter.masks);
    filter.name = filter.caption;
    return filter;
}

int FilterIndexFromText(const QString& text, int filterCount)
{
    const int last = filterCount - 1;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // With filterCount 3, missing or unreadable text gives 1, "-4" gives 0 and "9" gives 2. With
    // no filters at all, every text gives 0.
    if (text.trimmed().isEmpty() || !ok)
        return last >= 1 ? 1 : 0;
    if (value < 0)
        return 0;
    return std::min(value, std::max(last, 0));
}

bool QuickFilterAnswerAcceptable(const QString& answer)
{
    return !answer.contains(QLatin1Char('|')) && !answer.contains(QLatin1Char('\n'))
           && !answer.contains(QLatin1Char('\r'));
}

QString QuickFilterCaption(const QString& caption, const QString& masks)
{
    const qsizetype open = caption.indexOf(QLatin1Char('('));
    // Only the first "(" counts: "> Quick filter (*.*)" with "*.txt" becomes "> Quick filter
    // (*.txt)", and a caption without "(" gets " (" appended.
    const QString head = open >= 0 ? caption.left(open + 1) : caption + QStringLiteral(" (");
    return head + masks + QLatin1Char(')');
}

int FilterForExtension(const std::vector<FileFilter>& filters, const QString& extension)
{
    if (extension.isEmpty())
        return -1;
    for (size_t i = 1; i < filters.size(); ++i) {
        for (const QString& mask : SplitMasks(filters[i].masks)) {
            // The text after a mask's last "." is compared literally, so "*.php*" answers only to
            // the extension "php*", and a mask without "." never matches.
            const qsizetype dot = mask.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0 && mask.mid(dot + 1).compare(extension, Qt::CaseInsensitive) == 0)
                return int(i);
        }
    }
    return -1;
}

QStringList DialogNameFilters(const std::vector<FileFilter>& filters)
{
    QStringList result;
    for (const FileFilter& filter : filters) {
        QStringList masks = SplitMasks(filter.masks);
        // The dialog's own wildcards: "*.*" means every file there too.
        for (QString& mask : masks) {
            if (mask == QLatin1String("*.*"))
                mask = QStringLiteral("*");
        }
        // The dialog takes the masks from the last parentheses, after the caption's own.
        result << filter.caption + QStringLiteral(" (") + (masks.isEmpty() ? QStringLiteral("*") : masks.join(QLatin1Char(' ')))
                      + QLatin1Char(')');
    }
    return result;
}

}  // namespace tessaron::filelist
