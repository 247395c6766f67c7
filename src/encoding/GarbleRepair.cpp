#include "encoding/GarbleRepair.h"

#include "encoding/BigramModel.h"
#include "codepages/CodePageConverter.h"
#include "encoding/EncodingEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace tessaron::encoding {

using codepages::isValidUtf8;
using codepages::singleByteTable;
using codepages::SingleByteTable;

namespace {

constexpr int kUtf8 = 65001;
constexpr int kCp1252 = 1252;
constexpr int kLatin1 = 28591;
constexpr quint16 kNoByte = 0x100;
// Lines longer than this are cut (at a character below 0x80) into segments of about this size.
constexpr qsizetype kSegmentChars = 2048;

// A code page as the repair reads and writes it: every step exact. Bytes the page leaves
// undefined in 0x80..0x9F read as the C1 control of the same value and are written back to it,
// as Windows does; other undefined bytes make a step inexact.
struct ExactPage {
    int codePage = 0;
    bool utf8 = false;
    char16_t toUnicode[256] = {};
    bool defined[256] = {};
    std::vector<quint16> fromUnicode;  // 65536 entries; kNoByte where the page has no byte
};

std::unique_ptr<ExactPage> buildExactPage(int codePage)
{
    auto page = std::make_unique<ExactPage>();
    page->codePage = codePage;
    if (codePage == kUtf8) {
        page->utf8 = true;
        return page;
    }
    const SingleByteTable* table = codePage == kLatin1 ? nullptr : singleByteTable(codePage);
    if (!table && codePage != kLatin1)
        return nullptr;
    page->fromUnicode.assign(65536, kNoByte);
    for (int b = 0; b < 256; ++b) {
        char16_t u = u'\uFFFD';
        bool defined = true;
        if (codePage == kLatin1)
            u = char16_t(b);
        else if (table->defined[b])
            u = table->toUnicode[b];
        else if (b >= 0x80 && b <= 0x9F)
            u = char16_t(b);
        else
            defined = false;
        const bool printable = (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r';
        if (printable && (!defined || u != b))
            return nullptr;  // only pages that keep printable ASCII take part
        page->toUnicode[b] = u;
        page->defined[b] = defined;
        if (defined && page->fromUnicode[u] == kNoByte)
            page->fromUnicode[u] = quint16(b);
    }
    return page;
}

const ExactPage* exactPage(int codePage)
{
    static std::mutex mutex;
    static std::unordered_map<int, std::unique_ptr<ExactPage>> pages;
    std::lock_guard lock(mutex);
    auto it = pages.find(codePage);
    if (it == pages.end())
        it = pages.emplace(codePage, buildExactPage(codePage)).first;
    return it->second.get();
}

// Malformed sequences in UTF-8 bytes, each bad byte counted once.
qsizetype countInvalidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype bad = 0;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length > 1 && (i + length > n || !isValidUtf8(bytes.sliced(i, length))))
            length = 0;
        if (length == 0) {
            ++bad;
            ++i;
        } else {
            i += length;
        }
    }
    return bad;
}

// Text → bytes of the page. Exact when `failures` is null (false on the first character the page
// lacks); otherwise such characters become '?' and are counted.
bool encodeText(const ExactPage& page, QStringView text, QByteArray& out, qsizetype* failures = nullptr)
{
    const auto* s = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    if (page.utf8) {
        for (qsizetype i = 0; i < n; ++i) {
            if (!QChar::isSurrogate(s[i]))
                continue;
            if (QChar::isHighSurrogate(s[i]) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
                ++i;
                continue;
            }
            if (!failures)
                return false;
            ++*failures;
        }
        out = text.toUtf8();
        return true;
    }
    out.resize(n);
    char* d = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        quint16 b = page.fromUnicode[s[i]];
        if (b == kNoByte) {
            if (!failures)
                return false;
            ++*failures;
            b = '?';
        }
        d[i] = char(b);
    }
    return true;
}

// Bytes → text, exact as encodeText; leniently, bytes that do not decode read as U+FFFD.
bool decodeBytes(const ExactPage& page, QByteArrayView bytes, QString& out, qsizetype* failures = nullptr)
{
    if (page.utf8) {
        if (!isValidUtf8(bytes)) {
            if (!failures)
                return false;
            *failures += countInvalidUtf8(bytes);
        }
        out = QString::fromUtf8(bytes);
        return true;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    out.resize(n);
    auto* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        if (!page.defined[p[i]]) {
            if (!failures)
                return false;
            ++*failures;
        }
        d[i] = page.toUnicode[p[i]];
    }
    return true;
}

