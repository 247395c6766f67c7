// Keeps laying out and wrapping the editor control's text cheap: the editing component asks for
// the styles of the lines it is about to lay out (paint, wrapping in idle time, a jump that needs
// the whole text wrapped), and plain text is answered with measuring pieces (editor/WrapPieces)
// that let it take nearly every width from its cache. Also turns wrapping on for a large text
// with progress that Escape interrupts.
// Owned by the editor control (HSRichEdit); the wrap command and the tests use it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

namespace tessaron::editor {

class HSRichEdit;

class WrapLayout final : public QObject {
public:
    explicit WrapLayout(HSRichEdit& edit);

    // Lines whose styles the component asked for since the last reset: it lays out a line
    // only after asking (tests count the lines laid out with it).
    int64_t preparedLines() const { return preparedLines_; }
    void resetPreparedLines() { preparedLines_ = 0; }

    // About how long wrapping the whole text takes, in seconds.
    double estimatedWrapSeconds() const;
    // Turning wrapping on takes long enough to show progress and allow Escape.
    bool wrapTakesLong() const { return estimatedWrapSeconds() > kProgressAboveSeconds; }

    // Turns wrapping on (view mode 1) and lays out the whole text now, calling `progress`
    // with 0..100 as it goes; `cancelled` is asked between steps (it may pump window events)
    // and stops the work when it answers true: wrapping is then off again. Returns whether
    // wrapping is on.
    bool turnOnWithProgress(const std::function<void(int percent)>& progress, const std::function<bool()>& cancelled);

    static constexpr double kProgressAboveSeconds = 0.5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare(int64_t position);
    void markPieces(int64_t from, int64_t to);
    void wrappingInBackground();
    void showWrapped();

    HSRichEdit& edit_;
    int64_t preparedLines_ = 0;
    int64_t laidOutTo_ = 0;  // the furthest position asked for outside painting
    std::vector<char> styles_;
    // While the component wraps in idle time it repaints the view after every step (its scroll
    // range changes); the view is repainted at most every kRepaintMs then, and at once on input.
    QTimer repaintTimer_;
    QElapsedTimer sinceInput_;
    bool held_ = false;
    int64_t backgroundSteps_ = 0, stepsAtRepaint_ = 0;
};

}  // namespace tessaron::editor
