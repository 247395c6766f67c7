/*
 * Converts text between byte blocks and Unicode one block at a time, keeping the state that a
 * block boundary cuts across for the next call. That state is ICU's converter state, a trailing
 * high surrogate or a cut UTF-8 sequence, and the caller passes last=true on the final block to
 * flush it. BlockDecoder and BlockEncoder each prefer a single-byte table from singleByteTable and
 * fall back to an ICU converter; with neither, they treat the data as Latin-1 and count every byte
 * or character as a failure. Transcoder picks a route once in its constructor: a 256-entry byte
 * map, table-to-UTF-8 or UTF-8-to-table paths for code page 65001, or decode followed by encode.
 * Undefined bytes and unencodable characters are counted and substituted, never rejected.
 */
#include "codepages/BlockCodec.h"

#include "codepages/CodePageConverter.h"

#include "codepages/IcuConverter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <cstring>
#include <vector>

namespace tessaron::codepages {

namespace {

using icu::ConverterPtr;
using icu::countingFromUnicode;
using icu::countingToUnicode;

// ICU takes int32_t lengths: long inputs go in slices.
constexpr qsizetype kSlice = 1 << 24;

}  // namespace

// ---- BlockDecoder ---------------------------------------------------------------------------

struct BlockDecoder::Impl {
    // At most one of these is set: the table when singleByteTable knows the code page, else the
    // converter if ICU opens it.
    const SingleByteTable* table = nullptr;
    ConverterPtr conv;
};

BlockDecoder::BlockDecoder(int codePage) : codePage_(codePage), impl_(std::make_unique<Impl>())
{
    impl_->table = singleByteTable(codePage);
    if (!impl_->table) {
        impl_->conv = icu::openConverter(codePage);
        if (impl_->conv) {
            UErrorCode status = U_ZERO_ERROR;
            // The callback's context is the undefined_ counter itself.
            ucnv_setToUCallBack(impl_->conv.get(), countingToUnicode, &undefined_, nullptr, nullptr, &status);
        }
    }
}

BlockDecoder::~BlockDecoder() = default;

void BlockDecoder::reset()
{
    // Clears the count and ICU's buffered partial input, ready for a new stream.
    undefined_ = 0;
    if (impl_->conv)
        ucnv_resetToUnicode(impl_->conv.get());
}

QString BlockDecoder::decode(QByteArrayView block, bool last)
{
    if (const SingleByteTable* table = impl_->table) {
        // One UTF-16 unit per byte, so the output has exactly the block's size; every byte whose
        // defined entry is false adds one to undefined_.
        QString out(block.size(), Qt::Uninitialized);
        auto* dst = reinterpret_cast<char16_t*>(out.data());
        const auto* src = reinterpret_cast<const unsigned char*>(block.data());
        for (qsizetype i = 0, n = block.size(); i < n; ++i) {
            dst[i] = table->toUnicode[src[i]];
            undefined_ += !table->defined[src[i]];
        }
        return out;
    }
    if (!impl_->conv) {
        // With no converter, every byte counts as undefined.
        undefined_ += block.size();
        return QString::fromLatin1(block);
    }
    QString out;
    qsizetype offset = 0;
    // A do-while, so that an empty last block still reaches ICU once with flush set and releases
    // any buffered bytes.
    do {
        // Slices of at most 2^24 (16,777,216) bytes keep lengths within ICU's int32_t.
        const qsizetype sliceLength = std::min(kSlice, block.size() - offset);
        // Flushes only on the final slice of the final block.
        const bool flush = last && offset + sliceLength == block.size();
        const char* source = block.data() + offset;
        const char* sourceLimit = source + sliceLength;
        for (;;) {
            const qsizetype before = out.size();
            // Grows the string by twice the slice plus 16 units. On overflow, ICU has already
            // advanced source and target, so the written part is kept and the loop grows the
            // string again from where ICU stopped.
            out.resize(before + sliceLength * 2 + 16);
            UChar* target = reinterpret_cast<UChar*>(out.data()) + before;
            UChar* const targetStart = target;
            UChar* const targetLimit = reinterpret_cast<UChar*>(out.data()) + out.size();
            UErrorCode status = U_ZERO_ERROR;
            ucnv_toUnicode(impl_->conv.get(), &target, targetLimit, &source, sourceLimit, nullptr, flush, &status);
            // Trims the string to the units actually written.
            out.resize(before + (target - targetStart));
            if (status == U_BUFFER_OVERFLOW_ERROR)
                continue;
            break;
        }
        offset += sliceLength;
    } while (offset < block.size());
    return out;
}

// ---- BlockEncoder ---------------------------------------------------------------------------

struct BlockEncoder::Impl {
    const SingleByteTable* table = nullptr;
    ConverterPtr conv;
    // Set only on the table path, and held only while last was false.
    char16_t pendingHigh = 0;  // a high surrogate that ended the previous block
};

BlockEncoder::BlockEncoder(int codePage) : codePage_(codePage), impl_(std::make_unique<Impl>())
{
    impl_->table = singleByteTable(codePage);
    if (!impl_->table) {
        impl_->conv = icu::openConverter(codePage);
        if (impl_->conv) {
            UErrorCode status = U_ZERO_ERROR;
            // '?' is the substitute, as on the table path.
            ucnv_setSubstChars(impl_->conv.get(), "?", 1, &status);
            status = U_ZERO_ERROR;
            ucnv_setFromUCallBack(impl_->conv.get(), countingFromUnicode, &unencodable_, nullptr, nullptr, &status);
        }
    }
}

BlockEncoder::~BlockEncoder() = default;

void BlockEncoder::reset()
{
    unencodable_ = 0;
    impl_->pendingHigh = 0;
    if (impl_->conv)
        ucnv_resetFromUnicode(impl_->conv.get());
}

QByteArray BlockEncoder::encode(QStringView block, bool last)
{
    if (const SingleByteTable* table = impl_->table) {
        QByteArray out;
        // Room for one byte per unit, plus the '?' of a held high surrogate.
        out.reserve(block.size() + 1);
        const auto* src = reinterpret_cast<const char16_t*>(block.data());
        const qsizetype n = block.size();
        qsizetype i = 0;
        if (impl_->pendingHigh) {
            // The high surrogate and whatever follows: a pair is one character, a lone one too.
            if (n > 0 && QChar::isLowSurrogate(src[0]))
                i = 1;
            // An empty block that is not the last keeps the surrogate waiting.
            if (n > 0 || last) {
                out.append('?');
                ++unencodable_;
                impl_->pendingHigh = 0;
            }
        }
        for (; i < n; ++i) {
            const char16_t u = src[i];
            if (QChar::isHighSurrogate(u)) {
                // A high surrogate that ends a non-final block is held: a pair split across two
                // blocks still gives a single '?'.
                if (i + 1 == n && !last) {
                    impl_->pendingHigh = u;
                    break;
                }
                // A pair consumes both units and gives one '?'; a lone high surrogate also gives
                // one.
                if (i + 1 < n && QChar::isLowSurrogate(src[i + 1]))
                    ++i;
                out.append('?');
                ++unencodable_;
                continue;
            }
            // The table is indexed by the whole 16-bit unit.
            const quint16 b = table->fromUnicode[u];
            if (b == SingleByteTable::kUnmapped) {
                out.append('?');
                ++unencodable_;
            } else {
                out.append(char(b));
            }
        }
        return out;
    }
    if (!impl_->conv) {
        unencodable_ += block.size();
        // With no converter, every unit counts as unencodable.
        return block.toLatin1();
    }
    QByteArray out;
    // Output room is the converter's maximum bytes per unit, times the slice, plus 16.
    const int maxChar = ucnv_getMaxCharSize(impl_->conv.get());
    qsizetype offset = 0;
    do {
        const qsizetype sliceLength = std::min(kSlice, block.size() - offset);
        const bool flush = last && offset + sliceLength == block.size();
        const UChar* source = reinterpret_cast<const UChar*>(block.data()) + offset;
        const UChar* sourceLimit = source + sliceLength;
        for (;;) {
            const qsizetype before = out.size();
            out.resize(before + sliceLength * maxChar + 16);
            char* target = out.data() + before;
            char* const targetStart = target;
            char* const targetLimit = out.data() + out.size();
            UErrorCode status = U_ZERO_ERROR;
            ucnv_fromUnicode(impl_->conv.get(), &target, targetLimit, &source, sourceLimit, nullptr, flush, &status);
            out.resize(before + (target - targetStart));
            if (status == U_BUFFER_OVERFLOW_ERROR)
                continue;
            break;
        }
        offset += sliceLength;
    } while (offset < block.size());
    return out;
}

// ---- Transcoder -----------------------------------------------------------------------------

namespace {

// The conversion path, fixed by the constructor.
enum class Route { ByteMap, SingleToUtf8, Utf8ToSingle, ThroughText };

}  // namespace

struct Transcoder::Impl {
    Route route = Route::ThroughText;
    const SingleByteTable* from = nullptr;
    const SingleByteTable* to = nullptr;
    // Only the ByteMap route uses the three byte tables; pending and pendingLength are used only
    // by utf8ToSingle.
    unsigned char byteMap[256]{};
    bool byteMapCounts[256]{};   // the byte is undefined in the source code page
    bool byteMapMissing[256]{};  // its character has no byte in the target code page
    unsigned char pending[4]{};  // the start of a UTF-8 sequence cut by the block's end
    int pendingLength = 0;
    qsizetype undefined = 0;
    qsizetype unencodable = 0;
    std::unique_ptr<BlockDecoder> decoder;
    std::unique_ptr<BlockEncoder> encoder;

