// Wrapped text in the editor control: positions near the end of a long text without laying out
// every line, pieces that wrap where whole lines wrap, the copy with style storage, and turning
// wrapping on with progress.
#include "editor/ui/HSRichEdit.h"
#include "editor/ui/WrapLayout.h"
#include "encoding/EncodingEngine.h"
#include "encoding/EncodingTable.h"
#include "platform/ScriptedServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::editor;

namespace {

// The control is shown and pending events are run in SetUp, so it has a real viewport and size
// before any layout is measured.
class WrapLayoutTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    encoding::EncodingEngine enc;
    HSRichEdit edit;

    void SetUp() override
    {
        enc.BuildBaseTable();
        ASSERT_TRUE(enc.SelectLanguageGroup(0));
        edit.setEncodingEngine(&enc);
        edit.resize(600, 400);
        edit.show();
        QApplication::processEvents();
    }

    void press(int qtKey, Qt::KeyboardModifiers mods)
    {
        // sendEvent delivers the key synchronously, so its effects are visible as soon as press
        // returns.
        QKeyEvent e(QEvent::KeyPress, qtKey, mods);
        QApplication::sendEvent(&edit, &e);
    }

    // A file's UTF-8 text shown the way a load shows it (the loader itself is the document's).
    bool loadUtf8(const QByteArray& text)
    {
        // The byte count serves both as the size hint and as the file size. If BeginLoadedText
        // fails, AppendLoadedText is never called and nothing is shown.
        if (!edit.BeginLoadedText(text.size()) || !edit.AppendLoadedText(text))
            return false;
        edit.ShowLoadedText(text.size());
        return true;
    }

    // Every display line's first position.
    std::vector<int64_t> displayLineStarts()
    {
        // With wrapping on, LineCount and LineStart work on display lines, so a long line
        // contributes several starts.
        std::vector<int64_t> starts;
        const int64_t n = edit.LineCount();
        for (int64_t i = 0; i < n; ++i)
            starts.push_back(edit.LineStart(i));
        return starts;
    }
};

// "строка N" lines: the position where line `line` starts (a line break is one position).
int64_t shortLineStart(int64_t line)
{
    int64_t pos = 0, digits = 1, from = 0, next = 10;
    while (next <= line) {
        pos += (next - from) * (7 + digits + 1);
        from = next;
        next *= 10;
        ++digits;
    }
    return pos + (line - from) * (7 + digits + 1);
}

}  // namespace

TEST_F(WrapLayoutTest, MillionShortLinesAnswerPositionsNearTheEndWithoutLayingOutEveryLine)
{
    constexpr int64_t kLines = 1000000;
    QString text;
    // The longest line is 7 + 6 + 1 = 14 characters, so 16 per line covers the whole text.
    text.reserve(16 * kLines);
    for (int64_t i = 0; i < kLines; ++i)
        text += QStringLiteral("строка ") + QString::number(i) + QChar('\n');
    // Wrapping is turned on before the text arrives, so only what is painted gets laid out at
    // first.
    edit.SetViewMode(1);
    edit.SetText(SF_TEXT, text);
    QApplication::processEvents();  // the first screen is laid out
    // The counter is zeroed after the first screen, so the check at the end counts only what the
    // position queries below lay out.
    edit.wrapLayout().resetPreparedLines();

    for (const int64_t line : {kLines - 1, kLines - 2, kLines - 1000, kLines / 2}) {
        const int64_t start = shortLineStart(line);
        EXPECT_EQ(edit.LineStart(line), start) << "position of line " << line;
        EXPECT_EQ(edit.LineIndex(start + 3), line) << "line of position " << start + 3;
        // LineLength excludes the break: 7 letters and blank plus the digits.
        EXPECT_EQ(edit.LineLength(start), 7 + QString::number(line).size()) << "line " << line;
    }
    edit.SetSelection(shortLineStart(kLines - 5), shortLineStart(kLines - 5) + 2);
    EXPECT_EQ(edit.CurrentLine(), kLines - 5);
    EXPECT_EQ(edit.LineCount(), kLines + 1) << "the empty line after the last break";
    EXPECT_LT(edit.wrapLayout().preparedLines(), 1000) << "lines laid out to answer positions near the end";

    // The count does see a full layout: the component's own jump to the end wraps every line
    // that is still waiting.
    press(Qt::Key_End, Qt::ControlModifier);
    // The same counter, left running, now shows that Ctrl+End wrapped most of the text.
    EXPECT_GT(edit.wrapLayout().preparedLines(), kLines / 2) << "lines laid out by the jump to the end";
    EXPECT_EQ(edit.LineStart(kLines - 1), shortLineStart(kLines - 1)) << "after the whole text is wrapped";
    EXPECT_EQ(edit.LineIndex(shortLineStart(kLines - 1000) + 3), kLines - 1000);
}

