// How plausible a decoded text reads: letter runs scored by the letter-pair models (Cyrillic
// runs by the best of the Cyrillic models, Latin runs with accents by the Latin model), signs,
// controls and mixed-script words by fixed costs. Used by the garbled-text repair.
#pragma once

#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace tessaron::encoding {

class BigramModel;

// Costs of what the models do not score, in the models' unit (100 × ln of a probability).
struct PlausibilityCosts {
    qint32 commonSign = 0;          // « » — – “ ” „ ‘ ’ … № ° • · NBSP © ® ™ € § ±
    qint32 otherSymbol = -300;      // any other sign (¤ ¦ ¬ ¶ † ‡ ‰ ƒ ˆ ˜ superscripts, math),
                                    // once for a run of the same sign
    qint32 control = -1000;         // C1 controls, U+FFFD, private use, unassigned
    qint32 boxNextToLetter = -300;  // a box-drawing character touching a letter
    qint32 mixedScriptLetter = -500;  // each non-ASCII letter of a word mixing Cyrillic and Latin
    qint32 otherScriptLetter = -600;  // each letter of a script no model covers (Greek, ...)
    qint32 signInsideWord = -800;   // a sign with letters on both sides (apostrophes excepted)
    qint32 signPair = -400;         // a sign right after another, unless both are common signs
                                    // or it is the same sign again
    qint32 boxMismatch = -300;      // box drawing that does not join: two different corners or
                                    // junctions side by side whose arms do not meet ("┐┌", "╚┬"),
                                    // or a line beside a shade or block
    qint32 boxInFrame = 60;         // a box-drawing character beside another that it joins,
                                    // with no letter and no clash on either side: frames and
                                    // bars read as well as text
    qint32 loneLetter = -400;       // a word of one letter above ASCII with signs right before
                                    // and after it ("’С’", "‚Р°")
    qint32 letterRepeat = -400;     // each letter above ASCII that goes on repeating one, two
                                    // or three letters seen three times running ("ННННН",
                                    // "ТАТАТАТА", "ÍÍÍÍ")
};

struct Plausibility {
    qint64 total = 0;      // higher reads better; 0 for ASCII
    qint32 nonAscii = 0;   // characters of U+0080 and above that were scored
};

// The models are shared and never change; the scorer is cheap to copy and thread-safe.
class PlausibilityScorer {
public:
    PlausibilityScorer() = default;
    PlausibilityScorer(std::vector<std::shared_ptr<const BigramModel>> cyrillicModels,
                       std::shared_ptr<const BigramModel> latinModel, PlausibilityCosts costs = {});

    // Letters above ASCII written out in code order ("абвгдежз", "àáâãäå"), five or more
    // with each one or two code points after the one before (three at the start or the end of
    // the text, which may have cut a longer one), are a listing (an alphabet in a program, a
    // table of letters), not language: they score as ASCII does. A word of one Cyrillic letter
    // counts for the text only where blanks or punctuation and another Cyrillic word follow it.
    Plausibility score(QStringView text) const;
    static constexpr int kListingMinChars = 5;
    static constexpr int kListingEdgeChars = 3;

    // The same scorer with only the Cyrillic model under which `text` reads best (for scoring
    // much text of one language quickly).
    PlausibilityScorer focusedOn(QStringView text) const;

    bool hasModels() const { return !cyrillic_.empty(); }
    const PlausibilityCosts& costs() const { return costs_; }

private:
    Plausibility scoreText(QStringView text) const;

    struct Model {
        std::shared_ptr<const BigramModel> model;
        qint32 base = 0;  // 100 × ln of the chance of a class drawn at random
    };
    // A Cyrillic model laid out for speed: the classes of U+0400..U+052F (negative for a
    // capital) and the transitions less the base.
    struct CyrillicTable {
        std::vector<qint8> cls;
        std::vector<qint32> gain;  // (N+1) × (N+1)
        int classes = 0;
        qint32 junk = 0;
        qint32 caseCost = 0;
        // The same model with the costs of plain text folded in, for text made of ASCII,
        // Cyrillic letters and common signs only: each character is a state, and the score is
        // the sum of the costs of going from state to state (see flatScore).
        std::vector<quint8> state;  // of U+0000..U+052F
        std::vector<qint32> step;   // states × states
        std::vector<qint8> letter;  // of each state: the class of a Cyrillic letter, or -1
        std::vector<quint8> role;   // of each state: a sign, a Cyrillic letter or neither
        std::vector<qint32> loneWord;  // of each class: the gain of a word of that one letter, if any
        int states = 0;
    };
    std::optional<Plausibility> flatScore(const CyrillicTable& table, QStringView text) const;
    void buildFlat(CyrillicTable& table) const;
    qint64 cyrillicRun(QStringView run) const;
    qint64 latinRun(QStringView run) const;

    std::vector<Model> cyrillic_;
    std::vector<std::shared_ptr<const CyrillicTable>> tables_;
    Model latin_;
    PlausibilityCosts costs_;
};

}  // namespace tessaron::encoding
