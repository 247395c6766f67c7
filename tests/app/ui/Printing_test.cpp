// Printing from the composed window onto the scripted shared printer (a PDF file): the pages
// and margins of the printed text (measured with pdfinfo and pdftotext -bbox), the print
// dialog's page range and choice of the selection, the page setup and its stored margins, and
// the document left as it was.
#include "app/CommandRegistry.h"
#include "app/ui/StartedApplication.h"
#include "editor/PageSettings.h"
#include "platform/ui/ScriptedPrinting.h"
#include "settings/SettingsStore.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

// One word as pdftotext -bbox gives it: its page counted from 1, its box in points with y measured
// from the top of the page, and its text.
struct Word {
    int page;
    double xMin, yMin, xMax, yMax;
    QString text;
};

// pages comes from pdfinfo; width and height come from the last page element pdftotext reported.
struct PrintedPdf {
    int pages = 0;
    double width = 0, height = 0;  // points
    std::vector<Word> words;
};

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // A run that does not finish within 30 seconds or exits non-zero yields an empty string, which
    // readPdf turns into zero pages and no words.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

PrintedPdf readPdf(const QString& path)
{
    PrintedPdf pdf;
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    // The count follows "Pages:" in pdfinfo's output; without a match pages stays 0.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    pdf.pages = pages.hasMatch() ? pages.captured(1).toInt() : 0;
    const QString xhtml = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression wordRe(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    int page = 0;
    // Each page element advances the page number, and each word is filed under the page opened
    // last, so a word before any page element would get page 0.
    for (const QString& line : xhtml.split(QLatin1Char('\n'))) {
        if (const auto m = pageRe.match(line); m.hasMatch()) {
            ++page;
            pdf.width = m.captured(1).toDouble();
            pdf.height = m.captured(2).toDouble();
        } else if (const auto w = wordRe.match(line); w.hasMatch()) {
            pdf.words.push_back({page, w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                                 w.captured(4).toDouble(), w.captured(5)});
        }
    }
    return pdf;
}

// The numbers of the lines "Строка N: ..." on each page, in print order.
std::vector<std::vector<int>> lineNumbersByPage(const PrintedPdf& pdf)
{
    std::vector<std::vector<int>> pages(size_t(pdf.pages));
    // A line number is the word after "Строка"; the loop stops one short of the last word so that
    // following word always exists.
    for (size_t i = 0; i + 1 < pdf.words.size(); ++i) {
        if (pdf.words[i].text != QStringLiteral("Строка"))
            continue;
        QString number = pdf.words[i + 1].text;
        number.chop(1);  // "12:"
        // Words whose page lies outside 1..pages are dropped instead of indexing past the vector.
        if (pdf.words[i].page >= 1 && pdf.words[i].page <= pdf.pages)
            pages[size_t(pdf.words[i].page - 1)].push_back(number.toInt());
    }
    return pages;
}

QByteArray cyrillicLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "Строка " + QByteArray::number(i) + ": съешь же ещё этих мягких французских булок, да выпей чаю\n";
    return text;
}

// 72 points per inch over 25.4 mm per inch, about 2.835; a 30 mm margin is about 85 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

class PrintingTest : public tessaron::testing::ComposedWindowTest {
protected:
    QString pdfPath = path("printed.pdf");
    // The scripted printer writes each job to pdfPath in the test's folder.
    platform::ScriptedPrinting printing{pdfPath};

    void startWith(const QByteArray& text, const QByteArray& ini = {})
    {
        // The shipped settings (UTF-8 detected) with the test's own section.
        if (!ini.isEmpty())
            writeFile(path("Tessaron.ini"),
                      tessaron::testing::readFile(QStringLiteral(TESSARON_SOURCE_DATA_DIR "/Tessaron.ini")) + "\n" + ini);
        writeFile(path("a.txt"), text);
        ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));
    }
    PrintedPdf printNow()
    {
        // The previous PDF is removed first, so a job that writes nothing gives an empty
        // PrintedPdf instead of the last result.
        QFile::remove(pdfPath);
        EXPECT_TRUE(trigger(u"mnu_print"));
        return QFile::exists(pdfPath) ? readPdf(pdfPath) : PrintedPdf{};
    }
    // How many lines of the test text one page holds.
    int linesPerPage()
    {
        // Reads whatever PDF is at pdfPath, so it only makes sense after printNow; it takes the
        // first page as full, which needs the text to run past one page.
        const auto pages = lineNumbersByPage(readPdf(pdfPath));
        return pages.empty() ? 0 : int(pages.front().size());
    }
};

}  // namespace

