// The report of the file list: a header naming the view, the folder or group, the filter, the
// order and the count, then one line per entry (quoted when it holds a space).
#pragma once

#include <QString>
#include <QStringList>

namespace tessaron::filelist {

struct ReportHeader {
    QString viewCaption;   // the caption of the view item
    QString groupCaption;  // favourites: "Группа: " + name; empty otherwise
    QString folder;        // folder view: the folder; empty otherwise
    QString filterCaption;
    QString sortCaption;
};

// Lines joined by CR LF, without a final line break.
QString ReportText(const ReportHeader& header, const QStringList& entries);

// The text in double quotes when it holds a space.
QString QuotedWhenSpaced(const QString& text);

}  // namespace tessaron::filelist
