// The peer of the start-up benchmark: a minimal Qt Widgets program that shows an empty window
// and, like the editor under TESSARON_EXIT_AFTER_FIRST_PAINT, prints the milliseconds from the
// given start time to its first paint and exits.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class Probe final : public QObject {
public:
    explicit Probe(qint64 startNs) : startNs_(startNs) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, [this] {
                timespec now {};
                clock_gettime(CLOCK_REALTIME, &now);
                std::printf("first_paint_ms %.1f\n", double(qint64(now.tv_sec) * 1000000000 + now.tv_nsec - startNs_) / 1e6);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 startNs_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    window.resize(600, 400);
    Probe probe(qgetenv("TESSARON_EXIT_AFTER_FIRST_PAINT").toLongLong());
    central->installEventFilter(&probe);
    window.show();
    return app.exec();
}
