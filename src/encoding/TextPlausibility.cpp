#include "encoding/TextPlausibility.h"

#include "encoding/BigramModel.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <limits>

namespace tessaron::encoding {

namespace {

constexpr char16_t kCyrillicStart = 0x0400, kCyrillicEnd = 0x0530;

enum CharKind : quint8 {
    AsciiOther,
    AsciiLetter,
    CyrillicLetter,
    LatinLetter,   // a Latin letter above ASCII (é, ß, Ÿ, ...)
    OtherLetter,   // a letter of a script no model covers
    Transparent,   // combining marks: part of the letter before them
    CommonSign,
    BoxDrawing,
    OtherSymbol,
    Junk,
};

constexpr char16_t kCommonSigns[] = {
    u'\u00A0', u'\u00AB', u'\u00BB', u'\u2014', u'\u2013', u'\u201C', u'\u201D', u'\u201E', u'\u2018',
    u'\u2019', u'\u2026', u'\u2116', u'\u00B0', u'\u2022', u'\u00B7', u'\u00A9', u'\u00AE', u'\u2122',
    u'\u20AC', u'\u00A7', u'\u00B1', u'\u00D7', u'\u2212', u'\u02BC', u'\u2010', u'\u2011', u'\u00AD',
    u'\u2009', u'\u202F', u'\u2032', u'\u2033', u'\u2192', u'\u2190', u'\u20BD', u'\u20B4',
};

const std::array<quint8, 65536>& charKinds()
{
    static const std::array<quint8, 65536> kinds = [] {
        std::array<quint8, 65536> k{};
        for (int c = 0; c < 65536; ++c) {
            const char16_t u = char16_t(c);
            CharKind kind;
            if (c < 0x80) {
                kind = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? AsciiLetter : AsciiOther;
            } else if (c < 0xA0 || c == 0xFFFD || QChar::isSurrogate(u) || QChar::category(u) == QChar::Other_PrivateUse
                       || QChar::category(u) == QChar::Other_NotAssigned || QChar::category(u) == QChar::Other_Control) {
                kind = Junk;
            } else if (QChar::isMark(u)) {
                kind = Transparent;
            } else if (c >= 0x2500 && c <= 0x25FF) {
                kind = BoxDrawing;  // and the geometric shapes of pseudographics (■ ▲ ►)
            } else if (QChar::isLetter(u) && c != 0xAA && c != 0xBA && c != 0xB5) {
                if (c >= 0x0400 && c <= 0x052F)
                    kind = CyrillicLetter;
                else if ((c >= 0x00C0 && c <= 0x024F) || (c >= 0x1E00 && c <= 0x1EFF))
                    kind = LatinLetter;
                else
                    kind = OtherLetter;
            } else {
                kind = OtherSymbol;
            }
            k[size_t(c)] = kind;
        }
        for (char16_t s : kCommonSigns)
            k[s] = CommonSign;
        return k;
    }();
    return kinds;
}

// The characters QChar::isLetter takes for letters, looked up without a call.
const std::bitset<65536>& letterChars()
{
    static const std::bitset<65536> letters = [] {
        std::bitset<65536> b;
        for (int c = 0; c < 65536; ++c)
            b[size_t(c)] = QChar::isLetter(char16_t(c));
        return b;
    }();
    return letters;
}

// Signs that stand inside words of real text.
bool isWordJoiner(char16_t c)
{
    return c == u'\u2019' || c == u'\u02BC' || c == u'\u00AD' || c == u'\u2010' || c == u'\u2011';
}

bool isStraightLine(char16_t c)
{
    return c == u'\u2500' || c == u'\u2502' || c == u'\u2550' || c == u'\u2551' || c == u'\u2501' || c == u'\u2503';
}

// The horizontal arms of the box-drawing lines U+2500..U+257F: bits 0-1 the arm to the left,
// bits 2-3 the arm to the right; 0 none, 1 light, 2 heavy, 3 double.
constexpr quint8 kBoxArms[128] = {
    0x5, 0xA, 0x0, 0x0, 0x5, 0xA, 0x0, 0x0, 0x5, 0xA, 0x0, 0x0, 0x4, 0x8, 0x4, 0x8,  // U+2500
    0x1, 0x2, 0x1, 0x2, 0x4, 0x8, 0x4, 0x8, 0x1, 0x2, 0x1, 0x2, 0x4, 0x8, 0x4, 0x4,  // U+2510
    0x4, 0x8, 0x8, 0x8, 0x1, 0x2, 0x1, 0x1, 0x1, 0x2, 0x2, 0x2, 0x5, 0x6, 0x9, 0xA,  // U+2520
    0x5, 0x6, 0x9, 0xA, 0x5, 0x6, 0x9, 0xA, 0x5, 0x6, 0x9, 0xA, 0x5, 0x6, 0x9, 0xA,  // U+2530
    0x5, 0x5, 0x5, 0x6, 0x9, 0x6, 0x9, 0xA, 0xA, 0x6, 0x9, 0xA, 0x5, 0xA, 0x0, 0x0,  // U+2540
    0xF, 0x0, 0xC, 0x4, 0xC, 0x3, 0x1, 0x3, 0xC, 0x4, 0xC, 0x3, 0x1, 0x3, 0xC, 0x4,  // U+2550
    0xC, 0x3, 0x1, 0x3, 0xF, 0x5, 0xF, 0xF, 0x5, 0xF, 0xF, 0x5, 0xF, 0x4, 0x1, 0x1,  // U+2560
    0x4, 0x0, 0x0, 0x0, 0x1, 0x0, 0x4, 0x0, 0x2, 0x0, 0x8, 0x0, 0x9, 0x0, 0x6, 0x0,  // U+2570
};

// Whether line `a` reaches out to the right to line `b`, which reaches back to the left with a
// line of the same kind (single or double): the two join ("┬┐", "├─┼┤", "╞═╪╡").
bool boxesJoin(char16_t a, char16_t b)
{
    const int right = kBoxArms[a - 0x2500] >> 2, left = kBoxArms[b - 0x2500] & 3;
    return right != 0 && left != 0 && (right == 3) == (left == 3);
}

// Two box-drawing characters side by side that real pseudographics would not put together:
// different corners or junctions whose arms do not meet, or a line beside a shade or block.
bool boxesClash(char16_t a, char16_t b)
{
    if (a == b)
        return false;
    const bool aLine = a < 0x2580, bLine = b < 0x2580;
    if (aLine != bLine)
        return true;  // a line beside a shade or block
    return aLine && !isStraightLine(a) && !isStraightLine(b) && !boxesJoin(a, b);
}

// A word of one Cyrillic letter is a preposition, a conjunction, a particle or a label ("в доме",
// "з вікна", "В: ..."), and the text goes on with a word after it. Standing anywhere else (in
// quotes, before a digit, a sign or a Latin word) it tells nothing about the language, while the
// models' word starts and ends give any common letter alone a good score: a wrong reading that
// turns single signs or box-drawing characters in code ('┼', "─", h='═') into letters would win
// on them. There such a word may count against a reading, never for it.
//
// What may stand between such a word and the next one: blanks and sentence punctuation.
inline bool isWordGap(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || c == u',' || c == u'.' || c == u':' || c == u';'
        || c == u'!' || c == u'?' || c == u'-' || c == u'\u00A0' || c == u'\u2014' || c == u'\u2013';
}

inline qint64 loneCyrillicLetter(qsizetype length, qint64 score, bool wordFollows)
{
    return length == 1 && !wordFollows ? std::min<qint64>(score, 0) : score;
}

bool isSignKind(quint8 kind)
{
    return kind == CommonSign || kind == OtherSymbol || kind == Junk;
}

constexpr unsigned kLetterKinds = (1u << AsciiLetter) | (1u << CyrillicLetter) | (1u << LatinLetter)
    | (1u << OtherLetter) | (1u << Transparent);

bool isLetterKind(quint8 kind)
{
    return (kLetterKinds >> kind) & 1u;
}

// Letters repeated in a pattern of one, two or three letters (ННН, ТАТАТА, таетаетае), as wrong
// readings make of shades and bars: a letter that ends the third showing of such a pattern in a
// row. The letters of a word are fed as codes, 0 for one that counts as no letter of the pattern
// (it matches only where the pattern has the same gap), and a word starts afresh.
//
// Cyrillic letters are fed as their model's classes, seven bits each, so that the last nine fit
// one register and the check needs no branch.
struct PackedRepeats {
    static constexpr quint64 kMask = (quint64(1) << 63) - 1;
    quint64 history = 0;

