/*
 * Builds the file list's report as plain text: header lines, a blank line, then one line per
 * entry, all joined by CR LF.
 */
#include "filelist/ListReport.h"

#include "settings/Messages.h"
#include "textops/CaseTransforms.h"

namespace tessaron::filelist {

QString QuotedWhenSpaced(const QString& text)
{
    // Only a space triggers the quotes: "my file.txt" becomes "\"my file.txt\"", while "a.txt"
    // stays as it is.
    return text.contains(QLatin1Char(' ')) ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

QString ReportText(const ReportHeader& header, const QStringList& entries)
{
    QStringList lines;
    lines << textops::toUpperCase(header.viewCaption);
    if (!header.groupCaption.isEmpty())
        lines << header.groupCaption;
    lines << QString();
    // The folder line appears only when a folder is given.
    if (!header.folder.isEmpty())
        lines << settings::GetMessage(u"Msg_4", 0) + QuotedWhenSpaced(header.folder);
    lines << settings::GetMessage(u"Msg_4", 1) + header.filterCaption;
    lines << header.sortCaption;
    // The count is the number of entries passed in.
    lines << settings::GetMessage(u"Msg_4", 2) + QString::number(entries.size());
    lines << QString();
    for (const QString& entry : entries)
        lines << QuotedWhenSpaced(entry);
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace tessaron::filelist
