// The language file chosen by the setting FileLng: read whole once at start-up and kept for the
// life of the process. Called by start-up (LoadLanguage), the message lists and menu captions.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace tessaron::settings {

// Reads "<fileLng>.lng" from the data folders (the program folder first). An empty value, a
// value naming a path ("/", "\" or "..") or a missing file leaves the built-in texts in force,
// silently. Loaded message lists are forgotten so that they load again from the new text.
// Returns whether a language file is now in force.
bool LoadLanguage(const QString& fileLng);

// Uses `text` as the language file's text (as LoadLanguage does after reading the file).
void setLanguageText(const QString& text, const QString& path = {});

// Drops the language file: the built-in texts are in force again.
void unloadLanguage();

bool languageLoaded();
QString languagePath();
// The ISO code of the language the texts in force are in ("ru" for the built-in texts): the
// language whose English name is the language file's base name ("English.lng" → "en"); empty
// when the name is no language's.
QString languageCode();

// The body of the list section `key` of the language file (a header "[key]"; the body runs
// to the next line that starts with "[", its trailing line breaks dropped). nullopt when no
// language file is in force or it has no such section or the section is empty.
std::optional<QString> languageListSection(QStringView key);

// A key=value of the language file; empty when absent or no language file is in force.
QString languageValue(QStringView section, QStringView key);

// The caption that section "Menu_<section>" gives for a menu key, its first "|" turned into a
// tab; empty when the language file gives none.
QString languageMenuCaption(int section, QStringView key);

}  // namespace tessaron::settings
