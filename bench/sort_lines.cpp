// Sorting a million Russian lines (about 60 MB of UTF-8) with the line tools, against GNU sort
// with the Russian UTF-8 locale on the same file; also removing duplicates and trimming.
// Usage: bench_sort_lines [lines] [work folder]. Run through bench/sort_lines.sh, which makes
// sure the ru_RU.UTF-8 locale exists.
#include "platform/ScriptedServices.h"
#include "textops/LineOperations.h"
#include "textops/TextTransformCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaron;

namespace {

QString makeText(int lines)
{
    // Words from Russian syllables, some capitalised, some lines repeated: a list as people keep.
    static const char16_t* syllables[] = {u"ка", u"ро", u"ми", u"на", u"ле", u"то", u"пу", u"ша", u"жи", u"ве",
                                          u"сть", u"гра", u"дом", u"ль", u"ёж", u"ют", u"ща", u"за", u"бы", u"эх"};
    QRandomGenerator random(20261212);
    QString text;
    text.reserve(qsizetype(lines) * 36);
    QString previous;
    for (int i = 0; i < lines; ++i) {
        QString line;
        if (i > 0 && random.bounded(20) == 0) {
            line = previous;  // a duplicate
        } else {
            const int words = 3 + random.bounded(4);
            for (int w = 0; w < words; ++w) {
                if (w)
                    line += QLatin1Char(' ');
                const int parts = 2 + random.bounded(3);
                QString word;
                for (int p = 0; p < parts; ++p)
                    word += QString::fromUtf16(syllables[random.bounded(int(std::size(syllables)))]);
                if (random.bounded(5) == 0)
                    word[0] = word[0].toUpper();
                line += word;
            }
            if (random.bounded(4) == 0)
                line += QStringLiteral("  \t");  // trailing blanks for the trim
        }
        text += line;
        text += QLatin1Char('\n');
        previous = line;
    }
    return text;
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? atoi(argv[1]) : 1000000;
    QTemporaryDir scratch;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path();
    platform::ScriptedPlatform platform(folder);
    platform.locale.locale = QStringLiteral("ru_RU");

    const QString text = makeText(lines);
    const QByteArray utf8 = text.toUtf8();
    const QString input = folder + QStringLiteral("/sort_input.txt");
    const QString output = folder + QStringLiteral("/sort_output.txt");
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly) || f.write(utf8) != utf8.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(input));
            return 2;
        }
    }
    std::printf("lines %d, %.1f MB UTF-8\n", lines, double(utf8.size()) / 1e6);

    // The peer: GNU sort in the Russian UTF-8 locale, file to file.
    QProcess sort;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    sort.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    sort.start(QStringLiteral("sort"), {input, QStringLiteral("-o"), output});
    sort.waitForFinished(-1);
    const double peer = seconds(timer);
    if (sort.exitCode() != 0) {
        std::fprintf(stderr, "GNU sort failed: %s\n", sort.readAllStandardError().constData());
        return 2;
    }

    // Ours, on the text as the editor holds it (paragraph breaks as CR).
    QString editorText = text;
    editorText.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    timer.restart();
    const auto sorted = textops::sortLines(editorText, false, false);
    const double ours = seconds(timer);

    timer.restart();
    const auto unique = textops::sortLines(editorText, false, true);
    const double dedupe = seconds(timer);

    timer.restart();
    const auto trimmed = textops::transformLines(textops::LineOp::TrimTrailing, editorText, true);
    const double trim = seconds(timer);

    // The case and layout commands over the same text (they have no peer; shown against the sort).
    const textops::LayoutPair layouts = textops::makeLayoutPair(QStringLiteral("ru"));
    double transforms[5] = {};
    for (int kind = 0; kind < 5; ++kind) {
        timer.restart();
        const QString out = textops::transformText(textops::TextTransform(kind), editorText, layouts, "ru_RU");
        transforms[kind] = seconds(timer);
        if (out.isEmpty())
            return 2;
    }

    // File to file, as GNU sort does it: read, decode, sort, encode, write.
    timer.restart();
    {
        QFile in(input);
        in.open(QIODevice::ReadOnly);
        QString t = QString::fromUtf8(in.readAll());
        t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        auto r = textops::sortLines(t, false, false);
        r.value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QFile out(output + QStringLiteral(".ours"));
        out.open(QIODevice::WriteOnly);
        out.write(r.value.toUtf8());
    }
    const double fileToFile = seconds(timer);

    if (!sorted.ok() || !unique.ok() || !trimmed.ok())
        return 2;
    std::printf("sort ratio %.2f (ours %.2f s in the editor's text, GNU sort ru_RU.UTF-8 %.2f s)\n", ours / peer, ours, peer);
    std::printf("sort file-to-file ratio %.2f (ours %.2f s, GNU sort %.2f s)\n", fileToFile / peer, fileToFile, peer);
    std::printf("dedupe/sort ratio %.2f (%.2f s, %lld lines kept)\n", dedupe / ours, dedupe,
                (long long)(unique.value.count(QLatin1Char('\r')) + 1));
    std::printf("trim/sort ratio %.2f (%.2f s)\n", trim / ours, trim);
    const char* names[5] = {"lower", "upper", "capitalised words", "inverted case", "layout inversion"};
    for (int kind = 0; kind < 5; ++kind)
        std::printf("%s/sort ratio %.2f (%.2f s)\n", names[kind], transforms[kind] / ours, transforms[kind]);
    return 0;
}
