// The steps of the spelling check, without widgets: the words of a text, the scan that finds
// the misspelled ones, the error list the stepping commands walk, the result message and the
// interactive correction, which asks about each misspelled word and replaces only its range.
#pragma once

#include "spelling/SpellEngine.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

namespace tessaron::spelling {

// A range of character positions, end exclusive.
struct WordRange {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const WordRange&) const = default;
};

// The words of a text: runs of letters (with their combining marks); an apostrophe or a hyphen
// between two letters joins them ("что-то", "don't"). Runs holding a digit are no words.
std::vector<WordRange> findWords(QStringView text);

// Called every few thousand words with the position reached, the total and the errors found
// so far; returning false stops the scan.
using ScanStep = std::function<bool(qsizetype done, qsizetype total, int errors)>;

struct ScanResult {
    std::vector<WordRange> errors;  // positions in the text plus `base`
    bool stopped = false;
};

// The misspelled words of `text`, at `base` + their offsets. Each distinct word is asked of the
// engine once.
ScanResult scanText(QStringView text, qsizetype base, SpellEngine& engine, const ScanStep& step = {});

// The errors of the last scan and the error selected by the stepping commands.
class ErrorList {
public:
    enum class State { NotRun, NoErrors, Errors };

    // A scan finished (or was stopped) with these errors; the stepping starts over.
    void setScanResult(std::vector<WordRange> errors);
    // Forgets the scan (a new document).
    void clear();

    State state() const { return state_; }
    const std::vector<WordRange>& errors() const { return errors_; }
    // 1-based index of the error selected last; 0 before any stepping.
    int current() const { return current_; }

    // The next error (after the last the first) and the previous one (before the first, and
    // before any stepping, the last), clamped to a text of `textLength` characters; nothing
    // when the list is empty.
    std::optional<WordRange> next(qsizetype textLength);
    std::optional<WordRange> previous(qsizetype textLength);

private:
    std::optional<WordRange> select(int index, qsizetype textLength);

    std::vector<WordRange> errors_;
    int current_ = 0;
    State state_ = State::NotRun;
};

// The result of the last scan as the "Результат проверки" box says it.
QString resultMessage(const ErrorList& list);

// ---- The interactive correction -----------------------------------------------------------

enum class Choice { Replace, ReplaceAll, Skip, SkipAll, AddWord, Cancel };

struct Answer {
    Choice choice = Choice::Cancel;
    QString replacement;  // Replace, ReplaceAll
};

// Asks what to do with a misspelled word: the text as it is now, the word's range in it, the
// engine's suggestions.
using AskCorrection = std::function<Answer(QStringView text, WordRange word, const QStringList& suggestions)>;
// Replaces a range of the text; positions are the text's plus `base`.
using ReplaceRange = std::function<void(qsizetype start, qsizetype end, const QString& replacement)>;

struct CorrectionOutcome {
    int replaced = 0;  // ranges replaced
    int left = 0;      // misspelled words left in the text (skipped once, or after a cancel)
    bool cancelled = false;
    bool storeFailed = false;  // a word could not be stored in the user's dictionary
};

// Walks the misspelled words of `text` (which lies at `base` in the document) from the start,
// asks about each and applies every accepted correction to its own range at once, so the
// document and `text` stay in step. "Skip all" and "Add" are remembered for the rest of the
// walk; "Replace all" replaces the later occurrences of the same word without asking.
CorrectionOutcome correctText(QString text, qsizetype base, SpellEngine& engine, const AskCorrection& ask,
                              const ReplaceRange& replace);

// The running check's flag: while it is on, Escape belongs to the check (it stops the scan)
// and closes nothing.
bool checkRunning();
class RunningCheck {
public:
    RunningCheck();
    ~RunningCheck();
    RunningCheck(const RunningCheck&) = delete;
    RunningCheck& operator=(const RunningCheck&) = delete;
};

}  // namespace tessaron::spelling