    void utf8ToSingle(QByteArrayView block, bool last, QByteArray& out);
};

Transcoder::Transcoder(int fromCodePage, int toCodePage) : impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    d.from = singleByteTable(fromCodePage);
    d.to = singleByteTable(toCodePage);
    // Each source byte maps to its character, then to the target byte. A byte undefined in the
    // source counts as undefined, and a character with no target byte becomes '?' and counts as
    // unencodable. The two counts are independent, so one byte can add to both.
    if (d.from && d.to) {
        d.route = Route::ByteMap;
        for (int b = 0; b < 256; ++b) {
            const char16_t u = d.from->toUnicode[b];
            d.byteMapCounts[b] = !d.from->defined[b];
            const quint16 target = d.to->fromUnicode[u];
            d.byteMapMissing[b] = target == SingleByteTable::kUnmapped;
            d.byteMap[b] = d.byteMapMissing[b] ? '?' : static_cast<unsigned char>(target);
        }
    } else if (d.from && toCodePage == 65001) {
        d.route = Route::SingleToUtf8;
    } else if (fromCodePage == 65001 && d.to) {
        d.route = Route::Utf8ToSingle;
    } else {
        d.decoder = std::make_unique<BlockDecoder>(fromCodePage);
        d.encoder = std::make_unique<BlockEncoder>(toCodePage);
    }
}

