/*
 * Converts between text and the bytes of Windows-numbered code pages. Single-byte code pages go
 * through 256-entry tables that are built once from ICU's converter, patched to the Windows
 * mappings and cached; other code pages use one ICU call over the whole text, or the block codec
 * when the input is longer than kLargeInput. ICU converter names and single-byte tables are each
 * probed once per code page and cached under their own mutex; failed probes are cached too. The
 * file also maps a locale's language to its default ANSI, OEM and Mac code pages and checks UTF-8
 * well-formedness.
 */
#include "codepages/CodePageConverter.h"

#include "codepages/BlockCodec.h"
#include "codepages/IcuConverter.h"
#include "platform/Platform.h"

#include <unicode/ucnv.h>
#include <unicode/uloc.h>

#include <QHash>
#include <QStringList>

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace tessaron::codepages {

namespace {

using icu::ConverterPtr;
using icu::openConverter;

// One language's default code page numbers, matched on the lowercase language code alone.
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

// The language is the part before the first '_' and then before the first '-', lowercased: "ru_RU"
// gives "ru" and "sr-Latn-RS" gives "sr". The result points into static storage, or is nullptr
// when no entry matches.
const LanguageCodePages* findLanguage(const QString& icuLocale)
{
    QString language = icuLocale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    // Serbian written in Latin script takes the Central European pages instead of the Cyrillic
    // ones. "Latn" is found anywhere in the locale and in any case, so "sr_Latn_RS" gives 1250,
    // 852 and 10082.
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

// One row of the known list; the order of kKnownCodePages is the order that knownCodePages()
// returns.
struct KnownCodePage {
    int codePage;
    const char* description;
};

// Numbers as Windows numbers them; descriptions in the "(kind - script)" form of a system list.
constexpr KnownCodePage kKnownCodePages[] = {
    {1250, "(ANSI - Central Europe)"}, {1251, "(ANSI - Cyrillic)"}, {1252, "(ANSI - Latin I)"},
    {1253, "(ANSI - Greek)"}, {1254, "(ANSI - Turkish)"}, {1255, "(ANSI - Hebrew)"},
    {1256, "(ANSI - Arabic)"}, {1257, "(ANSI - Baltic)"}, {1258, "(ANSI/OEM - Viet Nam)"},
    {874, "(ANSI/OEM - Thai)"},
    {437, "(OEM - United States)"}, {720, "(Arabic - Transparent ASMO)"}, {737, "(OEM - Greek 437G)"},
    {775, "(OEM - Baltic)"}, {850, "(OEM - Multilingual Latin I)"}, {852, "(OEM - Latin II)"},
    {855, "(OEM - Cyrillic)"}, {857, "(OEM - Turkish)"}, {858, "(OEM - Multilingual Latin I + Euro)"},
    {860, "(OEM - Portuguese)"}, {861, "(OEM - Icelandic)"}, {862, "(OEM - Hebrew)"},
    {863, "(OEM - Canadian French)"}, {864, "(OEM - Arabic)"}, {865, "(OEM - Nordic)"},
    {866, "(OEM - Russian)"}, {869, "(OEM - Modern Greek)"},
    {20866, "(Russian - KOI8-R)"}, {21866, "(Ukrainian - KOI8-U)"},
    {28591, "(ISO 8859-1 Latin I)"}, {28592, "(ISO 8859-2 Central Europe)"},
    {28593, "(ISO 8859-3 Latin 3)"}, {28594, "(ISO 8859-4 Baltic)"}, {28595, "(ISO 8859-5 Cyrillic)"},
    {28596, "(ISO 8859-6 Arabic)"}, {28597, "(ISO 8859-7 Greek)"}, {28598, "(ISO 8859-8 Hebrew: Visual Ordering)"},
    {28599, "(ISO 8859-9 Latin 5)"}, {28603, "(ISO 8859-13 Estonian)"}, {28605, "(ISO 8859-15 Latin 9)"},
    {20127, "(US-ASCII)"},
    {10000, "(MAC - Roman)"}, {10004, "(MAC - Arabic)"}, {10005, "(MAC - Hebrew)"}, {10006, "(MAC - Greek I)"},
    {10007, "(MAC - Cyrillic)"}, {10010, "(MAC - Romania)"}, {10017, "(MAC - Ukraine)"},
    {10029, "(MAC - Latin II)"}, {10079, "(MAC - Icelandic)"}, {10081, "(MAC - Turkish)"},
    {10082, "(MAC - Croatia)"},
    {932, "(ANSI/OEM - Japanese Shift-JIS)"}, {936, "(ANSI/OEM - Simplified Chinese GBK)"},
    {949, "(ANSI/OEM - Korean)"}, {950, "(ANSI/OEM - Traditional Chinese Big5)"},
    {65000, "(UTF-7)"}, {65001, "(UTF-8)"},
};

// Declared here so that singleByteTable() can call the builder that is defined further down.
std::unique_ptr<SingleByteTable> buildSingleByteTable(int codePage);

// 2^28 = 268,435,456 units. At or below this size the ICU decode buffer (bytes × 2 + 16) stays
// within ICU's 32-bit lengths.
constexpr qsizetype kLargeInput = qsizetype(1) << 28;

}  // namespace

// Built on the first call from kKnownCodePages, in table order; every later call returns the same
// vector.
const std::vector<int>& knownCodePages()
{
    static const std::vector<int> list = [] {
        std::vector<int> out;
        for (const auto& known : kKnownCodePages)
            out.push_back(known.codePage);
        return out;
    }();
    return list;
}

// Probes each known code page with ICU only on the first call. The filtered list is then fixed for
// the rest of the run.
const std::vector<int>& installedCodePages()
{
    static const std::vector<int> list = [] {
        std::vector<int> out;
        for (int cp : knownCodePages()) {
            if (isCodePageAvailable(cp))
                out.push_back(cp);
        }
        return out;
    }();
    return list;
}

// A linear search of the known list; a number that is not listed gives an empty string.
QString codePageDescription(int codePage)
{
    for (const auto& known : kKnownCodePages) {
        if (known.codePage == codePage)
            return QString::fromLatin1(known.description);
    }
    return {};
}

// The one mutex guards both maps, so each code page is built at most once, whatever the number of
// threads. Returned pointers stay valid because entries are never erased, and a rehash moves only
// the unique_ptrs, not the tables.
const SingleByteTable* singleByteTable(int codePage)
{
    static std::mutex mutex;
    static std::unordered_map<int, std::unique_ptr<SingleByteTable>> tables;
    static std::unordered_map<int, bool> notSingleByte;
    std::lock_guard lock(mutex);
    if (auto it = tables.find(codePage); it != tables.end())
        return it->second.get();
    // Multi-byte or unopenable code pages are remembered as well, so that later calls do not
    // repeat the ICU probing.
    if (notSingleByte.count(codePage))
        return nullptr;
    // The build runs while the lock is held, so first calls for different code pages wait for one
    // another.
    auto table = buildSingleByteTable(codePage);
    if (!table) {
        notSingleByte[codePage] = true;
        return nullptr;
    }
    return (tables[codePage] = std::move(table)).get();
}

// The Unicode code pages map straight to ICU names without probing. Zero and negative numbers give
// an empty name.
QString icuConverterName(int codePage)
{
    switch (codePage) {
    case 65001: return QStringLiteral("UTF-8");
    case 65000: return QStringLiteral("UTF-7");
    case 1200: return QStringLiteral("UTF-16LE");
    case 1201: return QStringLiteral("UTF-16BE");
    default: break;
    }
    if (codePage <= 0)
        return {};
    static std::mutex mutex;
    static std::unordered_map<int, QString> found;
    std::lock_guard lock(mutex);
    // Empty results are cached too, so a code page that ICU lacks is probed only once.
    if (auto it = found.find(codePage); it != found.end())
        return it->second;
    // ICU knows most Windows code pages as "windows-N"; some only by their IBM number, their
    // "cpN" alias or their ISO name (28591 is ISO-8859-1, 28605 ISO-8859-15).
    QStringList candidates{QStringLiteral("windows-%1").arg(codePage), QStringLiteral("ibm-%1").arg(codePage),
                           QStringLiteral("cp%1").arg(codePage)};
    // Maps 28591..28606 to ISO-8859-1..16 by subtracting 28590. For example, 28603 becomes
    // ISO-8859-13.
    if (codePage >= 28591 && codePage <= 28606)
        candidates.append(QStringLiteral("ISO-8859-%1").arg(codePage - 28590));
    QString name;
    for (const QString& candidate : candidates) {
        UErrorCode status = U_ZERO_ERROR;
        // The converter is opened only to test the name and is closed at once.
        UConverter* conv = ucnv_open(candidate.toLatin1().constData(), &status);
        if (conv)
            ucnv_close(conv);
        // U_SUCCESS also accepts warning codes, so a name that opens with a warning is still
        // taken.
        if (U_SUCCESS(status) && conv) {
            name = candidate;
            break;
        }
    }
    found[codePage] = name;
    return name;
}

// Opens a converter and drops it again; only the name lookup behind it is cached.
bool isCodePageAvailable(int codePage)
{
    return openConverter(codePage) != nullptr;
}

namespace {

// ICU's own conversion (multi-byte code pages; the single-byte tables start from it).
QString decodeWithIcu(int codePage, QByteArrayView bytes, qsizetype* undefinedBytes)
{
    // The count is zeroed first, so every early return reports 0, including the Latin-1 fallbacks.
    if (undefinedBytes)
        *undefinedBytes = 0;
    if (bytes.isEmpty())
        return {};
    ConverterPtr conv = openConverter(codePage);
    // Without a converter, each byte becomes the character of the same value and nothing is
    // counted.
    if (!conv)
        return QString::fromLatin1(bytes);
    qsizetype undefined = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The callback adds the length of each unassigned or ill-formed sequence to `undefined` and
    // lets ICU substitute it.
    ucnv_setToUCallBack(conv.get(), icu::countingToUnicode, &undefined, nullptr, nullptr, &status);
    QString out;
    // Two UTF-16 units per byte plus slack; for example, 10 bytes get room for 36 units.
    out.resize(bytes.size() * 2 + 16);
    status = U_ZERO_ERROR;
    int32_t written = ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                    bytes.data(), int32_t(bytes.size()), &status);
    // On overflow, `written` holds the length that is needed. The second pass gets exactly that
    // room, and the counter is reset so the first pass's counts are not added twice.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(written);
        status = U_ZERO_ERROR;
        undefined = 0;
        written = ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                bytes.data(), int32_t(bytes.size()), &status);
    }
    // Any other failure falls back to Latin-1 with a count of 0.
    if (U_FAILURE(status))
        return QString::fromLatin1(bytes);
    out.resize(written);
    if (undefinedBytes)
        *undefinedBytes = undefined;
    return out;
}

