// The evaluation runner of the garbled-text repair (driven by bench/garble/evaluate.py): reads
// pieces from standard input, one a line as "id<TAB>group<TAB>input<TAB>expected" (texts in
// base64 of UTF-8), repairs each with the repairer of its language group and writes
// "id<TAB>outcome<TAB>exact<TAB>chain<TAB>microseconds" a line. Options override the tuning.
#include "encoding/EncodingEngine.h"
#include "encoding/GarbleRepair.h"
#include "encoding/Locales.h"
#include "platform/RealServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

using namespace tessaron;
using namespace tessaron::encoding;

namespace {

// Returns null when the group does not parse to a positive locale id or its language group cannot
// be selected; a locale missing from LocaleList falls back to index 0, and if it appears more than
// once the last index wins.
std::unique_ptr<GarbleRepairer> makeRepairer(const QString& group, const QString& dataDir, const GarbleRepairTuning& tuning)
{
    EncodingEngine engine;
    engine.setMultiCode(multiCodeFromFile(dataDir + QStringLiteral("/MultiCode.ini")));
    const qint32 lcid = parseLocale(group);
    if (lcid <= 0)
        return nullptr;
    engine.BuildBaseTable(QString::number(lcid));
    int index = 0;
    for (size_t i = 0; i < engine.LocaleList().size(); ++i) {
        if (engine.LocaleList()[i] == lcid)
            index = int(i);
    }
    if (!engine.SelectLanguageGroup(index))
        return nullptr;
    return std::make_unique<GarbleRepairer>(garbleRepairPages(engine), loadPlausibilityScorer({dataDir}, tuning.costs),
                                            tuning);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::installRealCoreServices();
    QString dataDir;
    GarbleRepairTuning tuning;
    const QStringList args = app.arguments().mid(1);
    // Options come as key and value pairs: a trailing key without a value is ignored, a value that
    // is not a number becomes 0, and an unknown key ends the run with status 2.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString& key = args.at(i);
        const QString& value = args.at(i + 1);
        const qint64 number = value.toLongLong();
        if (key == QLatin1String("--data"))
            dataDir = value;
        else if (key == QLatin1String("--min-gain"))
            tuning.minGain = number;
        else if (key == QLatin1String("--gain-per-char"))
            tuning.gainPerChar = number;
        else if (key == QLatin1String("--min-plausibility"))
            tuning.minPlausibility = number;
        else if (key == QLatin1String("--suspect-below"))
            tuning.suspectBelow = number;
        else if (key == QLatin1String("--second-step-gain"))
            tuning.secondStepGain = number;
        else if (key == QLatin1String("--switch-penalty"))
            tuning.switchPenalty = number;
        else if (key == QLatin1String("--rare-page-penalty"))
            tuning.rarePagePenalty = number;
        else if (key == QLatin1String("--sample-chars"))
            tuning.sampleChars = int(number);
        else if (key == QLatin1String("--beam"))
            tuning.beam = int(number);
        else if (key == QLatin1String("--common-sign"))
            tuning.costs.commonSign = qint32(number);
        else if (key == QLatin1String("--other-symbol"))
            tuning.costs.otherSymbol = qint32(number);
        else if (key == QLatin1String("--box-next-to-letter"))
            tuning.costs.boxNextToLetter = qint32(number);
        else if (key == QLatin1String("--mixed-script"))
            tuning.costs.mixedScriptLetter = qint32(number);
        else if (key == QLatin1String("--lone-letter"))
            tuning.costs.loneLetter = qint32(number);
        else if (key == QLatin1String("--letter-repeat"))
            tuning.costs.letterRepeat = qint32(number);
        else if (key == QLatin1String("--sign-pair"))
            tuning.costs.signPair = qint32(number);
        else if (key == QLatin1String("--box-mismatch"))
            tuning.costs.boxMismatch = qint32(number);
        else if (key == QLatin1String("--box-in-frame"))
            tuning.costs.boxInFrame = qint32(number);
        else {
            std::fprintf(stderr, "bench_garble_eval: unknown option %s\n", qPrintable(key));
            return 2;
        }
    }
    // The data folder is checked only after all options are read, so a missing --data or a folder
    // without MultiCode.ini prints the usage and exits with 2.
    if (dataDir.isEmpty() || !QFileInfo(dataDir + QStringLiteral("/MultiCode.ini")).isFile()) {
        std::fprintf(stderr, "usage: bench_garble_eval --data DATA-FOLDER [tuning options] < pieces\n");
        return 2;
    }
    // One repairer per group name, built on that group's first line; operator[] first inserts a
    // null pointer, which marks a group not yet built.
    std::map<QString, std::unique_ptr<GarbleRepairer>> repairers;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QList<QByteArray> fields = QByteArray::fromStdString(line).split('\t');
        // Lines with fewer than four tab-separated fields are skipped without output; fields after
        // the fourth are ignored.
        if (fields.size() < 4)
            continue;
        const QString group = QString::fromUtf8(fields[1]);
        auto& repairer = repairers[group];
        if (!repairer) {
            repairer = makeRepairer(group, dataDir, tuning);
            if (!repairer) {
                std::fprintf(stderr, "bench_garble_eval: no language group '%s'\n", qPrintable(group));
                // An unbuildable group stops the whole run with status 1, leaving the lines
                // already printed.
                return 1;
            }
        }
        const QString input = QString::fromUtf8(QByteArray::fromBase64(fields[2]));
        const QString expected = QString::fromUtf8(QByteArray::fromBase64(fields[3]));
        QElapsedTimer timer;
        // Only the repair is timed; base64 decoding and the comparison are not.
        timer.start();
        const GarbleRepairResult result = repairer->repair(input);
        const qint64 micros = timer.nsecsElapsed() / 1000;
        // When nothing was repaired, the input itself is compared, so a clean piece whose expected
        // text equals its input counts as exact.
        const QString output = result.outcome == GarbleOutcome::Repaired ? result.text : input;
        // Any outcome other than Repaired or NotUndoable is printed as "clean".
        const char* outcome = result.outcome == GarbleOutcome::Repaired ? "repaired"
            : result.outcome == GarbleOutcome::NotUndoable              ? "not-undoable"
                                                                        : "clean";
        // An empty chain is printed as "-" so the chain column is never empty.
        const QString chain = describeGarbleChain(result.chain, QStringLiteral("%1>%2"), QStringLiteral(","));
        std::printf("%s\t%s\t%d\t%s\t%lld\n", fields[0].constData(), outcome, int(output == expected),
                    qPrintable(chain.isEmpty() ? QStringLiteral("-") : chain), qlonglong(micros));
    }
    return 0;
}