Transcoder::~Transcoder() = default;

qsizetype Transcoder::undefinedBytes() const
{
    // On the ThroughText route the counts live in the decoder and encoder; on the other routes
    // they live in Impl.
    return impl_->decoder ? impl_->decoder->undefinedBytes() : impl_->undefined;
}

qsizetype Transcoder::unencodable() const
{
    return impl_->encoder ? impl_->encoder->unencodable() : impl_->unencodable;
}

void Transcoder::convert(QByteArrayView block, bool last, QByteArray& out)
{
    Impl& d = *impl_;
    const auto* src = reinterpret_cast<const unsigned char*>(block.data());
    const qsizetype n = block.size();
    switch (d.route) {
    case Route::ByteMap: {
        // Exactly one output byte per input byte, appended after whatever out already holds.
        const qsizetype before = out.size();
        out.resize(before + n);
        auto* dst = reinterpret_cast<unsigned char*>(out.data()) + before;
        for (qsizetype i = 0; i < n; ++i) {
            const unsigned char b = src[i];
            dst[i] = d.byteMap[b];
            d.undefined += d.byteMapCounts[b];
            d.unencodable += d.byteMapMissing[b];
        }
        return;
    }
    case Route::SingleToUtf8: {
        const qsizetype before = out.size();
        // Reserves three bytes per input byte and trims to the bytes written.
        out.resize(before + n * 3);
        auto* const start = reinterpret_cast<unsigned char*>(out.data()) + before;
        auto* dst = start;
        const SingleByteTable& t = *d.from;
        for (qsizetype i = 0; i < n; ++i) {
            const unsigned char b = src[i];
            // ASCII bytes that the table maps to themselves are copied as they are.
            if (b < 0x80 && t.toUnicode[b] == b) {
                *dst++ = b;
                continue;
            }
            std::memcpy(dst, t.utf8[b], 4);
            dst += t.utf8Length[b];
            // An undefined byte still emits its table's UTF-8, and it is also counted.
            if (!t.defined[b]) {
                ++d.undefined;
            }
        }
        out.resize(before + (dst - start));
        return;
    }
    case Route::Utf8ToSingle:
        d.utf8ToSingle(block, last, out);
        return;
    case Route::ThroughText:
        // The decoder's and encoder's own carried state covers cuts between blocks.
        out.append(d.encoder->encode(d.decoder->decode(block, last), last));
        return;
    }
}

