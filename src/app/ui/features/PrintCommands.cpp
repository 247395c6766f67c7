/*
 * Handles printing, printer setup and page setup for the window's text. applySettings reads the
 * margin text, keeps it in marginsRead_ and gives the parsed millimetres to the editor in twips.
 * pageSetup starts from that text and writes back only a changed one. print runs the editor's job
 * with page progress in the status line and Escape to stop, or hands a document shown in the
 * browser to printWeb_.
 */
#include "app/ui/features/PrintCommands.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/PageSettings.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "platform/ui/Printing.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QApplication>

namespace tessaron::app {

namespace {

const QString kPrintSection = QStringLiteral("Print");
const QString kMarginsKey = QStringLiteral("Margins");

void setEditorMargins(editor::HSRichEdit& e, const platform::PageMarginsMm& m)
{
    // Converts each side from millimetres to twips, in the order left, top, right, bottom.
    e.SetPageMargins(editor::millimetresToTwips(m.left), editor::millimetresToTwips(m.top),
                     editor::millimetresToTwips(m.right), editor::millimetresToTwips(m.bottom));
}

}  // namespace

PrintCommands::PrintCommands(FeatureContext& context)
    : context_(context)
{
    CommandRegistry& r = context_.commands;
    r.setHandler(u"mnu_print", [this](int) { print(); });
    // The print preview (element 2) belongs to the web view.
    r.setElementHandler(u"mnu_printConfigM", 0, [this](int) { context_.editor.PrintSetup(); });
    r.setElementHandler(u"mnu_printConfigM", 1, [this](int) { pageSetup(); });
}

void PrintCommands::applySettings()
{
    marginsRead_ = settings::ReadIniValue(kPrintSection, kMarginsKey);
    // Missing or unparsable text gives the default margins; the raw text is kept for the later
    // comparison.
    setEditorMargins(context_.editor, editor::parseMarginsText(marginsRead_).value_or(platform::PageMarginsMm{}));
}

void PrintCommands::pageSetup()
{
    if (context_.document.state().BrowserShown)
        return;  // the web view's own page setup
    platform::PageMarginsMm margins = editor::parseMarginsText(marginsRead_).value_or(platform::PageMarginsMm{});
    // A cancelled dialog changes neither the editor nor the stored text.
    if (!platform::printing().pageSetupDialog(&context_.window, margins))
        return;
    setEditorMargins(context_.editor, margins);
    const QString text = editor::marginsText(margins);
    // marginsRead_ moves on only after a successful write, so a failed write is tried again at the
    // next change.
    if (text != marginsRead_ && settings::SaveIniValue(kPrintSection, kMarginsKey, text))
        marginsRead_ = text;
}

void PrintCommands::print()
{
    documents::Document& document = context_.document;
    if (!document.state().Ready)
        return;
    if (document.state().BrowserShown) {
        if (printWeb_)
            printWeb_();
        return;
    }
    editor::HSRichEdit& e = context_.editor;
    const QString text = settings::GetMessage(u"Msg_8", 9);
    const QString cancel = settings::GetMessage(u"Msg_8", 10);
    context_.status.showStatus(text);
    editor::HSRichEdit::PrintResult result;
    {
        documents::Document::LongWork work(document);
        // An Escape pressed before the job is forgotten, so it does not stop this job.
        if (auto* keys = platform::services().keys)
            keys->forgetEscape();
        result = e.PrintDoc(true, context_.window.windowTitle(), [&](int page, int pages) {
            // Shows the text, then page/pages, then the cancel text with no space before it: page
            // 3 of 10 shows "<text> 3/10<cancel>". The callback returns false once Escape is
            // pressed, which stops the job.
            context_.status.showStatus(QStringLiteral("%1 %2/%3%4").arg(text).arg(page).arg(pages).arg(cancel));
            auto* keys = platform::services().keys;
            return !(keys && keys->escapePressed());
        });
    }
    context_.status.showStatus({});
    const QString message = editor::HSRichEdit::PrintResultMessage(result);
    // A stop or an empty document goes to the status line, and other results with a message go to
    // an error box. An empty message shows nothing.
    if (result.kind == editor::HSRichEdit::PrintResult::Stopped
        || result.kind == editor::HSRichEdit::PrintResult::NothingToPrint)
        context_.status.showStatus(message);
    else if (!message.isEmpty())
        settings::ShowError(message);
    e.SetFocus();
}

}  // namespace tessaron::app
