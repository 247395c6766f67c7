// Speed of the garbled-text repair against iconv on the same 1 MB: a UTF-8 file of garbled
// Russian text is repaired (decoded, chain found on samples, undone, encoded as UTF-8), and
// iconv undoes the same chain knowing it in advance (one conversion per reading). Median of
// several runs each; the ratio (repair / iconv, processor time) comes first. Goal: at most 2.
// Usage: build/bin/bench_garble_vs_iconv bench/garble/sources/ru.txt [data-folder [case]]
// (case: a part of a case's name, to time that case alone)
#include "encoding/GarbleRepair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iconv.h>
#include <malloc.h>
#include <vector>

using namespace tessaron::encoding;

namespace {

constexpr qsizetype kSize = 1 << 20;
constexpr int kRuns = 15;

// One iconv conversion of the whole buffer; empty on failure.
QByteArray convert(const char* to, const char* from, const QByteArray& in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out(in.size() * 2 + 16, Qt::Uninitialized);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == size_t(-1))
        return {};
    out.resize(out.size() - qsizetype(dstLeft));
    return out;
}

// Processor time of this thread, in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Case {
    const char* name;
    GarbleChain chain;
    // iconv's steps, each (to, from), that turn the garbled UTF-8 back into the original UTF-8
    std::vector<std::pair<const char*, const char*>> iconvSteps;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Big buffers come from the heap and stay there, for both sides: otherwise whether the
    // allocator maps fresh pages for a buffer (and each run pays for touching them, which on a
    // virtual machine costs more than the conversion) depends on what the process did before.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RUSSIAN-UTF8-TEXT [DATA-FOLDER]\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // The lines every case garbles exactly and iconv can undo: no byte that only Windows' rule
    // for undefined bytes carries through (0x98 of CP1251), no sign KOI8-R lacks.
    QString seed;
    for (const QString& line : QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'))) {
        bool fine = true;
        for (const GarbleChain& chain : {GarbleChain{{20866, 1251}}, GarbleChain{{65001, 1251}, {65001, 1251}}}) {
            const auto g = garbleText(line, chain);
            fine = fine && g && std::none_of(g->begin(), g->end(), [](QChar c) { return c.unicode() >= 0x80 && c.unicode() < 0xA0; });
        }
        if (fine)
            seed += line + QLatin1Char('\n');
    }
    const QString dataFolder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("data");
    const GarbleRepairer repairer({1251, 866, 10007, 20866, 28595, 21866}, loadPlausibilityScorer({dataFolder}));

    const Case cases[] = {
        {"UTF-8 read as CP1251", {{65001, 1251}}, {{"CP1251", "UTF-8"}}},
        {"KOI8-R read as CP1251", {{20866, 1251}}, {{"CP1251", "UTF-8"}, {"UTF-8", "KOI8-R"}}},
        {"UTF-8 read as CP1251 twice", {{65001, 1251}, {65001, 1251}}, {{"CP1251", "UTF-8"}, {"CP1251", "UTF-8"}}},
    };
    std::printf("Repair of 1 MB of garbled UTF-8 text against iconv undoing the known chain, median of %d runs\n"
                "(processor time; the ratio in wall time beside it)\n", kRuns);
    int status = 0;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    for (const Case& c : cases) {
        if (!QString::fromLatin1(c.name).contains(only))
            continue;
        // 1 MB of garbled UTF-8, cut after a line
        QString original;
        QByteArray garbled;
        while (garbled.size() < kSize) {
            original += seed;
            const auto g = garbleText(original, c.chain);
            if (!g) {
                std::fprintf(stderr, "%s: the text cannot be garbled exactly\n", c.name);
                return 1;
            }
            garbled = g->toUtf8();
        }
        qsizetype cut = garbled.lastIndexOf('\n', kSize - 1);
        garbled.truncate(cut + 1);
        const QByteArray expected = ungarbleText(QString::fromUtf8(garbled), c.chain)->toUtf8();

        // Each run times both, one after the other; the ratio is the median of the runs' ratios
        // of processor time (the machine is shared: waiting for a core is not the repair's cost),
        // and of wall time beside it.
        std::vector<double> ours, theirs, cpuRatios, wallRatios;
        QByteArray repairedBytes, iconvBytes;
        for (int run = -1; run < kRuns; ++run) {  // the first run warms up and is not counted
            QElapsedTimer timer;
            timer.start();
            double cpu = threadCpuMs();
            const GarbleRepairResult result = repairer.repair(QString::fromUtf8(garbled));
            repairedBytes = result.text.toUtf8();
            const double ourCpu = threadCpuMs() - cpu;
            const double ourWall = double(timer.nsecsElapsed()) / 1e6;

            timer.restart();
            cpu = threadCpuMs();
            iconvBytes = garbled;
            for (auto [to, from] : c.iconvSteps)
                iconvBytes = convert(to, from, iconvBytes);
            const double theirCpu = threadCpuMs() - cpu;
            const double theirWall = double(timer.nsecsElapsed()) / 1e6;
            if (run < 0)
                continue;
            ours.push_back(ourCpu);
            theirs.push_back(theirCpu);
            cpuRatios.push_back(ourCpu / theirCpu);
            wallRatios.push_back(ourWall / theirWall);
        }
        const bool ok = repairedBytes == expected && iconvBytes == expected;
        status |= ok ? 0 : 1;
        std::printf("%-28s ratio %.2f (wall %.2f)   repair %.1f ms   iconv %.1f ms   (%.2f MB)%s\n", c.name,
                    median(cpuRatios), median(wallRatios), median(ours), median(theirs),
                    double(garbled.size()) / kSize, ok ? "" : "   OUTPUT DIFFERS");
    }
    return status;
}
