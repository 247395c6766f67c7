// The clipboard commands of the composed window: cut, copy and paste of Cyrillic text, the HTML
// fragment, automatic pasting of what other programs copy, pasting into a new window and the
// "/c" and "/cHTML" switches, over the scripted clipboard.
#include "app/CommandRegistry.h"
#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

// Builds a CF_HTML clipboard payload around the fragment, with the offsets counted in bytes from
// the payload's start.
QByteArray cfHtml(const QByteArray& fragment)
{
    const QByteArray before = "<html><body><!--StartFragment-->", after = "<!--EndFragment--></body></html>";
    // The header is measured with ten zero placeholders, so its length matches the real header,
    // whose numbers are also padded to ten digits.
    const QByteArray header = "Version:0.9\r\nStartFragment:0000000000\r\nEndFragment:0000000000\r\n";
    const auto number = [](qint64 n) { return QByteArray::number(n).rightJustified(10, '0'); };
    // The header is 63 bytes and the opening markup is 32, so every fragment starts at byte 95 and
    // ends 95 bytes plus its UTF-8 length later.
    const qint64 start = header.size() + before.size();
    return "Version:0.9\r\nStartFragment:" + number(start) + "\r\nEndFragment:" + number(start + fragment.size())
           + "\r\n" + before + fragment + after;
}

class ClipboardTest : public tessaron::testing::ComposedWindowTest {
protected:
    // Because ASSERT_TRUE sits in a void helper, a failed start returns only from startWith and
    // does not stop the calling test.
    void startWith(const QByteArray& text, const QStringList& switches = {QStringLiteral("/edit")})
    {
        writeFile(path("a.txt"), text);
        ASSERT_TRUE(startApplication(application, QStringList(switches) << path("a.txt")));
    }
    // CRLF is folded before lone CR, so "\r\n" becomes a single "\n" rather than two.
    QString text() { return edit.Text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')); }
    // Another program has the focus: the window is not the active one.
    void leaveWindow()
    {
        // Events are processed so the window sees the activation change before the next timer
        // tick.
        QApplication::setActiveWindow(nullptr);
        QApplication::processEvents();
    }
    // Runs every pending scripted timer once, which drives any work the window does on a timer.
    void tick() { platform.timers.fireAll(); }
};

}  // namespace

TEST_F(ClipboardTest, CutCopyPasteRoundTripsCyrillicText)
{
    startWith("Съешь же ещё этих мягких французских булок\n");
    // The selection is five UTF-16 units, exactly the first Cyrillic word.
    edit.SetSelection(0, 5);
    EXPECT_TRUE(trigger(u"mnu_copy"));
    EXPECT_EQ(platform.clipboard.plain, QStringLiteral("Съешь"));

    struct Case {
        const char* name;
        QString clip;
    } cases[] = {
        {"a Cyrillic word", QStringLiteral("ёжик")},
        {"text ending with a line break keeps exactly one", QStringLiteral("строка один\nстрока два\n")},
        {"CRLF breaks", QStringLiteral("раз\r\nдва\r\n")},
        {"letters outside the system code page", QStringLiteral("Ελλάδα ☺ 日本")},
    };
    for (const auto& c : cases) {
        // Each case starts from "[]" with the caret between the brackets, so the paste shows up
        // enclosed.
        edit.SetText(editor::SF_TEXT, QStringLiteral("[]"));
        edit.SetSelection(1, 1);
        platform.clipboard.copyFromOtherProgram(c.clip);
        const bool wasModified = edit.Modified();
        EXPECT_TRUE(trigger(u"mnu_Paste")) << c.name;
        // The expected text folds CRLF the same way text() does, so the CRLF case compares equal.
        QString expected = c.clip;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(text(), QStringLiteral("[") + expected + QStringLiteral("]")) << c.name;
        trigger(u"mnu_Undo");
        EXPECT_EQ(text(), QStringLiteral("[]")) << c.name << ": one undo takes the paste back";
        (void)wasModified;
    }

    edit.SetText(editor::SF_TEXT, QStringLiteral("мир тесен"));
    edit.SetSelection(0, 4);
    EXPECT_TRUE(trigger(u"mnu_Cut"));
    EXPECT_EQ(platform.clipboard.plain, QStringLiteral("мир "));
    EXPECT_EQ(text(), QStringLiteral("тесен"));
    // The expected "тесенмир " shows that this selection puts the caret after the last character.
    edit.SetSelection(-1, -1);
    EXPECT_TRUE(trigger(u"mnu_Paste"));
    EXPECT_EQ(text(), QStringLiteral("тесенмир "));
}