// Undoes one reading (encode as `readAs`, decode as `actual`), leniently when `failures` is set.
bool undoStep(const GarbleStep& step, QStringView text, QString& out, qsizetype* failures)
{
    const ExactPage* readAs = exactPage(step.readAs);
    const ExactPage* actual = exactPage(step.actual);
    if (!readAs || !actual)
        return false;
    QByteArray bytes;
    return encodeText(*readAs, text, bytes, failures) && decodeBytes(*actual, bytes, out, failures);
}

// The exact undoing of one reading in a single pass from characters to characters, with no
// bytes in between. Writes at most maxOutput(n) characters to `d`; returns how many, or -1 when
// the step is not exact.
struct FusedStep {
    const ExactPage* readAs = nullptr;
    const ExactPage* actual = nullptr;

    qsizetype maxOutput(qsizetype n) const { return readAs->utf8 ? 3 * n : n; }

    qsizetype run(const char16_t* s, qsizetype n, char16_t* d) const
    {
        if (!readAs->utf8 && !actual->utf8)
            return singleToSingle(s, n, d);
        if (!readAs->utf8)
            return singleToUtf8(s, n, d);
        if (!actual->utf8)
            return utf8ToSingle(s, n, d);
        return utf8ToUtf8(s, n, d);
    }

    // No reading at all: the text as it is, if it has no lone surrogate.
    static qsizetype utf8ToUtf8(const char16_t* s, qsizetype n, char16_t* d)
    {
        for (qsizetype i = 0; i < n; ++i) {
            if (QChar::isSurrogate(s[i])) {
                if (!QChar::isHighSurrogate(s[i]) || i + 1 == n || !QChar::isLowSurrogate(s[i + 1]))
                    return -1;
                d[i] = s[i];
                ++i;
            }
            d[i] = s[i];
        }
        return n;
    }

    qsizetype singleToSingle(const char16_t* s, qsizetype n, char16_t* d) const
    {
        const quint16* from = readAs->fromUnicode.data();
        for (qsizetype i = 0; i < n; ++i) {
            const quint16 b = from[s[i]];
            if (b == kNoByte || !actual->defined[b])
                return -1;
            d[i] = actual->toUnicode[b];
        }
        return n;
    }

    // The characters' bytes in `readAs` are UTF-8: decoded as isValidUtf8 accepts them.
    qsizetype singleToUtf8(const char16_t* s, qsizetype n, char16_t* d) const
    {
        const quint16* from = readAs->fromUnicode.data();
        qsizetype w = 0;
        for (qsizetype i = 0; i < n;) {
            const quint16 b0 = from[s[i]];
            if (b0 < 0x80) {
                d[w++] = char16_t(b0);
                ++i;
                continue;
            }
            if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n) {  // two bytes: all of Cyrillic
                const quint16 b1 = from[s[i + 1]];
                if (b1 < 0x80 || b1 > 0xBF)
                    return -1;
                d[w++] = char16_t(((b0 & 0x1F) << 6) | (b1 & 0x3F));
                i += 2;
                continue;
            }
            int length;
            quint16 lo = 0x80, hi = 0xBF;
            char32_t cp;
            if (b0 >= 0xC2 && b0 <= 0xDF) {
                length = 2;
                cp = b0 & 0x1F;
            } else if (b0 >= 0xE0 && b0 <= 0xEF) {
                length = 3;
                cp = b0 & 0x0F;
                lo = b0 == 0xE0 ? 0xA0 : 0x80;
                hi = b0 == 0xED ? 0x9F : 0xBF;
            } else if (b0 >= 0xF0 && b0 <= 0xF4) {
                length = 4;
                cp = b0 & 0x07;
                lo = b0 == 0xF0 ? 0x90 : 0x80;
                hi = b0 == 0xF4 ? 0x8F : 0xBF;
            } else {
                return -1;  // not a lead byte, or no byte at all
            }
            if (i + length > n)
                return -1;
            for (int k = 1; k < length; ++k) {
                const quint16 t = from[s[i + k]];
                if (t < lo || t > hi)
                    return -1;
                cp = (cp << 6) | (t & 0x3F);
                lo = 0x80;
                hi = 0xBF;
            }
            if (cp >= 0x10000) {
                d[w++] = QChar::highSurrogate(cp);
                d[w++] = QChar::lowSurrogate(cp);
            } else {
                d[w++] = char16_t(cp);
            }
            i += length;
        }
        return w;
    }

    // The characters were UTF-8 bytes read as a single-byte page.
    qsizetype utf8ToSingle(const char16_t* s, qsizetype n, char16_t* d) const
    {
        qsizetype w = 0;
        auto put = [&](unsigned b) {
            if (!actual->defined[b])
                return false;
            d[w++] = actual->toUnicode[b];
            return true;
        };
        for (qsizetype i = 0; i < n; ++i) {
            char32_t c = s[i];
            if (QChar::isSurrogate(c)) {
                if (!QChar::isHighSurrogate(c) || i + 1 == n || !QChar::isLowSurrogate(s[i + 1]))
                    return -1;
                c = QChar::surrogateToUcs4(char16_t(c), s[++i]);
            }
            bool ok;
            if (c < 0x80)
                ok = put(c);
            else if (c < 0x800)
                ok = put(0xC0 | (c >> 6)) && put(0x80 | (c & 0x3F));
            else if (c < 0x10000)
                ok = put(0xE0 | (c >> 12)) && put(0x80 | ((c >> 6) & 0x3F)) && put(0x80 | (c & 0x3F));
            else
                ok = put(0xF0 | (c >> 18)) && put(0x80 | ((c >> 12) & 0x3F)) && put(0x80 | ((c >> 6) & 0x3F))
                    && put(0x80 | (c & 0x3F));
            if (!ok)
                return -1;
        }
        return w;
    }
};