    static bool repeats(quint64 h, quint64 code)
    {
        constexpr quint64 three1 = 1 | (1 << 7) | (1 << 14);
        constexpr quint64 three2 = 1 | (quint64(1) << 14) | (quint64(1) << 28);
        constexpr quint64 three3 = 1 | (quint64(1) << 21) | (quint64(1) << 42);
        const bool one = (h & ((1 << 21) - 1)) == code * three1;
        const bool two = (h & ((quint64(1) << 42) - 1)) == (h & ((1 << 14) - 1)) * three2;
        const bool three = h == (h & ((1 << 21) - 1)) * three3;
        return (code != 0) & (one | two | three);
    }
    // The class of the next letter of the word (0..127); true when it repeats a pattern.
    bool next(quint64 code)
    {
        history = ((history << 7) | code) & kMask;
        return repeats(history, code);
    }
};

// The same for other letters, fed as case-folded characters.
class RepeatTracker {
public:
    bool next(char16_t code)
    {
        for (int k = 8; k > 0; --k)
            last_[k] = last_[k - 1];
        last_[0] = code;
        if (code == 0)
            return false;
        for (int p = 1; p <= 3; ++p) {
            bool pattern = true;
            for (int k = p; k < 3 * p && pattern; ++k)
                pattern = last_[k] == last_[k - p];
            if (pattern)
                return true;
        }
        return false;
    }

private:
    char16_t last_[9] = {};  // the latest first; 0 before the word
};

qint32 uniformBase(const BigramModel& model)
{
    return qint32(std::lround(-100.0 * std::log(double(model.alphabetSize() + 1))));
}

}  // namespace

PlausibilityScorer::PlausibilityScorer(std::vector<std::shared_ptr<const BigramModel>> cyrillicModels,
                                       std::shared_ptr<const BigramModel> latinModel, PlausibilityCosts costs)
    : costs_(costs)
{
    for (auto& m : cyrillicModels) {
        if (!m)
            continue;
        cyrillic_.push_back({m, uniformBase(*m)});
        auto table = std::make_shared<CyrillicTable>();
        table->classes = m->alphabetSize() + 1;
        table->cls.resize(kCyrillicEnd - kCyrillicStart);
        for (char16_t c = kCyrillicStart; c < kCyrillicEnd; ++c) {
            bool upper = false;
            const int k = m->letterClass(c, &upper);
            table->cls[c - kCyrillicStart] = qint8(upper ? -k : k);
        }
        table->gain.resize(size_t(table->classes) * size_t(table->classes));
        for (int a = 0; a < table->classes; ++a) {
            for (int b = 0; b < table->classes; ++b)
                table->gain[size_t(a) * size_t(table->classes) + size_t(b)] = m->transition(a, b) - cyrillic_.back().base;
        }
        table->junk = m->junkCost();
        table->caseCost = m->caseCost();
        buildFlat(*table);
        tables_.push_back(std::move(table));
    }
    if (latinModel)
        latin_ = {latinModel, uniformBase(*latinModel)};
    charKinds();  // built once, before any concurrent use
    letterChars();
}

PlausibilityScorer PlausibilityScorer::focusedOn(QStringView text) const
{
    if (cyrillic_.size() < 2)
        return *this;
    PlausibilityScorer best;
    qint64 bestTotal = 0;
    for (size_t i = 0; i < cyrillic_.size(); ++i) {
        PlausibilityScorer one = *this;
        one.cyrillic_ = {cyrillic_[i]};
        one.tables_ = {tables_[i]};
        const qint64 total = one.score(text).total;
        if (i == 0 || total > bestTotal) {
            bestTotal = total;
            best = std::move(one);
        }
    }
    return best;
}

// A Cyrillic word under each model, against letters drawn at random; the best model counts.
qint64 PlausibilityScorer::cyrillicRun(QStringView run) const
{
    const char16_t* s = reinterpret_cast<const char16_t*>(run.data());
    const qsizetype n = run.size();
    qint64 best = std::numeric_limits<qint64>::min();
    for (const auto& tablePointer : tables_) {
        const CyrillicTable& t = *tablePointer;
        const qint32* gain = t.gain.data();
        const qint8* cls = t.cls.data();
        qint64 total = 0;
        int previous = 0;
        bool previousLower = false;
        PackedRepeats repeats;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i];
            if (c < kCyrillicStart || c >= kCyrillicEnd)
                continue;  // a combining mark
            const int k = cls[c - kCyrillicStart];
            const bool upper = k < 0;
            const int cl = upper ? -k : k;
            if (cl == 0)
                total += t.junk;
            total += gain[previous * t.classes + cl];
            if (upper && previousLower)
                total += t.caseCost;
            if (repeats.next(quint64(cl)))
                total += costs_.letterRepeat;
            previous = cl;
            previousLower = cl != 0 && !upper;
        }
        total += gain[previous * t.classes];
        best = std::max(best, total);
    }
    return best;
}

