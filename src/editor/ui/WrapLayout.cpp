#include "editor/ui/WrapLayout.h"

#include "editor/WrapPieces.h"
#include "editor/ui/HSRichEdit.h"

#include <QEvent>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace tessaron::editor {

namespace {

using Sci = QsciScintillaBase;

constexpr int64_t kPieceChunk = 1 << 20;       // bytes marked per call of the component
constexpr int64_t kFarAhead = 256 * 1024;      // a paint this far past the styled text is a jump
constexpr double kSecondsPerPieceByte = 25e-9;  // measured: wrapping text cut into pieces
constexpr double kSecondsPerWholeByte = 300e-9; // measured: wrapping text shaped line by line
constexpr double kSecondsPerCopiedByte = 11e-9; // measured: the copy with style storage
constexpr int kStalledRounds = 200;
constexpr int kCopyShare = 25;  // percent of the progress: copying the text with style storage
constexpr int kRepaintMs = 150;  // repaints while wrapping in idle time
constexpr int kInputMs = 500;    // repaints are not held this long after input

}  // namespace

WrapLayout::WrapLayout(HSRichEdit& edit) : QObject(&edit), edit_(edit)
{
    connect(&edit, &QsciScintillaBase::SCN_STYLENEEDED, this, [this](int position) { prepare(position); });
    repaintTimer_.setInterval(kRepaintMs);
    connect(&repaintTimer_, &QTimer::timeout, this, [this] { showWrapped(); });
    edit.installEventFilter(this);
    edit.viewport()->installEventFilter(this);
}

