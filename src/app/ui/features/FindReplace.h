// Find and replace in the window: "Найти ..." (Ctrl+F), "Заменить ..." (Ctrl+H) and the four
// "Искать ..." items (F3 and its Ctrl/Shift forms), the find toolbar and its options panel, the
// "FindSetup", "FindStr" and "ReplStr" settings, the trace colours and "Обновить" (F5), which
// clears them, the progress in the status line and the result messages. Installed by the application after the text commands, whose undo
// log brackets each run.
#pragma once

#include "app/Feature.h"
#include "documents/DocumentEditor.h"
#include "textops/FindReplace.h"
#include "textops/ui/EditorTextTarget.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

namespace tessaron::textops {
class FindPanel;
}

namespace tessaron::app {

struct FeatureContext;

class FindReplace final : public QObject,
                          public Feature, public textops::FindHost, public documents::DocumentEvents {
public:
    explicit FindReplace(FeatureContext& context);
    ~FindReplace() override;

    textops::FindPanel& panel() { return *panel_; }
    textops::FindEngine& engine() { return engine_; }

    // The commands as their items and keys run them.
    void showPanel(bool replace);
    void findNext(int direction);  // element of mnu_Finding
    // A run from the panel: the replacement box or button, Shift (up), Ctrl (from the start).
    void runFromPanel(bool replace, bool up, bool fromStart);
    // "Обновить" (F5) in a text document: the trace colours go; a fragment keeps its colour.
    void refreshColours();
    // The same item with a page shown: the web view's refresh, which says whether it served it.
    void setWebRefresh(std::function<bool()> refresh) { webRefresh_ = std::move(refresh); }

    // Feature
    void applySettings() override;
    bool mayClose() override { return !engine_.busy(); }

    // FindHost
    void beginRun() override;
    void endRun() override;
    bool progress(const QString& text, qint64 count) override;
    void clearProgress() override;
    void colourRange(qint64 start, qint64 end, textops::TraceKind kind) override;
    void report(const QString& text, bool interrupted) override;
    void emptySearch(const QString& text) override;

    // DocumentEvents: a document opened (or saved): the positions of the last run are void.
    void changesReset() override;

protected:
    // While a pass runs, the user's keys and clicks are refused (Escape only interrupts).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> webRefresh_;
    void run(bool up, bool replace, bool fromStart);
    void optionToggled(int option, bool on);
    void writeFindSetup();
    void loadHistory(int box);
    void rememberBox(int box);
    void resetColours();
    void colourFragment();

    FeatureContext& context_;
    textops::EditorTextTarget target_;
    textops::FindEngine engine_;
    textops::FindPanel* panel_ = nullptr;
    bool historyLoaded_[2] = {false, false};
    QString lastRemembered_[2];
    QElapsedTimer progressClock_;
    bool allRunActive_ = false;
    bool escapeDuringRun_ = false;
};

}  // namespace tessaron::app
