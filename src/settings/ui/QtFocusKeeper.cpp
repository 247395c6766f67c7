/*
 * Installs a focus keeper: its factory notes the widget focused when it is called and returns a
 * closure that gives that widget the focus back.
 */
#include "settings/ui/QtFocusKeeper.h"

#include "settings/MessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace tessaron::settings {

void installQtFocusKeeper()
{
    setFocusKeeper([]() -> std::function<void()> {
        // QPointer becomes null if the widget is destroyed before the closure runs.
        QPointer<QWidget> focused = QApplication::focusWidget();
        return [focused] {
            if (focused && focused->isVisible())
                focused->setFocus(Qt::OtherFocusReason);
        };
    });
}

}  // namespace tessaron::settings