TEST_F(ClipboardTest, CutAndCopyFollowTheSelectionAndViewModeRefusesEdits)
{
    startWith("текст\n");
    // An empty selection must leave both Cut and Copy disabled.
    edit.SetSelection(0, 0);
    EXPECT_FALSE(item(u"mnu_copy").enabled);
    EXPECT_FALSE(item(u"mnu_Cut").enabled);
    edit.SetSelection(0, 3);
    EXPECT_TRUE(item(u"mnu_copy").enabled);
    EXPECT_TRUE(item(u"mnu_Cut").enabled);

    // Toggling mnu_Edit leaves edit mode. The Paste and Cut triggers below are not checked, only
    // that the text survives them.
    trigger(u"mnu_Edit");  // view mode
    ASSERT_FALSE(document.state().EditMode);
    platform.clipboard.copyFromOtherProgram(QStringLiteral("чужое"));
    trigger(u"mnu_Paste");
    trigger(u"mnu_Cut");
    EXPECT_EQ(text(), QStringLiteral("текст\n")) << "view mode keeps the text";
}

TEST_F(ClipboardTest, HtmlFragmentInsertedWithALineBreak)
{
    startWith("");
    const QByteArray fragment = "<p>Привет, <b>мир</b></p>";
    struct Case {
        const char* name;
        std::map<QString, QByteArray> formats;
        QString plain;
        QString expected;
    } cases[] = {
        {"CF_HTML fragment", {{QStringLiteral("text/html"), cfHtml(fragment)}}, QStringLiteral("Привет, мир"),
         QString::fromUtf8(fragment) + QLatin1Char('\n')},
        {"no HTML: the text without a break", {}, QStringLiteral("просто текст"), QStringLiteral("просто текст")},
    };
    for (const auto& c : cases) {
        edit.SetText(editor::SF_TEXT, QString());
        platform.clipboard.copyFromOtherProgram(c.plain, c.formats);
        // Item 3 of the mnu_PasteAuto group pastes the HTML source followed by a line break when
        // the clipboard carries text/html. Otherwise it pastes the plain text as it is.
        EXPECT_TRUE(trigger(u"mnu_PasteAuto", 3)) << c.name;
        EXPECT_EQ(text(), c.expected) << c.name;
    }

    // With "Вставка HTML-кода" on, the ordinary paste inserts the source too.
    edit.SetText(editor::SF_TEXT, QString());
    platform.clipboard.copyFromOtherProgram(QStringLiteral("Привет, мир"),
                                            {{QStringLiteral("text/html"), cfHtml(fragment)}});
    // Item 1 is a checkable option, and with it checked the ordinary mnu_Paste also inserts the
    // HTML source.
    EXPECT_TRUE(trigger(u"mnu_PasteAuto", 1));
    EXPECT_TRUE(item(u"mnu_PasteAuto", 1).checked);
    EXPECT_TRUE(trigger(u"mnu_Paste"));
    EXPECT_EQ(text(), QString::fromUtf8(fragment) + QLatin1Char('\n'));
}

