// Conversion between text and the bytes of a Windows code page (numbered as on Windows:
// 1251, 866, 20866, 65001, ...) over ICU converters. Used by the settings store, the
// encoding table, the editor's streams and the recoding commands.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tessaron::encoding {

// The ICU converter name of a Windows code page ("windows-1251"); empty when unknown.
QString icuConverterName(int codePage);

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

}  // namespace tessaron::encoding