TEST_F(PrintingTest, ThreePagesOfCyrillicTextWithTheStoredMargins)
{
    // Left 30, right 20, top 25, bottom 15 mm.
    startWith(cyrillicLines(200), "[Print]\nMargins=30 20 25 15\n");
    const PrintedPdf first = printNow();
    // The 200 lines printed first are there to fill the first page, so its line count is the
    // number of lines a page holds.
    const int perPage = linesPerPage();
    ASSERT_GT(perPage, 10) << "the first page holds the text's lines: " << first.pages << " pages, "
                           << first.words.size() << " words";

    // Two and a half pages of lines make three pages, every line once and in order.
    const int lines = perPage * 5 / 2;
    writeFile(path("b.txt"), cyrillicLines(lines));
    ASSERT_EQ(document.openDocument(path("b.txt"), true), documents::OpenOutcome::Opened);
    const PrintedPdf pdf = printNow();
    ASSERT_EQ(pdf.pages, 3);
    std::vector<int> all;
    for (const auto& page : lineNumbersByPage(pdf))
        all.insert(all.end(), page.begin(), page.end());
    ASSERT_EQ(int(all.size()), lines) << "no line lost or doubled at a page break";
    for (int i = 0; i < lines; ++i)
        ASSERT_EQ(all[size_t(i)], i + 1) << "line order at " << i;

    // The extremes over all word boxes give the printed area; the starting values lie beyond any
    // page.
    double left = 1e9, top = 1e9, right = 0, bottom = 0;
    for (const Word& w : pdf.words) {
        left = std::min(left, w.xMin);
        top = std::min(top, w.yMin);
        right = std::max(right, w.xMax);
        bottom = std::max(bottom, w.yMax);
    }
    // 30 mm is about 85.0 points, allowed 3 points either way.
    EXPECT_NEAR(left, 30 * kPointsPerMm, 3.0) << "left margin";
    // The first line's glyphs may start up to 6 points below the top margin but never above it.
    EXPECT_GE(top, 25 * kPointsPerMm - 0.5) << "top margin";
    EXPECT_LE(top, 25 * kPointsPerMm + 6) << "top margin";
    // Right and bottom are only upper bounds: lines can end short of the right margin and the last
    // page can be partly empty.
    EXPECT_LE(right, pdf.width - 20 * kPointsPerMm + 0.5) << "right margin";
    EXPECT_LE(bottom, pdf.height - 15 * kPointsPerMm + 0.5) << "bottom margin";
}