// A chain prepared for undoing many pieces: appends each piece's undone text to one buffer, with
// a scratch buffer between the steps of a longer chain.
class ChainUndoer {
public:
    explicit ChainUndoer(const GarbleChain& chain)
    {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const FusedStep step{exactPage(it->readAs), exactPage(it->actual)};
            if (!step.readAs || !step.actual) {
                steps_.clear();
                valid_ = false;
                return;
            }
            steps_.push_back(step);
        }
    }

    // Appends `text` undone to `out`; false, with `out` as it was, when a step is not exact.
    bool appendUndone(QStringView text, QString& out)
    {
        if (!valid_)
            return false;
        const auto* from = reinterpret_cast<const char16_t*>(text.data());
        qsizetype n = text.size();
        const qsizetype start = out.size();
        if (steps_.empty()) {
            out.append(text);
            return true;
        }
        for (size_t k = 0; k < steps_.size(); ++k) {
            const bool last = k + 1 == steps_.size();
            const qsizetype room = steps_[k].maxOutput(n);
            char16_t* to;
            if (last) {
                reserveMore(out, room);
                out.resize(start + room);
                to = reinterpret_cast<char16_t*>(out.data()) + start;
            } else {
                std::vector<char16_t>& scratch = scratch_[k & 1];
                if (scratch.size() < size_t(room))
                    scratch.resize(size_t(room));
                to = scratch.data();
            }
            const qsizetype written = steps_[k].run(from, n, to);
            if (written < 0) {
                out.resize(start);
                return false;
            }
            from = to;
            n = written;
        }
        out.resize(start + n);
        return true;
    }

    bool valid() const { return valid_; }

private:
    static void reserveMore(QString& out, qsizetype more)
    {
        const qsizetype needed = out.size() + more;
        if (out.capacity() < needed)
            out.reserve(std::max(needed, out.capacity() * 2));
    }

    std::vector<FusedStep> steps_;  // the last reading first
    std::vector<char16_t> scratch_[2];
    bool valid_ = true;
};

// Undoes the readings, last first; leniently (lost characters as '?' or U+FFFD, counted) when
// `failures` is set.
bool undoChain(const GarbleChain& chain, QStringView text, QString& out, qsizetype* failures = nullptr)
{
    if (!failures) {
        out.clear();
        return ChainUndoer(chain).appendUndone(text, out);
    }
    if (chain.empty()) {
        out = text.toString();
        return true;
    }
    QString current;
    QStringView from = text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!undoStep(*it, from, out, failures))
            return false;
        if (std::next(it) != chain.rend()) {
            current = std::move(out);
            from = current;
        }
    }
    return true;
}

bool isRarePage(int codePage)
{
    return (codePage >= 10000 && codePage < 10100) || (codePage >= 28592 && codePage <= 28605);
}

qint64 chainPrior(const GarbleChain& chain, qint64 rarePenalty)
{
    qint64 cost = 0;
    for (const GarbleStep& step : chain)
        cost += (isRarePage(step.actual) || isRarePage(step.readAs)) ? rarePenalty : 0;
    return cost;
}

