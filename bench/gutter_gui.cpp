// What the gutter and the bookmarks cost in the editor control, measured in the process (CPU
// time, so that other work on the machine counts less), each against itself without them in the
// same run:
//   1. scrolling page by page through a large unwrapped text, painting every page, with the
//      line numbers and markers on against the same scrolling with the gutter off;
//   2. a replace-all through the editor's text target (one change of the buffer) that moves
//      10,000 bookmarks, against the same replace-all without bookmarks.
// Usage: QT_QPA_PLATFORM=offscreen bench_gutter_gui [megabytes of text, default 100] [pages, default 2000]
#include "editor/BookmarkList.h"
#include "editor/ui/Gutter.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/ScriptedServices.h"
#include "textops/ui/EditorTextTarget.h"

#include <QApplication>
#include <QMainWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tessaron;

namespace {

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Lines of Russian words; "мир" now and then, never at the start of a line.
QString makeText(qint64 characters)
{
    static const char16_t* words[] = {u"дом", u"лес", u"река", u"город", u"поле", u"небо", u"мир", u"дорога", u"слово"};
    QString text;
    text.reserve(characters + 64);
    quint32 seed = 12345;
    int inLine = 0;
    while (text.size() < characters) {
        seed = seed * 1103515245u + 12345u;
        const int w = int((seed >> 16) % std::size(words));
        text += QString::fromUtf16(inLine == 0 && w == 6 ? words[0] : words[w]);
        if (++inLine == 11) {
            text += QLatin1Char('\n');
            inLine = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    return text;
}

// The same glue as the bookmarks feature: the component's edits move the list.
class ListFollower final : public editor::HSRichEdit::TextEditListener {
public:
    explicit ListFollower(editor::BookmarkList& list) : list_(list) {}
    void textInserted(int64_t at, int64_t length) override { list_.textInserted(at, length); }
    void textDeleted(int64_t from, int64_t to) override { list_.textDeleted(from, to); }
    void textReplaced(const std::vector<editor::Replacement>& r) override { list_.textReplaced(r); }
    void layoutChanged() override { list_.markLinesStale(); }
    bool followsEdits() const override { return !list_.empty(); }

private:
    editor::BookmarkList& list_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::ScriptedPlatform platform;
    const qint64 megabytes = argc > 1 ? atoll(argv[1]) : 100;
    const int pages = argc > 2 ? atoi(argv[2]) : 2000;

    QMainWindow window;
    auto* edit = new editor::HSRichEdit(&window);
    window.setCentralWidget(edit);
    window.resize(900, 700);
    window.show();
    editor::BookmarkList list;
    ListFollower follower(list);
    edit->setTextEditListener(&follower);
    auto* gutter = new editor::Gutter(*edit, list);

    const QString text = makeText(megabytes * 1000 * 1000);
    edit->SetText(editor::SF_TEXT, text);
    edit->EmptyUndoBuffer();
    QApplication::processEvents();
    const qint64 lines = edit->DisplayLineCount();
    std::printf("text: %.1f M characters, %lld lines, unwrapped\n", double(text.size()) / 1e6, static_cast<long long>(lines));

    // ---- 1. Scrolling ----
    // A bookmark on every 50th line: the markers are drawn too.
    for (qint64 line = 0; line < lines; line += 50)
        list.add(editor::Bookmark{edit->LineStart(line), -1, line + 1, line % 100 == 0});
    const qint64 step = std::max<qint64>(1, lines / pages);
    auto scroll = [&](bool on) {
        gutter->setColumns(on, on);
        edit->SetSelection(0, 0);
        QApplication::processEvents();
        const double start = cpuSeconds();
        for (int page = 0; page < pages; ++page) {
            edit->SetLinesScroll(step);
            edit->viewport()->repaint();
            if (on)
                gutter->repaint();
        }
        return cpuSeconds() - start;
    };
    std::vector<double> off, on;
    for (int round = 0; round < 5; ++round) {
        off.push_back(scroll(false));
        on.push_back(scroll(true));
    }
    std::printf("scrolling %d pages (every %lld lines), median of 5: gutter off %.3f s, on %.3f s   ratio %.2f\n", pages,
                static_cast<long long>(step), median(off), median(on), median(on) / median(off));
    gutter->setColumns(false, false);

    // ---- 2. Replace-all with and without 10,000 bookmarks ----
    textops::EditorTextTarget target(*edit);
    auto replaceAll = [&](int bookmarks, qint64& moved) {
        edit->SetText(editor::SF_TEXT, text);
        edit->EmptyUndoBuffer();
        list.clear();
        const qint64 every = std::max<qint64>(1, lines / std::max(1, bookmarks));
        for (int i = 0; i < bookmarks; ++i)
            list.add(editor::Bookmark{edit->LineStart(1 + i * every), -1, 1, false});
        textops::ReplaceAllRequest request;
        request.find = QStringLiteral("мир");
        request.replacement = QStringLiteral("вселенная");
        request.matchCase = true;
        request.end = edit->TextLength(true);
        const double start = cpuSeconds();
        edit->BeginUndoAction();
        const auto result = target.replaceAll(request);
        edit->EndUndoAction();
        const double seconds = cpuSeconds() - start;
        // Every bookmark is still at the start of its line.
        moved = 0;
        for (int n = 1; n <= list.count(); ++n) {
            const qint64 p = list.position(n);
            const QString before = p > 0 ? edit->TextInRange(p - 1, p) : QString();
            if (before == QStringLiteral("\n") || before == QStringLiteral("\r"))
                ++moved;
        }
        if (!result || result->count == 0)
            std::fprintf(stderr, "nothing replaced\n");
        return seconds;
    };
    std::vector<double> without, with;
    qint64 moved = 0, ignored = 0;
    for (int round = 0; round < 3; ++round) {
        without.push_back(replaceAll(0, ignored));
        with.push_back(replaceAll(10000, moved));
    }
    std::printf("replace-all \"мир\" -> \"вселенная\", median of 3: without bookmarks %.3f s, with 10,000 %.3f s   "
                "ratio %.2f; bookmarks still at their line starts: %lld of 10000\n",
                median(without), median(with), median(with) / median(without), static_cast<long long>(moved));
    edit->setTextEditListener(nullptr);
    return 0;
}
