// The settings dialog ("Настройки программы"): five pages of options in one tab strip and the
// buttons "OK", "Отмена" and "Применить"; and the About box. The dialog only shows and collects
// the options (app/SetupOptions); the feature that opens it (app/ui/features/SettingsHelp)
// writes them and makes the program use them.
#pragma once

#include "app/SetupOptions.h"

#include <QDialog>
#include <QSet>
#include <functional>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QPushButton;

namespace tessaron::app {

// A page that another part of the program fills and applies with the dialog (the file
// associations).
class SettingsPageExtension {
public:
    virtual ~SettingsPageExtension() = default;
    // The page's controls, made when the dialog is made.
    virtual QWidget* makePage(QWidget* parent) = 0;
    // Applies what the user chose; one line for each write that failed.
    virtual QStringList apply() = 0;
};

class SettingsDialog final : public QDialog {
    Q_OBJECT
public:
    enum Page { General = 0, Encoding, WebBrowser, Associations, Other, PageCount };

    // `apply` runs for "OK" and "Применить" with what the controls hold; it returns the form of
    // the values then in force, which the controls show from then on.
    using Apply = std::function<SetupForm(const SetupForm& form)>;
    SettingsDialog(QWidget* parent, const SetupForm& form, Apply apply, SettingsPageExtension* associations,
                   const QString& profileCaption);

    void showPage(int page);
    int page() const;
    // What the controls hold.
    SetupForm form() const;
    // Shows `form` in the controls.
    void setForm(const SetupForm& form);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyNow();
    void focusFirstControl();
    void fillLocales();
    void followDependencies();
    QWidget* makeGeneralPage();
    QWidget* makeEncodingPage();
    QWidget* makeWebPage();
    QWidget* makeOtherPage(const QString& profileCaption);
    QCheckBox* tick(QWidget* parent, const char* key, const QString& caption);
    QLineEdit* field(QWidget* parent, const char* key);

    Apply apply_;
    SettingsPageExtension* associations_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QCheckBox* loadWeb_ = nullptr;
    QCheckBox* loadText_ = nullptr;
    QCheckBox* loadAll_ = nullptr;
    QCheckBox* lastPos_ = nullptr;
    QCheckBox* lastPosCaret_ = nullptr;
    QCheckBox* alwaysSave_ = nullptr;
    QCheckBox* saveBak_ = nullptr;
    QCheckBox* wrap_ = nullptr;
    QCheckBox* noLinks_ = nullptr;
    QCheckBox* layout_ = nullptr;
    QCheckBox* scanCode_ = nullptr;
    QCheckBox* scanDos_ = nullptr;
    QCheckBox* restoreCoding_ = nullptr;
    QCheckBox* allLanguages_ = nullptr;
    QTreeWidget* languages_ = nullptr;
    QLineEdit* webView_ = nullptr;
    QLineEdit* webEdit_ = nullptr;
    QLineEdit* pictures_ = nullptr;
    QLineEdit* history_ = nullptr;
    QSet<qint32> chosenLocales_;
    QString storedLocales_;
    bool localesTouched_ = false;
};

// The About box: the program's name, what it is, its version. Esc or Space closes it.
void ShowAboutBox(QWidget* parent);

}  // namespace tessaron::app
