#include "documents/StoredHistory.h"

#include "settings/SettingsStore.h"

#include <QStringList>

namespace tessaron::documents {

std::optional<StoredHistoryLine> ParseStoredHistoryLine(const QString& line)
{
    const QStringList parts = line.trimmed().split(QLatin1Char('|'));
    if (parts.isEmpty() || parts[0].trimmed().isEmpty())
        return std::nullopt;
    auto number = [&parts](int index) -> qint64 {
        if (index >= parts.size())
            return 0;
        bool ok = false;
        const qint64 value = parts[index].trimmed().toLongLong(&ok);
        return ok ? value : 0;
    };
    StoredHistoryLine entry;
    entry.path = parts[0].trimmed();
    entry.selectionEnd = number(1);
    entry.selectionStart = number(2);
    entry.firstVisibleLine = number(3);
    entry.codePage = qint32(number(4));
    return entry;
}

std::optional<StoredHistoryLine> FindStoredHistoryLine(const QString& listBody, const QString& fullPath)
{
    if (fullPath.isEmpty())
        return std::nullopt;
    const QStringList lines = listBody.split(QLatin1Char('\n'));
    for (qsizetype i = lines.size(); i-- > 0;) {
        const std::optional<StoredHistoryLine> entry = ParseStoredHistoryLine(lines[i]);
        if (!entry)
            continue;
        const QString& path = entry->path;
        const bool same = path.compare(fullPath, Qt::CaseInsensitive) == 0
                          || (path.size() > fullPath.size() && path[fullPath.size()] == QLatin1Char('#')
                              && path.startsWith(fullPath, Qt::CaseInsensitive));
        if (same)
            return entry;
    }
    return std::nullopt;
}

qint32 StoredCodePage(const QString& fullPath)
{
    settings::SettingsStore& store = settings::Settings();
    const QString main = store.mainPath();
    const QString maxLines = store.ReadIniValueFrom(main, QStringLiteral("Setup"), QStringLiteral("MaxLineAudit"));
    if (!maxLines.trimmed().isEmpty() && settings::smallIntFromText(maxLines) == 0)
        return 0;
    QString body = store.ReadListSection(main, QStringLiteral("RecentFiles"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const std::optional<StoredHistoryLine> entry = FindStoredHistoryLine(body, fullPath);
    if (!entry || entry->selectionEnd < 0)
        return 0;
    return entry->codePage > 0 ? entry->codePage : 0;
}

}  // namespace tessaron::documents