// A Latin word with accents: only the transitions that touch a letter above ASCII count, as
// the model's ASCII letters share class 0 with everything else that is not in its alphabet.
qint64 PlausibilityScorer::latinRun(QStringView run) const
{
    if (!latin_.model)
        return 0;
    const auto& kinds = charKinds();
    const BigramModel& model = *latin_.model;
    qint64 total = 0;
    int previous = 0;
    bool previousHigh = false, previousLower = false;
    RepeatTracker repeats;
    for (QChar ch : run) {
        const char16_t c = ch.unicode();
        const quint8 kind = kinds[c];
        if (kind == Transparent)
            continue;
        const bool high = kind == LatinLetter;
        bool upper = false;
        int cls = 0;
        const bool repeated = repeats.next(QChar::toLower(c));
        if (high) {
            cls = model.letterClass(c, &upper);
            if (cls == 0)
                total += model.junkCost();
            if (repeated)
                total += costs_.letterRepeat;
        } else {
            upper = c < 'a';
        }
        if (high || previousHigh) {
            total += model.transition(previous, cls) - latin_.base;
            if (upper && previousLower)
                total += model.caseCost();
        }
        previous = cls;
        previousHigh = high;
        previousLower = !upper;
    }
    if (previousHigh)
        total += model.transition(previous, 0) - latin_.base;
    return total;
}