// UTF-8 → single-byte by table. Ill-formed input follows the same rule as ICU's decoder (one
// U+FFFD per maximal ill-formed subpart), which then becomes '?'.
void Transcoder::Impl::utf8ToSingle(QByteArrayView block, bool last, QByteArray& out)
{
    const SingleByteTable& t = *to;
    // Join a cut sequence with the start of this block.
    QByteArray joined;
    QByteArrayView input = block;
    // The cut bytes of the previous block are prepended, and pending is emptied because they are
    // now consumed.
    if (pendingLength > 0) {
        joined.reserve(pendingLength + block.size());
        joined.append(reinterpret_cast<const char*>(pending), pendingLength);
        joined.append(block.data(), block.size());
        input = joined;
        pendingLength = 0;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(input.data());
    const qsizetype n = input.size();
    const qsizetype before = out.size();
    // Each sequence or ill-formed subpart yields one byte, so n bytes are always enough.
    out.resize(before + n);
    auto* const start = reinterpret_cast<unsigned char*>(out.data()) + before;
    auto* dst = start;
    auto put = [&](char32_t cp) {
        // Code points beyond U+FFFF never have a byte in the table.
        const quint16 b = cp < 0x10000 ? t.fromUnicode[cp] : SingleByteTable::kUnmapped;
        if (b == SingleByteTable::kUnmapped) {
            *dst++ = '?';
            ++unencodable;
        } else {
            *dst++ = static_cast<unsigned char>(b);
        }
    };
    // Counts every byte of the subpart as undefined, then writes U+FFFD through put, which becomes
    // '?' when the table has no byte for it.
    auto bad = [&](qsizetype length) {
        undefined += length;
        put(0xFFFD);
    };
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            const quint16 b = t.fromUnicode[c];
            if (b == c) {
                *dst++ = c;
            } else {
                put(c);
            }
            ++i;
            continue;
        }
        int length;
        // The first trail byte's range is narrowed: E0 needs A0..BF and F0 needs 90..BF (no
        // overlong forms), ED needs 80..9F (no surrogates), and F4 needs 80..8F (nothing above
        // U+10FFFF).
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            // C0, C1, F5..FF and stray trail bytes are each a one-byte ill-formed subpart.
            bad(1);
            ++i;
            continue;
        }
        int k = 1;
        bool broken = false;
        for (; k < length; ++k) {
            // Reaching the end of the input leaves k below length, with broken still false.
            if (i + k >= n)
                break;
            const unsigned char trail = s[i + k];
            const bool ok = k == 1 ? (trail >= lo && trail <= hi) : (trail >= 0x80 && trail <= 0xBF);
            if (!ok) {
                broken = true;
                break;
            }
            cp = (cp << 6) | (trail & 0x3F);
        }
        if (broken) {
            // The lead and its valid trails form one subpart; the offending byte is read again as
            // a new start. For example, E2 82 41 gives bad(2), then 'A'.
            bad(k);
            i += k;
            continue;
        }
        if (k < length) {  // cut by the end of the input
            if (!last) {
                // At most three bytes are held, since k stays below a length of at most four.
                pendingLength = int(n - i);
                std::memcpy(pending, s + i, size_t(pendingLength));
            } else {
                // On the last block, a cut sequence becomes a single U+FFFD covering all its
                // bytes.
                bad(n - i);
            }
            i = n;
            break;
        }
        put(cp);
        i += length;
    }
    // Shrinks out to the bytes written, removing the unused reserve.
    out.resize(before + (dst - start));
}

}  // namespace tessaron::codepages
