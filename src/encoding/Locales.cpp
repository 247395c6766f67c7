/*
 * Converts between ICU locale names and Windows locale identifiers through ICU's uloc functions.
 * It also derives language names, abbreviations, code pages and the list of offered locales from
 * an identifier. Name-to-identifier lookups normalise the name first. When ICU gives no identifier
 * or only a neutral one, they retry with ICU's likely subtags. The other functions start from
 * `localeNameFromLcid`, so an identifier ICU cannot map yields an empty or -1 result.
 */
#include "encoding/Locales.h"

#include "codepages/CodePageConverter.h"
#include "platform/Platform.h"

#include <unicode/uloc.h>

#include <algorithm>

namespace tessaron::encoding {

namespace {

// Searched from the start by `LanguageName`. "nb" and "no" both map to NOR.
struct Abbreviation {
    const char* language;
    const char* abbreviation;
};

// Three-letter language abbreviations as Windows shows them for each language's main country.
constexpr Abbreviation kAbbreviations[] = {
    {"ru", "RUS"}, {"uk", "UKR"}, {"be", "BEL"}, {"bg", "BGR"}, {"sr", "SRB"}, {"mk", "MKI"},
    {"kk", "KKZ"}, {"ky", "KYR"}, {"tt", "TTT"}, {"mn", "MON"}, {"uz", "UZB"}, {"ba", "BAS"},
    {"en", "ENU"}, {"de", "DEU"}, {"fr", "FRA"}, {"es", "ESN"}, {"it", "ITA"}, {"pt", "PTB"},
    {"nl", "NLD"}, {"sv", "SVE"}, {"da", "DAN"}, {"nb", "NOR"}, {"nn", "NON"}, {"no", "NOR"},
    {"fi", "FIN"}, {"is", "ISL"}, {"ca", "CAT"}, {"pl", "PLK"}, {"cs", "CSY"}, {"sk", "SKY"},
    {"hu", "HUN"}, {"sl", "SLV"}, {"hr", "HRV"}, {"ro", "ROM"}, {"sq", "SQI"}, {"el", "ELL"},
    {"tr", "TRK"}, {"he", "HEB"}, {"ar", "ARA"}, {"fa", "FAR"}, {"ur", "URD"}, {"lt", "LTH"},
    {"lv", "LVI"}, {"et", "ETI"}, {"vi", "VIT"}, {"ja", "JPN"}, {"zh", "CHS"}, {"ko", "KOR"},
    {"th", "THA"}, {"hi", "HIN"},
};

// Text before the first underscore, lowercased: "ru_RU" gives "ru". A name without an underscore
// comes back whole.
QString languageOf(const QString& icuLocale)
{
    return icuLocale.section(QLatin1Char('_'), 0, 0).toLower();
}

// For example, 0x19 is below 0x400, and 0x7C19 >> 10 is 0x1F. Both count as neutral, while 1049
// (0x419 >> 10 = 1) does not.
bool isNeutral(quint32 lcid)
{
    // Sub-language 0 (a bare language) or the 0x7C.. neutral forms.
    return lcid < 0x400 || (lcid >> 10) == 0x1F;
}

}  // namespace

qint32 lcidFromLocaleName(const QString& icuLocale)
{
    QString name = icuLocale.trimmed();
    // Drops a POSIX codeset or modifier and accepts BCP 47 dashes: "ru_RU.UTF-8" gives "ru_RU" and
    // "uk-UA" gives "uk_UA".
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return 0;
    const QByteArray latin = name.toLatin1();
    quint32 lcid = uloc_getLCID(latin.constData());
    // A bare "ru" is expanded, for example to "ru_Cyrl_RU", and retried. If that fails, the script
    // is dropped and "ru_RU" is tried. If every attempt fails, the first value is returned even
    // when it is neutral.
    if (lcid == 0 || isNeutral(lcid)) {
        char full[ULOC_FULLNAME_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_addLikelySubtags(latin.constData(), full, sizeof full, &status);
        if (U_SUCCESS(status)) {
            const quint32 withScript = uloc_getLCID(full);
            if (withScript && !isNeutral(withScript)) {
                lcid = withScript;
            } else {
                // "ru_Cyrl_RU" → "ru_RU"
                const QString fullName = QString::fromLatin1(full);
                const QString shortName = fullName.section(QLatin1Char('_'), 0, 0) + QLatin1Char('_')
                    + fullName.section(QLatin1Char('_'), -1);
                const quint32 plain = uloc_getLCID(shortName.toLatin1().constData());
                if (plain && !isNeutral(plain))
                    lcid = plain;
            }
        }
    }
    return qint32(lcid);
}

QString localeNameFromLcid(qint32 lcid)
{
    if (lcid <= 0)
        return {};
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getLocaleForLCID(quint32(lcid), name, sizeof name, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QString::fromLatin1(name, length);
}

qint32 parseLocale(const QString& text)
{
    bool isNumber = false;
    const qint32 number = text.trimmed().toInt(&isNumber);
    // A number is kept only when ICU maps it back to a locale name, so "0", "-5" or an unknown
    // identifier give 0.
    if (isNumber)
        return number > 0 && !localeNameFromLcid(number).isEmpty() ? number : 0;
    return lcidFromLocaleName(text);
}

qint32 systemLocaleId()
{
    QString name;
    if (auto* info = platform::services().locale)
        name = info->systemLocale();
    const qint32 lcid = lcidFromLocaleName(name);
    // Covers a missing locale service as well as a name that maps to no identifier.
    return lcid > 0 ? lcid : 1033;
}

QString LanguageName(qint32 lcid, bool abbreviated)
{
    const QString name = localeNameFromLcid(lcid);
    if (name.isEmpty())
        return {};
    const QString language = languageOf(name);
    if (abbreviated) {
        // Checked before the table, because the table maps every "sr" to SRB.
        if (language == QLatin1String("sr") && name.contains(QLatin1String("Latn")))
            return QStringLiteral("SRL");
        for (const auto& entry : kAbbreviations) {
            if (language == QLatin1String(entry.language))
                return QString::fromLatin1(entry.abbreviation);
        }
        // A language missing from the table gets ICU's ISO 639-2 code, uppercased.
        char iso3[8] = {};
        const char* three = uloc_getISO3Language(name.toLatin1().constData());
        qstrncpy(iso3, three ? three : "", sizeof iso3);
        return QString::fromLatin1(iso3).toUpper();
    }
    // The language name is written in the system locale's language, and in English if that locale
    // has no name.
    QString display = localeNameFromLcid(systemLocaleId());
    if (display.isEmpty())
        display = QStringLiteral("en_US");
    UChar buffer[128] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayLanguage(name.toLatin1().constData(), display.toLatin1().constData(),
                                                   buffer, 128, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    // The length is clamped to the buffer before the copy.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), std::min(length, int32_t(128)));
}

int LocaleNumber(qint32 lcid, LocaleItem item)
{
    const QString name = localeNameFromLcid(lcid);
    if (name.isEmpty())
        return -1;
    switch (item) {
    case LocaleItem::DefaultAnsiCodePage: return codepages::ansiCodePageForLocale(name);
    case LocaleItem::DefaultOemCodePage: return codepages::oemCodePageForLocale(name);
    case LocaleItem::DefaultMacCodePage: return codepages::macCodePageForLocale(name);
    }
    return -1;
}

std::vector<qint32> InstalledLocales()
{
    std::vector<qint32> found;
    const int32_t count = uloc_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(uloc_getAvailable(i));
        // A name without a country is skipped, because its country forms appear as separate
        // entries.
        if (!name.contains(QLatin1Char('_')))
            continue;  // a bare language: its countries are listed
        const qint32 lcid = lcidFromLocaleName(name);
        // Identifiers for which `LocaleNumber` reports -1 are left out.
        if (lcid > 0 && LocaleNumber(lcid, LocaleItem::DefaultAnsiCodePage) != -1)
            found.push_back(lcid);
    }
    // Several names can map to the same identifier. The list comes out ascending with no
    // duplicates.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace tessaron::encoding
