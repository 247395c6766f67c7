// Locales as the encoding table names them: Windows locale identifiers (1049 = Russian) and their
// ICU ids, language names and three-letter abbreviations ("RUS"), and each language's ANSI, OEM
// and Macintosh code pages. Used by the encoding table, its menus and the settings dialog.
#pragma once

#include <QString>
#include <vector>

namespace tessaron::encoding {

// The numeric locale items of LocaleNumber.
enum class LocaleItem {
    DefaultAnsiCodePage,  // WIN
    DefaultOemCodePage,   // DOS
    DefaultMacCodePage,   // MAC
};

// ICU locale id ("ru_RU") → Windows locale identifier (1049); 0 when ICU knows none.
qint32 lcidFromLocaleName(const QString& icuLocale);
// Windows locale identifier → ICU locale id; empty when unknown.
QString localeNameFromLcid(qint32 lcid);
// A locale given as an LCID ("1049") or an ICU / POSIX name ("ru", "ru_RU.UTF-8", "uk-UA").
// 0 when it names no locale.
qint32 parseLocale(const QString& text);

// The system locale's identifier (platform::services().locale), 1033 when it has none.
qint32 systemLocaleId();

// The language name of a locale, in the language of the system locale ("русский" on a Russian
// system), or its three-letter abbreviation ("RUS", "UKR", "ENU"). Empty when unknown.
QString LanguageName(qint32 lcid, bool abbreviated);

// ANSI / OEM / Macintosh code page of a locale's language; 0 when the language has none of that
// kind (Unicode-only languages); -1 when the locale is unknown.
int LocaleNumber(qint32 lcid, LocaleItem item);

// The locales the system knows (countries of a language, with an ANSI code page entry), by
// identifier: the languages offered for the encoding groups.
std::vector<qint32> InstalledLocales();

}  // namespace tessaron::encoding
