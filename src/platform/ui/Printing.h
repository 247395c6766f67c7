// The process's one shared printer and the dialogs over it (print, printer setup, page setup):
// a printer chosen in one dialog is preselected in the others and in every job until the
// program ends. Used by the editor control's printing and by the web view's. The real service
// (QtPrinting) prints on the system's default printer, or into a PDF file when the environment
// variable TESSARON_PRINT_TO_PDF names one; the scripted one (ScriptedPrinting) prints into a PDF
// file and answers the dialogs from queues, as the scripted message boxes do.
#pragma once

#include "platform/PageMargins.h"

#include <QString>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace tessaron::platform {

// What the user chose in the print dialog. The choice is also set on the shared printer
// (its print range and page ranges), so that a printer-driven job honours it as well.
struct PrintChoice {
    bool selectionOnly = false;  // print the selection, not the whole text
    int fromPage = 0;            // 1-based first and last page; 0 and 0 print every page
    int toPage = 0;
};

class Printing {
public:
    virtual ~Printing() = default;
    // The shared printer; nullptr when the system has no printer to print on.
    virtual QPrinter* sharedPrinter() = 0;
    // The print dialog over the shared printer, offering "selection" when `hasSelection`;
    // nullopt when cancelled (or when there is no printer).
    virtual std::optional<PrintChoice> printDialog(QWidget* parent, bool hasSelection) = 0;
    // The printer-setup dialog: another printer or its properties; true on OK.
    virtual bool printerSetupDialog(QWidget* parent) = 0;
    // The page-setup dialog with `margins` to edit (the printer is not chosen there); true on OK,
    // with the new margins in `margins`.
    virtual bool pageSetupDialog(QWidget* parent, PageMarginsMm& margins) = 0;
    // The print preview over the shared printer: `paint` draws the pages on the printer it is
    // given, whenever the preview needs them (it returns once they are drawn).
    virtual void previewDialog(QWidget* parent, const std::function<void(QPrinter*)>& paint) = 0;
    // Makes the next job print every page (a job without a dialog).
    void printAllPages();
};

// The printing service in force. Until one is installed there is no printer and every dialog
// is cancelled, so nothing blocks a test that did not ask for printing.
Printing& printing();
// Installs `replacement` (not owned); nullptr goes back to the one without a printer.
void installPrinting(Printing* replacement);

// The real service: the system's default printer (or TESSARON_PRINT_TO_PDF) and Qt's dialogs.
class QtPrinting final : public Printing {
public:
    QtPrinting();
    ~QtPrinting() override;
    QPrinter* sharedPrinter() override;
    std::optional<PrintChoice> printDialog(QWidget* parent, bool hasSelection) override;
    bool printerSetupDialog(QWidget* parent) override;
    bool pageSetupDialog(QWidget* parent, PageMarginsMm& margins) override;
    void previewDialog(QWidget* parent, const std::function<void(QPrinter*)>& paint) override;

private:
    QPrinter* printer_ = nullptr;
    bool looked_ = false;
};

// Sets the choice on the printer (print range and page ranges).
void applyPrintChoice(QPrinter& printer, const PrintChoice& choice);

}  // namespace tessaron::platform
