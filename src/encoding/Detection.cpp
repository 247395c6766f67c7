#include "encoding/Detection.h"

#include "codepages/CodePageConverter.h"
#include "encoding/BigramModel.h"
#include "encoding/EncodingEngine.h"
#include "encoding/Locales.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace tessaron::encoding {

namespace {

const QString kDefaultDosPlusLine = QStringLiteral("1;219;196;177;179");

// The part's value as a number (blanks trimmed); nullopt when it is none.
std::optional<qint64> partNumber(const QString& part)
{
    bool ok = false;
    const qlonglong value = part.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool isAsciiAlnum(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// A run of modified base64 that decodes to whole UTF-16 units: at least one unit, fewer than six
// bits left over, and those bits zero.
bool isWholeUtf16Run(const unsigned char* run, qsizetype length)
{
    const qint64 bits = qint64(length) * 6;
    if (bits < 16)
        return false;
    const qint64 leftover = bits % 16;
    if (leftover >= 6)
        return false;
    const int last = base64Value(run[length - 1]);
    if ((last & ((1 << leftover) - 1)) != 0)
        return false;
    // The units must be well-formed UTF-16 (no lone surrogates).
    quint32 buffer = 0;
    int bufferBits = 0;
    bool expectLow = false;
    for (qsizetype i = 0; i < length; ++i) {
        buffer = (buffer << 6) | quint32(base64Value(run[i]));
        bufferBits += 6;
        if (bufferBits >= 16) {
            bufferBits -= 16;
            const char16_t unit = char16_t((buffer >> bufferBits) & 0xFFFF);
            buffer &= (1u << bufferBits) - 1;
            if (QChar::isHighSurrogate(unit)) {
                if (expectLow)
                    return false;
                expectLow = true;
            } else if (QChar::isLowSurrogate(unit)) {
                if (!expectLow)
                    return false;
                expectLow = false;
            } else if (expectLow) {
                return false;
            }
        }
    }
    return !expectLow;
}

}  // namespace

EncodingDetection::EncodingDetection(EncodingEngine& engine) : engine_(engine) {}
EncodingDetection::~EncodingDetection() = default;

void EncodingDetection::setModelFolders(const QStringList& folders)
{
    modelFolders_ = folders;
    modelFoldersSet_ = true;
    prepared_ = false;
}

void EncodingDetection::forget()
{
    prepared_ = false;
    dosRow_ = -1;
    model_.reset();
    characteristicBytes_.clear();
}

void EncodingDetection::prepare()
{
    EncodingEngine& e = engine_;
    const qint32 locale = e.scanLocale();
    if (e.currentLocaleIndex_ < 0 && (e.scanLocaleIndex_ < 0 || locale == 0))
        return;  // no detection is possible
    const QString section = QString::number(locale);
    if (e.currentLocaleIndex_ < 0 && e.FindEncodingByKind(KindDosPlus) < 0) {
        const int oem = LocaleNumber(locale, LocaleItem::DefaultOemCodePage);
        if (oem > 1) {
            int found = -1;
            for (size_t row = 0; row < e.table_.size() && found < 0; ++row) {
                if (e.table_[row].CodePage == oem)
                    found = int(row);
            }
            if (found >= 0) {
                e.table_.push_back({oem, KindDosPlus, 0, e.table_[size_t(found)].Unavailable});
                e.table_[size_t(found)].Kind = KindDos;
                dosRow_ = found;
            }
        }
    }
    auto readLimit = [&](const char* key, qint32 fallback, qint32 cap) {
        const qint64 value = multiCodeNumber(e.multiCodeValue(section, QString::fromLatin1(key)));
        if (value < 1)
            return fallback;
        return qint32(std::min<qint64>(value, cap));
    };
    scanLength_ = readLimit("ScanLen", 400, kMaxScanLength);
    scanCountPerRow_ = readLimit("ScanCount", 4, kMaxScanCount);
    characteristicBytes_.assign(e.table_.size(), std::vector<qint32>(size_t(scanCountPerRow_) + 1, 0));
    for (size_t row = 0; row < e.table_.size(); ++row) {
        EncodingEntry& entry = e.table_[row];
        if (entry.ScanMode == -1 || entry.Unavailable)
            continue;
        QString line;
        if (entry.Kind == KindDosPlus) {
            line = e.multiCodeValue(section, QStringLiteral("DOSPL"));
            if (line.isEmpty())
                line = kDefaultDosPlusLine;
        } else {
            line = e.multiCodeValue(section, QString::number(entry.CodePage));
        }
        if (line.isEmpty())
            continue;
        // At most ScanCount + 1 parts; the last takes the rest of the line.
        QStringList parts;
        qsizetype start = 0;
        while (parts.size() < scanCountPerRow_) {
            const qsizetype semicolon = line.indexOf(QLatin1Char(';'), start);
            if (semicolon < 0)
                break;
            parts.append(line.mid(start, semicolon - start));
            start = semicolon + 1;
        }
        parts.append(line.mid(start));
        const auto mode = partNumber(parts.at(0));
        entry.ScanMode = mode && *mode >= std::numeric_limits<qint16>::min() && *mode <= std::numeric_limits<qint16>::max()
            ? qint32(*mode) : -1;
        if (entry.ScanMode != 1)
            continue;
        for (qsizetype k = 1; k < parts.size() && k <= scanCountPerRow_; ++k) {
            const auto value = partNumber(parts.at(k));
            if (value && *value >= 1 && *value <= 255)
                characteristicBytes_[row][size_t(k)] = qint32(*value);
        }
    }
    // The optional letter-pair model of the locale's language.
    model_.reset();
    const QString modelName = e.multiCodeValue(section, QStringLiteral("ScanModel")).trimmed();
    if (!modelName.isEmpty() && !modelName.contains(QLatin1Char('/'))) {
        QStringList folders = modelFolders_;
        if (!modelFoldersSet_ && platform::services().folders)
            folders = platform::services().folders->dataFolders();
        for (const QString& folder : folders) {
            const QString path = QDir(folder).filePath(modelName);
            if (!QFileInfo::exists(path))
                continue;
            auto loaded = BigramModel::load(path);
            if (loaded)
                model_ = loaded.value;
            break;
        }
    }
    prepared_ = true;
}

int EncodingDetection::detect(QByteArrayView sample)
{
    EncodingEngine& e = engine_;
    if (e.table_.size() < size_t(kFirstGroupRow))
        return 0;
    if (!prepared_)
        prepare();
    const auto* bytes = reinterpret_cast<const unsigned char*>(sample.data());
    const qsizetype len = sample.size();
    if (len > 5 && qstrnicmp(sample.data(), "{\\rtf", 5) == 0)
        return kRtfRow;
    if (e.currentLocaleIndex_ == -1 && (e.scanLocaleIndex_ == -1 || !prepared_))
        return kSystemRow;
    if (characteristicBytes_.size() != e.table_.size())
        characteristicBytes_.resize(e.table_.size(), std::vector<qint32>(size_t(scanCountPerRow_) + 1, 0));
    for (auto& line : characteristicBytes_)
        line[0] = 0;
    const qsizetype n = std::min<qsizetype>(len, scanLength_);
    // The byte after the last examined position reads as zero.
    auto at = [&](qsizetype i) -> unsigned char { return i < n ? bytes[i] : 0; };

    // Valid UTF-8 holding at least one multi-byte sequence is UTF-8 (a sequence cut by the end
    // of the sample still counts).
    {
        const QByteArrayView head = sample.first(n);
        bool multiByte = false;
        for (qsizetype i = 0; i < n && !multiByte; ++i)
            multiByte = bytes[i] >= 0xC2 && bytes[i] <= 0xF4;
        if (multiByte && codepages::isValidUtf8(head, true)) {
            // A lone lead byte at the very end is not enough evidence.
            qsizetype complete = 0;
            for (qsizetype i = 0; i < n; ++i) {
                if (bytes[i] >= 0xC2 && bytes[i] <= 0xF4 && i + 1 < n && (bytes[i + 1] & 0xC0) == 0x80)
                    ++complete;
            }
            if (complete > 0)
                return kUtf8Row;
        }
    }

    // UTF-7 is 7-bit: a byte of 0x80 or more anywhere in the sample rules it out.
    const bool sevenBit = std::none_of(bytes, bytes + n, [](unsigned char c) { return c >= 0x80; });

    const int macRow = e.FindEncodingByKind(KindMac);
    bool crPending = macRow >= 0 && !e.table_[size_t(macRow)].Unavailable && !e.macUnavailable_;
    qint64 crSeen = 0, crZero = 0, blankSeen = 0, blankZero = 0;
    const size_t rows = e.table_.size();
    std::vector<int> countingRows;
    for (size_t row = 0; row < rows; ++row) {
        if (e.table_[row].ScanMode == 1 && !e.table_[row].Unavailable)
            countingRows.push_back(int(row));
    }
    auto count = [&](unsigned char c) {
        for (int row : countingRows) {
            auto& line = characteristicBytes_[size_t(row)];
            for (size_t k = 1; k < line.size(); ++k) {
                if (line[k] == c) {
                    ++line[0];
                    return;
                }
            }
        }
    };

    // The UTF-16 test reads code units: a CR or blank byte at an even offset is the low byte of
    // a unit. Followed by zero it is the CR or blank character; followed by a byte below 0x20 it
    // is another character of UTF-16 text (U+0420 "Р" is 20 04) and proves nothing; followed by
    // anything else it is what 8-bit text has after a blank, and counts against UTF-16.
    // The zero that stands after the last byte is not a high byte of the text.
    auto noteUtf16Unit = [n](qsizetype i, unsigned char next, qint64& seen, qint64& zero) {
        if ((i & 1) != 0 || (next != 0 && next < 0x20) || i + 1 >= n)
            return;
        ++seen;
        if (next == 0)
            ++zero;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = bytes[i];
        const unsigned char next = at(i + 1);
        if (c == 13) {
            if (crPending) {
                crPending = false;
                // A CR alone ends lines on a Macintosh. With a letter model, the letters may
                // clearly say the text is in another code page (text from elsewhere with
                // Macintosh line ends); detection then goes on without the test.
                if (next != 10 && next != 0 && (!model_ || !modelClearlyPrefersOtherThan(sample.first(n), macRow)))
                    return macRow;
            }
            noteUtf16Unit(i, next, crSeen, crZero);
        } else if (c == 32) {
            noteUtf16Unit(i, next, blankSeen, blankZero);
        } else if (c == 10) {
            // Line feeds count with the CRs: files here end their lines with LF alone.
            noteUtf16Unit(i, next, crSeen, crZero);
        } else if (c == 43) {
            if (sevenBit && next == '-')
                return kUtf7Row;
            qsizetype j = i + 1;
            while (j < n && isAsciiAlnum(bytes[j]))
                ++j;
            if (sevenBit && at(j) == '-' && isWholeUtf16Run(bytes + i + 1, j - i - 1))
                return kUtf7Row;
            continue;  // the "+" itself is not counted
        }
        if (c == 226) {
            if (i + 8 < n && bytes[i + 3] == 0xE2 && bytes[i + 6] == 0xE2 && bytes[i + 1] >= 0x80
                && bytes[i + 2] >= 0x80 && bytes[i + 4] >= 0x80 && bytes[i + 5] >= 0x80 && bytes[i + 7] >= 0x80
                && bytes[i + 8] >= 0x80)
                return kUtf8Row;
        } else if (c >= 128) {
            if (i + 9 < n && bytes[i + 1] >= 0x80 && bytes[i + 3] >= 0x80 && bytes[i + 5] >= 0x80
                && bytes[i + 7] >= 0x80 && bytes[i + 9] >= 0x80 && bytes[i + 2] == c && bytes[i + 4] == c
                && bytes[i + 6] == c && bytes[i + 8] == c)
                return kUtf8Row;
        }
        if (c != 13 && c != 32 && c != 0)  // 0 marks an empty slot, never a listed byte
            count(c);
    }

    if (crSeen == crZero && blankSeen == blankZero && (crSeen > 0 || blankSeen > 0))
        return kUnicodeRow;

    // Nor may a detection line configured for the UTF-7 row make it win then.
    if (!sevenBit)
        characteristicBytes_[size_t(kUtf7Row)][0] = 0;

    if (scanDosPlus_) {
        int dos = -1, dosPlus = -1;
        if (e.currentLocaleIndex_ >= 0) {
            dos = e.FindEncodingByKind(KindDos);
            dosPlus = e.FindEncodingByKind(KindDosPlus);
        } else if (dosRow_ >= 0) {
            dos = dosRow_;
            dosPlus = e.FindEncodingByKind(KindDosPlus);
        }
        if (dos >= 0 && dosPlus >= 0) {
            characteristicBytes_[size_t(dosPlus)][0] += characteristicBytes_[size_t(dos)][0];
            characteristicBytes_[size_t(dos)][0] = 0;
        }
    }

    int best = kSystemRow;
    qint32 bestCount = 0;
    for (size_t row = 0; row < rows; ++row) {
        if (characteristicBytes_[row][0] > bestCount) {
            bestCount = characteristicBytes_[row][0];
            best = int(row);
        }
    }
    if (model_)
        return chooseByModel(sample.first(n), best);
    return best;
}

std::vector<EncodingDetection::ModelScore> EncodingDetection::modelScores(QByteArrayView sample) const
{
    const EncodingEngine& e = engine_;
    std::vector<ModelScore> scores;
    for (size_t row = 0; row < e.table_.size(); ++row) {
        const EncodingEntry& entry = e.table_[row];
        if (entry.ScanMode != 1 || entry.Unavailable || entry.Kind == KindDosPlus)
            continue;
        bool seen = false;
        for (const auto& s : scores)
            seen = seen || e.table_[size_t(s.row)].CodePage == entry.CodePage;
        if (seen)
            continue;
        if (const codepages::SingleByteTable* table = codepages::singleByteTable(entry.CodePage)) {
            const BigramModel::Score s = model_->score(*table, sample);
            scores.push_back({int(row), s.total, s.highBytes});
        }
    }
    return scores;
}

bool EncodingDetection::modelClearlyPrefersOtherThan(QByteArrayView sample, int row) const
{
    const EncodingEngine& e = engine_;
    const codepages::SingleByteTable* table = codepages::singleByteTable(e.table_[size_t(row)].CodePage);
    if (!table)
        return false;
    const BigramModel::Score own = model_->score(*table, sample);
    if (own.highBytes < kMinModelLetters)
        return false;
    for (const ModelScore& s : modelScores(sample)) {
        if (e.table_[size_t(s.row)].CodePage != e.table_[size_t(row)].CodePage
            && s.total >= own.total + kClearModelMargin)
            return true;
    }
    return false;
}

int EncodingDetection::chooseByModel(QByteArrayView sample, int countingWinner)
{
    const EncodingEngine& e = engine_;
    const std::vector<ModelScore> scores = modelScores(sample);
    if (scores.size() < 2)
        return countingWinner;
    // A counted row that is not single-byte (a configured UTF-8 line, say) keeps its result.
    if (countingWinner > 0 && !codepages::singleByteTable(e.table_[size_t(countingWinner)].CodePage))
        return countingWinner;
    int best = -1;
    qint64 bestScore = 0;
    for (const ModelScore& s : scores) {
        if (s.highBytes < kMinModelLetters)
            return countingWinner;
        if (best < 0 || s.total > bestScore) {
            best = s.row;
            bestScore = s.total;
        }
    }
    const qint32 chosenCodePage = e.table_[size_t(best)].CodePage;
    if (countingWinner > 0 && e.table_[size_t(countingWinner)].CodePage == chosenCodePage)
        return countingWinner;  // keeps DOS+ where the pseudographics decided it
    if (scanDosPlus_ && e.table_[size_t(best)].Kind == KindDos) {
        const int dosPlus = e.FindEncodingByKind(KindDosPlus);
        if (dosPlus >= 0)
            return dosPlus;
    }
    return best;
}

}  // namespace tessaron::encoding
