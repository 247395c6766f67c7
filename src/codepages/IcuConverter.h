// The ICU converter handle and its counting callbacks, shared by the whole-text conversions
// and the block codecs of the code-page converters. Internal to src/codepages.
#pragma once

#include "codepages/CodePageConverter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <QtGlobal>
#include <memory>

namespace tessaron::codepages::icu {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// A converter for a Windows code page; null when ICU has none.
inline ConverterPtr openConverter(int codePage)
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

// Substitute as ICU does, counting the bytes (to Unicode) or characters (from Unicode) that
// the code page does not map into the qsizetype the context points to.
inline void countingToUnicode(const void* context, UConverterToUnicodeArgs* args, const char* codeUnits,
                              int32_t length, UConverterCallbackReason reason, UErrorCode* err)
{
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR)
        *static_cast<qsizetype*>(const_cast<void*>(context)) += length;
    UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, reason, err);
}

inline void countingFromUnicode(const void* context, UConverterFromUnicodeArgs* args, const UChar* codeUnits,
                                int32_t length, UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* err)
{
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR)
        *static_cast<qsizetype*>(const_cast<void*>(context)) += 1;
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
}

}  // namespace tessaron::codepages::icu
