/*
 * Message lists load lazily into a process-wide map on first use. The built-in items are decoded
 * from UTF-8, with "|" turned into a line break where the list asks for it, and the language
 * file's section for that key then overlays them item by item. GetMessage and messageItems read
 * through this cache, and resetLoadedMessages empties it so the next use loads again.
 * FormatMessage and splitMessageList work on text alone, and GetFixedCaption asks the language
 * file on each call without caching.
 */
#include "settings/Messages.h"

#include "settings/LanguageFile.h"

#include <map>

namespace tessaron::settings {

namespace {

struct LoadedList {
    QStringList items;
};

// Lists loaded so far, by key; process-wide like the catalogue itself.
std::map<QString, LoadedList>& loadedLists()
{
    static std::map<QString, LoadedList> lists;
    return lists;
}

QStringList builtInItems(const BuiltInMessageList& list)
{
    QStringList items;
    items.reserve(static_cast<qsizetype>(list.items.size()));
    for (const char* item : list.items) {
        QString text = QString::fromUtf8(item);
        if (list.lineBreaks)
            text.replace(QLatin1Char('|'), QLatin1Char('\n'));
        items << text;
    }
    return items;
}

// The map is keyed by the key exactly as given, while the built-in lookup ignores case, so "msg_3"
// and "Msg_3" each load their own copy. The pointer returned stays valid until resetLoadedMessages
// clears the map.
const LoadedList* loadList(QStringView listKey)
{
    auto& lists = loadedLists();
    const QString key = listKey.toString();
    auto found = lists.find(key);
    if (found != lists.end())
        return &found->second;

    const BuiltInMessageList* builtIn = findBuiltInList(listKey);
    // An unknown list is never cached, so each later call for it searches the built-in lists
    // again.
    if (!builtIn)
        return nullptr;
    LoadedList loaded;
    loaded.items = builtInItems(*builtIn);
    if (const std::optional<QString> body = languageListSection(key)) {
        // A translation that lacks items keeps the built-in ones for the missing indexes.
        const QStringList translated = splitMessageList(*body, builtIn->lineBreaks);
        for (qsizetype i = 0; i < translated.size(); ++i) {
            if (i < loaded.items.size())
                loaded.items[i] = translated[i];
            else
                loaded.items << translated[i];
        }
    }
    return &lists.emplace(key, std::move(loaded)).first->second;
}

}  // namespace

const BuiltInMessageList* findBuiltInList(QStringView key)
{
    for (const BuiltInMessageList& list : builtInMessageLists()) {
        if (key.compare(QLatin1String(list.key), Qt::CaseInsensitive) == 0)
            return &list;
    }
    return nullptr;
}

QString GetMessage(QStringView listKey, int index)
{
    const LoadedList* list = loadList(listKey);
    if (!list || index < 0 || index >= list->items.size())
        return {};
    return list->items[index];
}

QStringList messageItems(QStringView listKey)
{
    const LoadedList* list = loadList(listKey);
    return list ? list->items : QStringList{};
}

QString FormatMessage(const QString& text, const QStringList& arguments)
{
    QString result;
    result.reserve(text.size());
    bool filled[4] = {false, false, false, false};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            const int number = text[i + 1].digitValue();
            // Example: "%1 of %1, %3" with the arguments {"a", "b"} gives "a of %1, %3", because
            // the second "%1" finds its slot already filled and "%3" has no argument. A "%" at the
            // very end of the text is copied as it is.
            if (number >= 1 && number <= 4 && number <= arguments.size() && !filled[number - 1]) {
                filled[number - 1] = true;
                result += arguments[number - 1];
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

QStringList splitMessageList(const QString& text, bool lineBreaks)
{
    QString body = text;
    if (lineBreaks)
        body.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return body.split(QLatin1Char('&'));
}

QString GetFixedCaption(QStringView key)
{
    const QString translated = languageValue(QString::fromLatin1(kFixedCaptionSection), key);
    // An empty translation counts as none, so the built-in caption is used.
    if (!translated.isEmpty())
        return translated;
    for (const FixedCaption& caption : builtInFixedCaptions()) {
        if (key.compare(QLatin1String(caption.key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(caption.text);
    }
    return {};
}

void resetLoadedMessages()
{
    loadedLists().clear();
}

}  // namespace tessaron::settings
