// Conversion between text and the bytes of a Windows code page (numbered as on Windows:
// 1251, 866, 20866, 65001, ...) over ICU converters. Used by the settings store, the
// encoding table, the document codec, the text macros and the recoding commands.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

namespace tessaron::codepages {

// The name ICU opens a Windows code page by: the first of "windows-N", "ibm-N", "cpN" and the
// ISO name (28591 → "ISO-8859-1") that ICU knows; empty when ICU has none.
QString icuConverterName(int codePage);

// The code pages the program knows, in the order the "installed code pages" list shows them
// (ANSI, OEM, KOI8, ISO, Macintosh, double-byte, UTF-7, UTF-8).
const std::vector<int>& knownCodePages();

// The known code pages whose converter ICU opens, in the order of knownCodePages().
const std::vector<int>& installedCodePages();

// A code page's description without its number ("(ANSI - Cyrillic)"); empty when unknown.
QString codePageDescription(int codePage);

// One byte = one character: the 256-entry tables of such a code page, mapping bytes as the
// Windows code page of that number does (ICU's IBM-derived tables are corrected where they
// differ). nullptr for multi-byte code pages and for ones ICU cannot open. Built once per code
// page, shared, thread-safe. Every single-byte conversion (whole texts, blocks, transcoding)
// goes through these tables.
struct SingleByteTable {
    char16_t toUnicode[256];       // U+FFFD where the code page leaves the byte undefined
    bool defined[256];
    unsigned char utf8[256][4];    // UTF-8 of toUnicode, length in utf8Length
    unsigned char utf8Length[256];
    // The byte for a BMP character; kUnmapped when the code page has none.
    static constexpr quint16 kUnmapped = 0x100;
    std::vector<quint16> fromUnicode;  // 65536 entries
};
const SingleByteTable* singleByteTable(int codePage);

// Whether ICU can open a converter for the code page.
bool isCodePageAvailable(int codePage);

// Bytes → text. Bytes the code page does not map become U+FFFD and are counted.
QString decode(int codePage, QByteArrayView bytes, qsizetype* undefinedBytes = nullptr);

// Text → bytes. Characters the code page cannot hold become '?' and are counted.
QByteArray encode(int codePage, QStringView text, qsizetype* unencodable = nullptr);

// Whether the bytes are well-formed UTF-8 (an incomplete sequence at the very end counts as
// valid when `allowTruncatedEnd`).
bool isValidUtf8(QByteArrayView bytes, bool allowTruncatedEnd = false);

// The Windows ANSI, OEM and Macintosh code pages of a locale's language ("ru_RU" → 1251, 866,
// 10007). 0 when the language has none.
int ansiCodePageForLocale(const QString& icuLocale);
int oemCodePageForLocale(const QString& icuLocale);
int macCodePageForLocale(const QString& icuLocale);

// The ANSI code page of the user's locale (never UTF-8; 1252 when the language has none).
int systemAnsiCodePage();

}  // namespace tessaron::codepages