qsizetype utf8Size(QStringView text)
{
    qsizetype size = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        size += u < 0x80 ? 1 : u < 0x800 || QChar::isSurrogate(u) ? 2 : 3;
    }
    return size;
}

}  // namespace

QString garbleCodePageName(int codePage)
{
    switch (codePage) {
    case kUtf8: return QStringLiteral("UTF-8");
    case 20866: return QStringLiteral("KOI8-R");
    case 21866: return QStringLiteral("KOI8-U");
    case kLatin1: return QStringLiteral("Latin-1");
    case 28595: return QStringLiteral("ISO-8859-5");
    case 10007: return QStringLiteral("MacCyrillic");
    case 10017: return QStringLiteral("MacUkrainian");
    default: return QStringLiteral("CP%1").arg(codePage);
    }
}

QString describeGarbleChain(const GarbleChain& chain, const QString& stepPattern, const QString& joiner)
{
    QStringList steps;
    for (const GarbleStep& step : chain)
        steps.append(QString(stepPattern).arg(garbleCodePageName(step.actual), garbleCodePageName(step.readAs)));
    return steps.join(joiner);
}

std::optional<QString> garbleText(QStringView text, const GarbleChain& chain)
{
    QString current = text.toString();
    for (const GarbleStep& step : chain) {
        const ExactPage* actual = exactPage(step.actual);
        const ExactPage* readAs = exactPage(step.readAs);
        QByteArray bytes;
        QString next;
        if (!actual || !readAs || !encodeText(*actual, current, bytes) || !decodeBytes(*readAs, bytes, next))
            return std::nullopt;
        current = std::move(next);
    }
    return current;
}

std::optional<QString> ungarbleText(QStringView text, const GarbleChain& chain)
{
    QString out;
    if (!undoChain(chain, text, out))
        return std::nullopt;
    return out;
}

struct GarbleRepairer::Segment {
    qsizetype start = 0;
    qsizetype length = 0;
    bool high = false;    // holds a character above ASCII
    bool scored = false;  // `identity` is known
    Plausibility identity;
};

struct GarbleRepairer::SearchResult {
    std::optional<GarbleChain> exact;    // the chain that wins by the margin
    std::optional<GarbleChain> inexact;  // when none does: an inexact chain that would
    QString repairedSample;              // the sample undone by `exact`
    // Chains that undo the sample's head the same way (KOI8-R and KOI8-U, CP1252 and Latin-1
    // differ only in bytes a text may lack): a segment `exact` cannot undo may take one of them.
    std::vector<GarbleChain> alternatives;
};

namespace {

// Texts up to this size are scanned whole for suspect lines; longer ones in windows spread over
// them, so that the choice of the chain stays bounded.
constexpr qsizetype kFullScanChars = 65536;
constexpr int kScanWindows = 16;
constexpr qsizetype kScanWindowChars = 1024;
// Every chain is first tried on this much of the sample; the best go on to the whole sample.
constexpr qsizetype kProbeChars = 300;
constexpr size_t kFinalists = 4;
// A single reading that makes the probe read this well per character needs no second one.
constexpr qint64 kGoodPerChar = 60;
// A repaired segment of at least kClearNonAscii characters above ASCII that reads this well per
// such character is taken as better than the segment as it stands (clean text reads about 110).
constexpr qint64 kClearlyPlausible = 60;
constexpr qint32 kClearNonAscii = 8;

// Whether bytes of page `actual` read as page `readAs` is a reading that can be undone exactly.
// Bytes of a single-byte page read as UTF-8 come through only where they happen to form UTF-8,
// which text in such a page does not do: a letter above ASCII is a lead byte, and the letter
// after it is no continuation byte. Undoing that reading would only be the reverse wrong
// reading (UTF-8 read as the page) done to the text, so it is never a candidate; such damage is
// lossy and is found by the inexact search.
bool isReading(int actual, int readAs)
{
    return readAs != kUtf8 || actual == kUtf8;
}

// The head of `text` of about `chars` characters, cut after a character below 0x80.
QStringView headOf(QStringView text, qsizetype chars)
{
    if (text.size() <= chars)
        return text;
    qsizetype cut = chars;
    while (cut > 0 && text[cut - 1].unicode() >= 0x80)
        --cut;
    if (cut == 0) {
        cut = chars;
        while (cut < text.size() && text[cut - 1].unicode() >= 0x80)
            ++cut;
    }
    return text.first(cut);
}

}  // namespace

