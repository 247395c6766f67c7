// Typing into a long wrapped text in the window the application composes lays out only the
// edited lines: neither the measuring pieces of the edited line nor the features that answer
// every key (status line, modified mark, position fields) may make the editing component wrap
// the whole text again.
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "editor/ui/HSRichEdit.h"
#include "editor/ui/WrapLayout.h"

#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::runEvents;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

class WrapTypingTest : public tessaron::testing::ComposedWindowTest {
protected:
    // Runs the window's events until the component lays out nothing more for a while; returns
    // the lines laid out meanwhile.
    int64_t runUntilLayoutRests()
    {
        int64_t last = -1;
        for (int quiet = 0; quiet < 20;) {
            runEvents(20);
            const int64_t now = edit.wrapLayout().preparedLines();
            quiet = now == last ? quiet + 1 : 0;
            last = now;
        }
        return last;
    }
};

}  // namespace

TEST_F(WrapTypingTest, TypedCharactersLayOutOnlyTheEditedLines)
{
    QByteArray content;
    for (int i = 0; i < 100000; ++i)
        content += "Широкая электрификация южных губерний даст мощный толчок " + QByteArray::number(i) + '\n';
    writeFile(path("long.txt"), content);
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("long.txt")}));
    ASSERT_EQ(edit.ViewMode(), 1) << "a .txt file opens wrapped";
    ASSERT_GT(runUntilLayoutRests(), 50000) << "the text was wrapped in idle time";

    const struct {
        int key;
        const char16_t* text;
    } keys[] = {{Qt::Key_Z, u"z"}, {Qt::Key_A, u"а"}, {Qt::Key_Space, u" "}, {Qt::Key_Backspace, u""},
                {Qt::Key_Return, u"\r"}};
    for (const auto& k : keys) {
        edit.wrapLayout().resetPreparedLines();
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, QString::fromUtf16(k.text));
        QApplication::sendEvent(&edit, &press);
        const int64_t laidOut = runUntilLayoutRests();
        EXPECT_LT(laidOut, 1000) << "lines laid out after the key " << QString::fromUtf16(k.text).toStdString()
                                 << " (" << k.key << ")";
    }
    EXPECT_EQ(edit.TextInRange(0, 4), QStringLiteral("zа\rШ")) << "the keys reached the text";
}
