// A language's letter-pair model, read from a model file named by "ScanModel" in MultiCode.ini:
// it scores how well a sample decoded through a single-byte code page reads as that language.
// Used by encoding detection; made by tools/make-encoding-data.py.
#pragma once

#include "platform/Result.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

namespace tessaron::codepages {
struct SingleByteTable;
}

namespace tessaron::encoding {

// File format (UTF-8 text, one item per line):
//   tessaron-bigram 1
//   language <name>
//   alphabet <the lower-case letters, no separators>
//   symbol <penalty>    cost of a byte that decodes to a common sign (« » — № ...)
//   junk <penalty>      cost of a byte that decodes to anything else outside the alphabet
//   case <penalty>      cost of a capital right after a small letter
//   <N+1 lines of N+1 integers>: 100 × ln P(next | previous), class 0 = not a letter,
//   classes 1..N = the alphabet's letters in order.
class BigramModel {
public:
    static Result<std::shared_ptr<const BigramModel>> load(const QString& path);
    static Result<std::shared_ptr<const BigramModel>> parse(const QByteArray& fileBytes);

    struct Score {
        qint64 total = 0;     // higher reads better
        int highBytes = 0;    // bytes of 128 or more that were scored
    };
    // Scores the bytes as text of this language in the code page of `table`. Only positions
    // next to a byte of 128 or more count, so that code pages sharing ASCII compare fairly.
    Score score(const codepages::SingleByteTable& table, QByteArrayView sample) const;

    QString language() const { return language_; }
    int alphabetSize() const { return int(alphabet_.size()); }
    const std::vector<char16_t>& alphabet() const { return alphabet_; }

    // The pieces of the model for scorers of decoded text (the garbled-text repair): the class
    // of a character (0 not in the alphabet, 1..N its letters; `upper` set for a capital) and
    // 100 × ln P(next class | previous class).
    int letterClass(char16_t c, bool* upper) const
    {
        const int k = classByChar_[c];
        *upper = k < 0;
        return k < 0 ? -k : k;
    }
    qint32 transition(int previous, int next) const
    {
        return logProb_[size_t(previous) * (alphabet_.size() + 1) + size_t(next)];
    }
    qint32 junkCost() const { return junkCost_; }
    qint32 caseCost() const { return caseCost_; }

private:
    // Class of a character: 0 not a letter, 1..N letters; kSymbol and kJunk outside.
    static constexpr int kSymbol = -1, kJunk = -2;
    int classOf(char16_t c, bool* upper) const;

    QString language_;
    std::vector<char16_t> alphabet_;
    std::vector<qint8> classByChar_;  // 65536 entries: 0 none, k letter k (lower), -k letter k (upper)
    std::vector<qint32> logProb_;     // (N+1) × (N+1)
    qint32 symbolCost_ = -500;
    qint32 junkCost_ = -1000;
    qint32 caseCost_ = -400;
};

}  // namespace tessaron::encoding