// Input shows at once: the view is repainted on every paint request for a while after it.
bool WrapLayout::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::FocusIn:
        sinceInput_.start();
        if (held_) {
            held_ = false;
            repaintTimer_.stop();
            edit_.viewport()->setUpdatesEnabled(true);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// A step of wrapping in idle time (the component asked for styles outside painting).
void WrapLayout::wrappingInBackground()
{
    ++backgroundSteps_;
    if (held_ || edit_.ViewMode() == 0 || (sinceInput_.isValid() && sinceInput_.elapsed() < kInputMs))
        return;
    held_ = true;
    stepsAtRepaint_ = backgroundSteps_;
    edit_.viewport()->setUpdatesEnabled(false);
    repaintTimer_.start();
}

void WrapLayout::showWrapped()
{
    const bool going = backgroundSteps_ != stepsAtRepaint_;  // still wrapping in idle time
    stepsAtRepaint_ = backgroundSteps_;
    edit_.viewport()->setUpdatesEnabled(true);
    edit_.viewport()->repaint();
    if (going && held_) {
        edit_.viewport()->setUpdatesEnabled(false);
    } else {
        held_ = false;
        repaintTimer_.stop();
    }
}

double WrapLayout::estimatedWrapSeconds() const
{
    const double bytes = double(edit_.sci(Sci::SCI_GETLENGTH));
    if (edit_.IsRichDocument())
        return bytes * kSecondsPerWholeByte;
    if (edit_.HasStyleStorage())
        return bytes * kSecondsPerPieceByte;
    if (edit_.CanUndo() || edit_.CanRedo())
        return bytes * kSecondsPerWholeByte;  // no copy with style storage: shaped whole
    return bytes * (kSecondsPerCopiedByte + kSecondsPerPieceByte);
}

// The component needs the styles up to `position` (the signal carries an int: a text past
// 2 GB reports a negative or smaller number, read as its end).
void WrapLayout::prepare(int64_t position)
{
    const int64_t length = edit_.sci(Sci::SCI_GETLENGTH);
    const int64_t pos = position < 0 ? length : std::min<int64_t>(position, length);
    const bool painting = edit_.viewport()->paintingActive();
    if (!painting) {
        laidOutTo_ = std::max(laidOutTo_, pos);
        if (pos < length)
            wrappingInBackground();
    }
    if (edit_.IsRichDocument())
        return;  // rich text keeps the styles of its formats
    const int64_t endStyled = edit_.sci(Sci::SCI_GETENDSTYLED);
    if (pos <= endStyled)
        return;
    const int64_t fromLine = edit_.sci(Sci::SCI_LINEFROMPOSITION, uintptr_t(endStyled));
    const int64_t from = edit_.sci(Sci::SCI_POSITIONFROMLINE, uintptr_t(fromLine));
    const int64_t lastLine = edit_.sci(Sci::SCI_LINEFROMPOSITION, uintptr_t(pos - 1));
    const int64_t lines = edit_.sci(Sci::SCI_GETLINECOUNT);
    const int64_t to = lastLine + 1 >= lines ? length : edit_.sci(Sci::SCI_POSITIONFROMLINE, uintptr_t(lastLine + 1));
    if (!edit_.HasStyleStorage()) {
        // Nothing to mark: move the styled end so that the component stops asking.
        edit_.sci(Sci::SCI_STARTSTYLING, uintptr_t(from));
        edit_.sci(Sci::SCI_SETSTYLING, uintptr_t(to - from), kPieceStyle);
        return;
    }
    if (painting && pos - from > kFarAhead) {
        // A paint far past the styled text (a jump): mark the lines it shows and keep the
        // styled end where it was, so that the lines between are still asked for, one step
        // at a time, when they are wrapped.
        const int64_t firstLine = std::max(fromLine, lastLine - edit_.sci(Sci::SCI_LINESONSCREEN) - 16);
        markPieces(edit_.sci(Sci::SCI_POSITIONFROMLINE, uintptr_t(firstLine)), to);
        preparedLines_ += lastLine - firstLine + 1;
        edit_.sci(Sci::SCI_STARTSTYLING, uintptr_t(from));
        return;
    }
    markPieces(from, to);
    preparedLines_ += lastLine - fromLine + 1;
}

void WrapLayout::markPieces(int64_t from, int64_t to)
{
    edit_.sci(Sci::SCI_STARTSTYLING, uintptr_t(from));
    int64_t p = from;
    while (p < to) {
        int64_t end = std::min(to, p + kPieceChunk);
        if (end < to) {
            // Whole lines only: back to the last line break, or on to the end of a longer line.
            const char* text = reinterpret_cast<const char*>(edit_.sci(Sci::SCI_GETRANGEPOINTER, uintptr_t(p), intptr_t(end - p)));
            const void* lastBreak = memrchr(text, '\n', size_t(end - p));
            if (lastBreak) {
                end = p + (static_cast<const char*>(lastBreak) - text) + 1;
            } else {
                const int64_t line = edit_.sci(Sci::SCI_LINEFROMPOSITION, uintptr_t(p));
                end = std::min(to, int64_t(edit_.sci(Sci::SCI_POSITIONFROMLINE, uintptr_t(line + 1))));
                if (end <= p)
                    end = to;
            }
        }
        const int64_t n = end - p;
        const char* text = reinterpret_cast<const char*>(edit_.sci(Sci::SCI_GETRANGEPOINTER, uintptr_t(p), intptr_t(n)));
        styles_.resize(size_t(n));
        markMeasuringPieces(std::string_view(text, size_t(n)), styles_.data());
        edit_.sci(Sci::SCI_SETSTYLINGEX, uintptr_t(n), reinterpret_cast<intptr_t>(styles_.data()));
        p = end;
    }
    if (styles_.capacity() > size_t(4 * kPieceChunk))
        std::vector<char>().swap(styles_);
}

bool WrapLayout::turnOnWithProgress(const std::function<void(int)>& progress, const std::function<bool()>& cancelled)
{
    if (edit_.ViewMode() != 0)
        return true;
    // The copy with style storage (when needed) takes the first part of the progress; the
    // measuring pieces need it, without it the text is shaped whole.
    progress(0);
    if (cancelled())
        return false;
    int lastPercent = 0;
    bool stopped = false;
    if (!edit_.IsRichDocument() && !edit_.HasStyleStorage()) {
        edit_.AddStyleStorage([&](int64_t done, int64_t total) {
            const int percent = int(done * kCopyShare / std::max<int64_t>(1, total));
            if (percent != lastPercent)
                progress(lastPercent = percent);
            stopped = cancelled();
            return !stopped;
        });
        if (stopped)
            return false;
    }
    const int base = lastPercent;
    // The component asks for the styles from the start again as it wraps: its requests are
    // the progress.
    edit_.sci(Sci::SCI_STARTSTYLING, 0);
    laidOutTo_ = 0;
    edit_.SetViewMode(1);
    const int64_t length = edit_.sci(Sci::SCI_GETLENGTH);
    int64_t lastSeen = -1;
    int stalled = 0;
    while (laidOutTo_ < length) {
        const int percent = base + int(laidOutTo_ * (100 - base) / std::max<int64_t>(1, length));
        if (percent != lastPercent) {
            progress(percent);
            lastPercent = percent;
        }
        if (cancelled()) {
            edit_.SetViewMode(0);
            return false;
        }
        if (edit_.ViewMode() == 0)
            return false;  // switched off meanwhile
        if (laidOutTo_ == lastSeen) {
            if (++stalled > kStalledRounds)
                break;  // no more wrapping in idle time: whatever is left is done below
        } else {
            stalled = 0;
            lastSeen = laidOutTo_;
        }
    }
    // The step that asked for the end has run; anything still pending is wrapped now.
    const int64_t lines = edit_.sci(Sci::SCI_GETLINECOUNT);
    edit_.sci(Sci::SCI_ENSUREVISIBLE, uintptr_t(std::max<int64_t>(0, lines - 1)));
    progress(100);
    return true;
}

}  // namespace tessaron::editor
