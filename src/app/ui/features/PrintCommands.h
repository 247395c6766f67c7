// Printing of the window's text: "Печать" (Ctrl+P) with the print dialog, its page range and
// the progress in the status line (Escape stops the job), "Настройка принтера"
// (Ctrl+Shift+P) and "Макет страницы" (Alt+P) with the page margins, which are kept in
// "Print" / "Margins" (millimetres) and given to the editor control. The printer is the
// process's shared one (platform/ui/Printing). Installed by the application.
#pragma once

#include "app/Feature.h"

#include <QString>
#include <functional>

namespace tessaron::app {

struct FeatureContext;

class PrintCommands final : public Feature {
public:
    explicit PrintCommands(FeatureContext& context);

    // "Печать": the print dialog, then the job.
    void print();
    // "Макет страницы": the page-setup dialog with the kept margins.
    void pageSetup();

    // How a web document shown in the browser is printed (the web view's print dialog and job).
    void setWebPrinting(std::function<void()> printWeb) { printWeb_ = std::move(printWeb); }

    // Feature: reads "Margins" and gives them to the editor control.
    void applySettings() override;

private:
    FeatureContext& context_;
    QString marginsRead_;  // the text read, so that only a change is written
    std::function<void()> printWeb_;
};

}  // namespace tessaron::app
