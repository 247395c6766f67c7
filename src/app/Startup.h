// The life of the editor's process: the order in which the window loads, the settings are
// applied, the command line is understood and the first document is shown; the close sequence
// and the settings reload. Called by the main window (load, first activation, close request)
// and by the settings profiles (reload).
#pragma once

#include "app/CommandLine.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tessaron::app {

// What the life cycle needs of the main window.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // The four main menus' captions ("Файл", "Правка", "Вид", "Окно"); the help menu "?" stands
    // at the right of the menu bar.
    virtual void setMainMenuCaptions(const QString& file, const QString& edit, const QString& view,
                                     const QString& window) = 0;
    // Screen's logical DPI / 96.
    virtual double displayScale() = 0;
    // Gives the window its start-up size and place.
    virtual void placeWindow(double displayScale) = 0;
    virtual void freezeDrawing(bool frozen) = 0;
    virtual void setEditorReadOnly(bool readOnly) = 0;
    virtual void refreshCaption() = 0;
    // Closes the window about 100 ms from now (the print switch's close timer).
    virtual void closeSoon() = 0;
    // Ends the process at once with `status`, without the close sequence.
    virtual void exitNow(int status) = 0;
};

enum class OpenOutcome { Opened, NotFound, Unreadable, Failed };
enum class DiscardAnswer { Yes, No, Cancel };

// What the life cycle needs of the window's document.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // Opens a file (messages about failures are the document's own). `edit` is the mode.
    virtual OpenOutcome openDocument(const QString& path, bool edit) = 0;
    virtual void newDocument(const QString& extension, bool edit) = 0;
    // Applies the current document's mode again (after a settings reload).
    virtual void reapplyMode() = 0;
    // The extension and folder of the document in force (a new document's folder is the
    // current folder).
    virtual QString extension() = 0;
    virtual QString folder() = 0;
    // The path with its web anchor, for the history; empty for a new document.
    virtual QString historyEntry() = 0;
    // False while a load or a find/replace pass runs.
    virtual bool ready() = 0;
    // Asks about unsaved changes; No when there are none.
    virtual DiscardAnswer confirmDiscard() = 0;
    // Saves the document; false when the save failed or was cancelled.
    virtual bool save() = 0;
    // Deletes the temporary preview copies made while the program ran.
    virtual void deleteTemporaryCopies() = 0;
    virtual void print() = 0;
    virtual void makeReport() = 0;
    virtual void pasteClipboard(bool html) = 0;
};

// Features that take part in start-up and close and are owned elsewhere. Each has a working
// default, so the life cycle runs whatever is wired.
struct LifecycleHooks {
    // The settings file in force for this start (settings profiles): the main file by default.
    std::function<QString(const CommandLineRequest& request, const QString& mainPath)> chooseActiveSettings;
    // Loads the language file named by FileLng (empty: built-in texts).
    std::function<void(const QString& fileLng)> loadLanguage;
    // The text of a message list item ("Msg_0", 17).
    std::function<QString(const QString& list, int index)> message;
    // Shows an error message box with the text.
    std::function<void(const QString& text)> showError;
    // Builds the settings-profile menu (at the first activation; a reload keeps it).
    std::function<void()> buildProfileMenu;
    // Applies the language file's menu captions (once per process).
    std::function<void()> applyMenuLanguage;
    // Enters a document into the open history; writes the history at close.
    std::function<void(const QString& entry)> enterHistory;
    std::function<void()> writeHistory;
    // Writes the active profile's index to IniFiles/LastGroup (when profiles exist).
    std::function<void()> writeActiveProfile;
    // Writes the window's size and position (when IsWinStClose is on).
    std::function<void()> storeWindowPlacement;
    // Everything else a feature reads when settings are applied (step 3), in its place.
    std::function<void()> applyFeatureSettings;
};

class Lifecycle {
public:
    Lifecycle(WindowHost& window, DocumentHost& document, LifecycleHooks hooks = {});

    // Window load: settings files, locale, language, menu captions. `executablePath` names
    // the settings file ("<base>.ini", "Tessaron.ini" when the base name is tessaron).
    void Load(const QString& executablePath, const QStringList& arguments, const QString& currentFolder);
    // The first activation: settings in order, the command line, the first document.
    void FirstActivation();

    // The close request: false refuses the close.
    bool CanClose();
    // The rest of the close sequence.
    void ShutDown();
    // Switches to another settings file without closing.
    void ReloadSettings(const QString& newActivePath);

    const CommandLineRequest& request() const { return request_; }
    QString settingsFilePath() const { return settingsFilePath_; }
    bool startupComplete() const { return startupComplete_; }
    bool reloadInProgress() const { return reloadInProgress_; }
    double displayScale() const { return displayScale_; }
    QString systemLocale() const { return systemLocale_; }
    int systemAnsiCodePage() const { return systemAnsiCodePage_; }
    quint32 startupKeyboardLayout() const { return startupLayout_; }
    // The layout that layout inversion converts to and from (besides US).
    quint32 secondKeyboardLayout() const { return secondLayout_; }
    bool rememberKeyboardLayout() const { return rememberLayout_; }

    void RestoreKeyboardLayout();
    void RememberKeyboardLayout();

private:
    void applySettings();
    void OpenInitialDocument();
    void closeSteps(bool reloading);

    WindowHost& window_;
    DocumentHost& document_;
    LifecycleHooks hooks_;
    CommandLineRequest request_;
    QString settingsFilePath_;
    QString systemLocale_;
    int systemAnsiCodePage_ = 1252;
    double displayScale_ = 1.0;
    bool startupComplete_ = false;
    bool reloadInProgress_ = false;
    bool activated_ = false;
    bool closing_ = false;
    quint32 startupLayout_ = 0;
    quint32 secondLayout_ = 0x04190419;
    bool rememberLayout_ = false;
    QString storedLayout_;
    QString lastExtRead_;
    QString lastDirRead_;
    QString indexFilterRead_;
};

// The settings file's base name for an executable: its base name, written "Tessaron" when it
// equals that ignoring case.
QString settingsBaseName(const QString& executablePath);

}  // namespace tessaron::app
