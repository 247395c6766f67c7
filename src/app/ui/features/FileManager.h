// The file manager: the list of files of the current folder, the history or a favourites
// group ("Менеджер файлов", Shift+F9), its views, filters and orders, the list pop-up (F12) and
// the settings menu (F11), opening an entry (Shift: in a new window), first/previous/next/last
// (Alt+Home/PageUp/PageDown/End), the slide show (Alt+S, Alt+Shift+S), the favourites' groups
// and members, and the report of the list (Ctrl+Shift+F12, and "/rpt" on the command line).
// Installed by the application; the list itself is built by filelist/FileListing.
#pragma once

#include "app/Feature.h"
#include "documents/DocumentEditor.h"
#include "filelist/Favourites.h"
#include "filelist/FileListing.h"
#include "filelist/ListWalk.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tessaron::app {

struct FeatureContext;

class FileManager final : public QObject, public Feature, public documents::DocumentEvents {
    Q_OBJECT
public:
    // The most entries the list menu shows; the item after them counts the others.
    static constexpr int kMenuLimit = 64;

    explicit FileManager(FeatureContext& context);
    ~FileManager() override;

    // What a new window started from this one reads must be written first (the history, the
    // active settings profile): the application installs how.
    void setNewWindowPreparation(std::function<void()> prepare) { prepareNewWindow_ = std::move(prepare); }
    // The files of the stored history, oldest first (the history view's source).
    void setHistorySource(std::function<QStringList()> source) { historySource_ = std::move(source); }

    bool isOn() const { return on_; }
    filelist::FileListView view() const { return view_; }
    filelist::FileListSort sort() const { return sort_; }
    const std::vector<filelist::ListEntry>& entries() const { return entries_; }
    int currentIndex() const { return current_; }
    filelist::SlideMode slideMode() const { return slideMode_; }
    int slideInterval() const { return slideInterval_; }
    const filelist::Favourites& favourites() const { return favourites_; }
    int favouritesGroup() const { return group_; }

    void SetQuickFiles(bool on);
    void ChooseView(int view);
    void ChooseFilter(int index);
    void ChooseSort(int sort);
    // Rebuilds the list when it is stale, or always with `force` (only while the manager is on).
    void EnsureFileListFresh(bool force);
    bool OpenListEntry(int index);
    void OpenNextPrevFile(bool forward);
    void OpenFirstOrLast(bool last);
    // Asks for the interval and starts the slide show, up to the end or round in a circle.
    void StartSlideShow(bool toEnd);
    void StopSlideShow();
    void MakeReportCommand();
    // Writes the report into the document shown.
    void MakeReport();
    // Files were dropped on the window: the first filter that lists the type of `path` (the
    // one opened here) becomes current; with none, the current filter stays.
    void SelectFilterForFile(const QString& path);

    // Feature
    void applySettings() override;
    void firstActivation() override;
    bool mayClose() override;
    void shutDown() override;
    // DocumentEvents
    void textLoaded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void fileSaved(const QString& path) override;

private:
    void refreshMenus();
    void refreshFilterMenu();
    void refreshNavigation();
    void buildFileList();
    void fillListMenu();
    QString fullPathOf(int index) const;
    QString currentKey() const;
    bool shiftHeld() const;
    void openInNewWindow(const QString& path);
    void showListPopup();
    void armSlideTimer();
    void slideTick();
    void refreshSlideStatus();
    // Favourites.
    void loadFavourites();
    bool writeFavourites();
    void refreshFavouritesMenus();
    void addFavourite();
    void deleteFavourite(int index);
    void deleteAllFavourites();
    void moveFavourite(int target);
    void editGroup(int action);
    QString groupName(int group) const;
    QString allGroupsCaption() const;
    void writeIndexFilter();

    FeatureContext& context_;
    std::function<void()> prepareNewWindow_;
    std::function<QStringList()> historySource_;
    bool on_ = false;
    filelist::FileListView view_ = filelist::FileListView::FolderFiles;
    filelist::FileListSort sort_ = filelist::FileListSort::ByName;
    std::vector<filelist::ListEntry> entries_;
    int current_ = -1;
    bool fresh_ = false;
    bool loaded_ = false;
    // Opening an entry: the document's load does not make the list stale.
    bool opening_ = false;
    // The list pop-up is being shown (F12): the list was rebuilt for it already.
    bool listPopupShown_ = false;
    filelist::Favourites favourites_;
    bool favouritesLoaded_ = false;
    int group_ = 0;
    QString indexFavRead_;
    // The members listed in the favourites view, with their groups (the delete items).
    std::vector<filelist::Favourites::Member> listedMembers_;
    filelist::SlideMode slideMode_ = filelist::SlideMode::Off;
    int slideInterval_ = 2;
    bool slideIntervalRead_ = false;
    int slideTimer_ = -1;
    // The status line while the slide show runs: the document's own text and the text shown.
    QString slideStatusBase_;
    QString slideStatusShown_;
    int questionTimer_ = -1;
    bool stepRunning_ = false;
    bool closeAfterStep_ = false;
    bool closing_ = false;
};

}  // namespace tessaron::app
