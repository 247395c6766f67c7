// The pop-up box of the substitution list: a list of entries shown over the text at the caret,
// which takes its own keys while it has the focus (before the window's menu keys), reports
// clicks, double clicks and the right button, and is moved and resized with the mouse by its
// border zones. Created by the substitution-list feature (app/ui/features/SubstitutionList).
#pragma once

#include <QListWidget>
#include <functional>

class QKeyEvent;

namespace tessaron::textops {

class SubstitutionListBox final : public QListWidget {
public:
    explicit SubstitutionListBox(QWidget* parent);
    ~SubstitutionListBox() override;

    // A key pressed while the box has the focus. With `run` false only asks whether the key is
    // the box's (the window's menu keys then leave it alone); with `run` true handles it and
    // says whether it did.
    std::function<bool(const QKeyEvent& event, bool run)> key;
    // A click on an entry, a double click, the right button (at a global point).
    std::function<void(int row)> clicked;
    std::function<void()> doubleClicked;
    std::function<void(const QPoint& globalPos)> contextMenuAsked;
    // The user moved or resized the box.
    std::function<void()> geometryChangedByUser;

    // The drag zones from the box's edges, in pixels: the top strip moves the box, the left and
    // bottom strips move those edges, their corner both.
    enum class Zone { None, Move, Left, Bottom, LeftBottom };
    Zone zoneAt(const QPoint& pos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int twipsToPixels(int twips) const;
    void applyDrag(const QPoint& globalPos);

    Zone dragZone_ = Zone::None;
    QPoint grabGlobal_;
    QRect grabGeometry_;
};

}  // namespace tessaron::textops