TEST_F(ClipboardTest, AutoPasteCollectsWhatOtherProgramsCopy)
{
    startWith("");
    // Item 0 switches automatic pasting on and shows exactly one information message.
    EXPECT_TRUE(trigger(u"mnu_PasteAuto", 0));
    EXPECT_TRUE(item(u"mnu_PasteAuto", 0).checked);
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Information);

    struct Case {
        const char* name;
        bool windowActive;
        bool ours;
        bool viewMode;
        // Text is pasted only when another program copies, this window is inactive and edit mode
        // is on. Each other row breaks one of these three.
        bool pasted;
    } cases[] = {
        {"another program copies while it has the focus", false, false, false, true},
        {"a copy made in this window", false, true, false, false},
        {"this window is the active one", true, false, false, false},
        {"view mode", false, false, true, false},
    };
    for (const auto& c : cases) {
        edit.SetText(editor::SF_TEXT, QString());
        if (c.viewMode)
            trigger(u"mnu_Edit");
        if (c.windowActive)
            QApplication::setActiveWindow(&application.window());
        else
            leaveWindow();
        // A tick before the copy and two after it let the timers run both with the window state
        // already set and after the new clipboard contents arrive.
        tick();
        if (c.ours)
            platform.clipboard.setText(QStringLiteral("своё"));
        else
            platform.clipboard.copyFromOtherProgram(QStringLiteral("чужое"));
        tick();
        tick();
        EXPECT_EQ(text(), c.pasted ? QStringLiteral("чужое") : QString()) << c.name;
        // Toggling back restores edit mode so the next case starts from it.
        if (c.viewMode)
            trigger(u"mnu_Edit");
    }

    // Two copies in another program paste two texts; switched off, nothing more.
    edit.SetText(editor::SF_TEXT, QString());
    leaveWindow();
    tick();
    // Each separate copy from another program is appended, giving "один два".
    platform.clipboard.copyFromOtherProgram(QStringLiteral("один "));
    tick();
    platform.clipboard.copyFromOtherProgram(QStringLiteral("два"));
    tick();
    EXPECT_EQ(text(), QStringLiteral("один два"));
    // Triggering item 0 again unchecks it, and the later copy of "три" is no longer pasted.
    EXPECT_TRUE(trigger(u"mnu_PasteAuto", 0));
    EXPECT_FALSE(item(u"mnu_PasteAuto", 0).checked);
    platform.clipboard.copyFromOtherProgram(QStringLiteral("три"));
    tick();
    EXPECT_EQ(text(), QStringLiteral("один два"));
}

TEST_F(ClipboardTest, PasteIntoANewWindowStartsTheProgramWithThePasteSwitch)
{
    startWith("");
    // Item 4 launches this executable again with a paste switch. That switch is "/c" before item 1
    // is toggled and "/cHTML" after it, so the state of the HTML option picks the switch.
    EXPECT_TRUE(trigger(u"mnu_PasteAuto", 4));
    EXPECT_TRUE(trigger(u"mnu_PasteAuto", 1));
    EXPECT_TRUE(trigger(u"mnu_PasteAuto", 4));
    ASSERT_EQ(platform.launcher.started.size(), 2u);
    EXPECT_EQ(platform.launcher.started[0].program, platform.folders.executable);
    EXPECT_EQ(platform.launcher.started[0].arguments, QStringList{QStringLiteral("/c")});
    EXPECT_EQ(platform.launcher.started[1].arguments, QStringList{QStringLiteral("/cHTML")});
}

// The new window of "Вставить в новое окно": the switch sets "Вставка HTML-кода" and pastes.
class PasteSwitchTest : public ClipboardTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(PasteSwitchTest, PastesIntoANewText)
{
    // The clipboard is filled before the start because the program reads it on startup when given
    // the switch.
    platform.clipboard.copyFromOtherProgram(QStringLiteral("Привет, мир\n"),
                                            {{QStringLiteral("text/html"), cfHtml("<i>Привет</i>")}});
    const QString switchWord = QString::fromUtf8(GetParam().first);
    // Only the switch is passed, with no file, so the paste lands in a new text whose extension is
    // "txt".
    ASSERT_TRUE(startApplication(application, {switchWord}));
    EXPECT_EQ(text(), QString::fromUtf8(GetParam().second));
    EXPECT_EQ(document.state().Extension, QStringLiteral("txt"));
    // Only "/cHTML" leaves the HTML option checked.
    EXPECT_EQ(item(u"mnu_PasteAuto", 1).checked, switchWord == QStringLiteral("/cHTML"));
}

// "/c" pastes the plain text unchanged, while "/cHTML" pastes the fragment source with an added
// line break.
INSTANTIATE_TEST_SUITE_P(Switches, PasteSwitchTest,
                         ::testing::Values(std::make_pair("/c", "Привет, мир\n"),
                                           std::make_pair("/cHTML", "<i>Привет</i>\n")));
