// Repair of garbled text ("РџСЂРёРІРµС‚" for "Привет"): finds the chain of wrong readings that
// produced a text and undoes it exactly. Used by the recoding commands, the check after a load
// and tessaron-recode fix.
#pragma once

#include "encoding/TextPlausibility.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace tessaron::encoding {

class EncodingEngine;

// One wrong reading: bytes that were in code page `actual` were read as code page `readAs`.
struct GarbleStep {
    int actual = 0;
    int readAs = 0;
    bool operator==(const GarbleStep&) const = default;
};
// The readings in the order they happened; the repair undoes the last one first.
using GarbleChain = std::vector<GarbleStep>;

// The short name of a code page in a chain's description ("UTF-8", "CP1251", "KOI8-R").
QString garbleCodePageName(int codePage);
// A chain in words: each step through `stepPattern` ("%1 read as %2": %1 the actual code
// page, %2 the one it was read as), steps joined by `joiner`.
QString describeGarbleChain(const GarbleChain& chain, const QString& stepPattern, const QString& joiner);

// Applies the readings to a text (each step: encode as `actual`, decode as `readAs`), with
// Windows' rule for bytes a code page leaves undefined (0x98 of CP1251 reads as U+0098 and
// back). Empty when a step is not exact.
std::optional<QString> garbleText(QStringView text, const GarbleChain& chain);
// Undoes the readings, last first; empty when a step is not exact.
std::optional<QString> ungarbleText(QStringView text, const GarbleChain& chain);

// The thresholds of the decision, in the models' unit (100 × ln of a probability). The defaults
// were chosen on the development half of bench/garble (see bench/garble/README.md).
struct GarbleRepairTuning {
    // A chain is taken when it scores better than the text as it stands by at least
    // max(minGain, gainPerChar × the sample's characters above ASCII).
    qint64 minGain = 1500;
    qint64 gainPerChar = 60;
    // ... and when the repaired sample reads at least this well per character above ASCII.
    qint64 minPlausibility = 0;
    // Segments that read worse than this per character above ASCII are suspects, among which
    // the chain is searched (clean text reads about 110; text garbled twice by single-byte
    // readings may read 10 to 40).
    qint64 suspectBelow = 40;
    // A chain of two readings must beat the best single reading by this much.
    qint64 secondStepGain = 300;
    // Each reading that involves a rarely met code page (Macintosh, ISO-8859) costs this much, so
    // that of two readings that differ only in a few characters the common one wins.
    qint64 rarePagePenalty = 1000;
    // The price of switching between repaired and kept lines; keeps short stretches of lines
    // with the decision around them.
    qint64 switchPenalty = 1500;
    // Line runs shorter than this (UTF-8 bytes) are not repaired on their own.
    int minRunBytes = 64;
    // The chain search looks at this many characters of the least plausible lines.
    int sampleChars = 1200;
    // How many single readings the search extends by a second one. Two readings of the same
    // pair (KOI8-R read as CP1251 twice) undone once read as badly as many wrong readings do.
    int beam = 10;
    PlausibilityCosts costs;
};

enum class GarbleOutcome {
    Clean,        // the text reads as it stands: nothing to repair
    Repaired,     // `text` holds the repaired text
    NotUndoable,  // the text looks garbled, but no chain undoes it exactly: nothing to repair
};

struct GarbleRepairResult {
    GarbleOutcome outcome = GarbleOutcome::Clean;
    QString text;       // the whole repaired text (Repaired only)
    GarbleChain chain;  // the readings undone (Repaired), or the nearest inexact one (NotUndoable)
    int repairedLines = 0;  // lines holding characters above ASCII that were repaired
    int keptLines = 0;      // such lines that were kept as they were
};

class GarbleRepairer {
public:
    // `groupPages`: the single-byte code pages of the language group, in table order; UTF-8,
    // CP1252 and Latin-1 are added. Pages that are not single-byte or not available are skipped.
    GarbleRepairer(const std::vector<int>& groupPages, PlausibilityScorer scorer, GarbleRepairTuning tuning = {});

    GarbleRepairResult repair(QStringView text) const;

    // The bounded check after a load: the chain a repair of `text` would undo, judged on the
    // first `limitChars` characters only; empty when the text reads as it stands.
    std::optional<GarbleChain> looksGarbled(QStringView text, qsizetype limitChars = 65536) const;

    const std::vector<int>& pages() const { return pages_; }
    const PlausibilityScorer& scorer() const { return scorer_; }
    const GarbleRepairTuning& tuning() const { return tuning_; }

private:
    struct Segment;
    struct SearchResult;
    std::vector<Segment> segments(QStringView text) const;
    SearchResult searchChain(QStringView text, const std::vector<Segment>& segments) const;

    std::vector<int> pages_;
    PlausibilityScorer scorer_;
    GarbleRepairTuning tuning_;
};

// The single-byte code pages of the current language group's rows, in table order.
std::vector<int> garbleRepairPages(const EncodingEngine& engine);

// The letter-pair models for the repair from the first of `folders` that holds any: every
// Cyrillic model there and "latin.bigram". The scorer has no models when none is found.
PlausibilityScorer loadPlausibilityScorer(const QStringList& folders, const PlausibilityCosts& costs = {});

}  // namespace tessaron::encoding
