/*
 * Splits text into words, scans them against a SpellEngine and drives the interactive correction.
 * findWords feeds both scanText and correctText. scanText returns error ranges offset by base,
 * ready for ErrorList::setScanResult. correctText re-runs findWords after each replacement, so
 * later ranges match the edited text. ErrorList keeps a 1-based cursor that next and previous wrap
 * around both ends, and resultMessage words the list's state. A file-wide counter, raised and
 * lowered by RunningCheck objects, answers checkRunning.
 */
#include "spelling/SpellCheck.h"

#include "settings/Messages.h"

#include <QHash>
#include <algorithm>

namespace tessaron::spelling {

namespace {

bool isLetterLike(QChar c)
{
    return c.isLetter() || c.isMark();
}

// Digits and the underscore extend a run, but findWords drops such a run whole, so "abc1" and
// "x_y" are no words.
bool isWordPart(QChar c)
{
    return isLetterLike(c) || c.isDigit() || c == u'_';
}

bool isJoiner(QChar c)
{
    // ASCII apostrophe and hyphen-minus, plus the typographic U+2019 and U+2010.
    return c == u'\'' || c == u'-' || c == QChar(0x2019) || c == QChar(0x2010);
}

// Number of live RunningCheck objects; nested checks each add one.
int runningChecks = 0;

}  // namespace

std::vector<WordRange> findWords(QStringView text)
{
    std::vector<WordRange> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isWordPart(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool plain = true;
        while (i < n) {
            const QChar c = text[i];
            if (isWordPart(c)) {
                if (!isLetterLike(c))
                    plain = false;
                ++i;
            } else if (isJoiner(c) && i + 1 < n && isLetterLike(text[i - 1]) && isLetterLike(text[i + 1])) {
                ++i;
            } else {
                break;
            }
        }
        // A run holding a digit or underscore is skipped, but i is already past it, so none of its
        // letters start a word.
        if (plain)
            words.push_back({start, i});
    }
    return words;
}

ScanResult scanText(QStringView text, qsizetype base, SpellEngine& engine, const ScanStep& step)
{
    ScanResult result;
    // Verdict cache keyed by views into text, which outlives it, so each distinct word reaches the
    // engine once.
    QHash<QStringView, bool> known;
    const std::vector<WordRange> words = findWords(text);
    size_t counted = 0;
    for (const WordRange& w : words) {
        // Before every 4096th word the callback gets that word's offset (without base), the text
        // size and the errors so far; false stops before that word is checked.
        if (step && ++counted % 4096 == 0 && !step(w.start, text.size(), int(result.errors.size()))) {
            result.stopped = true;
            break;
        }
        const QStringView word = text.mid(w.start, w.end - w.start);
        auto it = known.constFind(word);
        bool right;
        if (it != known.constEnd()) {
            right = it.value();
        } else {
            right = engine.check(word);
            known.insert(word, right);
        }
        if (!right)
            result.errors.push_back({w.start + base, w.end + base});
    }
    // A scan that ran to the end reports the full total once more; this call's return value is
    // ignored.
    if (step && !result.stopped)
        step(text.size(), text.size(), int(result.errors.size()));
    return result;
}

void ErrorList::setScanResult(std::vector<WordRange> errors)
{
    errors_ = std::move(errors);
    current_ = 0;
    state_ = errors_.empty() ? State::NoErrors : State::Errors;
}

void ErrorList::clear()
{
    errors_.clear();
    current_ = 0;
    state_ = State::NotRun;
}

std::optional<WordRange> ErrorList::select(int index, qsizetype textLength)
{
    current_ = index;
    // index is 1-based and must lie in 1..errors_.size(); next and previous only pass such values.
    WordRange range = errors_[size_t(index - 1)];
    // The text may have changed since the scan: never hand out a range outside it.
    range.start = std::clamp<qsizetype>(range.start, 0, textLength);
    // Example: error {10,15} in a 12-character text becomes {10,12}; in a 5-character text it
    // becomes {5,5}.
    range.end = std::clamp<qsizetype>(range.end, range.start, textLength);
    return range;
}

std::optional<WordRange> ErrorList::next(qsizetype textLength)
{
    if (errors_.empty())
        return std::nullopt;
    const int count = int(errors_.size());
    // A cursor of 0 (no stepping yet), the last index or an out-of-range value goes to 1. With 3
    // errors, 3 wraps to 1.
    return select(current_ >= count || current_ < 0 ? 1 : current_ + 1, textLength);
}

std::optional<WordRange> ErrorList::previous(qsizetype textLength)
{
    if (errors_.empty())
        return std::nullopt;
    const int count = int(errors_.size());
    // With 3 errors, a cursor of 0 or 1 goes to 3, and a cursor of 3 goes to 2.
    return select(current_ <= 1 || current_ > count ? count : current_ - 1, textLength);
}

QString resultMessage(const ErrorList& list)
{
    // Item 8 takes the error count as its argument; items 7 and 6 are used as they stand.
    switch (list.state()) {
    case ErrorList::State::Errors:
        return settings::FormatMessage(settings::GetMessage(u"Msg_5", 8), QString::number(list.errors().size()));
    case ErrorList::State::NoErrors:
        return settings::GetMessage(u"Msg_5", 7);
    case ErrorList::State::NotRun:
        break;
    }
    return settings::GetMessage(u"Msg_5", 6);
}

CorrectionOutcome correctText(QString text, qsizetype base, SpellEngine& engine, const AskCorrection& ask,
                              const ReplaceRange& replace)
{
    CorrectionOutcome outcome;
    // skipped holds words answered Skip all or Add; replaceAll maps a word to its replacement for
    // the rest of the walk.
    QSet<QString> skipped;
    QHash<QString, QString> replaceAll;
    qsizetype pos = 0;
    for (;;) {
        // The words from `pos` on in the text as it is now.
        const std::vector<WordRange> words = findWords(QStringView(text).mid(pos));
        bool changed = false;
        for (WordRange w : words) {
            w.start += pos;
            w.end += pos;
            const QString word = text.mid(w.start, w.end - w.start);
            // Skip-all and added words are passed over even when the engine would still reject
            // them, and they are not counted as left.
            if (skipped.contains(word))
                continue;
            // After a cancel nothing more is asked or replaced; misspelled words are only counted
            // into left.
            if (outcome.cancelled) {
                if (!engine.check(word))
                    ++outcome.left;
                continue;
            }
            QString replacement;
            // A Replace-all word is replaced without asking the engine or the user again.
            if (auto it = replaceAll.constFind(word); it != replaceAll.constEnd()) {
                replacement = it.value();
            } else {
                if (engine.check(word))
                    continue;
                const Answer answer = ask(text, w, engine.suggest(word));
                switch (answer.choice) {
                case Choice::Skip:
                    // A single Skip counts this occurrence as left; later occurrences of the word
                    // are asked about again.
                    ++outcome.left;
                    continue;
                case Choice::SkipAll:
                    skipped.insert(word);
                    continue;
                case Choice::AddWord:
                    if (!engine.addWord(word))
                        outcome.storeFailed = true;
                    skipped.insert(word);
                    continue;
                case Choice::Cancel:
                    outcome.cancelled = true;
                    ++outcome.left;
                    continue;
                case Choice::ReplaceAll:
                    replaceAll.insert(word, answer.replacement);
                    [[fallthrough]];
                case Choice::Replace:
                    replacement = answer.replacement;
                    break;
                }
            }
            // Replacing a word with itself changes nothing and is not counted.
            if (replacement == word)
                continue;
            // The document and the local copy get the same edit, so their positions stay in step.
            replace(base + w.start, base + w.end, replacement);
            text.replace(w.start, w.end - w.start, replacement);
            ++outcome.replaced;
            // The replacement may hold several words: they are not asked about again.
            pos = w.start + replacement.size();
            changed = true;
            // Leave the word loop, whose ranges are stale after the edit; the outer loop rescans
            // from pos. Example: "teh cat" with "teh" replaced by "the" rescans from 3, which is "
            // cat".
            break;
        }
        // A pass with no replacement has walked every remaining word.
        if (!changed)
            break;
    }
    return outcome;
}

bool checkRunning()
{
    return runningChecks > 0;
}

RunningCheck::RunningCheck()
{
    // A counter rather than a flag, so Escape stays with the check until the last RunningCheck is
    // destroyed.
    ++runningChecks;
}

RunningCheck::~RunningCheck()
{
    --runningChecks;
}

}  // namespace tessaron::spelling
