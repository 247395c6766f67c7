// The scripted printing service for tests: the shared printer writes a PDF file, the dialogs
// answer from queues and record that they were shown. Installed for its lifetime, the previous
// service restored afterwards. Used by the widget tests of printing (and of the web view's).
#pragma once

#include "platform/ui/Printing.h"

#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

namespace tessaron::platform {

class ScriptedPrinting final : public Printing {
public:
    // Prints into `pdfPath`.
    explicit ScriptedPrinting(const QString& pdfPath);
    ~ScriptedPrinting() override;
    ScriptedPrinting(const ScriptedPrinting&) = delete;
    ScriptedPrinting& operator=(const ScriptedPrinting&) = delete;

    // No printer at all: sharedPrinter() is nullptr.
    bool noPrinter = false;
    // Answers in order; an empty queue accepts (every page, the margins as shown).
    std::deque<std::optional<PrintChoice>> printAnswers;  // nullopt = Cancel
    std::deque<bool> setupAnswers;
    std::deque<std::optional<PageMarginsMm>> pageSetupAnswers;  // nullopt = Cancel
    // What was shown: "print", "printer setup", "page setup", "preview", in order.
    QStringList shown;
    bool lastOfferedSelection = false;
    std::vector<PageMarginsMm> pageSetupShownWith;

    QPrinter* sharedPrinter() override;
    std::optional<PrintChoice> printDialog(QWidget* parent, bool hasSelection) override;
    bool printerSetupDialog(QWidget* parent) override;
    bool pageSetupDialog(QWidget* parent, PageMarginsMm& margins) override;
    // Shows "preview" and draws the pages once into the PDF file.
    void previewDialog(QWidget* parent, const std::function<void(QPrinter*)>& paint) override;

private:
    std::unique_ptr<QPrinter> printer_;
    Printing* previous_;
};

}  // namespace tessaron::platform
