// The open history of the window: "Назад" and "Вперед" (Ctrl+Alt+PageUp, Ctrl+Alt+PageDown),
// the window history's items under "Последние" with the check mark on the document shown, the
// newest files of the stored history below "Посмотреть всю историю открытий ...", where a file
// was left ("OpenLastPos") and in which code page ("SetLCoding"), and the "RecentFiles" list
// written when a document is left and at close. Installed by the application.
#pragma once

#include "app/Feature.h"
#include "documents/DocumentEditor.h"
#include "documents/OpenHistory.h"
#include "documents/StoredHistory.h"
#include "editor/EditorOwner.h"

#include <QObject>
#include <QStringList>

namespace tessaron::app {

struct FeatureContext;

class History final : public QObject, public Feature, public documents::DocumentEvents {
    Q_OBJECT
public:
    explicit History(FeatureContext& context);
    ~History() override;

    const documents::OpenHistory& windowHistory() const { return history_; }
    // The files of the stored history shown under "Посмотреть всю историю открытий ...".
    const QStringList& recentFiles() const { return recent_; }

    // Opens the entry `index` (step 0) or the one `step` away from the current one, on from
    // missing files as the user answers. Returns whether an entry was opened.
    bool OpenHistoryEntry(int index, int step);
    // Fills the current entry from the editor (caret, selection, first visible line, code page).
    void StorePosition();
    // Writes the window history into "RecentFiles" (when an entry was added in this run).
    void WriteRecentFiles();
    // The files of the history, oldest first: the stored history's lines (this window's
    // included once written), or this window's entries when nothing is stored.
    QStringList historyPaths() const;
    // Rebuilds the stored history's entries of the menu.
    void fillRecentFiles();
    // The web view's history: where the page shown is (1-based, 0 without a page), and where
    // the browser goes at the next navigation instead of loading the page again.
    void setBrowserHistory(std::function<int()> shownPosition, std::function<void(int)> travelNext);
    // The newest browser position held by the entries up to the current one.
    int neededBrowserPosition() const;

    // Feature
    void applySettings() override;
    void storeState() override;
    // DocumentEvents
    void leaving() override;
    void textLoaded() override;
    void fileSaved(const QString& path) override;

private:
    void refreshMenu();
    void applyPosition(const documents::HistoryEntry& entry);
    void restoreStoredPosition();
    bool shiftAlone() const;
    documents::EntryOpen openEntry(int index, bool quietWhenMissing);
    void openInNewWindow(const QString& text);
    void startDeferred(int code, std::function<void()> action);

    FeatureContext& context_;
    documents::OpenHistory history_;
    documents::OpenLastPosOptions openLastPos_;
    bool restoreCoding_ = false;
    // On while the history itself opens an entry: the load adds no entry.
    bool walking_ = false;
    // The lines this window wrote into "RecentFiles" last time.
    QStringList written_;
    QStringList recent_;
    int deferredTimer_ = -1;
    std::function<int()> browserPosition_;
    std::function<void(int)> travelNext_;
};

}  // namespace tessaron::app
