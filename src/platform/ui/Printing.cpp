/*
 * Provides the process-wide printing service and the shared step that writes a page-range choice
 * into a printer. printing() returns whatever installPrinting last set, or a fallback that has no
 * printer and declines every dialog. QtPrinting picks one shared QPrinter on first use and runs
 * Qt's print, setup and preview dialogs on it; ScriptedPrinting prints into a PDF file, answers
 * from queues and records which dialogs were asked for. Both reset the printer to all pages before
 * a print dialog, so a range chosen for an earlier job is not carried over.
 */
#include "platform/ui/Printing.h"

#include "platform/ui/ScriptedPrinting.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace tessaron::platform {

namespace {

// No printer, every dialog cancelled: in force until a service is installed.
class NoPrinting final : public Printing {
public:
    QPrinter* sharedPrinter() override { return nullptr; }
    std::optional<PrintChoice> printDialog(QWidget*, bool) override { return std::nullopt; }
    bool printerSetupDialog(QWidget*) override { return false; }
    bool pageSetupDialog(QWidget*, PageMarginsMm&) override { return false; }
    void previewDialog(QWidget*, const std::function<void(QPrinter*)>&) override {}
};

NoPrinting& noPrinting()
{
    static NoPrinting none;
    return none;
}

Printing* installed = nullptr;

QPrinter* makePdfPrinter(const QString& path)
{
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

PrintChoice choiceOf(const QPrinter& printer)
{
    PrintChoice choice;
    // CurrentPage and AllPages both fall to the default, leaving the choice as it was constructed.
    switch (printer.printRange()) {
    case QPrinter::Selection:
        choice.selectionOnly = true;
        break;
    case QPrinter::PageRange:
        choice.fromPage = printer.fromPage();
        choice.toPage = printer.toPage();
        break;
    default:
        break;
    }
    return choice;
}

}  // namespace

Printing& printing()
{
    // With nothing installed, or after installPrinting(nullptr), the fallback is used.
    return installed ? *installed : noPrinting();
}

void installPrinting(Printing* replacement)
{
    installed = replacement;
}

void Printing::printAllPages()
{
    if (QPrinter* printer = sharedPrinter())
        applyPrintChoice(*printer, PrintChoice{});
}

void applyPrintChoice(QPrinter& printer, const PrintChoice& choice)
{
    // A selection takes precedence over any page numbers in the same choice.
    if (choice.selectionOnly) {
        printer.setPrintRange(QPrinter::Selection);
        printer.setPageRanges(QPageRanges());
    } else if (choice.fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        // A to-page below the from-page is raised to it, e.g. from 5 to 2, or to 0, prints page 5
        // only.
        printer.setFromTo(choice.fromPage, std::max(choice.fromPage, choice.toPage));
    } else {
        // "All": a range chosen for an earlier job is forgotten.
        printer.setPrintRange(QPrinter::AllPages);
        printer.setPageRanges(QPageRanges());
    }
}

// ---- The real service -----------------------------------------------------------------------------

QtPrinting::QtPrinting() = default;

QtPrinting::~QtPrinting()
{
    delete printer_;
}

QPrinter* QtPrinting::sharedPrinter()
{
    // The lookup runs once; if no printer was found it is not retried, and nullptr is returned
    // from then on.
    if (looked_)
        return printer_;
    looked_ = true;
    // A non-empty TESSARON_PRINT_TO_PDF sends all printing to that file instead of a real printer.
    const QString pdf = qEnvironmentVariable("TESSARON_PRINT_TO_PDF");
    if (!pdf.isEmpty()) {
        printer_ = makePdfPrinter(pdf);
    } else if (!QPrinterInfo::defaultPrinter().isNull()) {
        printer_ = new QPrinter(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    } else if (!QPrinterInfo::availablePrinters().isEmpty()) {
        printer_ = new QPrinter(QPrinterInfo::availablePrinters().front(), QPrinter::HighResolution);
    }
    return printer_;
}

std::optional<PrintChoice> QtPrinting::printDialog(QWidget* parent, bool hasSelection)
{
    QPrinter* printer = sharedPrinter();
    if (!printer)
        return std::nullopt;
    // A range of an earlier job is not offered again as if the user had typed it.
    applyPrintChoice(*printer, PrintChoice{});
    QPrintDialog dialog(printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrintChoice choice = choiceOf(*printer);
    // Without a selection to offer, a Selection range left in the printer is not reported back to
    // the caller.
    if (!hasSelection)
        choice.selectionOnly = false;
    return choice;
}

bool QtPrinting::printerSetupDialog(QWidget* parent)
{
    QPrinter* printer = sharedPrinter();
    if (!printer)
        return false;
    QPrintDialog dialog(printer, parent);
    dialog.setWindowTitle(QPrintDialog::tr("Print Setup"));
    // Only the page-size option is enabled, so this dialog offers no page range or selection.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrinting::pageSetupDialog(QWidget* parent, PageMarginsMm& margins)
{
    QPrinter* printer = sharedPrinter();
    if (!printer)
        return false;
    // The caller's margins are written into the printer first so the dialog opens showing them; on
    // cancel the caller's margins stay as they were while the printer keeps these.
    printer->setPageMargins(QMarginsF(margins.left, margins.top, margins.right, margins.bottom),
                            QPageLayout::Millimeter);
    QPageSetupDialog dialog(printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QMarginsF m = printer->pageLayout().margins(QPageLayout::Millimeter);
    margins = PageMarginsMm{m.left(), m.right(), m.top(), m.bottom()};
    return true;
}

void QtPrinting::previewDialog(QWidget* parent, const std::function<void(QPrinter*)>& paint)
{
    QPrinter* printer = sharedPrinter();
    if (!printer)
        return;
    applyPrintChoice(*printer, PrintChoice{});
    QPrintPreviewDialog dialog(printer, parent);
    // The dialog may ask for painting more than once; capturing paint by reference holds because
    // exec blocks until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) { paint(p); });
    dialog.exec();
}

// ---- The scripted service -------------------------------------------------------------------------

ScriptedPrinting::ScriptedPrinting(const QString& pdfPath)
    : printer_(makePdfPrinter(pdfPath)), previous_(installed)
{
    installPrinting(this);
}

ScriptedPrinting::~ScriptedPrinting()
{
    installPrinting(previous_);
}

QPrinter* ScriptedPrinting::sharedPrinter()
{
    // noPrinter lets a test act as if no printer existed; the PDF printer is still owned and kept.
    return noPrinter ? nullptr : printer_.get();
}

std::optional<PrintChoice> ScriptedPrinting::printDialog(QWidget*, bool hasSelection)
{
    shown << QStringLiteral("print");
    lastOfferedSelection = hasSelection;
    // The request is recorded even when there is no printer.
    if (noPrinter)
        return std::nullopt;
    // An empty queue means the dialog is accepted with all pages; a queued nullopt means it was
    // cancelled.
    std::optional<PrintChoice> answer = PrintChoice{};
    if (!printAnswers.empty()) {
        answer = printAnswers.front();
        printAnswers.pop_front();
    }
    if (answer) {
        if (!hasSelection)
            answer->selectionOnly = false;
        // As the real dialog writes the user's range into the printer, the accepted choice is
        // applied to the PDF printer.
        applyPrintChoice(*printer_, *answer);
    }
    return answer;
}

bool ScriptedPrinting::printerSetupDialog(QWidget*)
{
    shown << QStringLiteral("printer setup");
    bool answer = true;
    if (!setupAnswers.empty()) {
        answer = setupAnswers.front();
        // A queued answer is used up even when noPrinter makes the result false.
        setupAnswers.pop_front();
    }
    return answer && !noPrinter;
}

bool ScriptedPrinting::pageSetupDialog(QWidget*, PageMarginsMm& margins)
{
    shown << QStringLiteral("page setup");
    // Margins are recorded as they were offered, before any answer replaces them.
    pageSetupShownWith.push_back(margins);
    if (noPrinter)
        return false;
    std::optional<PageMarginsMm> answer = margins;
    if (!pageSetupAnswers.empty()) {
        answer = pageSetupAnswers.front();
        pageSetupAnswers.pop_front();
    }
    // A queued nullopt is a cancel, leaving the caller's margins untouched.
    if (!answer)
        return false;
    margins = *answer;
    return true;
}

void ScriptedPrinting::previewDialog(QWidget*, const std::function<void(QPrinter*)>& paint)
{
    shown << QStringLiteral("preview");
    // paint is called once, directly, with the PDF printer, so a preview produces the same output
    // as printing.
    if (!noPrinter)
        paint(printer_.get());
}

}  // namespace tessaron::platform
