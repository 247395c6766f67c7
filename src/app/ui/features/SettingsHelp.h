// The program's options and its help: "Настройки программы" (Ctrl+F1) opens the settings dialog
// (app/ui/SettingsDialog) on the page shown last in this run ("Настройка списка" of the
// encoding groups opens it on its encoding page); "Применить" and "OK" write the options that
// changed and make the running program use them at once, and every write that failed is listed
// in one message. The "?" menu: "Справка" (F1) shows the user guide shipped with the program,
// in the language of the language file, in the web view; "Readme" shows the program's readme;
// "О программе" (Shift+F1) the About box. Installed by the application.
#pragma once

#include "app/Feature.h"
#include "app/SetupOptions.h"
#include "app/ui/SettingsDialog.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace tessaron::app {

struct FeatureContext;

class SettingsHelp final : public QObject, public Feature {
public:
    explicit SettingsHelp(FeatureContext& context);

    // Opens the settings dialog (modal) on `page`, or on the page shown last when -1.
    void openSettings(int page = -1);
    // The dialog while it is open (tests).
    SettingsDialog* dialog() const { return dialog_; }
    // A page of the dialog another part of the program fills (the file associations).
    void setAssociations(std::unique_ptr<SettingsPageExtension> associations) { associations_ = std::move(associations); }

    // Writes what `form` changed and applies it; returns the form of the values then in force.
    SetupForm apply(const SetupForm& form);

    // The shipped help files: the guide in the language in force, the readme. Empty when missing.
    static QString guidePath();
    static QString readmePath();

private:
    void openShipped(const QString& path, const QString& name);

    FeatureContext& context_;
    QPointer<SettingsDialog> dialog_;
    std::unique_ptr<SettingsPageExtension> associations_;
    int lastPage_ = 0;
};

}  // namespace tessaron::app