namespace {

// The states of the flat scorer: the character's kind, and for a common sign whether a letter
// stands before it; Cyrillic letters are states of their own (kFirstLetter + class, capitals
// after the small letters). kEscape: a character the flat scorer leaves to the full one.
enum FlatState : quint8 { kBoundary, kAsciiLetterState, kSign, kSignAfterLetter, kJoiner, kEscape, kFirstLetter };
constexpr qsizetype kFlatEnd = kCyrillicEnd;
constexpr qint32 kEscapeStep = std::numeric_limits<qint32>::min();
// What a state is to the lone-letter check: a sign, a Cyrillic letter, or neither.
constexpr quint8 kRoleSign = 1, kRoleLetter = 2;
constexpr unsigned kSignLetterSign = (kRoleSign << 4) | (kRoleLetter << 2) | kRoleSign;
// The roles of three characters in a row where the middle one is a word of one Cyrillic letter.
constexpr quint64 kWordOfOneEnds = [] {
    quint64 mask = 0;
    for (unsigned run = 0; run < 64; ++run) {
        if (((run >> 2) & 3) == kRoleLetter && (run >> 4) != kRoleLetter && (run & 3) != kRoleLetter)
            mask |= quint64(1) << run;
    }
    return mask;
}();

}  // namespace

void PlausibilityScorer::buildFlat(CyrillicTable& t) const
{
    const auto& kinds = charKinds();
    const int classes = t.classes;
    t.states = kFirstLetter + 2 * classes;
    t.state.assign(kFlatEnd, kEscape);
    for (int c = 0; c < kFlatEnd; ++c) {
        const quint8 kind = kinds[size_t(c)];
        if (kind == AsciiOther)
            t.state[size_t(c)] = kBoundary;
        else if (kind == AsciiLetter)
            t.state[size_t(c)] = kAsciiLetterState;
        else if (kind == CommonSign)
            t.state[size_t(c)] = isWordJoiner(char16_t(c)) ? kJoiner : kSign;
        else if (kind == CyrillicLetter) {
            const int k = t.cls[size_t(c - kCyrillicStart)];
            t.state[size_t(c)] = quint8(kFirstLetter + (k < 0 ? classes - k : k));
        }
    }
    auto isCyrillic = [&](int s) { return s >= kFirstLetter; };
    auto classOf = [&](int s) { return (s - kFirstLetter) % classes; };
    auto isCapital = [&](int s) { return s >= kFirstLetter + classes; };
    auto isSign = [](int s) { return s == kSign || s == kSignAfterLetter || s == kJoiner; };
    auto isLetter = [&](int s) { return s == kAsciiLetterState || isCyrillic(s); };
    t.letter.assign(size_t(t.states), -1);
    t.role.assign(size_t(t.states), 0);
    for (int q = 0; q < t.states; ++q) {
        if (isCyrillic(q))
            t.letter[size_t(q)] = qint8(classOf(q));
        t.role[size_t(q)] = isSign(q) ? kRoleSign : isCyrillic(q) ? kRoleLetter : 0;
    }
    // What a word of one letter of each class gains under the model, which the single pass takes
    // back (loneCyrillicLetter).
    t.loneWord.assign(size_t(classes), 0);
    for (int k = 0; k < classes; ++k)
        t.loneWord[size_t(k)] = std::max(0, t.gain[size_t(k)] + t.gain[size_t(k * classes)] + (k == 0 ? t.junk : 0));
    t.step.assign(size_t(t.states) * size_t(t.states), 0);
    for (int p = 0; p < t.states; ++p) {
        for (int q = 0; q < t.states; ++q) {
            qint32& cost = t.step[size_t(p) * size_t(t.states) + size_t(q)];
            // a word mixing scripts, or anything the flat scorer does not know
            if (p == kEscape || q == kEscape || (p == kAsciiLetterState && isCyrillic(q))
                || (isCyrillic(p) && q == kAsciiLetterState)) {
                cost = kEscapeStep;
                continue;
            }
            if (isCyrillic(p) && isCyrillic(q)) {
                const bool previousSmall = classOf(p) != 0 && !isCapital(p);
                cost += t.gain[size_t(classOf(p) * classes + classOf(q))]
                    + (isCapital(q) && previousSmall ? t.caseCost : 0);
            } else if (isCyrillic(p)) {
                cost += t.gain[size_t(classOf(p) * classes)];  // the end of a word
            } else if (isCyrillic(q)) {
                cost += t.gain[size_t(classOf(q))];  // the start of one
            }
            if (isCyrillic(q) && classOf(q) == 0)
                cost += t.junk;
            if (isSign(q))
                cost += costs_.commonSign;
            if (p == kSignAfterLetter && isLetter(q))
                cost += costs_.signInsideWord;
        }
    }
}