QByteArray encodeWithIcu(int codePage, QStringView text, qsizetype* unencodable)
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
    // Characters the code page cannot hold become '?'. The callback below counts each one once,
    // whatever its length in code units.
    ucnv_setSubstChars(conv.get(), "?", 1, &status);
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv.get(), icu::countingFromUnicode, &missing, nullptr, nullptr, &status);
    QByteArray out;
    // Characters × the converter's longest byte sequence + 16. There is no retry on overflow: any
    // failure takes the Latin-1 fallback below.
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

// ICU's tables of the DOS and some other code pages come from IBM's data, which differs from the
// Windows code page of the same number in a few bytes. These are the Windows mappings of those
// bytes (kNoCharacter: Windows leaves the byte undefined). Besides, in every Windows single-byte
// code page the control bytes 0x00-0x1F and 0x7F stand for the control characters of the same
// value, where IBM's tables exchange 0x1A, 0x1C and 0x7F.
struct ByteCorrection {
    // Each entry overrides the mapping of one byte in one code page.
    int codePage;
    unsigned char byte;
    char16_t character;
};
// 0xFFFF is a noncharacter, so it cannot clash with a real mapping in the corrections table.
constexpr char16_t kNoCharacter = 0xFFFF;
constexpr ByteCorrection kWindowsCorrections[] = {
    // MICRO SIGN, where IBM has the Greek small letter mu.
    {437, 0xE6, 0x00B5}, {860, 0xE6, 0x00B5}, {861, 0xE6, 0x00B5}, {862, 0xE6, 0x00B5},
    {863, 0xE6, 0x00B5}, {865, 0xE6, 0x00B5},
    // Windows maps the unassigned bytes of 720 to the C1 controls of the same value.
    {720, 0x80, 0x0080}, {720, 0x81, 0x0081}, {720, 0x84, 0x0084}, {720, 0x86, 0x0086},
    {720, 0x8D, 0x008D}, {720, 0x8E, 0x008E}, {720, 0x8F, 0x008F}, {720, 0x90, 0x0090},
    {852, 0xAA, 0x00AC},
    {864, 0x25, 0x066A}, {864, 0x9F, kNoCharacter}, {864, 0xD7, 0xFEC1}, {864, 0xD8, 0xFEC5},
    {864, 0xF1, 0x0651},
    {869, 0x88, 0x00B7}, {869, 0xEF, 0x0384},
    // Microsoft's 10007 is Mac Cyrillic as it was before Apple put Ґ, ґ and € into it.
    {10007, 0xA2, 0x00A2}, {10007, 0xB6, 0x2202}, {10007, 0xFF, 0x00A4},
};

