/*
 * Reads a language's letter-pair model from a text file and scores byte samples decoded through a
 * single-byte code page against it. load guards the file size and hands the bytes to parse, which
 * reads the header, language, alphabet, three penalties and the (N+1)×(N+1) table in that fixed
 * order, failing the whole parse on the first bad line. parse also builds a class entry for every
 * UTF-16 code unit. score then walks the sample once, mapping each byte to a class and adding
 * transition values and penalties only around bytes of 128 or more.
 */
#include "encoding/BigramModel.h"

#include "codepages/CodePageConverter.h"

#include <QFile>
#include <QList>

namespace tessaron::encoding {

namespace {

// Signs that text of any of our languages uses; decoding to one of them costs less than junk.
constexpr char16_t kCommonSigns[] = {u'\u00AB', u'\u00BB', u'\u2014', u'\u2013', u'\u201C', u'\u201D',
                                     u'\u201E', u'\u2018', u'\u201A', u'\u2026', u'\u2116', u'\u00A0',
                                     u'\u2019', u'\u00B0', u'\u00A9'};

bool isCommonSign(char16_t c)
{
    for (char16_t s : kCommonSigns) {
        if (s == c)
            return true;
    }
    return false;
}

}  // namespace

Result<std::shared_ptr<const BigramModel>> BigramModel::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<std::shared_ptr<const BigramModel>>::failure(
            QStringLiteral("Cannot read the letter-pair model '%1': %2").arg(path, file.errorString()));
    // Files over 4 MiB fail before any byte is read.
    if (file.size() > 4 * 1024 * 1024)
        return Result<std::shared_ptr<const BigramModel>>::failure(
            QStringLiteral("The letter-pair model '%1' is too large").arg(path));
    auto result = parse(file.readAll());
    // parse's own message is kept and prefixed with the path.
    if (!result)
        result.status.message = QStringLiteral("The letter-pair model '%1': %2").arg(path, result.status.message);
    return result;
}

