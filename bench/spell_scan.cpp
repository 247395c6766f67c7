// Spelling scan benchmark: loads the dictionaries and scans a UTF-8 text the way the program's
// F7 does (the steps report progress and would poll Escape), and prints the time and the
// number of misspelled words. bench/spell_scan.sh runs it against the hunspell command.
// Usage: bench_spell_scan TEXT_FILE
#include "spelling/SpellCheck.h"
#include "spelling/hunspell/HunspellEngine.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace tessaron::spelling;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TEXT_FILE\n", argv[0]);
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    HunspellEngine engine(HunspellEngine::systemFolders(), {});
    if (!engine.hasDictionary()) {
        std::fprintf(stderr, "no dictionary\n");
        return 1;
    }
    const qint64 loaded = timer.elapsed();
    int steps = 0;
    QString status;
    const ScanResult result = scanText(text, 0, engine, [&](qsizetype done, qsizetype total, int errors) {
        ++steps;
        status = QStringLiteral("%1 (%2%)").arg(errors).arg(total ? done * 100 / total : 100);
        return true;
    });
    std::printf("errors %zu, dictionaries %lld ms, total %lld ms, %d progress steps\n", result.errors.size(),
                static_cast<long long>(loaded), static_cast<long long>(timer.elapsed()), steps);
    return 0;
}