TEST_F(PrintingTest, PrintDialogPageRangeSelectionAndCancel)
{
    startWith(cyrillicLines(300));
    const PrintedPdf whole = printNow();
    ASSERT_GE(whole.pages, 3);
    const int perPage = linesPerPage();

    // Each case is one print with a scripted dialog answer; firstLine is the number of the first
    // "Строка" line printed, e.g. perPage + 1 when printing starts on page 2.
    struct Case {
        const char* name;
        std::optional<platform::PrintChoice> answer;
        bool select;         // lines 5..7 selected before printing
        int pages;           // -1: no job at all
        int firstLine;       // the first line printed
    } cases[] = {
        {"pages 2 to 3", platform::PrintChoice{false, 2, 3}, false, 2, perPage + 1},
        {"All after a range prints every page again", platform::PrintChoice{}, false, whole.pages, 1},
        {"from page 2 to a page past the end", platform::PrintChoice{false, 2, 99}, false, whole.pages - 1, perPage + 1},
        {"the selection only", platform::PrintChoice{true, 0, 0}, true, 1, 5},
        {"All with a selection prints the whole text", platform::PrintChoice{}, true, whole.pages, 1},
        {"cancelled", std::nullopt, false, -1, 0},
    };
    // The cases share one document; the selection is reset every time, so the dialog is offered a
    // selection only in the two select cases.
    for (const auto& c : cases) {
        if (c.select)
            edit.SetSelection(edit.LineStart(4), edit.LineStart(7));
        else
            edit.SetSelection(0, 0);
        // One answer per case; nullopt stands for cancelling the print dialog.
        printing.printAnswers = {c.answer};
        const PrintedPdf pdf = printNow();
        EXPECT_EQ(printing.lastOfferedSelection, c.select) << c.name;
        if (c.pages < 0) {
            EXPECT_FALSE(QFile::exists(pdfPath)) << c.name << ": a cancelled dialog prints nothing";
            continue;
        }
        EXPECT_EQ(pdf.pages, c.pages) << c.name;
        const auto numbers = lineNumbersByPage(pdf);
        ASSERT_FALSE(numbers.empty() || numbers.front().empty()) << c.name;
        // For "from page 2 to a page past the end" the range is cut at the last page, so
        // whole.pages - 1 pages start at line perPage + 1.
        EXPECT_EQ(numbers.front().front(), c.firstLine) << c.name;
        if (QString::fromUtf8(c.name) == QStringLiteral("the selection only")) {
            EXPECT_EQ(numbers.front(), (std::vector<int>{5, 6, 7})) << "exactly the selected lines";
        }
    }
}

TEST_F(PrintingTest, PrintingLeavesTheDocumentAsItWas)
{
    startWith(cyrillicLines(20));
    struct Case {
        const char* name;
        bool edited;
    } cases[] = {{"unchanged document", false}, {"edited document", true}};
    for (const auto& c : cases) {
        if (c.edited) {
            edit.SetSelection(0, 0);
            edit.SetSelText(editor::SF_TEXT, QStringLiteral("Новое "));
        }
        // The state is captured after any edit, so the checks compare only what printing did.
        const QString text = edit.Text();
        const bool modified = edit.Modified();
        const bool canUndo = edit.CanUndo();
        const int undoType = edit.UndoType();
        const editor::OleColor fore = edit.ForeColor(), back = edit.BackColor();
        // Twenty lines fit on one page.
        EXPECT_EQ(printNow().pages, 1) << c.name;
        EXPECT_EQ(edit.Text(), text) << c.name;
        EXPECT_EQ(edit.Modified(), modified) << c.name;
        EXPECT_EQ(edit.CanUndo(), canUndo) << c.name;
        EXPECT_EQ(edit.UndoType(), undoType) << c.name;
        EXPECT_EQ(edit.ForeColor(), fore) << c.name;
        EXPECT_EQ(edit.BackColor(), back) << c.name;
        if (c.edited) {
            trigger(u"mnu_Undo");
            // "Новое " is six characters, so one undo must leave the captured text without its
            // first six.
            EXPECT_EQ(edit.Text(), text.mid(6)) << "one undo takes back the edit made before printing";
        }
    }
}

