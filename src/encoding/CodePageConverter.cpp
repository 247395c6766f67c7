/*
 * Converts between bytes and text by Windows code page number through ICU converters opened per
 * call. It also checks UTF-8 well-formedness and maps a locale's language to the Windows default
 * ANSI, OEM and Mac code pages. decode and encode count bad input through ICU callbacks that
 * substitute and add to a counter passed as the callback context. Both fall back to Latin-1 when
 * no converter opens or the conversion fails. The three locale functions share one table looked up
 * by the language part of the locale.
 */
#include "encoding/CodePageConverter.h"

#include "platform/Platform.h"

#include <unicode/ucnv.h>
#include <unicode/uloc.h>

#include <memory>
#include <vector>

namespace tessaron::encoding {

namespace {

// The deleter closes the converter on every return path of decode and encode.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Gives null both for a code page without a name and for a name ICU cannot open.
ConverterPtr openConverter(int codePage)
{
    const QString name = icuConverterName(codePage);
    if (name.isEmpty())
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(name.toLatin1().constData(), &status));
    if (U_FAILURE(status))
        return nullptr;
    return conv;
}

struct LanguageCodePages {
    const char* language;
    int ansi, oem, mac;
};

// Windows' defaults per language.
constexpr LanguageCodePages kLanguageCodePages[] = {
    {"ru", 1251, 866, 10007}, {"uk", 1251, 866, 10017}, {"be", 1251, 866, 10007},
    {"bg", 1251, 866, 10007}, {"sr", 1251, 855, 10007}, {"mk", 1251, 866, 10007},
    {"kk", 1251, 866, 10007}, {"ky", 1251, 866, 10007}, {"tt", 1251, 866, 10007},
    {"mn", 1251, 866, 10007}, {"uz", 1251, 866, 10007}, {"ba", 1251, 866, 10007},
    {"en", 1252, 437, 10000}, {"de", 1252, 850, 10000}, {"fr", 1252, 850, 10000},
    {"es", 1252, 850, 10000}, {"it", 1252, 850, 10000}, {"pt", 1252, 850, 10000},
    {"nl", 1252, 850, 10000}, {"sv", 1252, 850, 10000}, {"da", 1252, 850, 10000},
    {"nb", 1252, 850, 10000}, {"nn", 1252, 850, 10000}, {"no", 1252, 850, 10000},
    {"fi", 1252, 850, 10000}, {"is", 1252, 850, 10079}, {"ca", 1252, 850, 10000},
    {"pl", 1250, 852, 10029}, {"cs", 1250, 852, 10029}, {"sk", 1250, 852, 10029},
    {"hu", 1250, 852, 10029}, {"sl", 1250, 852, 10029}, {"hr", 1250, 852, 10082},
    {"ro", 1250, 852, 10010}, {"sq", 1250, 852, 10029},
    {"el", 1253, 737, 10006}, {"tr", 1254, 857, 10081}, {"he", 1255, 862, 10005},
    {"ar", 1256, 720, 10004}, {"fa", 1256, 720, 10004}, {"ur", 1256, 720, 10004},
    {"lt", 1257, 775, 10029}, {"lv", 1257, 775, 10029}, {"et", 1257, 775, 10029},
    {"vi", 1258, 1258, 10000},
};

const LanguageCodePages* findLanguage(const QString& icuLocale)
{
    // Keeps only the language before '_' or '-', lower-cased: "sr_Latn_RS" and "sr-Latn" both give
    // "sr".
    QString language = icuLocale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    // Serbian written in Latin script uses the Central European pages instead of the Cyrillic
    // ones; "Latn" may appear anywhere in the locale.
    if (language == QLatin1String("sr") && icuLocale.contains(QLatin1String("Latn"), Qt::CaseInsensitive)) {
        static constexpr LanguageCodePages serbianLatin{"sr", 1250, 852, 10082};
        return &serbianLatin;
    }
    for (const auto& entry : kLanguageCodePages) {
        if (language == QLatin1String(entry.language))
            return &entry;
    }
    return nullptr;
}

}  // namespace

QString icuConverterName(int codePage)
{
    // Unicode pages get ICU's names; any other positive number becomes "windows-N", e.g. 866 →
    // "windows-866", and whether ICU knows it is settled only when opening.
    switch (codePage) {
    case 65001: return QStringLiteral("UTF-8");
    case 65000: return QStringLiteral("UTF-7");
    case 1200: return QStringLiteral("UTF-16LE");
    case 1201: return QStringLiteral("UTF-16BE");
    default: break;
    }
    if (codePage <= 0)
        return {};
    return QStringLiteral("windows-%1").arg(codePage);
}

bool isCodePageAvailable(int codePage)
{
    return openConverter(codePage) != nullptr;
}

