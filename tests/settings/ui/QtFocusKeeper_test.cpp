/*
 * Checks that keyboard focus returns to the widget that held it before a message box. A window
 * gives focus to its second line edit, the focus keeper is installed, and a scripted dialog
 * service moves focus to the first edit while the box is open. ShowInformation reaches the box
 * through platform::services(), so the test installs a copy of the current services with only the
 * dialogs swapped. setFocusKeeper({}) removes the keeper at the end so later tests run without it.
 */
#include "settings/ui/QtFocusKeeper.h"

#include "platform/ScriptedServices.h"
#include "settings/MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tessaron;

TEST(QtFocusKeeper, FocusReturnsToTheWidgetThatHadItBeforeTheBox)
{
    platform::ScriptedPlatform p;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QApplication::setActiveWindow(&window);
    second->setFocus();
    // Delivers the pending activation and focus events; before that, focusWidget may not report
    // the second edit yet.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), second);

    settings::installQtFocusKeeper();
    // A box that moves the focus elsewhere, as a real dialog does.
    struct MovingDialogs : platform::Dialogs {
        QWidget* other = nullptr;
        platform::MessageAnswer messageBox(const QString&, const QString&, platform::MessageIcon,
                                           platform::MessageButtons, platform::MessageAnswer d) override
        {
            other->setFocus();
            return d;
        }
        std::optional<QString> inputBox(const QString&, const QString&, const QString& d) override { return d; }
    } dialogs;
    dialogs.other = first;
    platform::Services s = platform::services();
    s.dialogs = &dialogs;
    platform::install(s);
    settings::ShowInformation(QStringLiteral("x"));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), second);
    settings::setFocusKeeper({});
}
