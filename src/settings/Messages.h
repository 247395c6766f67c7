// The message lists: every text the program shows, built in (Russian) and replaced list by
// list by the language file. Called by every feature that shows a text or a caption.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace tessaron::settings {

// One built-in list: its key ("Msg_3"), whether "|" in its items is a line break, its items.
struct BuiltInMessageList {
    const char* key;
    bool lineBreaks;
    std::vector<const char*> items;
};

// A caption fixed in the window layout (not in a message list), by a key of our own.
struct FixedCaption {
    const char* key;
    const char* text;
};

// The language-file section that carries the fixed captions; only this program reads it.
inline constexpr char kFixedCaptionSection[] = "Tessaron_Captions";

const std::vector<BuiltInMessageList>& builtInMessageLists();
const BuiltInMessageList* findBuiltInList(QStringView key);
const std::vector<FixedCaption>& builtInFixedCaptions();

// Item `index` of the list `listKey` (loaded on first use: from the language file when it has
// the list's section, else built in; an item the language's section lacks is the built-in
// one). Empty for an unknown list or an index past the end.
QString GetMessage(QStringView listKey, int index);

// Every item of a list, as loaded.
QStringList messageItems(QStringView listKey);

// Fills "%1" to "%4" in one pass from left to right: the first occurrence of each placeholder
// whose argument is given takes it; inserted text is never scanned again, so an argument may
// hold "%2" itself. Placeholders without an argument stay as they are.
QString FormatMessage(const QString& text, const QStringList& arguments);
inline QString FormatMessage(const QString& text, const QString& a1)
{
    return FormatMessage(text, QStringList{a1});
}
inline QString FormatMessage(const QString& text, const QString& a1, const QString& a2)
{
    return FormatMessage(text, QStringList{a1, a2});
}
inline QString FormatMessage(const QString& text, const QString& a1, const QString& a2,
                             const QString& a3)
{
    return FormatMessage(text, QStringList{a1, a2, a3});
}
inline QString FormatMessage(const QString& text, const QString& a1, const QString& a2,
                             const QString& a3, const QString& a4)
{
    return FormatMessage(text, QStringList{a1, a2, a3, a4});
}

// The items of a list text: with `lineBreaks` every "|" becomes a line break ("\n"); then the
// text is split at every "&".
QStringList splitMessageList(const QString& text, bool lineBreaks);

// A fixed caption: from the language file's kFixedCaptionSection when it gives one, else built in.
QString GetFixedCaption(QStringView key);

// Forgets the loaded lists so that the next use loads them again (after the language changed).
void resetLoadedMessages();

}  // namespace tessaron::settings