// The score of a text of ASCII, Cyrillic letters and common signs in one pass, equal to what
// the full scorer gives with this one model; empty when the text holds anything else.
std::optional<Plausibility> PlausibilityScorer::flatScore(const CyrillicTable& t, QStringView text) const
{
    const auto& kinds = charKinds();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    const quint8* stateOf = t.state.data();
    const qint32* step = t.step.data();
    const qint8* letter = t.letter.data();
    const quint8* role = t.role.data();
    const int states = t.states;
    const qint32 loneLetter = costs_.loneLetter, letterRepeat = costs_.letterRepeat;
    const qint32* loneWord = t.loneWord.data();
    qint64 total = 0;
    qint32 nonAscii = 0;
    int previous = kBoundary;
    qint32 pending = 0;  // a word of one letter and the gap after it: what it gained
    quint64 history = 0;
    unsigned kindsRun = 0;  // the roles of the last three characters, two bits each
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        int state;
        if (c < kFlatEnd)
            state = stateOf[c];
        else
            state = kinds[c] != CommonSign ? kEscape : isWordJoiner(c) ? kJoiner : kSign;
        state += state == kSign && (previous == kAsciiLetterState || previous >= kFirstLetter);
        const qint32 cost = step[previous * states + state];
        if (cost == kEscapeStep) [[unlikely]]
            return std::nullopt;
        total += cost;
        // PackedRepeats, without branches: a character that is no Cyrillic letter ends the word
        const int cl = letter[state];
        const quint64 code = quint64(std::max(cl, 0));
        history = cl >= 0 ? ((history << 7) | code) & PackedRepeats::kMask : 0;
        total += PackedRepeats::repeats(history, code) ? letterRepeat : 0;
        // a Cyrillic letter between two signs
        kindsRun = ((kindsRun << 2) | role[state]) & 63;
        total += kindsRun == kSignLetterSign ? loneLetter : 0;
        // loneCyrillicLetter: a word of one letter that has ended is taken back, unless blanks
        // or punctuation and then a Cyrillic letter follow it
        const bool wordOfOne = (kWordOfOneEnds >> kindsRun) & 1u;
        if (wordOfOne | (pending != 0)) [[unlikely]] {
            if (wordOfOne)
                pending = loneWord[letter[previous]];
            if (cl >= 0 || isWordGap(c)) {
                pending = cl >= 0 ? 0 : pending;
            } else {
                total -= pending;
                pending = 0;
            }
        }
        nonAscii += c >= 0x80;
        previous = state;
    }
    if (previous >= kFirstLetter)
        total += step[previous * states + kBoundary] - ((kindsRun & 3) == kRoleLetter && ((kindsRun >> 2) & 3) != kRoleLetter ? loneWord[letter[previous]] : 0);
    total -= pending;
    return Plausibility{total, nonAscii};
}

