/*
 * Paints the bookmark marker column and the line-number column over a blank margin of the editing
 * component, and turns mouse input over them into display-line callbacks. setColumns sizes the
 * component's margin and this widget together. The viewport resize filter, the component's paint
 * notification and the vertical scroll bar keep the widget's height and drawing in step with the
 * text. Each paint reads the first visible line and lays out the row tops from the control's own
 * positions. It then picks one bookmark per row and draws the numbers in a font shrunk to fit the
 * digit count of the last line.
 */
#include "editor/ui/Gutter.h"

#include "editor/ui/HSRichEdit.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace tessaron::editor {

namespace {

using Sci = QsciScintillaBase;

// Weight w (0-255) of colour a over colour b, per channel, halves rounded to even.
QColor blend(const QColor& a, const QColor& b, int w)
{
    auto channel = [w](int ca, int cb) {
        // Example: with w = 90, a = 255 and b = 0, the channel is 90 * 255 / 255 = 90.
        const double v = double((255 - w) * cb + w * ca) / 255.0;
        return int(std::nearbyint(v));
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

int roundEven(double v)
{
    return int(std::nearbyint(v));
}

// Counts decimal digits: 0 gives 1 and 1234 gives 4. Any value below 10, negatives included, gives
// 1.
int digitsOf(qint64 n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

}  // namespace

Gutter::Gutter(HSRichEdit& edit, BookmarkList& marks)
    : QWidget(edit.viewport()), edit_(edit), marks_(marks)
{
    setObjectName(QStringLiteral("Gutter"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    // Hidden until setColumns turns a column on.
    hide();
    edit_.viewport()->installEventFilter(this);
    // The rows follow the text: every paint and scroll of the editor repaints the gutter.
    connect(&edit_, &QsciScintillaBase::SCN_PAINTED, this, [this] {
        if (isVisible())
            update();
    });
    connect(edit_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (isVisible())
            update();
    });
}

Gutter::~Gutter()
{
    edit_.viewport()->removeEventFilter(this);
}

double Gutter::scale() const
{
    // The dpi is held to at least 1 so the scale never reaches zero. At 144 dpi the scale is 1.5,
    // so the marker column is nearbyint(16.5) = 16 pixels and the number column 75.
    return std::max(1, edit_.logicalDpiX()) / 96.0;
}

int Gutter::markerWidth() const { return markers_ ? roundEven(11 * scale()) : 0; }
int Gutter::numberWidth() const { return numbers_ ? roundEven(50 * scale()) : 0; }
// The extra pixel is the separator line that paintEvent draws at x = gutterWidth() - 1.
int Gutter::gutterWidth() const { return shown() ? markerWidth() + numberWidth() + 1 : 0; }

int Gutter::rowHeight() const
{
    // Held to at least 1 because paintEvent divides the widget height by it.
    return std::max<int>(1, int(edit_.SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL, 0L)));
}

void Gutter::applyMargin()
{
    // A blank margin of the component keeps the text right of the gutter; this widget covers it.
    edit_.SendScintilla(Sci::SCI_SETMARGINTYPEN, 0UL, long(Sci::SC_MARGIN_BACK));
    // The margin's width follows gutterWidth(), so turning both columns off gives a zero-width
    // margin and the text starts at the left edge.
    edit_.SendScintilla(Sci::SCI_SETMARGINWIDTHN, 0UL, long(gutterWidth()));
    // The margin does not react to clicks; the widget lying on top receives them.
    edit_.SendScintilla(Sci::SCI_SETMARGINSENSITIVEN, 0UL, 0L);
}

void Gutter::setColumns(bool markers, bool numbers)
{
    markers_ = markers;
    numbers_ = numbers;
    // Clearing the key forces fitNumberFont to rebuild the font on the next paint, because the
    // number column's width may have changed.
    fontKey_.clear();
    applyMargin();
    if (shown()) {
        setGeometry(0, 0, gutterWidth(), edit_.viewport()->height());
        show();
        // Raised so it stays above any other children of the viewport.
        raise();
        update();
    } else {
        hide();
    }
}

bool Gutter::eventFilter(QObject* watched, QEvent* event)
{
    // Only the height follows the viewport; the width changes only through setColumns. The event
    // is passed on unchanged, so the viewport still gets it.
    if (watched == edit_.viewport() && event->type() == QEvent::Resize && shown())
        setGeometry(0, 0, gutterWidth(), edit_.viewport()->height());
    return QWidget::eventFilter(watched, event);
}

void Gutter::fitNumberFont(int digits)
{
    const QFont text = edit_.Font();
    const QString key = text.toString();
    // The font is rebuilt only when the digit count or the text font changes, so most paints skip
    // the measuring loop.
    if (digits == digits_ && key == fontKey_)
        return;
    digits_ = digits;
    fontKey_ = key;
    numberFont_ = text;
    // Underline and strike-out of the text font would otherwise show on the numbers.
    numberFont_.setUnderline(false);
    numberFont_.setStrikeOut(false);
    // A font sized in pixels reports no point size, so 10 points is used as the starting size.
    if (numberFont_.pointSizeF() <= 0)
        numberFont_.setPointSizeF(10);
    // Smaller by a point at a time until the digits fit; at 1 point the digits are clipped.
    const int room = numberWidth() - 4;
    while (numberFont_.pointSizeF() > 1) {
        const QFontMetrics metrics(numberFont_);
        // Digits are measured as '0'. Example: at 96 dpi the room is 46 pixels, so six digits fit
        // while a '0' is at most 7 pixels wide.
        if (digits * metrics.horizontalAdvance(QLatin1Char('0')) <= room)
            break;
        // Fractional sizes drop to the whole point below: 10.5 becomes 9, then 8, and never less
        // than 1.
        numberFont_.setPointSizeF(std::max<qreal>(1, std::floor(numberFont_.pointSizeF()) - 1));
    }
}

qint64 Gutter::lineAt(int y) const
{
    // The character just right of the gutter at that y gives the line. A y above the widget is
    // treated as 0.
    return edit_.LineIndex(edit_.CharFromPos(gutterWidth() + 2, std::max(0, y)));
}

void Gutter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor light = pal.color(QPalette::Light);
    const QColor highlight = pal.color(QPalette::Highlight);
    // The number column's background: the light colour at weight 90 of 255 over the button face.
    const QColor background = blend(light, face, 90);

    const int mw = markerWidth(), gw = gutterWidth(), h = rowHeight();
    const qint64 first = edit_.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const qint64 total = edit_.DisplayLineCount();
    // Two extra rows cover a partly shown row at the top and at the bottom. With a height of 100
    // and rows 16 high, 8 rows are drawn, and tops gets 9 entries so the last row's height can
    // also be taken as a difference of tops.
    const int rows = height() / h + 2;
    // The top of each row as the component lays the lines out.
    std::vector<int> tops(size_t(rows) + 1);
    for (int row = 0; row <= rows; ++row) {
        const qint64 line = first + row;
        const qint64 start = line < total ? edit_.LineStart(line) : -1;
        if (start >= 0) {
            int x = 0, y = 0;
            edit_.GetPosFromChar(start, x, y);
            tops[size_t(row)] = y;
        } else {
            // Rows past the last line have no position to ask for, so they continue the previous
            // top by one row height.
            tops[size_t(row)] = row == 0 ? 0 : tops[size_t(row) - 1] + h;
        }
    }

    int64_t start = 0, end = 0;
    edit_.GetSelection(start, end);
    const qint64 caretLine = edit_.LineIndex(start);
    const qint64 lastSelected = start < end - 1 ? edit_.LineIndex(end - 1) : caretLine;

    // The bookmarks on screen: only those whose positions lie in the visible lines.
    std::vector<int> rowMark(size_t(rows), 0);
    if (markers_ && !marks_.empty() && first < total) {
        const qint64 from = edit_.LineStart(first);
        // When the drawn rows reach past the last line, the range is left open to the end so marks
        // near the end of the text are included.
        const qint64 after = first + rows < total ? edit_.LineStart(first + rows) : std::numeric_limits<qint64>::max();
        for (const auto& [number, position] : marks_.inRange(std::max<qint64>(0, from), after)) {
            const qint64 row = edit_.LineIndex(position) - first;
            // When several bookmarks fall on one row, the lowest number is shown.
            if (row >= 0 && row < rows && (rowMark[size_t(row)] == 0 || number < rowMark[size_t(row)]))
                rowMark[size_t(row)] = number;
        }
    }

    if (numbers_)
        fitNumberFont(digitsOf(std::max<qint64>(total, 1)));
    p.setFont(numberFont_);

    p.fillRect(QRect(0, 0, mw, height()), face);
    if (numbers_)
        p.fillRect(QRect(mw, 0, gw - mw - 1, height()), background);

    for (int row = 0; row < rows; ++row) {
        const qint64 line = first + row;
        const int y = tops[size_t(row)];
        // A row's height is the distance to the next top, at least 1, so wrapped or taller lines
        // get taller markers.
        const int rowH = std::max(1, tops[size_t(row) + 1] - y);
        // Rows are laid out in order, so once a top falls below the widget no later row can be
        // seen.
        if (y >= height())
            break;
        const int number = rowMark[size_t(row)];
        if (markers_ && number > 0) {
            const Bookmark b = marks_.at(number);
            const bool hoveredMark = marks_.hovered() == number;
            // Saved bookmarks are drawn in blue, the others in black. A hovered mark gets a
            // stronger frame.
            const QColor base = b.saved ? QColor(0, 0, 255) : QColor(0, 0, 0);
            const QColor fill = blend(base, face, b.saved ? 30 : 20);
            const QColor frame = blend(base, face, b.saved ? (hoveredMark ? 250 : 150) : (hoveredMark ? 160 : 100));
            const QRect outer(1, y + 2, mw - 2, rowH - 4);
            p.fillRect(outer, frame);
            p.fillRect(outer.adjusted(1, 1, -1, -1), fill);
            // The current bookmark also gets a filled inner square in the frame colour.
            if (marks_.current() == number)
                p.fillRect(QRect(QPoint(4, y + 4), QPoint(mw - 5, y + rowH - 5)), frame);
        }
        if (numbers_ && line < total) {
            const bool selected = line >= caretLine && line <= lastSelected;
            p.setPen(selected ? highlight : shadow);
            // Display lines count from 0 and are shown from 1. The text is right-aligned, 3 pixels
            // short of the separator.
            p.drawText(QRect(mw, y, gw - 4 - mw, rowH), Qt::AlignRight | Qt::AlignVCenter, QString::number(line + 1));
        }
    }
    p.setPen(shadow);
    p.drawLine(gw - 1, 0, gw - 1, height());
}

void Gutter::mousePressEvent(QMouseEvent* event)
{
    // Each callback may be empty. The marker test uses x only, so a press anywhere in the left
    // column counts as in the markers.
    if (pressed)
        pressed(event, lineAt(int(event->position().y())), event->position().x() < markerWidth());
}

void Gutter::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void Gutter::mouseReleaseEvent(QMouseEvent* event)
{
    if (released)
        released(event, lineAt(int(event->position().y())), event->position().x() < markerWidth());
}

void Gutter::mouseMoveEvent(QMouseEvent* event)
{
    // While in the marker column, every move reports the line under the pointer, so the same line
    // can be reported many times. Leaving the column reports -1 once.
    const bool inside = event->position().x() < markerWidth();
    if (inside) {
        inMarkers_ = true;
        if (hovered)
            hovered(lineAt(int(event->position().y())));
    } else if (inMarkers_) {
        inMarkers_ = false;
        if (hovered)
            hovered(-1);
    }
}

void Gutter::leaveEvent(QEvent*)
{
    // Covers leaving the widget straight from the marker column, where no move outside the column
    // arrives.
    if (inMarkers_) {
        inMarkers_ = false;
        if (hovered)
            hovered(-1);
    }
}

}  // namespace tessaron::editor