GarbleRepairer::GarbleRepairer(const std::vector<int>& groupPages, PlausibilityScorer scorer, GarbleRepairTuning tuning)
    : scorer_(std::move(scorer)), tuning_(tuning)
{
    std::vector<int> wanted = groupPages;
    wanted.insert(wanted.end(), {kUtf8, kCp1252, kLatin1});
    for (int cp : wanted) {
        if (std::find(pages_.begin(), pages_.end(), cp) == pages_.end() && exactPage(cp))
            pages_.push_back(cp);
    }
}

// Lines, and long lines cut after a character below 0x80 (which every page keeps as it is), so
// that a segment never ends inside the characters one garbled character became. The suspects'
// scores are filled in for the whole of a short text and for windows of a long one.
std::vector<GarbleRepairer::Segment> GarbleRepairer::segments(QStringView text) const
{
    std::vector<Segment> out;
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.data());
    qsizetype start = 0;
    // whether a stretch holds a character above ASCII, in a loop the compiler vectorizes
    auto anyHigh = [s](qsizetype from, qsizetype to) {
        char16_t any = 0;
        for (qsizetype i = from; i < to; ++i)
            any |= s[i];
        return any >= 0x80;
    };
    while (start < n) {
        const qsizetype newline = text.indexOf(u'\n', start);
        qsizetype end = newline < 0 ? n : newline + 1;
        if (end - start > kSegmentChars) {
            qsizetype cut = start + kSegmentChars;
            while (cut < end && s[cut - 1] >= 0x80)
                ++cut;
            end = cut;
        }
        Segment segment;
        segment.start = start;
        segment.length = end - start;
        segment.high = anyHigh(start, end);
        out.push_back(segment);
        start = end;
    }
    auto scoreFrom = [&](size_t first, qsizetype chars) {
        qsizetype done = 0;
        for (size_t i = first; i < out.size() && done < chars; ++i) {
            Segment& seg = out[i];
            if (seg.high && !seg.scored) {
                seg.identity = scorer_.score(text.sliced(seg.start, seg.length));
                seg.scored = true;
            }
            done += seg.length;
        }
    };
    if (n <= kFullScanChars) {
        scoreFrom(0, n);
    } else {
        size_t i = 0;
        for (int w = 0; w < kScanWindows; ++w) {
            const qsizetype at = n / kScanWindows * w;
            while (i < out.size() && out[i].start + out[i].length <= at)
                ++i;
            scoreFrom(i, kScanWindowChars);
        }
    }
    return out;
}

