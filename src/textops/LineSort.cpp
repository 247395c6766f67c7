// Sorting lines by ICU collation (text sorts) or by character codes (exact sorts), stable and
// O(n log n), with polling for Escape between steps.
#include "textops/CaseTransforms.h"
#include "textops/LineOperations.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace tessaron::textops {

namespace {

constexpr qsizetype kPollEvery = 16384;     // lines (or merge steps) between two Escape polls
constexpr qsizetype kSortChunk = 32768;     // lines sorted at once before the merge passes
constexpr int32_t kStoredKeyBytes = 256;    // bytes of each collation key kept for comparing
constexpr int32_t kKeyBuffer = 64 * 1024;   // longest collation key computed in full

struct LineSpan {
    qsizetype start;
    qsizetype length;
};

std::vector<LineSpan> splitLines(QStringView text)
{
    std::vector<LineSpan> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            lines.push_back({start, i - start});
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    lines.push_back({start, text.size() - start});
    return lines;
}

bool removedFromTextKey(char16_t c)
{
    switch (c) {
    case u' ': case u'.': case u',': case u':': case u';': case u'?': case u'!': case u'=':
    case u'+': case u'-': case u'*': case u')': case u'(': case u'[': case u']': case u'{':
    case u'}': case u'>': case u'<': case u'/': case u'\\': case u'&': case u'|': case u'"':
    case u'\t':
        return true;
    default:
        return false;
    }
}

bool removedFromExactKey(char16_t c)
{
    return c == u' ' || c == u'\t';
}

template <typename Removed>
bool keyIsEmpty(QStringView line, Removed removed)
{
    for (QChar c : line) {
        if (!removed(c.unicode()))
            return false;
    }
    return true;
}

// Exact key comparison: character codes, blanks skipped.
int compareExact(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    for (;;) {
        while (i < a.size() && removedFromExactKey(a[i].unicode()))
            ++i;
        while (j < b.size() && removedFromExactKey(b[j].unicode()))
            ++j;
        if (i == a.size() || j == b.size())
            return (i == a.size() ? 0 : 1) - (j == b.size() ? 0 : 1);
        const char16_t ca = a[i].unicode(), cb = b[j].unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
}

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// Collation keys of the text sorts: a prefix of each line's ICU sort key, and the collator for
// the lines whose prefixes do not decide.
class TextKeys {
public:
    explicit TextKeys(const QByteArray& locale)
    {
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(ucol_open(locale.constData(), &status));
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            collator_.reset(ucol_open("", &status));
        }
        // Letters compare without regard to case; accents still count.
        ucol_setStrength(collator_.get(), UCOL_SECONDARY);
        buffer_.resize(kKeyBuffer);
    }

    void reserve(size_t lines, size_t textSize)
    {
        entries_.reserve(lines);
        arena_.reserve(std::min<size_t>(textSize * 3, size_t(lines) * kStoredKeyBytes));
    }

    // Adds the key of the next line (index = number of keys added before).
    void add(QStringView line)
    {
        strip(line, stripped_);
        Entry entry{arena_.size(), 0, false};
        const int32_t needed = ucol_getSortKey(collator_.get(), reinterpret_cast<const UChar*>(stripped_.data()),
                                               int32_t(stripped_.size()), buffer_.data(), kKeyBuffer);
        if (needed > 0 && needed <= kKeyBuffer) {
            entry.length = std::min(needed, kStoredKeyBytes);
            entry.complete = needed <= kStoredKeyBytes;
            arena_.insert(arena_.end(), buffer_.begin(), buffer_.begin() + entry.length);
        }
        entries_.push_back(entry);
    }

    int compare(uint32_t a, uint32_t b, QStringView lineA, QStringView lineB) const
    {
        const Entry& ea = entries_[a];
        const Entry& eb = entries_[b];
        const int32_t common = std::min(ea.length, eb.length);
        const int byBytes = common ? std::memcmp(arena_.data() + ea.offset, arena_.data() + eb.offset, size_t(common)) : 0;
        if (byBytes != 0)
            return byBytes;
        if (ea.complete && eb.complete)
            return ea.length == eb.length ? 0 : (ea.length < eb.length ? -1 : 1);
        if (ea.complete && ea.length < eb.length)
            return -1;
        if (eb.complete && eb.length < ea.length)
            return 1;
        // The prefixes do not decide: compare the stripped lines in full.
        strip(lineA, fallbackA_);
        strip(lineB, fallbackB_);
        const UCollationResult r = ucol_strcoll(collator_.get(), reinterpret_cast<const UChar*>(fallbackA_.data()),
                                                int32_t(fallbackA_.size()),
                                                reinterpret_cast<const UChar*>(fallbackB_.data()),
                                                int32_t(fallbackB_.size()));
        return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
    }

private:
    struct Entry {
        size_t offset;
        int32_t length;
        bool complete;
    };

    static void strip(QStringView line, std::vector<char16_t>& out)
    {
        out.clear();
        for (QChar c : line) {
            if (!removedFromTextKey(c.unicode()))
                out.push_back(c.unicode());
        }
    }

    std::unique_ptr<UCollator, CollatorCloser> collator_;
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> arena_;
    std::vector<Entry> entries_;
    std::vector<char16_t> stripped_;
    mutable std::vector<char16_t> fallbackA_, fallbackB_;
};

// Stable sort of `items` by `less`, in chunks and merge passes so that Escape can be polled.
template <typename Less>
bool pollableStableSort(std::vector<uint32_t>& items, Less less, const InterruptCheck& interrupted)
{
    const size_t n = items.size();
    for (size_t begin = 0; begin < n; begin += kSortChunk) {
        const size_t end = std::min(n, begin + size_t(kSortChunk));
        std::stable_sort(items.begin() + begin, items.begin() + end, less);
        if (interrupted && interrupted())
            return false;
    }
    std::vector<uint32_t> other(n);
    for (size_t width = kSortChunk; width < n; width *= 2) {
        for (size_t begin = 0; begin < n; begin += 2 * width) {
            const size_t mid = std::min(n, begin + width);
            const size_t end = std::min(n, begin + 2 * width);
            // std::merge takes from the first range on ties: the earlier line stays first.
            std::merge(items.begin() + begin, items.begin() + mid, items.begin() + mid, items.begin() + end,
                       other.begin() + begin, less);
        }
        items.swap(other);
        if (interrupted && interrupted())
            return false;
    }
    return true;
}

}  // namespace

