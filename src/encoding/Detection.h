// Detection of a file's encoding from its first block: fixed byte patterns first (RTF, UTF-8,
// UTF-7, UTF-16, the MAC line ends), then the characteristic bytes of each row counted, and,
// where MultiCode.ini names one, a letter-pair model. One per encoding table: the encoding
// engine owns it and reaches it through PrepareDetection and DetectEncoding.
#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <memory>
#include <vector>

namespace tessaron::encoding {

class BigramModel;
class EncodingEngine;

class EncodingDetection {
public:
    explicit EncodingDetection(EncodingEngine& engine);
    ~EncodingDetection();
    EncodingDetection(const EncodingDetection&) = delete;
    EncodingDetection& operator=(const EncodingDetection&) = delete;

    // The "ScanDOSt" setting: bytes counted for DOS count for DOS+.
    void setScanDosPlus(bool on) { scanDosPlus_ = on; }
    // Folders searched for ScanModel files (default: the data folders of the platform).
    void setModelFolders(const QStringList& folders);

    // Reads the detection settings for the engine's table as it is now. In the all-code-pages
    // mode it may add the DOS+ row of the scan locale.
    void prepare();
    // The row for a file whose first block is `sample`; prepares first when needed. Never fails.
    int detect(QByteArrayView sample);
    // The table changed: the settings are read again before the next detection.
    void forget();

    bool prepared() const { return prepared_; }
    qint32 scanLength() const { return scanLength_; }
    qint32 scanCountPerRow() const { return scanCountPerRow_; }
    // The DOS row whose bytes a DOS+ row added in the all-code-pages mode shares (-1: none).
    int dosRow() const { return dosRow_; }

    // Caps on configured values that would otherwise exhaust memory or time.
    static constexpr qint32 kMaxScanLength = 1 << 24;
    static constexpr qint32 kMaxScanCount = 1024;
    // Fewer letters than this leave the decision to byte counting even with a model.
    static constexpr int kMinModelLetters = 6;
    // How much better (in the model's score, 100 × ln P) another code page must read than the
    // MAC row's before CR line ends stop deciding for the MAC row: the cost of one byte that
    // reads as no letter at all. Chosen on bench/detection_accuracy.py: of 1, 500, 1000 and
    // 2000, the smallest that keeps every Mac Cyrillic file with CR line ends that the CR test
    // alone got right.
    static constexpr qint64 kClearModelMargin = 1000;

private:
    int chooseByModel(QByteArrayView sample, int countingWinner);
    // The model's score of each single-byte row that takes part in counting (one per code page).
    struct ModelScore {
        int row;
        qint64 total;
        int highBytes;
    };
    std::vector<ModelScore> modelScores(QByteArrayView sample) const;
    bool modelClearlyPrefersOtherThan(QByteArrayView sample, int row) const;

    EncodingEngine& engine_;
    bool prepared_ = false;
    qint32 scanLength_ = 400;
    qint32 scanCountPerRow_ = 4;
    // One line per row: column 0 the count, columns 1..scanCountPerRow_ the bytes (0 = empty).
    std::vector<std::vector<qint32>> characteristicBytes_;
    int dosRow_ = -1;
    bool scanDosPlus_ = false;
    QStringList modelFolders_;
    bool modelFoldersSet_ = false;
    std::shared_ptr<const BigramModel> model_;
};

}  // namespace tessaron::encoding
