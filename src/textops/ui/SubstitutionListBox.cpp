/*
 * A list box that the user moves and resizes by dragging zones in its margins, and whose keys,
 * clicks and context menu go to callbacks. The viewport margins on the left, top and bottom
 * reserve the zones, measured in twips and converted with the logical DPI; mouse events there
 * reach event() rather than the viewport. A press in a zone records the grab point and geometry,
 * each move applies the offset from that grab, and release ends the drag. An application-wide
 * event filter gives keys to the key callback while the box is visible, first asking whether it
 * wants the key (false) and then letting it act (true).
 */
#include "textops/ui/SubstitutionListBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace tessaron::textops {

namespace {

// The zones in twips (1/1440 inch).
constexpr int kTopZone = 60, kLeftZone = 120, kBottomZone = 120;

}  // namespace

SubstitutionListBox::SubstitutionListBox(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("SubstitutionList"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setFrameShape(QFrame::Box);
    setViewportMargins(twipsToPixels(kLeftZone), twipsToPixels(kTopZone), 0, twipsToPixels(kBottomZone));
    setStyleSheet(QStringLiteral("#SubstitutionList { background: palette(window); }"));
    // Installed after the window's menu-key router, so this filter sees the keys first.
    qApp->installEventFilter(this);
    hide();
}

SubstitutionListBox::~SubstitutionListBox()
{
    qApp->removeEventFilter(this);
}

int SubstitutionListBox::twipsToPixels(int twips) const
{
    // For example, at 96 dpi 120 twips become 120 * 96 / 1440 = 8 pixels and 60 become 4; the
    // minimum of 1 keeps a zone from vanishing.
    return std::max(1, twips * logicalDpiY() / 1440);
}

SubstitutionListBox::Zone SubstitutionListBox::zoneAt(const QPoint& pos) const
{
    const bool top = pos.y() < twipsToPixels(kTopZone);
    const bool left = pos.x() < twipsToPixels(kLeftZone);
    const bool bottom = pos.y() >= height() - twipsToPixels(kBottomZone);
    // The bottom-left corner wins over the other zones; top is checked before left, so the
    // top-left corner moves the box.
    if (left && bottom)
        return Zone::LeftBottom;
    if (top)
        return Zone::Move;
    if (left)
        return Zone::Left;
    if (bottom)
        return Zone::Bottom;
    return Zone::None;
}

bool SubstitutionListBox::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only while a key callback is set and the box is visible, and only for keys aimed at the box
    // or its viewport.
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && key && isVisible() &&
        (watched == this || watched == viewport())) {
        auto* press = static_cast<QKeyEvent*>(event);
        // The first call only asks; false lets the key go on to other handlers.
        if (!key(*press, false))
            return false;
        // Accepting the override keeps window shortcuts from taking the key so that the KeyPress
        // arrives, and the callback acts only then.
        if (type == QEvent::ShortcutOverride) {
            press->accept();
            return true;
        }
        key(*press, true);
        return true;
    }
    return QListWidget::eventFilter(watched, event);
}

// Mouse events of the border zones reach the box itself (the entries are in the viewport).
bool SubstitutionListBox::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Zone zone = zoneAt(mouse->position().toPoint());
        // Only the left button in a zone starts a drag; the press is consumed so the list does not
        // react to it.
        if (mouse->button() == Qt::LeftButton && zone != Zone::None) {
            dragZone_ = zone;
            grabGlobal_ = mouse->globalPosition().toPoint();
            grabGeometry_ = geometry();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The drag goes on while any button is held.
        if (dragZone_ != Zone::None && mouse->buttons() != Qt::NoButton) {
            applyDrag(mouse->globalPosition().toPoint());
            return true;
        }
        // With no button held the drag is over, and the cursor shows what a press at this spot
        // would do.
        dragZone_ = Zone::None;
        switch (zoneAt(mouse->position().toPoint())) {
        case Zone::Move: setCursor(Qt::SizeAllCursor); break;
        case Zone::Left: setCursor(Qt::SizeHorCursor); break;
        case Zone::Bottom: setCursor(Qt::SizeVerCursor); break;
        case Zone::LeftBottom: setCursor(Qt::SizeBDiagCursor); break;
        case Zone::None: unsetCursor(); break;
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (dragZone_ != Zone::None) {
            dragZone_ = Zone::None;
            return true;
        }
        break;
    default:
        break;
    }
    return QListWidget::event(event);
}

void SubstitutionListBox::applyDrag(const QPoint& globalPos)
{
    QWidget* area = parentWidget();
    if (!area || !area->rect().contains(area->mapFromGlobal(globalPos)))
        return;  // follows the cursor only inside the window
    // The offset is measured from the grab point and applied to the geometry at the press; a grab
    // at x 100 with the cursor at 130 moves the left edge 30 pixels.
    const QPoint delta = globalPos - grabGlobal_;
    QRect target = grabGeometry_;
    switch (dragZone_) {
    case Zone::Move:
        target.moveTopLeft(grabGeometry_.topLeft() + delta);
        break;
    case Zone::Left:
        // setLeft keeps the right edge, so dragging the left edge right narrows the box.
        target.setLeft(grabGeometry_.left() + delta.x());
        break;
    case Zone::Bottom:
        target.setHeight(grabGeometry_.height() + delta.y());
        break;
    case Zone::LeftBottom:
        target.setLeft(grabGeometry_.left() + delta.x());
        target.setHeight(grabGeometry_.height() + delta.y());
        break;
    case Zone::None:
        return;
    }
    // A drag that would collapse the box is ignored.
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // A move makes the first entry current, and a resize makes the last one current.
    if (count() > 0)
        setCurrentRow(dragZone_ == Zone::Move ? 0 : count() - 1);
    setGeometry(target);
    if (geometryChangedByUser)
        geometryChangedByUser();
}

void SubstitutionListBox::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the selection is updated before clicked receives the row.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && clicked) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            clicked(index.row());
    }
}

void SubstitutionListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click on an entry goes only to doubleClicked; anywhere else it gets the list's own
    // handling.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid() && doubleClicked) {
        doubleClicked();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void SubstitutionListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The base handler is not called, so without a callback a context-menu request does nothing.
    if (contextMenuAsked)
        contextMenuAsked(event->globalPos());
}

}  // namespace tessaron::textops