// The chain chosen on a sample: the least plausible segments up to sampleChars characters.
GarbleRepairer::SearchResult GarbleRepairer::searchChain(QStringView text, const std::vector<Segment>& segments) const
{
    SearchResult result;
    // Only segments that do not read well as they stand are suspects.
    std::vector<size_t> order;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Plausibility& p = segments[i].identity;
        if (segments[i].scored && p.nonAscii > 0 && p.total < tuning_.suspectBelow * p.nonAscii)
            order.push_back(i);
    }
    if (order.empty())
        return result;
    auto suspicion = [&](size_t i) {
        return double(segments[i].identity.total) / double(segments[i].identity.nonAscii);
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return suspicion(a) < suspicion(b); });
    std::vector<size_t> picked;
    qsizetype chars = 0;
    for (size_t i : order) {
        if (chars >= tuning_.sampleChars)
            break;
        picked.push_back(i);
        chars += segments[i].length;
    }
    std::sort(picked.begin(), picked.end());
    QString sample;
    sample.reserve(chars + qsizetype(picked.size()));
    for (size_t i : picked) {
        sample += headOf(text.sliced(segments[i].start, segments[i].length), tuning_.sampleChars);
        if (!sample.endsWith(QLatin1Char('\n')))
            sample += QLatin1Char('\n');
    }

    const Plausibility identity = scorer_.score(sample);
    const qint64 required = std::max(tuning_.minGain, tuning_.gainPerChar * identity.nonAscii);
    auto plausibleEnough = [&](qint64 score, qint32 nonAscii) { return score >= tuning_.minPlausibility * nonAscii; };

    // Every reading and, from the best few, every second one, tried on the head of the sample.
    struct Probe {
        GarbleChain chain;
        QString text;
        qint64 score;
        std::vector<GarbleChain> equivalents;
    };
    const QStringView probe = headOf(sample, kProbeChars);
    // Each probe text seen: where its first chain went (level 1 or 2, index at that time).
    std::unordered_map<size_t, std::pair<int, size_t>> seenAt{{qHash(probe), {0, 0}}};
    std::vector<Probe> first, second;
    QByteArray bytes;
    QString decoded;
    qint32 bestFirstNonAscii = 0;
    qint64 bestFirstScore = 0;
    for (int b : pages_) {
        if (!encodeText(*exactPage(b), probe, bytes))
            continue;
        for (int a : pages_) {
            if (a == b || !isReading(a, b) || !decodeBytes(*exactPage(a), bytes, decoded))
                continue;
            const size_t hash = qHash(decoded);
            if (auto it = seenAt.find(hash); it != seenAt.end()) {
                if (it->second.first == 1)
                    first[it->second.second].equivalents.push_back({GarbleStep{a, b}});
                continue;
            }
            seenAt.emplace(hash, std::pair<int, size_t>{1, first.size()});
            const Plausibility p = scorer_.score(decoded);
            const GarbleChain chain{GarbleStep{a, b}};
            const qint64 score = p.total - chainPrior(chain, tuning_.rarePagePenalty);
            first.push_back({chain, decoded, score, {}});
            if (first.size() == 1 || score > bestFirstScore) {
                bestFirstScore = score;
                bestFirstNonAscii = p.nonAscii;
            }
        }
    }
    std::stable_sort(first.begin(), first.end(), [](const Probe& x, const Probe& y) { return x.score > y.score; });
    const bool secondNeeded = first.empty() || first.front().score < kGoodPerChar * bestFirstNonAscii;
    const size_t beam = secondNeeded ? std::min(first.size(), size_t(std::max(0, tuning_.beam))) : 0;
    for (size_t k = 0; k < beam; ++k) {
        const Probe& base = first[k];
        const int previousActual = base.chain.front().actual;
        for (int b : pages_) {
            if (b == previousActual || !encodeText(*exactPage(b), base.text, bytes))
                continue;
            for (int a : pages_) {
                if (a == b || !isReading(a, b) || !decodeBytes(*exactPage(a), bytes, decoded))
                    continue;
                const GarbleChain chain{GarbleStep{a, b}, base.chain.front()};
                const size_t hash = qHash(decoded);
                if (auto it = seenAt.find(hash); it != seenAt.end()) {
                    if (it->second.first == 2)
                        second[it->second.second].equivalents.push_back(chain);
                    continue;
                }
                seenAt.emplace(hash, std::pair<int, size_t>{2, second.size()});
                second.push_back({chain, {}, scorer_.score(decoded).total - chainPrior(chain, tuning_.rarePagePenalty), {}});
            }
        }
    }
    std::stable_sort(second.begin(), second.end(), [](const Probe& x, const Probe& y) { return x.score > y.score; });

    // The finalists on the whole sample.
    struct Final {
        GarbleChain chain;
        QString text;
        Plausibility score;
        std::vector<GarbleChain> equivalents;
    };
    auto bestOf = [&](const std::vector<Probe>& probes) {
        std::optional<Final> best;
        for (size_t k = 0; k < std::min(kFinalists, probes.size()); ++k) {
            // the first of the equivalent chains that undoes the whole sample
            std::vector<GarbleChain> chains{probes[k].chain};
            chains.insert(chains.end(), probes[k].equivalents.begin(), probes[k].equivalents.end());
            for (size_t c = 0; c < chains.size(); ++c) {
                QString undone;
                if (!undoChain(chains[c], sample, undone))
                    continue;
                Plausibility p = scorer_.score(undone);
                p.total -= chainPrior(chains[c], tuning_.rarePagePenalty);
                if (!best || p.total > best->score.total) {
                    std::vector<GarbleChain> others(chains.begin(), chains.end());
                    others.erase(others.begin() + qsizetype(c));
                    best = Final{chains[c], std::move(undone), p, std::move(others)};
                }
                break;
            }
        }
        return best;
    };
    std::optional<Final> best = bestOf(first);
    const std::optional<Final> bestSecond = bestOf(second);
    if (bestSecond && (!best || bestSecond->score.total >= best->score.total + tuning_.secondStepGain))
        best = bestSecond;
    if (best && best->score.total - identity.total >= required && plausibleEnough(best->score.total, best->score.nonAscii)) {
        result.exact = best->chain;
        result.repairedSample = std::move(best->text);
        result.alternatives = std::move(best->equivalents);
        return result;
    }

    // No exact chain: is there one that would win if a few characters had not been lost?
    qint64 bestInexact = std::numeric_limits<qint64>::min();
    for (int b : pages_) {
        qsizetype encodeFailures = 0;
        if (!encodeText(*exactPage(b), sample, bytes, &encodeFailures) || encodeFailures > identity.nonAscii / 4)
            continue;
        for (int a : pages_) {
            qsizetype decodeFailures = 0;
            if (a == b || !decodeBytes(*exactPage(a), bytes, decoded, &decodeFailures)
                || encodeFailures + decodeFailures == 0
                || encodeFailures + decodeFailures > std::max<qsizetype>(1, identity.nonAscii / 4))
                continue;
            // judged as if the lost characters had come through (U+FFFD costs as a control)
            const Plausibility p = scorer_.score(decoded);
            const qint64 score = p.total - qint64(decodeFailures) * tuning_.costs.control;
            if (score - identity.total >= required && score > bestInexact && plausibleEnough(score, p.nonAscii)) {
                bestInexact = score;
                result.inexact = GarbleChain{GarbleStep{a, b}};
            }
        }
    }
    return result;
}