// Only converters that are strictly one byte per character and of ICU's single-byte, Latin-1 or
// ASCII type get a table. UTF-7 and UTF-8 are turned away before ICU is asked.
std::unique_ptr<SingleByteTable> buildSingleByteTable(int codePage)
{
    if (codePage == 65000 || codePage == 65001 || codePage <= 0)
        return nullptr;
    ConverterPtr conv = openConverter(codePage);
    if (!conv || ucnv_getMaxCharSize(conv.get()) != 1 || ucnv_getMinCharSize(conv.get()) != 1)
        return nullptr;
    if (ucnv_getType(conv.get()) != UCNV_SBCS && ucnv_getType(conv.get()) != UCNV_LATIN_1
        && ucnv_getType(conv.get()) != UCNV_US_ASCII)
        return nullptr;
    auto table = std::make_unique<SingleByteTable>();
    bool corrected[256]{};
    // Decodes each byte on its own. A byte counts as defined only if ICU flags nothing and yields
    // exactly one UTF-16 unit.
    for (int b = 0; b < 256; ++b) {
        const char one = char(b);
        qsizetype undefined = 0;
        const QString text = decodeWithIcu(codePage, QByteArrayView(&one, 1), &undefined);
        table->defined[b] = undefined == 0 && text.size() == 1;
        table->toUnicode[b] = table->defined[b] ? char16_t(text.at(0).unicode()) : u'\uFFFD';
        // Control bytes are forced to the identity mapping. `corrected` marks those where ICU
        // disagreed, so that ICU's reverse mapping is not trusted for them later.
        if (b < 0x20 || b == 0x7F) {
            corrected[b] = !table->defined[b] || table->toUnicode[b] != char16_t(b);
            table->defined[b] = true;
            table->toUnicode[b] = char16_t(b);
        }
    }
    // The Windows corrections are applied last and win over ICU. kNoCharacter makes the byte
    // undefined, so it decodes to U+FFFD.
    for (const ByteCorrection& c : kWindowsCorrections) {
        if (c.codePage != codePage)
            continue;
        corrected[c.byte] = true;
        table->defined[c.byte] = c.character != kNoCharacter;
        table->toUnicode[c.byte] = table->defined[c.byte] ? c.character : u'\uFFFD';
    }
    // Precomputes each byte's UTF-8 for the transcoding paths. An undefined byte gets the three
    // bytes of U+FFFD.
    for (int b = 0; b < 256; ++b) {
        const QByteArray utf8 = QString(QChar(table->toUnicode[b])).toUtf8();
        table->utf8Length[b] = static_cast<unsigned char>(utf8.size());
        std::copy(utf8.begin(), utf8.end(), table->utf8[b]);
    }
    // Each defined character encodes to its byte. Where two bytes share a character, the byte
    // ICU gives back wins, else the lower one.
    table->fromUnicode.assign(65536, SingleByteTable::kUnmapped);
    // Bytes are visited in ascending order, and only the first byte of each character asks ICU.
    // For example, if 0x41 and 0xC1 both map to X and ICU encodes X as 0xC1, then fromUnicode[X]
    // becomes 0xC1. ICU's byte is rejected if it was corrected, is undefined or does not decode
    // back to X, and then the lower byte is used.
    for (int b = 0; b < 256; ++b) {
        if (!table->defined[b])
            continue;
        const char16_t u = table->toUnicode[b];
        if (table->fromUnicode[u] != SingleByteTable::kUnmapped)
            continue;
        qsizetype missing = 0;
        const QByteArray back = encodeWithIcu(codePage, QStringView(&u, 1), &missing);
        const int icuByte = missing == 0 && back.size() == 1 ? static_cast<unsigned char>(back.at(0)) : -1;
        const bool icuAgrees = icuByte >= 0 && !corrected[icuByte] && table->defined[icuByte]
            && table->toUnicode[icuByte] == u;
        table->fromUnicode[u] = quint16(icuAgrees ? icuByte : b);
    }
    return table;
}

}  // namespace