TEST_F(WrapLayoutTest, PiecesWrapWhereWholeLinesWrap)
{
    QString text;
    const QString words[] = {QStringLiteral("Съешь"), QStringLiteral("же"), QStringLiteral("ещё"),
                             QStringLiteral("этих"), QStringLiteral("мягких"), QStringLiteral("французских"),
                             QStringLiteral("булок,"), QStringLiteral("да"), QStringLiteral("выпей"),
                             QStringLiteral("чаю."), QStringLiteral("Lorem"), QStringLiteral("ipsum"),
                             QStringLiteral("dolor"), QStringLiteral("«цитата»"), QStringLiteral("—"),
                             QStringLiteral("1234567")};
    for (int line = 0; line < 60; ++line) {
        // Each line gets between 5 and 44 words, and (line*7)%40 varies the count. After every
        // ninth word comes a double blank.
        for (int w = 0; w < 5 + (line * 7) % 40; ++w)
            text += words[(line * 3 + w * 5) % 16] + (w % 9 == 8 ? QStringLiteral("  ") : QStringLiteral(" "));
        text += QChar('\n');
    }
    edit.SetText(SF_TEXT, text);
    edit.SetViewMode(1);
    // This is the component's own count of text lines. The assertion below relies on it being
    // smaller than the display-line count once wrapping is on.
    const int64_t lines = edit.sci(HSRichEdit::SCI_GETLINECOUNT);
    // Making the last line visible forces wrapping all the way to the end.
    edit.sci(HSRichEdit::SCI_ENSUREVISIBLE, uintptr_t(lines - 1));  // the whole text wrapped, in pieces
    const std::vector<int64_t> inPieces = displayLineStarts();
    ASSERT_GT(inPieces.size(), size_t(lines + 20)) << "the long lines wrap";

    // The same text in one style: every line shaped whole.
    edit.SetViewMode(0);
    edit.sci(HSRichEdit::SCI_STARTSTYLING, 0);
    edit.sci(HSRichEdit::SCI_SETSTYLING, uintptr_t(edit.sci(HSRichEdit::SCI_GETLENGTH)), 0);
    edit.SetViewMode(1);
    edit.sci(HSRichEdit::SCI_ENSUREVISIBLE, uintptr_t(lines - 1));
    EXPECT_EQ(displayLineStarts(), inPieces) << "display lines of the text shaped whole and in pieces";
}

TEST_F(WrapLayoutTest, CopyWithStyleStorageKeepsTextSelectionAndState)
{
    // A plain file too large to keep styles when it opens unwrapped.
    QByteArray line = "Plain ASCII text of a large file, line after line, for the copy.\n";
    QByteArray content;
    // The loop stops as soon as the limit is passed, so the text is larger than the limit by at
    // most one line.
    while (content.size() <= HSRichEdit::kStyledPlainTextLimit)
        content += line;
    ASSERT_TRUE(loadUtf8(content));
    ASSERT_FALSE(edit.HasStyleStorage()) << "a large unwrapped plain text loads without styles";

    edit.SetSelection(1000, 1010);
    edit.SetSelText(SF_TEXT, QStringLiteral("x"));
    // Both refusals come from history: one edit leaves undo, and its undo leaves redo.
    EXPECT_FALSE(edit.AddStyleStorage()) << "refused while there is an undo history";
    edit.Undo();
    EXPECT_FALSE(edit.AddStyleStorage()) << "refused while there is a redo history";

    // Loading again gives a text with no history, so the copy is allowed.
    ASSERT_TRUE(loadUtf8(content));
    // The selection is given reversed. After the copy it reads back ordered as 4990..5000.
    edit.SetSelection(5000, 4990);
    edit.SetLinesScroll(300);
    const int64_t firstLine = edit.FirstVisibleLine();
    ASSERT_TRUE(edit.AddStyleStorage());
    EXPECT_TRUE(edit.HasStyleStorage());
    EXPECT_EQ(edit.TextLength(true), int64_t(content.size()));
    // The text is ASCII, so byte offsets equal positions and the last line starts at
    // content.size() - line.size().
    EXPECT_EQ(edit.TextInRange(content.size() - line.size(), -1), QString::fromLatin1(line).replace('\n', '\r'));
    int64_t s = 0, e = 0;
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 4990);
    EXPECT_EQ(e, 5000);
    EXPECT_EQ(edit.FirstVisibleLine(), firstLine);
    EXPECT_FALSE(edit.Modified());
    EXPECT_FALSE(edit.CanUndo());
    edit.SetSelText(SF_TEXT, QStringLiteral("y"));
    EXPECT_TRUE(edit.Modified()) << "edits after the copy are recorded";
    EXPECT_TRUE(edit.CanUndo());
}

