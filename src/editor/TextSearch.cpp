/*
 * Compiles a search string into the UTF-8 byte forms each of its characters may take, then matches
 * those bytes directly in a span addressed by whole-text offsets. The constructor normalises line
 * breaks and keeps the literal bytes for case-sensitive search. For folded search it keeps each
 * case variant whose ICU fold equals the character's fold, and fills lead-byte tables. findForward
 * and findBackward use those tables to skip positions cheaply before calling matchAt, which does
 * the byte comparison and the whole-word test. replaceAllUtf8 calls findForward repeatedly over a
 * range, building only the replaced stretch and its UTF-16 length change.
 */
#include "editor/TextSearch.h"

#include <QList>

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

namespace tessaron::editor {

namespace {

// Encodes one code point as UTF-8 through QString; each needle character's forms are built from
// it.
QByteArray utf8Of(char32_t c)
{
    return QString::fromUcs4(&c, 1).toUtf8();
}

// The code point that starts at `at` (which must be a lead byte) and its length in bytes.
char32_t decodeAt(const Utf8Span& text, int64_t at, int* length)
{
    const unsigned char b = text.at(at);
    int n = 1;
    char32_t c = b;
    // The lead byte picks the length: 0xF0 and up is four bytes, 0xE0 three, 0xC0 two, anything
    // else one, and only its payload bits are kept.
    if (b >= 0xF0) {
        n = 4;
        c = b & 0x07;
    } else if (b >= 0xE0) {
        n = 3;
        c = b & 0x0F;
    } else if (b >= 0xC0) {
        n = 2;
        c = b & 0x1F;
    }
    // A sequence cut off by the span's end yields U+FFFD with length 1 rather than reading past
    // `end`.
    if (at + n > text.end) {
        *length = 1;
        return 0xFFFD;
    }
    // Each following byte adds six bits: D0 BF gives (0x10 << 6) | 0x3F = 0x43F.
    for (int i = 1; i < n; ++i)
        c = (c << 6) | (text.at(at + i) & 0x3F);
    *length = n;
    return c;
}

// The code point that ends just before `at`.
char32_t decodeBefore(const Utf8Span& text, int64_t at)
{
    int64_t start = at - 1;
    // Steps back over at most three continuation bytes, never below `begin`, to reach the lead
    // byte of the character that ends at `at`.
    while (start > text.begin && at - start < 4 && (text.at(start) & 0xC0) == 0x80)
        --start;
    int length = 0;
    return decodeAt(text, start, &length);
}

}  // namespace

bool isWordCodePoint(char32_t c)
{
    // ICU's alphanumeric test plus underscore; used for match boundaries and for the replacement's
    // last character.
    return c == U'_' || u_isalnum(UChar32(c));
}

int64_t utf16Units(const char* data, int64_t size)
{
    // Each byte that is not a continuation byte adds one unit, and a four-byte lead adds two for
    // the surrogate pair, so a two-byte letter counts 1 and a four-byte emoji counts 2.
    int64_t units = 0;
    for (int64_t i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

Utf8Pattern::Utf8Pattern(const QString& needle, bool matchCase, bool wholeWord)
    : matchCase_(matchCase), wholeWord_(wholeWord)
{
    needle_ = needle;
    // CR LF must become LF before a lone CR does, or each CR LF would turn into two LFs.
    needle_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    needle_.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    literal_ = needle_.toUtf8();
    for (const char32_t c : needle_.toUcs4()) {
        Unit unit;
        if (matchCase_) {
            unit.forms.push_back(utf8Of(c));
        } else {
            // The character, its fold and the upper, lower and title forms of both are tried; only
            // distinct ones folding to the same value stay, so 'k' yields "k" and "K".
            const UChar32 folded = u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT);
            const UChar32 candidates[] = {UChar32(c),       folded,          u_toupper(UChar32(c)), u_tolower(UChar32(c)),
                                          u_totitle(UChar32(c)), u_toupper(folded), u_tolower(folded), u_totitle(folded)};
            std::vector<UChar32> kept;
            for (const UChar32 candidate : candidates)
                if (u_foldCase(candidate, U_FOLD_CASE_DEFAULT) == folded &&
                    std::find(kept.begin(), kept.end(), candidate) == kept.end())
                    kept.push_back(candidate);
            // Forms are whole UTF-8 characters, so at most one can match at a given position and
            // matchAt needs no backtracking.
            for (const UChar32 form : kept)
                unit.forms.push_back(utf8Of(char32_t(form)));
        }
        units_.push_back(std::move(unit));
    }
    // secondByte_ is used only when every form of the first character has a second byte; a
    // one-byte form has none to test.
    if (!units_.empty()) {
        useSecondByte_ = true;
        for (const QByteArray& form : units_.front().forms) {
            firstByte_[static_cast<unsigned char>(form[0])] = true;
            if (form.size() >= 2)
                secondByte_[static_cast<unsigned char>(form[1])] = true;
            else
                useSecondByte_ = false;
        }
    }
}

bool Utf8Pattern::wordBoundaryBefore(const Utf8Span& text, int64_t at) const
{
    // Text before `begin` is never looked at: a match at the span's start always has a boundary
    // before it.
    return at <= text.begin || !isWordCodePoint(decodeBefore(text, at));
}

bool Utf8Pattern::wordBoundaryAfter(const Utf8Span& text, int64_t at) const
{
    if (at >= text.end)
        return true;
    int length = 0;
    return !isWordCodePoint(decodeAt(text, at, &length));
}

int64_t Utf8Pattern::matchAt(const Utf8Span& text, int64_t at, int64_t limit) const
{
    if (units_.empty())
        return -1;
    // Clamping to `end` keeps every memcmp inside the span.
    limit = std::min(limit, text.end);
    int64_t pos = at;
    if (matchCase_) {
        if (pos + literal_.size() > limit || std::memcmp(text.data + (pos - text.begin), literal_.constData(), size_t(literal_.size())) != 0)
            return -1;
        pos += literal_.size();
    } else {
        // Each needle character must match one of its forms in turn; forms may differ in byte
        // length, so the matched length can differ from the needle's.
        for (const Unit& unit : units_) {
            bool matched = false;
            for (const QByteArray& form : unit.forms) {
                if (pos + form.size() <= limit &&
                    std::memcmp(text.data + (pos - text.begin), form.constData(), size_t(form.size())) == 0) {
                    pos += form.size();
                    matched = true;
                    break;
                }
            }
            if (!matched)
                return -1;
        }
    }
    // The boundaries are tested on [at, pos) only after matching, since pos is known only then.
    if (wholeWord_ && (!wordBoundaryBefore(text, at) || !wordBoundaryAfter(text, pos)))
        return -1;
    return pos;
}

Utf8Match Utf8Pattern::findForward(const Utf8Span& text, int64_t from, int64_t to) const
{
    from = std::max(from, text.begin);
    to = std::min(to, text.end);
    if (units_.empty() || from >= to)
        return {};
    // Shifting by `begin` lets base[i] address whole-text offset i directly.
    const char* base = text.data - text.begin;
    if (matchCase_) {
        const char* hay = base + from;
        const char* const stop = base + to;
        while (hay < stop) {
            const void* hit = memmem(hay, size_t(stop - hay), literal_.constData(), size_t(literal_.size()));
            if (!hit)
                return {};
            const int64_t start = static_cast<const char*>(hit) - base;
            // matchAt adds the whole-word test; a rejected hit resumes one byte later so
            // overlapping candidates are still tried.
            const int64_t end = matchAt(text, start, to);
            if (end >= 0)
                return {start, end};
            hay = static_cast<const char*>(hit) + 1;
        }
        return {};
    }
    if (useSecondByte_) {
        // Tries position i - 1 only when base[i] is a possible second byte and base[i - 1] a
        // possible first byte; starting at from + 1 keeps i - 1 at or after `from`.
        for (int64_t i = from + 1; i < to; ++i) {
            if (!secondByte_[static_cast<unsigned char>(base[i])] || !firstByte_[static_cast<unsigned char>(base[i - 1])])
                continue;
            const int64_t end = matchAt(text, i - 1, to);
            if (end >= 0)
                return {i - 1, end};
        }
        return {};
    }
    // With no usable second byte, only the lead byte filters candidates.
    for (int64_t i = from; i < to; ++i) {
        if (!firstByte_[static_cast<unsigned char>(base[i])])
            continue;
        const int64_t end = matchAt(text, i, to);
        if (end >= 0)
            return {i, end};
    }
    return {};
}

Utf8Match Utf8Pattern::findBackward(const Utf8Span& text, int64_t from, int64_t to) const
{
    from = std::min(from, text.end);
    to = std::max(to, text.begin);
    if (units_.empty() || from <= to)
        return {};
    const char* base = text.data - text.begin;
    // Start positions are tried from from - 1 downwards and each match must end by `from`, so the
    // first hit is the last match in the range.
    for (int64_t i = from - 1; i >= to; --i) {
        if (!firstByte_[static_cast<unsigned char>(base[i])])
            continue;
        const int64_t end = matchAt(text, i, from);
        if (end >= 0)
            return {i, end};
    }
    return {};
}

Utf8ReplaceResult replaceAllUtf8(const Utf8Span& text, int64_t from, int64_t to, const Utf8Pattern& pattern,
                                 const QByteArray& replacement, bool adjacent,
                                 const std::function<bool(int64_t done)>& interrupt,
                                 std::vector<std::pair<int64_t, int64_t>>* matches)
{
    Utf8ReplaceResult result;
    // Worked once; each replaced match then adds this minus the UTF-16 length of the bytes it
    // removes.
    const int64_t replacementUnits = utf16Units(replacement.constData(), replacement.size());
    // A span over the replacement itself lets decodeBefore read its last code point.
    const bool replacementEndsInWord =
        !replacement.isEmpty() &&
        isWordCodePoint(decodeBefore(Utf8Span{replacement.constData(), 0, replacement.size()}, replacement.size()));
    int64_t copied = from;  // bytes before this are in the result (or before firstStart)
    int64_t next = from;
    int64_t lastReplacedEnd = -1;
    // interrupt is asked only after each further 1 << 20 bytes of progress; with from = 100 the
    // first check comes once next reaches 1048676.
    int64_t checkAt = from + (1 << 20);
    while (next < to) {
        if (interrupt && next >= checkAt) {
            checkAt = next + (1 << 20);
            if (interrupt(next - from)) {
                result.interrupted = true;
                break;
            }
        }
        Utf8Match match = pattern.findForward(text, next, to);
        if (!match.found())
            break;
        // Whole words: a match right after a replacement meets the replacement's last character.
        if (pattern.wholeWord() && match.start == lastReplacedEnd && match.start > text.begin && replacementEndsInWord) {
            // Skips one whole character, past its continuation bytes, and searches again, so only
            // this touching match is left unreplaced.
            next = match.start + 1;
            while (next < to && (text.at(next) & 0xC0) == 0x80)
                ++next;
            continue;
        }
        int64_t end = match.end;
        // With `adjacent`, matches starting exactly where the previous one ended join one
        // replacement; the loop stops at the first position without a further match.
        while (adjacent) {
            const int64_t more = pattern.matchAt(text, end, to);
            if (more < 0 || more == end)
                break;
            end = more;
        }
        if (result.firstStart < 0) {
            result.firstStart = match.start;
            // Bytes from `from` up to the first match never enter result.text.
            copied = match.start;
        }
        // Matches [10,12) and [20,22) replaced by "XYZ" give "XYZ" + bytes 12..20 + "XYZ":
        // lastReplacementEnd 3 then 14, unitDelta 2 for ASCII text.
        result.text.append(text.data + (copied - text.begin), qsizetype(match.start - copied));
        result.text.append(replacement);
        result.lastReplacementEnd = result.text.size();
        result.unitDelta += replacementUnits - utf16Units(text.data + (match.start - text.begin), end - match.start);
        ++result.count;
        if (matches)
            matches->emplace_back(match.start, end);
        copied = end;
        lastReplacedEnd = end;
        next = end;
    }
    if (result.firstStart >= 0)
        result.lastEnd = copied;
    return result;
}

}  // namespace tessaron::editor
