// The editor control's printing: the page margins, the printer-setup dialog and the print job,
// paginated and drawn by the editing component on the shared printer.
#include "editor/ui/HSRichEdit.h"

#include "editor/PageSettings.h"
#include "platform/ui/Printing.h"
#include "settings/Messages.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <vector>

namespace tessaron::editor {

namespace {

constexpr const char* kUntitledJob = "Text\\RTF Document";

// Puts the component's print settings back when the job ends, however it ends.
class ProgressTypeScope {
public:
    ProgressTypeScope(int& type, int during) : type_(type) { type_ = during; }
    ~ProgressTypeScope() { type_ = 0; }
    ProgressTypeScope(const ProgressTypeScope&) = delete;
    ProgressTypeScope& operator=(const ProgressTypeScope&) = delete;

private:
    int& type_;
};

// The sheet as the page while the job runs; the shared printer's own setting comes back after.
class FullPageScope {
public:
    explicit FullPageScope(QPrinter& printer) : printer_(printer), was_(printer.fullPage()) { printer_.setFullPage(true); }
    ~FullPageScope() { printer_.setFullPage(was_); }
    FullPageScope(const FullPageScope&) = delete;
    FullPageScope& operator=(const FullPageScope&) = delete;

private:
    QPrinter& printer_;
    bool was_;
};

}  // namespace

void HSRichEdit::SetPageMargins(int lLeftMargin, int lTopMargin, int lRightMargin, int lBottomMargin)
{
    margins_[0] = lLeftMargin;
    margins_[1] = lTopMargin;
    margins_[2] = lRightMargin;
    margins_[3] = lBottomMargin;
    if (viewMode_ == 2) {
        applyWrap();
        if (editListener_)
            editListener_->layoutChanged();
    }
}

void HSRichEdit::GetPageMargins(int& lLeftMargin, int& lTopMargin, int& lRightMargin, int& lBottomMargin) const
{
    lLeftMargin = margins_[0];
    lTopMargin = margins_[1];
    lRightMargin = margins_[2];
    lBottomMargin = margins_[3];
}

QRectF HSRichEdit::printedPaperInches() const
{
    if (QPrinter* printer = platform::printing().sharedPrinter())
        return printer->pageLayout().fullRect(QPageLayout::Inch);
    return QPageSize(QPageSize::A4).rect(QPageSize::Inch);
}

QString HSRichEdit::PrintResultMessage(const PrintResult& result)
{
    switch (result.kind) {
    case PrintResult::Printed:
    case PrintResult::Cancelled:
        return {};
    case PrintResult::NothingToPrint:
        return settings::GetFixedCaption(u"PrintEmpty");
    case PrintResult::Stopped:
        return settings::GetFixedCaption(u"PrintStopped");
    case PrintResult::NoPrinter:
        return settings::GetFixedCaption(u"PrintNoPrinter");
    case PrintResult::Failed:
        return settings::FormatMessage(settings::GetFixedCaption(u"PrintFailed"), result.reason);
    }
    return {};
}

bool HSRichEdit::PrintSetup()
{
    const bool accepted = platform::printing().printerSetupDialog(window());
    if (accepted && viewMode_ == 2) {
        applyWrap();  // another paper size wraps the text elsewhere
        if (editListener_)
            editListener_->layoutChanged();
    }
    return accepted;
}

HSRichEdit::PrintResult HSRichEdit::PrintDoc(bool bShow, const QString& sDocTitle, const PrintStep& step)
{
    PrintResult result;
    const int64_t length = sci(SCI_GETLENGTH);
    if (length == 0) {
        result.kind = PrintResult::NothingToPrint;
        return result;
    }
    platform::Printing& printing = platform::printing();
    QPrinter* printer = printing.sharedPrinter();
    if (!printer) {
        result.kind = PrintResult::NoPrinter;
        return result;
    }
    int64_t start = sci(SCI_GETSELECTIONSTART), end = sci(SCI_GETSELECTIONEND);
    const bool hasSelection = end > start;
    platform::PrintChoice choice;
    if (bShow) {
        const std::optional<platform::PrintChoice> chosen = printing.printDialog(window(), hasSelection);
        if (!chosen) {
            result.kind = PrintResult::Cancelled;
            return result;
        }
        choice = *chosen;
        if (!choice.selectionOnly)
            start = 0, end = length;  // "All" prints the whole text, whatever is selected
    } else {
        printing.printAllPages();
        if (!hasSelection)
            start = 0, end = length;
    }
    // The component prints whole lines: a selection that ends at a line's start does not take
    // that line.
    if (end > start && end < length && sci(SCI_POSITIONFROMLINE, uintptr_t(sci(SCI_LINEFROMPOSITION, uintptr_t(end)))) == end)
        --end;
    return PrintDocDC(*printer, sDocTitle, choice.fromPage, choice.toPage, start, end, step);
}

HSRichEdit::PrintResult HSRichEdit::PrintDocDC(QPrinter& printer, const QString& sDocTitle, int nStartPage,
                                               int nEndPage, int64_t startByte, int64_t endByte,
                                               const PrintStep& step)
{
    PrintResult result;
    ProgressTypeScope progress(progressType_, 3);
    printer.setDocName(sDocTitle.isEmpty() ? QString::fromLatin1(kUntitledJob) : sDocTitle);
    // The page is the whole sheet; the margins alone say where the text goes.
    FullPageScope fullPage(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        result.kind = PrintResult::Failed;
        result.reason = printer.outputFileName().isEmpty()
                            ? QStringLiteral("the print job could not be started")
                            : QStringLiteral("'%1' could not be written").arg(printer.outputFileName());
        return result;
    }
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    const auto px = [](int twips, double dpi) { return int(twips * dpi / 1440.0); };
    const QRect area(px(margins_[0], dpiX), px(margins_[1], dpiY),
                     paper.width() - px(margins_[0], dpiX) - px(margins_[2], dpiX),
                     paper.height() - px(margins_[1], dpiY) - px(margins_[3], dpiY));
    if (area.width() <= 0 || area.height() <= 0) {
        printer.abort();
        painter.end();
        result.kind = PrintResult::Failed;
        result.reason = QStringLiteral("the page margins leave no room for the text");
        return result;
    }

    // Plain text prints black on white (the automatic colours), rich text in its own colours;
    // the text and its styles are not touched.
    sci(SCI_SETPRINTCOLOURMODE, styledDocument_ ? SC_PRINT_COLOURONWHITE : SC_PRINT_BLACKONWHITE);
    sci(SCI_SETPRINTMAGNIFICATION, 0);
    sci(SCI_SETPRINTWRAPMODE, SC_WRAP_WORD);

    // Paginate without drawing: the first byte of every page.
    std::vector<long> pageStarts;
    long pos = long(startByte);
    while (pos < endByte) {
        pageStarts.push_back(pos);
        const long next = SendScintilla(SCI_FORMATRANGE, 0UL, &painter, area, pos, long(endByte));
        if (next <= pos)
            break;  // no progress: the rest counts as done
        pos = next;
    }
    if (pageStarts.empty())
        pageStarts.push_back(long(startByte));
    const PageSpan span = pagesToPrint(nStartPage, nEndPage, int(pageStarts.size()));
    const int total = span.last - span.first + 1;
    for (int page = span.first; page <= span.last; ++page) {
        if (step && !step(page - span.first + 1, total)) {
            result.kind = PrintResult::Stopped;
            break;
        }
        if (page > span.first && !printer.newPage()) {
            result.kind = PrintResult::Failed;
            result.reason = QStringLiteral("a new page could not be started");
            break;
        }
        SendScintilla(SCI_FORMATRANGE, 1UL, &painter, area, pageStarts[size_t(page - 1)], long(endByte));
        ++result.pages;
    }
    sci(SCI_FORMATRANGE, 0, 0);  // frees the formatter's cache
    if (result.kind == PrintResult::Stopped)
        printer.abort();
    painter.end();
    if (result.kind == PrintResult::Printed && printer.printerState() == QPrinter::Error) {
        result.kind = PrintResult::Failed;
        result.reason = QStringLiteral("the printer reported an error");
    }
    return result;
}

}  // namespace tessaron::editor