Result<QString> sortLines(QStringView text, bool exact, bool unique, const InterruptCheck& interrupted)
{
    if (text.isEmpty())
        return Result<QString>::success(QString());
    const std::vector<LineSpan> lines = splitLines(text);
    auto lineView = [&](size_t i) { return text.sliced(lines[i].start, lines[i].length); };

    // Lines with an empty key keep their places; the others are sorted into the remaining slots.
    std::vector<bool> emptyKey(lines.size());
    std::vector<uint32_t> sortable;
    sortable.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        emptyKey[i] = exact ? keyIsEmpty(lineView(i), removedFromExactKey) : keyIsEmpty(lineView(i), removedFromTextKey);
        if (!emptyKey[i])
            sortable.push_back(uint32_t(i));
        if (interrupted && i % kPollEvery == kPollEvery - 1 && interrupted())
            return Result<QString>::failure(QString());
    }

    std::unique_ptr<TextKeys> keys;
    std::vector<uint32_t> keyIndex;  // line → index of its key
    if (!exact && sortable.size() > 1) {
        keys = std::make_unique<TextKeys>(caseLocale());
        keys->reserve(sortable.size(), size_t(text.size()));
        keyIndex.assign(lines.size(), 0);
        for (size_t k = 0; k < sortable.size(); ++k) {
            keyIndex[sortable[k]] = uint32_t(k);
            keys->add(lineView(sortable[k]));
            if (interrupted && k % kPollEvery == kPollEvery - 1 && interrupted())
                return Result<QString>::failure(QString());
        }
    }
    auto compareLines = [&](uint32_t a, uint32_t b) {
        if (exact)
            return compareExact(lineView(a), lineView(b));
        return keys->compare(keyIndex[a], keyIndex[b], lineView(a), lineView(b));
    };

    std::vector<uint32_t> sorted = sortable;
    if (sorted.size() > 1) {
        if (!pollableStableSort(sorted, [&](uint32_t a, uint32_t b) { return compareLines(a, b) < 0; }, interrupted))
            return Result<QString>::failure(QString());
    }

    // The new order: the sorted lines fill the slots of the sortable ones.
    std::vector<uint32_t> order(lines.size());
    size_t next = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        order[i] = emptyKey[i] ? uint32_t(i) : sorted[next++];

    QString out;
    out.reserve(text.size());
    bool haveKept = false;
    uint32_t lastKept = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const uint32_t line = order[i];
        if (unique && haveKept && !emptyKey[line] && !emptyKey[lastKept] && compareLines(line, lastKept) == 0)
            continue;
        if (haveKept)
            out += QLatin1Char('\r');
        out += lineView(line);
        haveKept = true;
        lastKept = line;
        if (interrupted && i % kPollEvery == kPollEvery - 1 && interrupted())
            return Result<QString>::failure(QString());
    }
    return Result<QString>::success(out);
}

}  // namespace tessaron::textops