// The count is zeroed before any path, so empty input reports 0.
QString decode(int codePage, QByteArrayView bytes, qsizetype* undefinedBytes)
{
    if (undefinedBytes)
        *undefinedBytes = 0;
    if (bytes.isEmpty())
        return {};
    // This path skips the scan that counts undefined bytes, so it is taken only when the caller
    // asks for no count. UTF-8 never has a single-byte table.
    if (codePage == 65001 && !undefinedBytes && isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    // One output unit per input byte. For example, 3 bytes of which one is undefined give 3 units
    // and a count of 1.
    if (const SingleByteTable* table = singleByteTable(codePage)) {
        QString out(bytes.size(), Qt::Uninitialized);
        auto* dst = reinterpret_cast<char16_t*>(out.data());
        const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
        qsizetype undefined = 0;
        for (qsizetype i = 0, n = bytes.size(); i < n; ++i) {
            dst[i] = table->toUnicode[src[i]];
            undefined += !table->defined[src[i]];
        }
        if (undefinedBytes)
            *undefinedBytes = undefined;
        return out;
    }
    if (bytes.size() > kLargeInput) {
        // ICU takes 32-bit lengths: a huge input goes through the block decoder.
        BlockDecoder decoder(codePage);
        QString out = decoder.decode(bytes, true);
        if (undefinedBytes)
            *undefinedBytes = decoder.undefinedBytes();
        return out;
    }
    // Multi-byte code pages of moderate size: one ICU call over the whole input.
    return decodeWithIcu(codePage, bytes, undefinedBytes);
}

QByteArray encode(int codePage, QStringView text, qsizetype* unencodable)
{
    if (unencodable)
        *unencodable = 0;
    if (text.isEmpty())
        return {};
    // Each UTF-16 unit is looked up directly in the table, with no ICU call.
    if (const SingleByteTable* table = singleByteTable(codePage)) {
        QByteArray out;
        out.reserve(text.size());
        qsizetype missing = 0;
        const auto* src = reinterpret_cast<const char16_t*>(text.data());
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = src[i];
            // A valid surrogate pair is one character outside the BMP, which no single-byte table
            // holds: it gives a single '?' and a count of 1. A lone surrogate is looked up like
            // any other unit.
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(src[i + 1])) {
                out.append('?');  // one character outside the BMP
                ++missing;
                ++i;
                continue;
            }
            // fromUnicode has 65536 entries, so every char16_t is a valid index.
            const quint16 b = table->fromUnicode[u];
            if (b == SingleByteTable::kUnmapped) {
                out.append('?');
                ++missing;
            } else {
                out.append(char(b));
            }
        }
        if (unencodable)
            *unencodable = missing;
        return out;
    }
    // Huge text goes through the block encoder, which feeds ICU in pieces.
    if (text.size() > kLargeInput) {
        BlockEncoder encoder(codePage);
        QByteArray out = encoder.encode(text, true);
        if (unencodable)
            *unencodable = encoder.unencodable();
        return out;
    }
    return encodeWithIcu(codePage, text, unencodable);
}

// Lead bytes C2–DF start 2-byte sequences, E0–EF 3-byte and F0–F4 4-byte ones. C0, C1, F5–FF and
// stray continuation bytes fail.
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
        // Only the second byte's range is narrowed. E0 needs A0–BF (no overlong forms), ED needs
        // 80–9F (no surrogates), F0 needs 90–BF and F4 needs 80–8F (nothing above U+10FFFF). For
        // example, ED A0 80 fails because A0 > 9F.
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
            // A sequence cut off by the end of input decides the result, because nothing follows
            // it. For example, E2 82 alone gives allowTruncatedEnd; the bytes that are present
            // were already checked.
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

// All three lookups share findLanguage(). A language with no entry, such as "ja", gives 0.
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

// Uses "en_US" when the platform provides no locale service. A language without an entry falls
// back to 1252, so "ja_JP" gives 1252.
int systemAnsiCodePage()
{
    QString locale = QStringLiteral("en_US");
    if (auto* info = platform::services().locale)
        locale = info->systemLocale();
    const int cp = ansiCodePageForLocale(locale);
    return cp ? cp : 1252;
}

}  // namespace tessaron::codepages