QString decode(int codePage, QByteArrayView bytes, qsizetype* undefinedBytes)
{
    if (undefinedBytes)
        *undefinedBytes = 0;
    if (bytes.isEmpty())
        return {};
    // Plain UTF-8 goes through Qt when no count is wanted, skipping ICU.
    if (codePage == 65001 && !undefinedBytes)
        return QString::fromUtf8(bytes);
    ConverterPtr conv = openConverter(codePage);
    // Latin-1 maps each byte to one character, so nothing is dropped.
    if (!conv)
        return QString::fromLatin1(bytes);
    qsizetype undefined = 0;
    // The lambda captures nothing so it converts to ICU's function pointer; the counter arrives as
    // the context. It adds the byte length of each unassigned or malformed sequence, then
    // substitutes.
    auto callback = [](const void* context, UConverterToUnicodeArgs* args, const char* codeUnits,
                       int32_t length, UConverterCallbackReason reason, UErrorCode* err) {
        if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR) {
            *static_cast<qsizetype*>(const_cast<void*>(context)) += length;
        }
        UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, reason, err);
    };
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv.get(), callback, &undefined, nullptr, nullptr, &status);
    QString out;
    // Two UTF-16 units per byte plus 16 covers most pages. On overflow ICU returns the needed
    // length, and the second pass resets the counter, which the first pass already filled.
    out.resize(bytes.size() * 2 + 16);
    status = U_ZERO_ERROR;
    int32_t written = ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                    bytes.data(), int32_t(bytes.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(written);
        status = U_ZERO_ERROR;
        undefined = 0;
        written = ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                bytes.data(), int32_t(bytes.size()), &status);
    }
    // On failure undefinedBytes stays 0.
    if (U_FAILURE(status))
        return QString::fromLatin1(bytes);
    out.resize(written);
    if (undefinedBytes)
        *undefinedBytes = undefined;
    return out;
}

QByteArray encode(int codePage, QStringView text, qsizetype* unencodable)
{
    if (unencodable)
        *unencodable = 0;
    if (text.isEmpty())
        return {};
    ConverterPtr conv = openConverter(codePage);
    if (!conv)
        return text.toLatin1();
    qsizetype missing = 0;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(conv.get(), "?", 1, &status);
    auto callback = [](const void* context, UConverterFromUnicodeArgs* args, const UChar* codeUnits,
                       int32_t length, UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* err) {
        // Counts one per unencodable character, whatever its number of UTF-16 units; each becomes
        // "?".
        if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR)
            *static_cast<qsizetype*>(const_cast<void*>(context)) += 1;
        UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
    };
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv.get(), callback, &missing, nullptr, nullptr, &status);
    QByteArray out;
    // Sized from the converter's widest character per UTF-16 unit; there is no second pass.
    out.resize(text.size() * qsizetype(ucnv_getMaxCharSize(conv.get())) + 16);
    status = U_ZERO_ERROR;
    int32_t written = ucnv_fromUChars(conv.get(), out.data(), int32_t(out.size()),
                                      reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return text.toLatin1();
    out.resize(written);
    if (unencodable)
        *unencodable = missing;
    return out;
}

// Accepts only shortest forms up to U+10FFFF without surrogates. The narrowed second byte enforces
// this: after E0 it must be A0..BF, after ED 80..9F, after F0 90..BF, after F4 80..8F. C0, C1,
// F5..FF and stray continuation bytes fail.
bool isValidUtf8(QByteArrayView bytes, bool allowTruncatedEnd)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            // A sequence cut off by the end, such as a final E2 82, returns allowTruncatedEnd; its
            // bytes so far have already been checked.
            if (i + k >= n)
                return allowTruncatedEnd;
            const unsigned char t = p[i + k];
            if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

// Unknown languages give 0, as do the OEM and Mac lookups below.
int ansiCodePageForLocale(const QString& icuLocale)
{
    const auto* entry = findLanguage(icuLocale);
    return entry ? entry->ansi : 0;
}

int oemCodePageForLocale(const QString& icuLocale)
{
    const auto* entry = findLanguage(icuLocale);
    return entry ? entry->oem : 0;
}

int macCodePageForLocale(const QString& icuLocale)
{
    const auto* entry = findLanguage(icuLocale);
    return entry ? entry->mac : 0;
}

// Without a locale service en_US is used, and a language missing from the table falls back to
// 1252.
int systemAnsiCodePage()
{
    QString locale = QStringLiteral("en_US");
    if (auto* info = platform::services().locale)
        locale = info->systemLocale();
    const int cp = ansiCodePageForLocale(locale);
    return cp ? cp : 1252;
}

}  // namespace tessaron::encoding
