// The gutter at the left edge of the editor: the marker column (bookmarks) and the column of
// line numbers, both painted here per display line for the rows on screen only, over a blank
// margin the editing component keeps free. Owned by the bookmarks feature
// (app/ui/features/Bookmarks), which handles its mouse events.
#pragma once

#include "editor/BookmarkList.h"

#include <QFont>
#include <QWidget>
#include <functional>

namespace tessaron::editor {

class HSRichEdit;

class Gutter final : public QWidget {
public:
    Gutter(HSRichEdit& edit, BookmarkList& marks);
    ~Gutter() override;

    // Shows the columns that are on (hides the gutter when neither is) and sets the margin.
    void setColumns(bool markers, bool numbers);
    bool markersOn() const { return markers_; }
    bool numbersOn() const { return numbers_; }
    bool shown() const { return markers_ || numbers_; }
    // 11 and 50 pixels at 96 dpi, scaled with the screen.
    int markerWidth() const;
    int numberWidth() const;
    int gutterWidth() const;
    // The point size the numbers are drawn in (the text font's, smaller when the digits do not fit).
    qreal numberPointSize() const { return numberFont_.pointSizeF(); }

    // The 0-based display line at a y of the gutter.
    qint64 lineAt(int y) const;

    // Mouse events: the display line under the pointer and whether it is in the marker column.
    std::function<void(QMouseEvent* event, qint64 line, bool inMarkers)> pressed;
    std::function<void(QMouseEvent* event, qint64 line, bool inMarkers)> released;
    // The line under the pointer in the marker column; -1 when the pointer left it.
    std::function<void(qint64 line)> hovered;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A double click is one click: its second press is swallowed (the first one toggled).
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double scale() const;
    int rowHeight() const;
    void fitNumberFont(int digits);
    void applyMargin();

    HSRichEdit& edit_;
    BookmarkList& marks_;
    bool markers_ = false;
    bool numbers_ = false;
    QFont numberFont_;
    QString fontKey_;  // the text font the number font was made from
    int digits_ = 0;
    bool inMarkers_ = false;
};

}  // namespace tessaron::editor