namespace {

// Whether `c` continues a listing after `previous`: letters above ASCII, one or two code points
// up. (Signs and box drawing have rules of their own.)
inline bool continuesListing(const std::bitset<65536>& letters, char16_t previous, char16_t c)
{
    return previous >= 0x80 && char16_t(c - previous - 1) < 2 && letters[c] && letters[previous];
}

}  // namespace

Plausibility PlausibilityScorer::score(QStringView text) const
{
    const char16_t* s = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    const std::bitset<65536>& letters = letterChars();
    // A listing cut off by the edge of the text may be any part of a longer one: there three
    // characters are enough.
    auto edgeRun = [&](qsizetype from) {
        return from >= 0 && from + kListingEdgeChars <= n && continuesListing(letters, s[from], s[from + 1])
            && continuesListing(letters, s[from + 1], s[from + 2]);
    };
    bool found = edgeRun(0) || edgeRun(n - kListingEdgeChars);
    for (qsizetype i = 1, run = 1; i < n && !found; ++i) {
        run = continuesListing(letters, s[i - 1], s[i]) ? run + 1 : 1;
        found = run >= kListingMinChars;
    }
    if (!found)
        return scoreText(text);
    // Each listing becomes blanks: what stands around it is scored as it is.
    QString rest = text.toString();
    char16_t* r = reinterpret_cast<char16_t*>(rest.data());
    qsizetype run = 1;
    for (qsizetype j = 1; j <= n; ++j) {
        if (j < n && continuesListing(letters, s[j - 1], s[j])) {
            ++run;
            continue;
        }
        const bool atEdge = j - run == 0 || j == n;
        if (run >= (atEdge ? kListingEdgeChars : kListingMinChars))
            std::fill(r + j - run, r + j, u' ');
        run = 1;
    }
    return scoreText(rest);
}

