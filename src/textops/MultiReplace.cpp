/*
 * Stores multi-replace entries under numbered keys 1, 2, ... of section "ReplList" as
 * "name;content" and applies an entry's content to a text. The content is "finds = replacements":
 * each side is expanded with `expand` and split at ";" into a list, and the lists are paired by
 * position. Each pair is applied in turn to the result of the pairs before it. loadReplList stops
 * at the first empty key, and deleteReplEntry relies on that by blanking the key after the last
 * entry.
 */
#include "textops/MultiReplace.h"

#include "settings/Messages.h"
#include "settings/SettingsStore.h"
#include "textops/TextTarget.h"

namespace tessaron::textops {

namespace {

const QString kSection = QStringLiteral("ReplList");
// Keeps a "#sem#" from being split while its part is expanded.
const QString kSemPlaceholder = QStringLiteral("&,.#%");
const QString kSem = QStringLiteral("#sem#");

// Any "#sem#", in any case, is swapped for the placeholder before `expand` runs and restored
// afterwards in lowercase. This keeps it out of this expansion and out of the split at ";", so
// each item still holds it for the second expand call in runReplEntry.
QStringList expandPart(const QString& part, const std::function<QString(const QString&)>& expand)
{
    QString expanded;
    if (part.contains(kSem, Qt::CaseInsensitive)) {
        QString protectedPart = part;
        protectedPart.replace(kSem, kSemPlaceholder, Qt::CaseInsensitive);
        expanded = expand(protectedPart);
        expanded.replace(kSemPlaceholder, kSem);
    } else {
        expanded = expand(part);
    }
    // For example, "a;b" gives ["a", "b"], text without ";" gives one item, and an empty part
    // gives one empty item.
    return expanded.split(QLatin1Char(';'));
}

}  // namespace

QString replEntryValue(const ReplEntry& entry)
{
    return entry.name + QLatin1Char(';') + entry.content;
}

ReplEntry replEntryFromValue(const QString& value)
{
    ReplEntry entry;
    // Only the first ";" separates the name from the content: "x;y;z" gives name "x" and content
    // "y;z".
    const qsizetype semicolon = value.indexOf(QLatin1Char(';'));
    entry.name = (semicolon < 0 ? value : value.left(semicolon)).trimmed();
    entry.content = semicolon < 0 ? QString() : value.mid(semicolon + 1).trimmed();
    // An empty name, including a value that starts with ";", is replaced by a fixed message text.
    if (entry.name.isEmpty())
        entry.name = settings::GetMessage(u"MsgP_0", 3);
    return entry;
}

std::vector<ReplEntry> loadReplList()
{
    std::vector<ReplEntry> entries;
    // Keys are read in order until the first empty value, so an emptied key hides every entry
    // stored after it.
    for (int key = 1;; ++key) {
        const QString value = settings::ReadIniValue(kSection, QString::number(key));
        if (value.isEmpty())
            break;
        entries.push_back(replEntryFromValue(value));
    }
    return entries;
}

void saveReplEntry(int index, const ReplEntry& entry)
{
    settings::WriteIniValue(kSection, QString::number(index + 1), replEntryValue(entry));
}

void deleteReplEntry(std::vector<ReplEntry>& entries, int index)
{
    if (index < 0 || index >= int(entries.size()))
        return;
    entries.erase(entries.begin() + index);
    // After the erase, every later entry is rewritten one key lower. For example, deleting index 0
    // of 3 entries rewrites keys 1 and 2.
    for (int i = index; i < int(entries.size()); ++i)
        saveReplEntry(i, entries[size_t(i)]);
    // The former last key, here key 3, is written empty so that loadReplList stops before it.
    settings::WriteIniValue(kSection, QString::number(int(entries.size()) + 1), QString());
}

bool isValidReplName(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char(';'));
}

QString runReplEntry(const QString& content, const QString& text, const std::function<QString(const QString&)>& expand)
{
    // Only the first "=" splits the content, so a "=" in the replacement side stays part of it.
    const qsizetype equals = content.indexOf(QLatin1Char('='));
    if (equals < 0)
        return text;
    const QStringList left = expandPart(content.left(equals).trimmed(), expand);
    QStringList right = expandPart(content.mid(equals + 1).trimmed(), expand);
    // Missing replacements become empty strings, so surplus find items delete their matches;
    // surplus replacement items are never used.
    while (right.size() < left.size())
        right << QString();
    QString result = text;
    for (qsizetype i = 0; i < left.size(); ++i) {
        // Breaks compare in the text's own form: CR LF and LF are one break.
        const QString find = StringTarget::toPositionForm(expand(left[i]));
        // An empty find item is skipped and leaves the text as it is.
        if (find.isEmpty())
            continue;
        result.replace(find, StringTarget::toPositionForm(expand(right[i])), Qt::CaseSensitive);
    }
    return result;
}

}  // namespace tessaron::textops
