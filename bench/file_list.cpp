// Listing a folder of 100,000 files with a filter and the name order, as the file manager
// builds its list, against `find DIR -maxdepth 1 -type f -iname MASK | sort -f` in the Russian
// UTF-8 locale on the same folder. Prints both times and their ratio (goal: at most 2).
// Usage: bench_file_list [files] [work folder]. Run through bench/file_list.sh, which makes
// sure the ru_RU.UTF-8 locale exists.
#include "filelist/FileListing.h"
#include "filelist/FileMasks.h"
#include "platform/ScriptedServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace tessaron;

namespace {

// Names as people keep them: Cyrillic and Latin words, digits, mixed case; a third are .txt.
void makeFolder(const QString& folder, int files)
{
    static const char16_t* parts[] = {u"отчет", u"Письмо", u"photo", u"Scan", u"договор", u"заметки", u"IMG", u"план"};
    static const char* extensions[] = {".txt", ".TXT", ".jpg", ".doc", ".html", ".txt.bak"};
    QRandomGenerator random(20261213);
    QDir().mkpath(folder);
    for (int i = 0; i < files; ++i) {
        const QString name = QString::fromUtf16(parts[random.bounded(int(std::size(parts)))]) + QLatin1Char('_')
                             + QString::number(random.bounded(1000000)) + QLatin1Char('_') + QString::number(i)
                             + QString::fromLatin1(extensions[random.bounded(int(std::size(extensions)))]);
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

double best(int runs, const std::function<void()>& work)
{
    double least = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        least = std::min(least, double(timer.nsecsElapsed()) / 1e9);
    }
    return least;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString work = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath() + QStringLiteral("/bench_file_list");
    const QString folder = work + QStringLiteral("/folder");
    platform::ScriptedPlatform platform(work);
    platform.locale.locale = QStringLiteral("ru_RU");
    if (!QFileInfo::exists(folder))
        makeFolder(folder, files);

    const QString mask = QStringLiteral("*.txt");
    size_t ours = 0;
    const double ourTime = best(3, [&] {
        std::vector<filelist::ListEntry> list = filelist::ListFolder(folder, {mask}, false);
        filelist::SortEntries(list, filelist::FileListSort::ByName);
        ours = list.size();
    });

    int peerLines = 0;
    const double peerTime = best(3, [&] {
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("find \"$0\" -maxdepth 1 -type f -iname '%1' | sort -f").arg(mask), folder});
        shell.waitForFinished(-1);
        peerLines = int(shell.readAllStandardOutput().count('\n'));
    });

    std::printf("files in folder: %d, listed: ours %zu, peer %d\n", files, ours, peerLines);
    std::printf("list with filter and sort: ours %.3f s, find | sort -f %.3f s, ratio %.2f (goal <= 2)\n", ourTime,
                peerTime, ourTime / peerTime);
    return 0;
}