Plausibility PlausibilityScorer::scoreText(QStringView text) const
{
    const auto& kinds = charKinds();
    Plausibility result;
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.data());
    auto letterAt = [&](qsizetype i) { return i >= 0 && i < n && isLetterKind(kinds[s[i]]); };
    // With one Cyrillic model (a focused scorer) a word's transitions are summed as it is read.
    const CyrillicTable* single = tables_.size() == 1 ? tables_.front().get() : nullptr;
    if (single) {
        if (const std::optional<Plausibility> flat = flatScore(*single, text))
            return *flat;
    }
    const qint8* cls = single ? single->cls.data() : nullptr;
    const qint32* gain = single ? single->gain.data() : nullptr;
    const int classes = single ? single->classes : 0;
    const qint32 junk = single ? single->junk : 0;
    const qint32 caseCost = single ? single->caseCost : 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = s[i];
        const quint8 kind = kinds[c];
        if (kind == AsciiOther) {
            ++i;
            continue;
        }
        if (isLetterKind(kind)) {
            qsizetype end = i;
            unsigned seen = 0;  // the kinds met, one bit each
            int nonAsciiLetters = 0;
            qint64 cyrillicTotal = 0;
            int previous = 0;
            bool previousLower = false;
            PackedRepeats repeats;
            for (; end < n; ++end) {
                const char16_t d = s[end];
                const quint8 k = kinds[d];
                if (!((kLetterKinds >> k) & 1u))
                    break;
                seen |= 1u << k;
                nonAsciiLetters += d >= 0x80;
                if (cls && char16_t(d - kCyrillicStart) < char16_t(kCyrillicEnd - kCyrillicStart)) {
                    const int signedClass = cls[d - kCyrillicStart];
                    const bool upper = signedClass < 0;
                    const int cl = upper ? -signedClass : signedClass;
                    cyrillicTotal += gain[previous * classes + cl] + (cl == 0 ? junk : 0)
                        + (upper && previousLower ? caseCost : 0)
                        + (repeats.next(quint64(cl)) ? costs_.letterRepeat : 0);
                    previous = cl;
                    previousLower = cl != 0 && !upper;
                }
            }
            if (end - i == 1 && c >= 0x80 && kind != Transparent && i > 0 && end < n && isSignKind(kinds[s[i - 1]])
                && isSignKind(kinds[s[end]]))
                result.total += costs_.loneLetter;
            if (nonAsciiLetters > 0) {
                qsizetype next = end;
                while (end - i == 1 && next < n && isWordGap(s[next]))
                    ++next;
                const bool wordFollows = end - i == 1 && next > end && next < n && kinds[s[next]] == CyrillicLetter;
                const bool cyrillic = seen & (1u << CyrillicLetter);
                const bool latinOrAscii = seen & ((1u << LatinLetter) | (1u << AsciiLetter));
                result.nonAscii += nonAsciiLetters;
                if (seen & (1u << OtherLetter))
                    result.total += qint64(costs_.otherScriptLetter) * nonAsciiLetters;
                else if (cyrillic && latinOrAscii)
                    result.total += qint64(costs_.mixedScriptLetter) * nonAsciiLetters;
                else if (cyrillic && single)
                    result.total += loneCyrillicLetter(end - i, cyrillicTotal + gain[previous * classes], wordFollows);
                else if (cyrillic)
                    result.total += cyrillic_.empty() ? 0 : loneCyrillicLetter(end - i, cyrillicRun(text.sliced(i, end - i)), wordFollows);
                else
                    result.total += latinRun(text.sliced(i, end - i));
            }
            i = end;
            continue;
        }
        ++result.nonAscii;
        // A symbol repeated is a rule or a bar ("∙∙∙∙", "¤¤¤"): it costs once.
        const bool repeated = kind == OtherSymbol && i > 0 && s[i - 1] == c;
        if (isSignKind(kind)) {
            if (letterAt(i - 1) && letterAt(i + 1) && !isWordJoiner(c))
                result.total += costs_.signInsideWord;
            if (i > 0 && isSignKind(kinds[s[i - 1]]) && !(kind == CommonSign && kinds[s[i - 1]] == CommonSign)
                && !repeated)
                result.total += costs_.signPair;
        }
        switch (kind) {
        case CommonSign: result.total += costs_.commonSign; break;
        case OtherSymbol: result.total += repeated ? 0 : costs_.otherSymbol; break;
        case Junk: result.total += costs_.control; break;
        case BoxDrawing: {
            const bool letterBefore = letterAt(i - 1), letterAfter = letterAt(i + 1);
            result.total += qint64(costs_.boxNextToLetter) * (int(letterBefore) + int(letterAfter));
            const bool boxBefore = i > 0 && kinds[s[i - 1]] == BoxDrawing;
            const bool boxAfter = i + 1 < n && kinds[s[i + 1]] == BoxDrawing;
            const bool clashBefore = boxBefore && boxesClash(s[i - 1], c);
            if (clashBefore)
                result.total += costs_.boxMismatch;
            if ((boxBefore || boxAfter) && !letterBefore && !letterAfter && !clashBefore
                && !(boxAfter && boxesClash(c, s[i + 1])))
                result.total += costs_.boxInFrame;
            break;
        }
        default: break;
        }
        ++i;
    }
    return result;
}

}  // namespace tessaron::encoding
