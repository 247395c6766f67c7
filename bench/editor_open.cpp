// Opens a file in an editor window as the program does (the document's file loader detects the
// encoding on the first block and feeds the editor control), then measures in the process:
// typing at the end and at the start, SetSelection to the middle + LineIndex, and saving back in
// the same encoding through the document's saver.
// Usage: editor_open FILE [--wrap] [--save OUT] [--block BYTES] [--quit | --stay]
// Prints "key value" lines; with --quit it exits once the window is idle after the load.
#include "documents/TextFile.h"
#include "documents/ui/DocumentEditorAdapter.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/ui/QtServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessaron;

namespace {

long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void drain()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: editor_open FILE [--wrap] [--save OUT] [--quit]\n");
        return 2;
    }
    const QString file = args[1];
    const bool wrap = args.contains(QStringLiteral("--wrap"));
    const bool quit = args.contains(QStringLiteral("--quit"));
    const qsizetype saveAt = args.indexOf(QStringLiteral("--save"));
    const QString saveTo = saveAt > 0 && saveAt + 1 < args.size() ? args[saveAt + 1] : QString();

    platform::installRealServices();
    encoding::EncodingEngine& enc = encoding::Encodings();
    // Detection configured as the program configures it: the shipped MultiCode.ini and models.
    const QString multiCode = encoding::findMultiCodeFile();
    if (!multiCode.isEmpty()) {
        enc.setMultiCode(encoding::multiCodeFromFile(multiCode));
        QStringList folders{QFileInfo(multiCode).absolutePath()};
        if (auto* f = platform::services().folders)
            folders += f->dataFolders();
        enc.setModelFolders(folders);
    }
    enc.BuildBaseTable();
    enc.SelectLanguageGroup(0);

    QElapsedTimer total;
    total.start();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("editor_open - Tessaron"));
    auto* edit = new editor::HSRichEdit(&window);
    window.setCentralWidget(edit);
    window.resize(1000, 700);
    edit->SetViewMode(wrap ? 1 : 0);
    documents::DocumentEditorAdapter adapter(*edit);
    documents::TextLoadOptions options;
    const qsizetype blockAt = args.indexOf(QStringLiteral("--block"));
    if (blockAt > 0 && blockAt + 1 < args.size())
        options.blockSize = args[blockAt + 1].toInt();
    options.progress = [edit](int64_t done, int64_t total) { edit->RaiseLoadStatus(done, total); };
    window.show();

    enc.setCurrentEncoding(-1);
    QElapsedTimer t;
    t.start();
    const documents::LoadedText loaded = documents::LoadTextFile(file, enc, adapter, options);
    const bool ok = loaded.status.ok;
    if (ok) {
        enc.setCurrentEncoding(loaded.format.encodingRow);
        adapter.ShowLoadedText(loaded.fileSize);
    } else {
        adapter.DropLoadedText();
    }
    const double loadSeconds = t.nsecsElapsed() / 1e9;
    drain();
    window.repaint();
    drain();
    std::printf("load_ok %d\nencoding_row %d code_page %d\n", ok ? 1 : 0, enc.CurrentEncoding(), enc.CurrentCodePage());
    std::printf("load_seconds %.3f\nshown_seconds %.3f\n", loadSeconds, total.nsecsElapsed() / 1e9);
    std::printf("peak_rss_after_load_mb %.1f\n", peakRssKb() / 1024.0);
    std::printf("message %s\n", qPrintable(loaded.status.message));
    std::fflush(stdout);
    if (args.contains(QStringLiteral("--stay")))
        return app.exec();  // measured from outside, like a peer editor
    if (quit) {
        QTimer::singleShot(0, &app, &QApplication::quit);
        app.exec();
        return ok ? 0 : 1;
    }

    auto typeAt = [&](int64_t pos) {
        std::vector<double> ms;
        for (int i = 0; i < 100; ++i) {
            edit->SetSelection(pos < 0 ? -1 : pos, pos < 0 ? -1 : pos);
            drain();
            QElapsedTimer k;
            k.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(edit, &press);
            edit->viewport()->repaint();
            ms.push_back(k.nsecsElapsed() / 1e6);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(edit, &release);
        }
        return median(ms);
    };
    std::printf("type_end_median_ms %.2f\n", typeAt(-1));
    std::printf("type_start_median_ms %.2f\n", typeAt(0));
    // Take the typed characters back out so a save compares with the original.
    edit->SetSelection(0, 100);
    edit->SetSelText(editor::SF_TEXT, QString());
    const int64_t len = edit->TextLength(true);
    edit->SetSelection(len - 100, len);
    edit->SetSelText(editor::SF_TEXT, QString());
    drain();

    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        const int64_t middle = edit->TextLength(true) / 2 + i * 1000;
        QElapsedTimer k;
        k.start();
        edit->SetSelection(middle, middle);
        const int64_t line = edit->LineIndex(middle);
        ms.push_back(k.nsecsElapsed() / 1e6);
        (void)line;
        drain();
    }
    std::printf("select_middle_lineindex_median_ms %.2f\n", median(ms));
    std::printf("line_count %lld\n", static_cast<long long>(edit->LineCount()));

    if (!saveTo.isEmpty()) {
        QElapsedTimer s;
        s.start();
        const bool saved = documents::SaveTextFile(saveTo, adapter, enc, loaded.format).ok;
        std::printf("save_ok %d\nsave_seconds %.3f\n", saved ? 1 : 0, s.nsecsElapsed() / 1e9);
    }
    std::printf("peak_rss_mb %.1f\n", peakRssKb() / 1024.0);
    return 0;
}
