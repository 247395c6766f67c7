// What wrapping a large text costs in the editor control, measured in the process (CPU time of
// this process, so that other work on the machine counts less): the load, wrapping the whole
// text in idle time, the worst jump — Ctrl+End right after the load, before any wrapping in
// idle time, when the component lays out every line at once — and a character typed at the
// start while the text is being wrapped in idle time, until it is painted. The size above which
// files open unwrapped ("WrapSizeLimit") is chosen from these figures. With --whole the text is
// measured line by line as before (no measuring pieces), for comparison.
// Usage: wrap_cost_gui FILE [--whole] [--width PIXELS] [--only 1|2|3]   (needs a display or
// QT_QPA_PLATFORM; --only runs one of the three measurements, for a profiler)
#include "documents/TextFile.h"
#include "documents/ui/DocumentEditorAdapter.h"
#include "editor/ui/HSRichEdit.h"
#include "editor/ui/WrapLayout.h"
#include "encoding/EncodingEngine.h"
#include "encoding/EncodingTable.h"
#include "platform/ui/QtServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace tessaron;

namespace {

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Window {
    QMainWindow window;
    editor::HSRichEdit* edit;
    explicit Window(int width)
    {
        edit = new editor::HSRichEdit(&window);
        window.setCentralWidget(edit);
        window.resize(width, 700);
        window.show();
        QApplication::processEvents();
    }
};

// Counts the paint events of the view.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

bool load(editor::HSRichEdit& edit, const QString& file)
{
    encoding::EncodingEngine& enc = encoding::Encodings();
    enc.setCurrentEncoding(-1);
    documents::DocumentEditorAdapter adapter(edit);
    const documents::LoadedText loaded = documents::LoadTextFile(file, enc, adapter, documents::TextLoadOptions{});
    if (!loaded.status.ok) {
        adapter.DropLoadedText();
        return false;
    }
    enc.setCurrentEncoding(loaded.format.encodingRow);
    adapter.ShowLoadedText(loaded.fileSize);
    return true;
}

// Styles every byte 0 and marks the text styled: the component shapes each line whole.
void wholeLines(editor::HSRichEdit& edit)
{
    edit.sci(editor::HSRichEdit::SCI_STARTSTYLING, 0);
    edit.sci(editor::HSRichEdit::SCI_SETSTYLING, uintptr_t(edit.sci(editor::HSRichEdit::SCI_GETLENGTH)), 0);
}

// Wrapping on, the file loaded; with `whole` shaped line by line.
bool openWrapped(editor::HSRichEdit& edit, const QString& file, bool whole)
{
    edit.SetViewMode(1);
    if (!load(edit, file))
        return false;
    if (whole)
        wholeLines(edit);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: wrap_cost_gui FILE [--whole] [--width PIXELS] [--only 1|2|3]\n");
        return 2;
    }
    const QString file = args[1];
    const bool whole = args.contains(QStringLiteral("--whole"));
    const qsizetype widthAt = args.indexOf(QStringLiteral("--width"));
    const int width = widthAt > 0 && widthAt + 1 < args.size() ? args[widthAt + 1].toInt() : 1000;
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const int only = onlyAt > 0 && onlyAt + 1 < args.size() ? args[onlyAt + 1].toInt() : 0;
    platform::installRealServices();
    encoding::EncodingEngine& enc = encoding::Encodings();
    const QString multiCode = encoding::findMultiCodeFile();
    if (!multiCode.isEmpty()) {
        enc.setMultiCode(encoding::multiCodeFromFile(multiCode));
        enc.setModelFolders({QFileInfo(multiCode).absolutePath()});
    }
    enc.BuildBaseTable();
    enc.SelectLanguageGroup(0);
    const double mb = double(QFileInfo(file).size()) / (1024 * 1024);

    // 1. The load with wrapping on, then Ctrl+End before any idle time.
    if (only == 0 || only == 1) {
        Window w(width);
        w.edit->SetViewMode(1);
        double c = cpuSeconds();
        if (!load(*w.edit, file))
            return 1;
        const double loadCpu = cpuSeconds() - c;
        if (whole)
            wholeLines(*w.edit);
        w.edit->repaint();
        const int64_t lines = w.edit->sci(editor::HSRichEdit::SCI_GETLINECOUNT);
        // Go to a line near the end (what the go-to-line command does): select its start and
        // scroll it into view.
        const int64_t target = std::min<int64_t>(2000000, lines * 4 / 5);
        c = cpuSeconds();
        QElapsedTimer g;
        g.start();
        const int64_t start = w.edit->LineStart(target);
        w.edit->SetSelection(start, start);
        w.edit->sci(editor::HSRichEdit::SCI_SCROLLCARET);
        w.edit->viewport()->repaint();
        std::printf("go_to_line %lld before_idle_wrap_ms %.1f cpu_ms %.1f\n", static_cast<long long>(target + 1),
                    g.nsecsElapsed() / 1e6, (cpuSeconds() - c) * 1e3);
        c = cpuSeconds();
        QElapsedTimer t;
        t.start();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(w.edit, &key);
        w.edit->viewport()->repaint();
        const double jumpCpu = cpuSeconds() - c;
        const double jumpWall = t.nsecsElapsed() / 1e9;
        std::printf("file_mb %.1f\nlines %lld\nload_cpu_s %.2f\n", mb, static_cast<long long>(lines), loadCpu);
        std::printf("ctrl_end_before_idle_wrap_cpu_s %.2f\nctrl_end_before_idle_wrap_wall_s %.2f\n", jumpCpu, jumpWall);
        std::printf("per_line_us %.2f\nper_mb_s %.3f\n", jumpCpu / double(lines) * 1e6, jumpCpu / mb);
        std::fflush(stdout);
    }
    // 2. Wrapping the whole text in idle time, as after opening a file.
    if (only == 0 || only == 2) {
        Window w(width);
        if (!openWrapped(*w.edit, file, whole))
            return 1;
        const double c = cpuSeconds();
        QElapsedTimer t;
        t.start();
        // The view is repainted when wrapping in idle time ends; until then the CPU time grows.
        double last = cpuSeconds();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 500) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            const double now = cpuSeconds();
            if (now - last > 0.005)
                quiet.restart();
            last = now;
        }
        std::printf("idle_wrap_cpu_s %.2f\n", last - c);
        std::fflush(stdout);
    }
    // 3. Typing while the text is wrapped in idle time: from the key to the painted character.
    if (only == 0 || only == 3) {
        Window w(width);
        if (!openWrapped(*w.edit, file, whole))
            return 1;
        PaintCounter painted;
        w.edit->viewport()->installEventFilter(&painted);
        std::vector<double> ms;
        for (int i = 0; i < 20; ++i) {
            // Let wrapping in idle time run for a moment, then type.
            QElapsedTimer pause;
            pause.start();
            while (pause.elapsed() < 50)
                QApplication::processEvents();
            const int before = painted.count;
            QElapsedTimer t;
            t.start();
            QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(w.edit, &key);
            while (painted.count == before && t.elapsed() < 5000)
                QApplication::processEvents();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("typed_while_wrapping_to_painted_ms median %.1f max %.1f\n", ms[ms.size() / 2], ms.back());
    }
    return 0;
}
