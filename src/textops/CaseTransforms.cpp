/*
 * Case conversions through ICU, with a locale name taken from the platform's locale service.
 * mapCase runs u_strToLower or u_strToUpper into a buffer the size of the input, and grows it once
 * when ICU asks for more. The capitalising functions build on toLowerCase and toUpperCase, and
 * keep a surrogate pair whole when they take a single character.
 */
#include "textops/CaseTransforms.h"

#include "platform/Platform.h"

#include <unicode/ustring.h>

namespace tessaron::textops {

namespace {

using CaseFunction = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

QString mapCase(QStringView text, const QByteArray& locale, CaseFunction function)
{
    if (text.isEmpty())
        return {};
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    const int32_t length = int32_t(text.size());
    QString out(text.size(), Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t produced = function(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), source, length,
                                locale.constData(), &status);
    // On overflow, produced holds the length needed: upper-casing "ß" (one unit) asks for two,
    // "SS".
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // Some letters grow (German sharp s in upper case): give the room asked for.
        out.resize(produced);
        status = U_ZERO_ERROR;
        produced = function(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), source, length,
                            locale.constData(), &status);
    }
    // Any ICU failure returns the text unchanged rather than a partial result.
    if (U_FAILURE(status))
        return text.toString();
    out.resize(produced);
    return out;
}

// Only ASCII whitespace and NUL delimit words; punctuation does not, so "jean-luc" becomes
// "Jean-luc".
bool startsWord(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0;
}

}  // namespace

QByteArray caseLocale()
{
    auto* locale = platform::services().locale;
    // With no locale service the locale name is empty.
    return locale ? locale->systemLocale().toLatin1() : QByteArray();
}

QString toLowerCase(QStringView text, const QByteArray& locale)
{
    return mapCase(text, locale, u_strToLower);
}

QString toUpperCase(QStringView text, const QByteArray& locale)
{
    return mapCase(text, locale, u_strToUpper);
}

QString capitaliseFirst(QStringView text, const QByteArray& locale)
{
    if (text.isEmpty())
        return {};
    // Two code units when the text opens with a surrogate pair, so a supplementary letter is
    // upper-cased whole.
    const qsizetype first = (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) ? 2 : 1;
    // The rest is lowered, so "hELLO" becomes "Hello".
    return toUpperCase(text.first(first), locale) + toLowerCase(text.sliced(first), locale);
}

QString capitaliseWords(QStringView text, const QByteArray& locale)
{
    // Everything in lower case in one pass, then the first character of each word in upper case.
    // The word delimiters are ASCII and survive the case mapping unchanged.
    const QString lowered = toLowerCase(text, locale);
    QString out;
    out.reserve(lowered.size());
    bool atWordStart = true;
    for (qsizetype i = 0; i < lowered.size(); ++i) {
        const QChar c = lowered[i];
        if (startsWord(c)) {
            out += c;
            atWordStart = true;
            continue;
        }
        if (!atWordStart) {
            out += c;
            continue;
        }
        atWordStart = false;
        // ASCII fast path: a to z shift by 32 to A to Z, and other ASCII stays as it is; "hello
        // WORLD" ends as "Hello World".
        if (c.unicode() < 0x80) {
            out += QChar(c.unicode() >= u'a' && c.unicode() <= u'z' ? c.unicode() - 32 : c.unicode());
            continue;
        }
        const qsizetype n = (c.isHighSurrogate() && i + 1 < lowered.size() && lowered[i + 1].isLowSurrogate()) ? 2 : 1;
        // A non-ASCII word start goes through ICU with the locale, and the result may be longer
        // than one unit.
        out += toUpperCase(QStringView(lowered).sliced(i, n), locale);
        // Skip the low surrogate that has already been consumed.
        i += n - 1;
    }
    return out;
}

}  // namespace tessaron::textops
