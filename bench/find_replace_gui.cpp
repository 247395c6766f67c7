// Find and replace in the editor control against sed and grep on the same text, measured in the
// same run:
//   1. replace-all of a frequent Russian word (case ignored, the default) in a large text,
//      through the find engine and the editor's target, as one undo step; then its undo;
//   2. "find next" of a word found only at the end of the text (case ignored) against
//      grep -F -i -b -m1;
//   3. a multi-replace table of 100 rows over a 10 MB text against sed with the same 100
//      expressions.
// Usage: QT_QPA_PLATFORM=offscreen bench_find_replace_gui [megabytes of CP1251 text] [work folder]
#include "editor/ui/HSRichEdit.h"
#include "platform/ScriptedServices.h"
#include "textops/FindReplace.h"
#include "textops/MultiReplace.h"
#include "textops/TextMacros.h"
#include "textops/ui/EditorTextTarget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>

using namespace tessaron;

namespace {

// Times the command run through /bin/sh -c, shell start-up included, and returns wall seconds; a
// non-zero exit status is only reported on stderr, so its time still goes into the ratios.
double runPeer(const QString& command)
{
    QElapsedTimer timer;
    timer.start();
    const int status = QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (status != 0)
        std::fprintf(stderr, "peer failed (%d): %s\n", status, qPrintable(command));
    return double(timer.nsecsElapsed()) / 1e9;
}

// Russian words with "мир" among them about once in every 90 characters.
QString makeText(qint64 characters, quint32 seed, bool endWord)
{
    // The fixed seed makes the text the same on every run, so the sed outputs and the editor's
    // results stay comparable between runs.
    static const char16_t* words[] = {u"дом", u"лес", u"река", u"город", u"поле", u"небо", u"время", u"дорога",
                                      u"человек", u"работа", u"слово", u"жизнь", u"ночь", u"утро", u"Ёлка"};
    QRandomGenerator random(seed);
    QString text;
    text.reserve(characters + 64);
    int inLine = 0;
    // The loop stops once the size reaches the goal, so the text overshoots by at most one word
    // and its separator, which the 64 reserved extra characters cover.
    while (text.size() < characters) {
        // One word in 15 is "мир", and a third of those are "Мир", so the case-ignoring replace
        // and sed 'gI' have more matches than plain sed 'g'.
        if (random.bounded(15) == 0)
            text += random.bounded(3) == 0 ? QStringLiteral("Мир") : QStringLiteral("мир");
        else
            text += QString::fromUtf16(words[random.bounded(int(std::size(words)))]);
        // Every twelfth word ends its line with '\n'; each other word is followed by a space.
        if (++inLine == 12) {
            text += QLatin1Char('\n');
            inLine = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    // "Заключение" is not in the word list, so when appended here it is the only match of the
    // find-next test, at the very end of the text.
    if (endWord)
        text += QStringLiteral("Заключение\n");
    return text;
}

// Receives the find engine's callbacks: progress only counts and pumps events, and report and
// emptySearch keep the last message.
class BenchHost final : public textops::FindHost {
public:
    bool progress(const QString&, qint64) override
    {
        // Until 100 ms have passed since the clock was last started, a poll neither processes
        // events nor counts, so the clock must be started before the engine runs, as main does;
        // every call returns false.
        if (clock.elapsed() < 100)
            return false;
        clock.restart();
        ++polls;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return false;
    }
    void report(const QString& text, bool) override { last = text; }
    void emptySearch(const QString& text) override { last = text; }
    QElapsedTimer clock;
    int polls = 0;
    QString last;
};

bool writeUtf8(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text.toUtf8()) >= 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The first argument is millions of characters (100 by default); the second is the folder for
    // the text files, the temporary folder by default.
    const qint64 megabytes = argc > 1 ? atoll(argv[1]) : 100;
    const QString work = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    platform::ScriptedPlatform platform;
    const QString peerEnv = QStringLiteral("LC_ALL=ru_RU.UTF-8 ");

    // ---- 1. Replace-all of a frequent word ----
    const QString text = makeText(megabytes * 1000 * 1000, 20261213, true);
    const QString file = work + QStringLiteral("/replace.txt");
    if (!writeUtf8(file, text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    // Counted with case ignored, like the editor's replace-all, so it is comparable with the
    // replaced count printed below.
    const qint64 expected = text.count(QStringLiteral("мир"), Qt::CaseInsensitive);
    std::printf("text: %.1f M characters (%.1f MB as CP1251), %lld occurrences of \"мир\"\n", double(text.size()) / 1e6,
                double(text.size()) / 1e6, static_cast<long long>(expected));

    // Plain 'g' matches case, so its output is kept only for timing; the 'gI' output is the one
    // compared with the editor's text.
    const double sedSeconds = runPeer(peerEnv + QStringLiteral("sed 's/мир/свет/g' '%1' > '%1.sed'").arg(file));
    const double sedISeconds = runPeer(peerEnv + QStringLiteral("sed 's/мир/свет/gI' '%1' > '%1.sedI'").arg(file));

    editor::HSRichEdit edit;
    edit.SetText(editor::SF_TEXT, text);
    // Emptying the undo buffer keeps the loading out of the history, so after one Undo, CanUndo
    // being false proves the replace-all was a single step.
    edit.EmptyUndoBuffer();
    const qint64 lengthBefore = edit.TextLength(true);
    textops::EditorTextTarget target(edit);
    BenchHost host;
    // The last argument hands each text back unchanged.
    textops::FindEngine engine(target, host, [](const QString& t, bool) { return t; });
    textops::FindOptions options{};
    options[textops::OptAll] = true;
    options[textops::OptFromStart] = true;
    edit.SetSelection(0, 0);
    host.clock.start();
    QElapsedTimer timer;
    timer.start();
    // The undo action brackets the whole run so that all replacements form the one undo step
    // checked after Undo.
    edit.BeginUndoAction();
    engine.run(false, true, true, QStringLiteral("мир"), QStringLiteral("свет"), options);
    edit.EndUndoAction();
    const double replaceSeconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 replaced = engine.state().count;

    QFile sedOut(file + QStringLiteral(".sedI"));
    const bool same = sedOut.open(QIODevice::ReadOnly) &&
                      QString::fromUtf8(sedOut.readAll()) == edit.TextInRange(0, -1).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    timer.restart();
    edit.Undo();
    const double undoSeconds = double(timer.nsecsElapsed()) / 1e9;
    // Restored means the length is back to its value before the replace and no undo step is left.
    const bool undone = edit.TextLength(true) == lengthBefore && !edit.CanUndo();
    std::printf("replace-all: %lld replaced in %.3f s (%d progress polls); same text as sed: %s; one undo step "
                "restores it: %s (%.3f s)\n",
                static_cast<long long>(replaced), replaceSeconds, host.polls, same ? "yes" : "NO", undone ? "yes" : "NO",
                undoSeconds);
    std::printf("  sed 's/мир/свет/g'  %.3f s   ratio %.2f\n", sedSeconds, replaceSeconds / sedSeconds);
    std::printf("  sed 's/мир/свет/gI' %.3f s   ratio %.2f (same replacement, case ignored)\n", sedISeconds,
                replaceSeconds / sedISeconds);

    // ---- 2. Find next with the match at the end ----
    const double grepSeconds = runPeer(peerEnv + QStringLiteral("grep -F -i -b -m1 'заключение' '%1' > /dev/null").arg(file));
    timer.restart();
    // The only occurrence is the word appended by makeText, so the search has to pass over the
    // whole text before it finds it.
    const qint64 found = edit.FindText(QStringLiteral("заключение"), editor::FR_DOWN, 0, -1);
    const double findSeconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("find next at the end: position %lld in %.3f s; grep -F -i -b -m1 %.3f s   ratio %.2f\n",
                static_cast<long long>(found), findSeconds, grepSeconds, findSeconds / grepSeconds);
    // Emptying the editor frees the large text before the table test loads its own.
    edit.SetText(editor::SF_TEXT, QString());
    QFile::remove(file + QStringLiteral(".sed"));
    QFile::remove(file + QStringLiteral(".sedI"));

    // ---- 3. A table of 100 rows over 10 MB ----
    const QString small = makeText(10 * 1000 * 1000, 7, false);
    const QString smallFile = work + QStringLiteral("/table.txt");
    writeUtf8(smallFile, small);
    QStringList left, right, sedScript;
    // Each "from" is "ле" for odd rows or "ро" for even ones plus one of the 32 letters from 'а',
    // e.g. row 3 gives "лег" and becomes "<3>"; row 35 gives "лег" again, so in sed only the
    // earlier row has matches left.
    for (int i = 0; i < 100; ++i) {
        const QString from = QStringLiteral("%1%2").arg(i % 2 ? QStringLiteral("ле") : QStringLiteral("ро")).arg(QChar(u'а' + i % 32));
        const QString to = QStringLiteral("<%1>").arg(i);
        left << from;
        right << to;
        sedScript << QStringLiteral("s/%1/%2/g").arg(from, to);
    }
    QFile script(work + QStringLiteral("/table.sed"));
    if (script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        script.write((sedScript.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    script.close();
    const double sedTableSeconds =
        runPeer(peerEnv + QStringLiteral("sed -f '%1' '%2' > '%2.sed'").arg(script.fileName(), smallFile));
    edit.SetText(editor::SF_TEXT, small);
    edit.EmptyUndoBuffer();
    timer.restart();
    {
        textops::ScopedMacroModes modes(true, true);
        // The table is passed as the left sides joined by ';', " = ", then the right sides joined
        // by ';'.
        const QString content = left.join(QLatin1Char(';')) + QStringLiteral(" = ") + right.join(QLatin1Char(';'));
        edit.SelectAll();
        const textops::SelectionRange selection = target.selection();
        const QString result = textops::runReplEntry(content, target.textInRange(selection.start, selection.end),
                                                     [](const QString& t) { return textops::ExpandMacros(t); });
        target.replaceSelection(result, true);
    }
    const double tableSeconds = double(timer.nsecsElapsed()) / 1e9;
    QFile tableOut(smallFile + QStringLiteral(".sed"));
    const bool tableSame = tableOut.open(QIODevice::ReadOnly) &&
                           QString::fromUtf8(tableOut.readAll()) ==
                               edit.TextInRange(0, -1).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::printf("multi-replace, 100 rows over %.1f M characters: %.3f s; sed -f %.3f s   ratio %.2f; same text: %s\n",
                double(small.size()) / 1e6, tableSeconds, sedTableSeconds, tableSeconds / sedTableSeconds,
                tableSame ? "yes" : "NO");
    QFile::remove(file);
    QFile::remove(smallFile);
    QFile::remove(smallFile + QStringLiteral(".sed"));
    script.remove();
    // Exits with 0 only when the replace-all equals sed, one undo restores it and the table result
    // equals sed.
    return same && undone && tableSame ? 0 : 1;
}
