/*
 * Decides whether a file opens wrapped and how toggling wrap rewrites the settings. Wrap text mode
 * 1 or 2 forces wrap off or on; any other value defers to a semicolon-separated extension list,
 * where "$" stands for files without an extension. toggleWrap returns the new view mode and says
 * which of the two settings the caller must write.
 */
#include "editor/WrapSettings.h"

#include <QStringList>

namespace tessaron::editor {

namespace {

QString listEntry(const QString& extension)
{
    return extension.isEmpty() ? QStringLiteral("$") : extension;
}

QStringList entries(const QString& list)
{
    if (list.trimmed() == QLatin1String("$"))
        return {QStringLiteral("$")};
    QStringList out;
    for (const QString& e : list.split(QChar(';'), Qt::SkipEmptyParts))
        out << e.trimmed();
    return out;
}

}  // namespace

int normalizedWrapTextMode(int value)
{
    return value == 1 || value == 2 ? value : 0;
}

bool wrapOnOpen(int wrapTextMode, const QString& wrapModeList, const QString& extension)
{
    switch (normalizedWrapTextMode(wrapTextMode)) {
    case 1: return false;
    case 2: return true;
    default: break;
    }
    const QString wanted = listEntry(extension);
    for (const QString& e : entries(wrapModeList))
        if (e.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

WrapToggle toggleWrap(bool wrapOn, int wrapTextMode, const QString& wrapModeList, const QString& extension)
{
    WrapToggle t;
    const bool nowOn = !wrapOn;
    t.viewMode = nowOn ? 1 : 0;
    t.wrapTextMode = normalizedWrapTextMode(wrapTextMode);
    t.wrapModeList = wrapModeList;
    // A forced mode just flips between 2 (on) and 1 (off), leaving the list unchanged.
    if (t.wrapTextMode != 0) {
        t.wrapTextMode = nowOn ? 2 : 1;
        t.writeWrapTextMode = true;
        return t;
    }
    const QString entry = listEntry(extension);
    QStringList list = entries(wrapModeList);
    if (nowOn) {
        bool listed = false;
        // Matching is case-insensitive, so "TXT" already covers "txt" and nothing is added.
        for (const QString& e : list)
            listed = listed || e.compare(entry, Qt::CaseInsensitive) == 0;
        if (!listed)
            list << entry;
    } else {
        // Every entry containing the extension's text goes.
        QStringList kept;
        for (const QString& e : list)
            if (!e.contains(entry, Qt::CaseInsensitive))
                kept << e;
        list = kept;
    }
    t.wrapModeList = list.join(QChar(';'));
    t.writeWrapModeList = true;
    return t;
}

}  // namespace tessaron::editor
