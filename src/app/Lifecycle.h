// The life of the editor's process: the order in which the window loads, the settings are
// applied, the command line is understood and the first document is shown; the close sequence
// and the settings reload, with the installed features taking part in each. Called by the
// application (load, first activation, close request) and by the settings profiles (reload).
#pragma once

#include "app/CommandLine.h"
#include "documents/DocumentHost.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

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
    // The status the process ends with once the window has closed (0 unless set).
    virtual void setExitStatus(int status) { (void)status; }
    // Ends the process at once with `status`, without the close sequence.
    virtual void exitNow(int status) = 0;
};

class CommandRegistry;
class Feature;

class Lifecycle {
public:
    Lifecycle(WindowHost& window, documents::DocumentHost& document, CommandRegistry& commands);

    // A feature takes part from now on, after the ones added before (not owned).
    void addFeature(Feature& feature) { features_.push_back(&feature); }

    // Window load: settings files, locale, language, menu captions. `executablePath` names
    // the settings file ("<base>.ini", "Tessaron.ini" when the base name is tessaron).
    void Load(const QString& executablePath, const QStringList& arguments, const QString& currentFolder);
    // The first activation: settings in order, the command line, the first document.
    void FirstActivation();

    // The close request: false refuses the close.
    bool CanClose();
    // The rest of the close sequence.
    void ShutDown();
    // Writes "IndexFilter" when the file list's filter differs from the value read (at close,
    // and before another window starts that reads it).
    void WriteIndexFilter();
    // Switches to another settings file without closing.
    void ReloadSettings(const QString& newActivePath);
    // Options changed while the window runs (the settings dialog): `write` writes the new
    // values, then every feature reads its settings again and the document's mode is applied
    // again, so the new values take effect at once.
    void ApplyChangedSettings(const std::function<void()>& write);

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

    // Reads KbdLayout; the first call (at start) also makes the remembered layout, matched by
    // layout and variant, the active one.
    void RestoreKeyboardLayout();
    void RememberKeyboardLayout();

private:
    void applySettings();
    // Opens the file of the command line or a new document; true when the file opened.
    bool OpenInitialDocument();
    void closeSteps(bool reloading);

    WindowHost& window_;
    documents::DocumentHost& document_;
    CommandRegistry& commands_;
    std::vector<Feature*> features_;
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
    bool layoutRestored_ = false;
    QString storedLayout_;
    QString lastExtRead_;
    QString lastDirRead_;
    QString indexFilterRead_;
};

// The settings file's base name for an executable: its base name, written "Tessaron" when it
// equals that ignoring case.
QString settingsBaseName(const QString& executablePath);

}  // namespace tessaron::app