Result<std::shared_ptr<const BigramModel>> BigramModel::parse(const QByteArray& fileBytes)
{
    using R = Result<std::shared_ptr<const BigramModel>>;
    const QList<QByteArray> lines = fileBytes.split('\n');
    auto model = std::make_shared<BigramModel>();
    int lineIndex = 0;
    // Skips blank lines and trims the rest; past the end it returns an empty array, so every later
    // check fails instead of reading further.
    auto next = [&]() -> QByteArray {
        while (lineIndex < lines.size()) {
            const QByteArray line = lines.at(lineIndex++).trimmed();
            if (!line.isEmpty())
                return line;
        }
        return {};
    };
    if (next() != "tessaron-bigram 1")
        return R::failure(QStringLiteral("not a model file of this version"));
    // The key must be followed by a space: a bare "language" line fails, while the value after the
    // space may still come out empty.
    auto keyValue = [&](const char* key, QByteArray* value) {
        const QByteArray line = next();
        const int blank = line.indexOf(' ');
        if (blank < 0 || line.left(blank) != key)
            return false;
        *value = line.mid(blank + 1).trimmed();
        return true;
    };
    QByteArray value;
    if (!keyValue("language", &value))
        return R::failure(QStringLiteral("no language line"));
    model->language_ = QString::fromUtf8(value);
    if (!keyValue("alphabet", &value))
        return R::failure(QStringLiteral("no alphabet line"));
    const QString alphabet = QString::fromUtf8(value);
    // Letter numbers are stored as ±k in a qint8, so the limit of 120 keeps every k within 127.
    if (alphabet.isEmpty() || alphabet.size() > 120)
        return R::failure(QStringLiteral("the alphabet must have 1 to 120 letters"));
    model->classByChar_.assign(65536, 0);
    for (QChar c : alphabet) {
        const char16_t lower = QChar::toLower(c.unicode());
        // A nonzero entry means the letter came earlier, either itself or as the capital of an
        // earlier letter. ASCII letters are refused because classOf treats all ASCII as class 0.
        if (model->classByChar_[lower] != 0 || lower < 0x80)
            return R::failure(QStringLiteral("the alphabet repeats a letter or holds an ASCII one"));
        model->alphabet_.push_back(lower);
        const int k = int(model->alphabet_.size());
        model->classByChar_[lower] = qint8(k);
        const char16_t upper = QChar::toUpper(c.unicode());
        // Capitals get the negative number unless taken: an alphabet "аб" gives а→1, А→-1, б→2,
        // Б→-2.
        if (upper != lower && model->classByChar_[upper] == 0)
            model->classByChar_[upper] = qint8(-k);
    }
    for (auto [key, target] : {std::pair{"symbol", &model->symbolCost_}, std::pair{"junk", &model->junkCost_},
                               std::pair{"case", &model->caseCost_}}) {
        bool ok = false;
        // The comma expression stores the number, then tests ok; every penalty must lie in
        // -100000..0.
        if (!keyValue(key, &value) || (*target = value.toInt(&ok), !ok) || *target > 0 || *target < -100000)
            return R::failure(QStringLiteral("bad or missing '%1' line").arg(QLatin1String(key)));
    }
    const int classes = int(model->alphabet_.size()) + 1;
    model->logProb_.reserve(size_t(classes) * size_t(classes));
    for (int row = 0; row < classes; ++row) {
        // simplified collapses runs of blanks so cells split on single spaces; a missing row
        // yields one empty cell and fails the count, since there are at least two classes.
        const QList<QByteArray> cells = next().simplified().split(' ');
        if (cells.size() != classes)
            return R::failure(QStringLiteral("row %1 of the table does not have %2 numbers").arg(row).arg(classes));
        for (const QByteArray& cell : cells) {
            bool ok = false;
            const int v = cell.toInt(&ok);
            if (!ok || v > 0 || v < -100000)
                return R::failure(QStringLiteral("row %1 of the table holds a bad number").arg(row));
            model->logProb_.push_back(v);
        }
    }
    return R::success(std::move(model));
}

int BigramModel::classOf(char16_t c, bool* upper) const
{
    *upper = false;
    const int k = classByChar_[c];
    if (k > 0)
        return k;
    if (k < 0) {
        *upper = true;
        return -k;
    }
    // Unmapped ASCII is class 0 (not a letter), a common sign is kSymbol, anything else kJunk.
    if (c < 0x80 || isCommonSign(c))
        return c < 0x80 ? 0 : kSymbol;
    return kJunk;
}

BigramModel::Score BigramModel::score(const codepages::SingleByteTable& table, QByteArrayView sample) const
{
    Score result;
    const int classes = int(alphabet_.size()) + 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(sample.data());
    const qsizetype n = sample.size();
    int previous = 0;
    bool previousUpper = false;
    bool previousHigh = false;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = bytes[i];
        const bool high = b >= 0x80;
        bool upper = false;
        int cls = classOf(table.toUnicode[b], &upper);
        // The symbol and junk penalties apply only to bytes of 128 or more.
        if (high) {
            ++result.highBytes;
            if (cls == kSymbol)
                result.total += symbolCost_;
            else if (cls == kJunk)
                result.total += junkCost_;
        }
        // kSymbol and kJunk act as class 0 in the table.
        const int context = cls < 0 ? 0 : cls;
        // A pair counts when either byte is high: in 'x', 0xE0, 'y' the pairs x→0xE0 and 0xE0→y
        // are scored, so shared ASCII runs do not sway the comparison.
        if (high || previousHigh) {
            result.total += logProb_[size_t(previous) * size_t(classes) + size_t(context)];
            // The case penalty is added for a capital right after a small letter, never after a
            // non-letter or another capital.
            if (upper && previous > 0 && !previousUpper)
                result.total += caseCost_;
        }
        previous = context;
        previousUpper = upper;
        previousHigh = high;
    }
    return result;
}

}  // namespace tessaron::encoding
