/*
 * Runs the "mnu_OrfoGramM" commands against the editor's text. scan checks the selection, or the
 * whole text, with the engine. It marks each error in the editor and stores the ranges in errors_,
 * which next and previous then walk. correct takes the same text through SpellingDialog and
 * replaces words in the editor as one undo step. The engine is made on first use unless setEngine
 * put another in place, and a newly loaded text clears errors_. scan, next, previous and correct
 * do nothing unless a text is shown.
 */
#include "app/ui/features/Spelling.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/features/SpellingDialog.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/ErrorMarks.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "spelling/hunspell/HunspellEngine.h"

#include <QApplication>
#include <QElapsedTimer>

namespace tessaron::app {

namespace {

QString msg5(int index)
{
    return settings::GetMessage(u"Msg_5", index);
}

}  // namespace

Spelling::Spelling(FeatureContext& context) : context_(context)
{
    // Index 4, and any index above 6, does nothing.
    context_.commands.setHandler(u"mnu_OrfoGramM", [this](int index) {
        switch (index) {
        case 0: scan(); break;
        case 1: next(); break;
        case 2: previous(); break;
        case 3: showResult(); break;
        case 5: correct(); break;
        case 6: grammar(); break;
        default: break;
        }
    });
    context_.document.subscribe(this);
}

Spelling::~Spelling() = default;

spelling::SpellEngine& Spelling::engine()
{
    // The engine is built once. Without a folders service the personal-dictionary path is empty.
    if (!engine_) {
        auto* folders = platform::services().folders;
        const QString userWords =
            folders ? spelling::HunspellEngine::userWordsFile(folders->programFolder()) : QString();
        engine_ = std::make_unique<spelling::HunspellEngine>(spelling::HunspellEngine::systemFolders(), userWords);
    }
    return *engine_;
}

void Spelling::setEngine(std::unique_ptr<spelling::SpellEngine> engine)
{
    engine_ = std::move(engine);
}

void Spelling::textLoaded()
{
    errors_.clear();
}

bool Spelling::textShown() const
{
    const documents::DocumentState& state = context_.document.state();
    // A document shown in the web view has no editor text to check.
    return state.Ready && !state.BrowserShown;
}

void Spelling::scan()
{
    if (!textShown())
        return;
    editor::HSRichEdit& e = context_.editor;
    e.TextLength(true);
    // Only the marks of the last scan go: the document's own colours stay.
    editor::ClearSpellingMarks(e);
    const QString title = msg5(15);
    context_.status.showStatus(title + QStringLiteral(" ..."));
    errors_.clear();
    bool stopped = false;
    {
        spelling::RunningCheck running;
        spelling::SpellEngine& checker = engine();
        // Without a dictionary errors_ stays cleared, so the result shown afterwards is that of an
        // empty list.
        if (!checker.hasDictionary()) {
            settings::ShowWarning(settings::FormatMessage(msg5(9), msg5(10)));
        } else {
            int64_t start = 0, end = 0;
            e.GetSelection(start, end);
            // A non-empty selection limits the check to it. base is passed so that the ranges
            // scanText returns can be marked in the editor directly.
            const bool selected = end > start;
            const int64_t base = selected ? start : 0;
            const QString text = selected ? e.TextInRange(start, end) : e.TextInRange(0, -1);
            const QString cancel = settings::GetMessage(u"Msg_8", 10);
            spelling::ScanResult result;
            {
                documents::Document::LongWork work(context_.document);
                auto* keys = platform::services().keys;
                // An Escape pressed before the scan must not stop it at its first progress call.
                if (keys)
                    keys->forgetEscape();
                QElapsedTimer shown;
                shown.start();
                QApplication::setOverrideCursor(Qt::WaitCursor);
                result = spelling::scanText(text, base, checker, [&](qsizetype done, qsizetype total, int found) {
                    // The status line is refreshed at most every 100 ms. With done 2500 of total
                    // 10000 it shows 25%, and an empty text (total 0) shows 100%.
                    if (shown.elapsed() >= 100) {
                        shown.restart();
                        const int percent = total > 0 ? int(done * 100 / total) : 100;
                        context_.status.showStatus(QStringLiteral("%1 %2 (%3%)%4").arg(title).arg(found).arg(percent).arg(cancel));
                    }
                    // Returning false is what stops the scan, and it does so when Escape is
                    // pressed.
                    return !(keys && keys->escapePressed());
                });
                QApplication::restoreOverrideCursor();
            }
            stopped = result.stopped;
            // Marks are applied only after the scan ends. errors_ then takes the ranges that next
            // and previous walk.
            for (const spelling::WordRange& r : result.errors)
                editor::MarkSpellingError(e, r.start, r.end);
            errors_.setScanResult(std::move(result.errors));
        }
    }
    context_.status.showStatus({});
    // The Escape that stopped the scan must not also close the result or the window.
    if (stopped)
        settings::setEscapeSwallow(true);
    showResult();
}

void Spelling::select(const std::optional<spelling::WordRange>& range)
{
    // When there is no range (no errors, or none further that way), the selection stays as it was.
    if (!range)
        return;
    context_.editor.SetSelection(range->start, range->end);
    context_.editor.SetFocus();
}

void Spelling::next()
{
    if (textShown())
        select(errors_.next(context_.editor.textUnits()));
}

void Spelling::previous()
{
    if (textShown())
        select(errors_.previous(context_.editor.textUnits()));
}

void Spelling::showResult()
{
    const QString text = spelling::resultMessage(errors_);
    // After a scan stopped by Escape, the result carries an extra question with Yes/No buttons.
    if (settings::consumeSwallowedEscape())
        settings::ShowMessage(text + QStringLiteral("\n\n") + settings::GetMessage(u"MsgP_0", 1), settings::MessageIcon::Question,
                              settings::MessageButtons::YesNo, settings::MessageAnswer::Yes);
    else
        settings::ShowInformation(text);
    context_.editor.SetFocus();
}

void Spelling::correct()
{
    // Corrections change the text: not in view mode, as every other text command.
    if (!textShown() || context_.editor.ReadOnly())
        return;
    editor::HSRichEdit& e = context_.editor;
    context_.status.showStatus(msg5(5));
    spelling::SpellEngine& checker = engine();
    if (!checker.hasDictionary()) {
        settings::ShowWarning(settings::FormatMessage(msg5(9), msg5(13)));
        context_.status.showStatus({});
        return;
    }
    int64_t start = 0, end = 0;
    e.GetSelection(start, end);
    const bool selected = end > start;
    const int64_t base = selected ? start : 0;
    const QString text = selected ? e.TextInRange(start, end) : e.TextInRange(0, -1);

    SpellingDialog dialog(&context_.window);
    // shift sums the length changes of all replacements so the original selection can be restored.
    // For example, 10..40 with "colour" replaced by "color" gives shift -1 and a selection of
    // 10..39.
    int64_t shift = 0;
    spelling::CorrectionOutcome outcome;
    {
        documents::Document::LongWork work(context_.document);
        bool grouped = false;
        outcome = spelling::correctText(
            text, base, checker,
            [&](QStringView now, spelling::WordRange word, const QStringList& suggestions) {
                // The word in the editor, so the user sees where it is.
                e.SetSelection(base + word.start, base + word.end);
                return dialog.ask(now, word, suggestions);
            },
            [&](qsizetype from, qsizetype to, const QString& replacement) {
                // Every correction replaces its own range; all of them undo as one step.
                if (!grouped) {
                    context_.editorEvents.Set_mUndoGroup(1);
                    grouped = true;
                }
                e.SetSelection(from, to);
                e.SetSelText(editor::SF_TEXT, replacement);
                shift += replacement.size() - (to - from);
            });
        if (grouped)
            context_.editorEvents.Set_mUndoGroup(0);
    }
    // With a selection, its end moves by shift. Without one, the caret goes back where it was,
    // since start equals end.
    if (selected)
        e.SetSelection(start, end + shift);
    else
        e.SetSelection(start, start);
    // An added word could not be stored; the message names the personal dictionary's file.
    if (outcome.storeFailed) {
        auto* folders = platform::services().folders;
        settings::ShowWarning(settings::FormatMessage(
            settings::GetFixedCaption(u"SpellWordNotStored"),
            folders ? spelling::HunspellEngine::userWordsFile(folders->programFolder()) : QString()));
    }
    if (outcome.left > 0)
        settings::ShowInformation(settings::FormatMessage(msg5(11), QString::number(outcome.left)));
    context_.status.showStatus({});
    // The document is refreshed only when at least one replacement was made.
    if (outcome.replaced > 0)
        context_.document.RefreshText();
    e.SetFocus();
}

void Spelling::grammar()
{
    // The grammar command only shows a notice.
    settings::ShowInformation(msg5(12));
    context_.editor.SetFocus();
}

}  // namespace tessaron::app