TEST_F(PrintingTest, NothingToPrintNoPrinterAndAFailedJobAreReported)
{
    struct Case {
        const char* name;
        QByteArray text;
        bool noPrinter;
        QString pdf;          // where the printer writes
        bool errorBox;
        bool fileWritten;
    } cases[] = {
        {"empty text: no job", "", false, {}, false, false},
        {"no printer", "текст\n", true, {}, true, false},
        {"the job cannot be written", "текст\n", false, QStringLiteral("/nonexistent-folder/out.pdf"), true, false},
    };
    startWith("");
    for (const auto& c : cases) {
        // Each case builds its own scripted printer that writes to the case's path or, when that
        // is empty, to pdfPath.
        platform::ScriptedPrinting local(c.pdf.isEmpty() ? pdfPath : c.pdf);
        local.noPrinter = c.noPrinter;
        edit.SetText(editor::SF_TEXT, QString::fromUtf8(c.text));
        platform.dialogs.shown.clear();
        QFile::remove(pdfPath);
        EXPECT_TRUE(trigger(u"mnu_print")) << c.name;
        // The unwritable case aims at another path, so pdfPath stays absent in every case.
        EXPECT_EQ(QFile::exists(pdfPath), c.fileWritten) << c.name;
        EXPECT_EQ(!platform.dialogs.shown.empty(), c.errorBox) << c.name;
        if (c.errorBox) {
            EXPECT_EQ(platform.dialogs.shown.front().icon, platform::MessageIcon::Error) << c.name;
        }
    }
}

TEST_F(PrintingTest, PageSetupStoresTheMarginsAndGivesThemToTheEditor)
{
    startWith("текст\n", "[Print]\nMargins=20 15 15 15\n");
    int l, t, r, b;
    edit.GetPageMargins(l, t, r, b);
    // Margins come back in twips, 1440 per inch, as left, top, right, bottom: 20 mm × 1440 / 25.4
    // ≈ 1134 and 15 mm ≈ 850.
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1134, 850, 850, 850}));

    // nullopt cancels the page setup dialog.
    printing.pageSetupAnswers = {std::nullopt};
    EXPECT_TRUE(trigger(u"mnu_printConfigM", 1));
    EXPECT_EQ(settings::ReadIniValue(QStringLiteral("Print"), QStringLiteral("Margins")), QStringLiteral("20 15 15 15"))
        << "a cancelled page setup changes nothing";

    // The stored order is left, right, top, bottom, as in the ini line: 25, 10, 12.5 and 30 mm.
    printing.pageSetupAnswers = {platform::PageMarginsMm{25, 10, 12.5, 30}};
    EXPECT_TRUE(trigger(u"mnu_printConfigM", 1));
    // Both page setups are recorded, the cancelled one too; the second is shown with the margins
    // still stored because the first was cancelled.
    ASSERT_EQ(printing.pageSetupShownWith.size(), 2u);
    EXPECT_EQ(printing.pageSetupShownWith.back(), (platform::PageMarginsMm{20, 15, 15, 15})) << "shown with the kept margins";
    EXPECT_EQ(tessaron::testing::readFile(path("Tessaron.ini")).contains("Margins=25 10 12.5 30"), true);
    edit.GetPageMargins(l, t, r, b);
    // 25 mm ≈ 1417, 12.5 mm ≈ 709, 10 mm ≈ 567 and 30 mm ≈ 1701 twips, read back as left, top,
    // right, bottom.
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{1417, 709, 567, 1701}));

    // Element 0 of the same command must show the printer setup.
    EXPECT_TRUE(trigger(u"mnu_printConfigM", 0));
    EXPECT_EQ(printing.shown.back(), QStringLiteral("printer setup"));
}

TEST_F(PrintingTest, MarginsUnderPrinterWrapReWrapTheText)
{
    startWith("\n");
    // A long line of words, wrapped where the printed page would wrap it.
    QByteArray words;
    for (int i = 0; i < 300; ++i)
        words += "слово ";
    edit.SetText(editor::SF_TEXT, QString::fromUtf8(words));
    application.window().resize(1600, 600);
    QApplication::processEvents();
    // The display lines are counted after the view mode change and a run of events, so they
    // reflect the wrap of that mode.
    edit.SetViewMode(2);
    tessaron::testing::runEvents(100);
    const int64_t narrowMargins = edit.DisplayLineCount();
    // 60 mm left and right; top and bottom stay at 850 twips, about 15 mm.
    edit.SetPageMargins(editor::millimetresToTwips(60), 850, editor::millimetresToTwips(60), 850);
    tessaron::testing::runEvents(100);
    EXPECT_GT(edit.DisplayLineCount(), narrowMargins) << "wider margins, narrower lines, more of them";
}
