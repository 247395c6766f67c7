// Fuzzes encoding detection: the sample, the detection settings of MultiCode.ini (lines,
// ScanLen, ScanCount) and the letter-pair model file all come from the input.
#include "encoding/BigramModel.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>

using namespace tessaron;
using namespace tessaron::encoding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static platform::ScriptedPlatform* platformDouble = new platform::ScriptedPlatform();
    (void)platformDouble;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // Layout: first byte = mode; then up to five settings lines separated by 0x01; the rest is
    // the sample.
    const unsigned mode = size > 0 ? data[0] : 0;
    QList<QByteArray> parts = input.mid(1).split('\x01');
    const QByteArray sample = parts.size() > 5 ? input.mid(1 + [&] {
        qsizetype at = 0;
        for (int k = 0; k < 5; ++k)
            at += parts.at(k).size() + 1;
        return at;
    }()) : input.mid(1);
    auto part = [&](int k) { return k < parts.size() && parts.size() > 5 ? QString::fromLatin1(parts.at(k)) : QString(); };

    MultiCodeValues values = {
        {"1049", "0", "20866"},
        {"1049", "1", part(4)},
        {"1049", "1251", (mode & 1) ? part(0) : QStringLiteral("1;192;224;238;229")},
        {"1049", "866", QStringLiteral("1;174;165;160;168")},
        {"1049", "20866", QStringLiteral("1;207;197;201;193")},
        {"1049", "DOSPL", part(1)},
        {"1049", "ScanLen", part(2)},
        {"1049", "ScanCount", part(3)},
    };
    if (mode & 2)
        values.push_back({"1049", "ScanModel", "ru.bigram"});
    EncodingEngine engine;
    engine.setMultiCode(multiCodeFromValues(values));
    engine.setScanDosPlus(mode & 4);
    engine.setModelFolders({QStringLiteral(TESSARON_SOURCE_DATA_DIR)});
    engine.BuildBaseTable(QStringLiteral("1058"));
    if (mode & 8) {
        engine.SelectAllCodePages();
        engine.setScanLocaleIndex((mode & 16) ? -1 : 0);
    } else if (!engine.SelectLanguageGroup((mode & 16) ? 1 : 0)) {
        std::abort();
    }
    const int row = engine.DetectEncoding(sample);
    if (row < 0 || size_t(row) >= engine.EncodingTable().size())
        std::abort();  // detection always returns a row of the table
    if (engine.EncodingTable()[size_t(row)].Unavailable)
        std::abort();  // never an unavailable row

    // The model parser takes any bytes without harm.
    auto model = BigramModel::parse(input);
    (void)model;
    return 0;
}