GarbleRepairResult GarbleRepairer::repair(QStringView text) const
{
    GarbleRepairResult result;
    // A byte-order mark stays where it is.
    const qsizetype offset = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    const QStringView body = text.sliced(offset);
    const std::vector<Segment> segs = segments(body);
    const SearchResult found = searchChain(body, segs);
    if (!found.exact) {
        if (found.inexact) {
            result.outcome = GarbleOutcome::NotUndoable;
            result.chain = *found.inexact;
        }
        for (const Segment& s : segs)
            result.keptLines += s.high;
        return result;
    }
    std::vector<GarbleChain> chains{*found.exact};
    chains.insert(chains.end(), found.alternatives.begin(), found.alternatives.end());
    std::vector<int> usedBy(chains.size(), 0);
    const GarbleChain& chain = chains.front();
    // The whole text is judged with the model of the language the repaired sample is in.
    const PlausibilityScorer scorer = scorer_.focusedOn(found.repairedSample);

    // Each segment's gain under the chain; a segment the chain cannot undo exactly is kept, and
    // if it reads as garbled by the same chain, the text cannot be repaired exactly. Every
    // segment goes into one buffer, undone where it can be, so that a text repaired throughout
    // needs no second copy.
    const size_t n = segs.size();
    constexpr qint64 kForbidden = std::numeric_limits<qint64>::min() / 4;
    std::vector<qint64> gain(n, 0);
    std::vector<ChainUndoer> undoers(chains.begin(), chains.end());
    std::vector<qsizetype> at(n + 1, 0);  // where each segment starts in `undone`
    std::vector<quint8> changed(n, 0);    // the segment was undone (and so differs)
    QString undone;
    undone.reserve(offset + body.size() + 16);
    undone += text.first(offset);
    bool lossy = false;
    for (size_t i = 0; i < n; ++i) {
        const Segment& s = segs[i];
        at[i] = undone.size();
        const QStringView piece = body.sliced(s.start, s.length);
        if (!s.high) {
            undone += piece;
            continue;
        }
        size_t which = 0;
        while (which < undoers.size() && !undoers[which].appendUndone(piece, undone))
            ++which;
        if (which < undoers.size()) {
            ++usedBy[which];
            changed[i] = 1;
            // Repaired text that reads this well needs no comparison with the garbled one,
            // which reads worse by far: its margin over the bar stands for the gain.
            const Plausibility after = scorer.score(QStringView(undone).sliced(at[i]));
            if (after.nonAscii >= kClearNonAscii && after.total >= kClearlyPlausible * after.nonAscii) {
                gain[i] = after.total - tuning_.minPlausibility * after.nonAscii;
                continue;
            }
            gain[i] = after.total - scorer.score(piece).total;
            continue;
        }
        undone += piece;
        const Plausibility identity = scorer.score(piece);
        gain[i] = kForbidden;
        qsizetype failures = 0;
        QString lenient;
        if (undoChain(chain, piece, lenient, &failures) && failures <= std::max<qsizetype>(1, identity.nonAscii / 4)) {
            const qint64 lenientGain = scorer.score(lenient).total + qint64(failures) * tuning_.costs.control
                - identity.total;
            if (lenientGain >= tuning_.gainPerChar * identity.nonAscii && lenientGain > 0)
                lossy = true;
        }
    }
    at[n] = undone.size();
    if (lossy) {
        result.outcome = GarbleOutcome::NotUndoable;
        result.chain = chain;
        for (const Segment& s : segs)
            result.keptLines += s.high;
        return result;
    }

    // Repaired or kept, segment by segment: the best labelling where each switch costs
    // switchPenalty (two states, one pass forward and one back).
    std::vector<quint8> from(2 * n);
    qint64 keep = 0, apply = 0;
    const qint64 penalty = tuning_.switchPenalty;
    for (size_t i = 0; i < n; ++i) {
        const qint64 keepFromApply = apply - penalty;
        const qint64 applyFromKeep = keep - penalty;
        const qint64 newKeep = std::max(keep, keepFromApply);
        from[2 * i] = keep >= keepFromApply ? 0 : 1;
        qint64 newApply = std::max(apply, applyFromKeep);
        from[2 * i + 1] = apply >= applyFromKeep ? 1 : 0;
        newApply = gain[i] == kForbidden ? kForbidden : newApply + gain[i];
        keep = newKeep;
        apply = std::max(newApply, kForbidden);
    }
    std::vector<quint8> label(n, 0);
    quint8 state = apply > keep ? 1 : 0;
    for (size_t i = n; i-- > 0;) {
        label[i] = state;
        state = from[2 * i + state];
    }

    // Runs of repaired lines too short to judge on their own stay as they are, unless they are
    // all there is to repair.
    size_t repairable = 0;
    for (size_t k = 0; k < n; ++k)
        repairable += segs[k].high && gain[k] != kForbidden;
    for (size_t i = 0; i < n;) {
        if (!label[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        size_t inRun = 0;
        while (j < n && label[j]) {
            inRun += segs[j].high;
            ++j;
        }
        if (inRun < repairable) {
            qsizetype bytes = 0;
            for (size_t k = i; k < j && bytes < tuning_.minRunBytes; ++k)
                bytes += utf8Size(body.sliced(segs[k].start, segs[k].length));
            if (bytes < tuning_.minRunBytes)
                std::fill(label.begin() + qsizetype(i), label.begin() + qsizetype(j), 0);
        }
        i = j;
    }

    bool whole = true;  // every segment undone is repaired
    for (size_t i = 0; i < n; ++i) {
        if (!changed[i])
            continue;
        if (label[i])
            ++result.repairedLines;
        else
            whole = false;
    }
    for (size_t i = 0; i < n; ++i)
        result.keptLines += segs[i].high && !(label[i] && changed[i]);
    if (result.repairedLines == 0)
        return result;
    if (!whole) {
        QString out;
        out.reserve(text.size());
        out += text.first(offset);
        for (size_t i = 0; i < n; ++i) {
            if (label[i] && changed[i])
                out += QStringView(undone).sliced(at[i], at[i + 1] - at[i]);
            else
                out += body.sliced(segs[i].start, segs[i].length);
        }
        undone = std::move(out);
    }
    result.outcome = GarbleOutcome::Repaired;
    result.text = std::move(undone);
    result.chain = chains[size_t(std::max_element(usedBy.begin(), usedBy.end()) - usedBy.begin())];
    return result;
}

std::optional<GarbleChain> GarbleRepairer::looksGarbled(QStringView text, qsizetype limitChars) const
{
    if (text.size() > limitChars) {
        qsizetype cut = text.lastIndexOf(QLatin1Char('\n'), limitChars);
        text = text.first(cut > 0 ? cut + 1 : limitChars);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    return searchChain(text, segments(text)).exact;
}

std::vector<int> garbleRepairPages(const EncodingEngine& engine)
{
    std::vector<int> pages;
    for (size_t row = kFirstGroupRow; row < engine.EncodingTable().size(); ++row) {
        const EncodingEntry& entry = engine.EncodingTable()[row];
        if (entry.Unavailable || !singleByteTable(entry.CodePage))
            continue;
        if (std::find(pages.begin(), pages.end(), entry.CodePage) == pages.end())
            pages.push_back(entry.CodePage);
    }
    return pages;
}

PlausibilityScorer loadPlausibilityScorer(const QStringList& folders, const PlausibilityCosts& costs)
{
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList files = dir.entryList({QStringLiteral("*.bigram")}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            continue;
        std::vector<std::shared_ptr<const BigramModel>> cyrillic;
        std::shared_ptr<const BigramModel> latin;
        for (const QString& file : files) {
            auto loaded = BigramModel::load(dir.filePath(file));
            if (!loaded)
                continue;
            const auto& alphabet = loaded.value->alphabet();
            if (file == QLatin1String("latin.bigram"))
                latin = loaded.value;
            else if (!alphabet.empty() && alphabet.front() >= 0x0400 && alphabet.front() <= 0x052F)
                cyrillic.push_back(loaded.value);
        }
        return PlausibilityScorer(std::move(cyrillic), std::move(latin), costs);
    }
    return PlausibilityScorer({}, nullptr, costs);
}

}  // namespace tessaron::encoding