TEST_F(WrapLayoutTest, TurningWrapOnWithProgressAndEscape)
{
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("Широкая электрификация южных губерний даст мощный толчок подъёму %1\n").arg(i);
    edit.SetText(SF_TEXT, text);
    QApplication::processEvents();

    // Stopped on the third question: wrapping is off again.
    int asked = 0;
    std::vector<int> seen;
    // The first callback receives progress. The second is asked whether to stop, and it stops on
    // the third ask. Stopping returns false and leaves view mode 0.
    EXPECT_FALSE(edit.wrapLayout().turnOnWithProgress([&](int p) { seen.push_back(p); }, [&] {
        QApplication::processEvents();
        return ++asked == 3;
    }));
    EXPECT_EQ(edit.ViewMode(), 0);
    EXPECT_EQ(asked, 3);

    seen.clear();
    ASSERT_TRUE(edit.wrapLayout().turnOnWithProgress([&](int p) { seen.push_back(p); }, [] {
        QApplication::processEvents();
        return false;
    }));
    EXPECT_EQ(edit.ViewMode(), 1);
    ASSERT_FALSE(seen.empty());
    // A full run must end at 100 and report in more than three steps.
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress only grows";
    EXPECT_GT(seen.size(), size_t(3)) << "progress in steps";

    // Everything is wrapped: the jump to the end lays out nothing more.
    edit.wrapLayout().resetPreparedLines();
    press(Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_LT(edit.wrapLayout().preparedLines(), 200) << "lines laid out by the jump after wrapping";
}

TEST_F(WrapLayoutTest, LargePlainTextWrapsThroughTheCopyAndEscapeDuringTheCopyKeepsItAsItWas)
{
    QByteArray content;
    // The loop stops once the content passes the limit, so the text opens without style storage.
    for (int i = 0; content.size() <= HSRichEdit::kStyledPlainTextLimit; ++i)
        content += "Широкая электрификация южных губерний даст мощный толчок " + QByteArray::number(i) + '\n';
    ASSERT_TRUE(loadUtf8(content));
    ASSERT_FALSE(edit.HasStyleStorage());

    int asked = 0;
    std::vector<int> seen;
    // The stop callback here runs no events; only the answer on the third ask matters.
    EXPECT_FALSE(edit.wrapLayout().turnOnWithProgress([&](int p) { seen.push_back(p); }, [&] { return ++asked == 3; }));
    EXPECT_FALSE(edit.HasStyleStorage()) << "the copy stopped half-way is dropped";
    EXPECT_EQ(edit.ViewMode(), 0);
    // Cyrillic letters are two bytes in UTF-8, so the length is compared with the decoded text
    // rather than the byte count.
    EXPECT_EQ(edit.TextLength(true), QString::fromUtf8(content).size()) << "the text is whole";

    seen.clear();
    ASSERT_TRUE(edit.wrapLayout().turnOnWithProgress([&](int p) { seen.push_back(p); }, [] {
        QApplication::processEvents();
        return false;
    }));
    EXPECT_TRUE(edit.HasStyleStorage());
    EXPECT_EQ(edit.ViewMode(), 1);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(edit.TextInRange(0, 8), QStringLiteral("Широкая "));
}

TEST_F(WrapLayoutTest, RepaintsWaitWhileWrappingInIdleTimeButNotAfterInput)
{
    QString text;
    for (int i = 0; i < 300000; ++i)
        text += QStringLiteral("Широкая электрификация южных губерний даст мощный толчок подъёму %1\n").arg(i);
    edit.SetText(SF_TEXT, text);
    edit.SetViewMode(1);
    QElapsedTimer t;
    t.start();
    bool held = false;
    // Events are polled for at most 20 seconds until idle wrapping disables viewport updates.
    while (!held && t.elapsed() < 20000) {
        QApplication::processEvents();
        held = !edit.viewport()->updatesEnabled();
    }
    ASSERT_TRUE(held) << "the view waits while the text is wrapped in idle time";
    // A key must turn updates back on at once, and they must stay on through the next round of
    // events.
    press(Qt::Key_Right, Qt::NoModifier);
    EXPECT_TRUE(edit.viewport()->updatesEnabled()) << "a key is shown at once";
    QApplication::processEvents();
    EXPECT_TRUE(edit.viewport()->updatesEnabled()) << "and so is what follows it for a while";

    // When the wrapping is done the view is painted as usual again.
    QElapsedTimer enabled;
    // The polling runs until 60 seconds from the start. The second timer restarts each time
    // updates are off, and the loop ends once updates have stayed on for more than a second.
    while (t.elapsed() < 60000) {
        QApplication::processEvents();
        if (!edit.viewport()->updatesEnabled())
            enabled.invalidate();
        else if (!enabled.isValid())
            enabled.start();
        else if (enabled.elapsed() > 1000)
            break;
    }
    EXPECT_TRUE(enabled.isValid() && enabled.elapsed() > 1000) << "the view paints once the wrapping is done";
}

TEST_F(WrapLayoutTest, TypingAfterTheTextIsWrappedLaysOutOnlyWhatChanged)
{
    // Paragraphs of many display lines at the top, short lines after them.
    const QByteArray sentence = "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства. ";
    QByteArray content;
    for (int i = 0; i < 20; ++i)
        content += sentence.repeated(12) + QByteArray::number(i) + '\n';
    // This counts the characters of the 20 paragraphs, so paragraphs + 4 lands inside the first
    // short line.
    const int64_t paragraphs = QString::fromUtf8(content).size();
    for (int i = 0; i < 200000; ++i)
        content += "Широкая электрификация южных губерний даст мощный толчок " + QByteArray::number(i) + '\n';
    edit.SetViewMode(1);
    ASSERT_TRUE(loadUtf8(content));
    // Wrapping in idle time runs to the end.
    int64_t last = -1;
    // The loop waits until the prepared-line count stays the same for 20 rounds in a row.
    for (int quiet = 0; quiet < 20;) {
        QApplication::processEvents();
        const int64_t now = edit.wrapLayout().preparedLines();
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
    ASSERT_GT(last, 100000) << "the text was wrapped in idle time";
    // There are 200020 text lines. The paragraphs must add more than 80 display lines on top of
    // that.
    ASSERT_GT(edit.LineCount(), 200020 + 20 * 4) << "the paragraphs wrap";

    // Keys at the start of the text, in the middle of a word on a paragraph's third display
    // line, and on a short line after the paragraphs: the pieces further on keep their styles.
    const int64_t carets[] = {0, edit.LineStart(2) + 5, paragraphs + 4};
    const struct {
        int key;
        const char16_t* text;
    } keys[] = {{Qt::Key_Z, u"z"}, {Qt::Key_A, u"а"}, {Qt::Key_Space, u" "}, {Qt::Key_Backspace, u""}};
    for (const int64_t caret : carets) {
        edit.SetSelection(caret, caret);
        QApplication::processEvents();
        for (const auto& k : keys) {
            // Zeroing before each key measures each key separately, after 200 rounds of events let
            // idle work run.
            edit.wrapLayout().resetPreparedLines();
            QKeyEvent key(QEvent::KeyPress, k.key, Qt::NoModifier, QString::fromUtf16(k.text));
            QApplication::sendEvent(&edit, &key);
            for (int i = 0; i < 200; ++i)
                QApplication::processEvents();
            EXPECT_LT(edit.wrapLayout().preparedLines(), 1000)
                << "lines laid out after typing '" << QString::fromUtf16(k.text).toStdString() << "' at " << caret;
        }
        // Typing z, а and a blank, then Backspace removing the blank, leaves "zа" at the caret.
        EXPECT_EQ(edit.TextInRange(caret, caret + 2), QStringLiteral("zа")) << "typed at " << caret;
    }
}
