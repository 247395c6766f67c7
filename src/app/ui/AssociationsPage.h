// The page "Ассоциации" of the settings dialog on a freedesktop desktop: the extension field,
// the button "Открывать данной программой" / "Не открывать данной программой", the tick
// "Отображать все типы:", the list of extensions (those of one MIME type together) with their
// ticks, and the description of what opens them. Apply makes the changed ticks the desktop's
// defaults and reports every failure once. Hosted by the settings dialog.
#pragma once

#include "app/FileAssociations.h"
#include "app/ui/SettingsDialog.h"

#include <QPointer>
#include <functional>

#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tessaron::app {

class AssociationsPage final : public QWidget {
public:
    AssociationsPage(std::unique_ptr<FileAssociations> associations, const QString& documentExtension,
                     QWidget* parent = nullptr);

    // The list was touched since it was built (a tick, a rebuild).
    bool touched() const { return touched_; }
    // Makes the changed ticks take effect and returns the failures. The notes are shown; the
    // failures too, in the same message, unless the caller lists them itself.
    QStringList apply(bool showFailures = true);

    QLineEdit* extensionField() const { return field_; }
    QPushButton* toggleButton() const { return button_; }
    QCheckBox* showAll() const { return showAll_; }
    QListWidget* list() const { return list_; }
    QLineEdit* description() const { return description_; }

private:
    void rebuild();
    void followField();
    void toggle();
    void selectItem(QListWidgetItem* item);
    QListWidgetItem* itemOfExtension(const QString& extension) const;
    void showState(QListWidgetItem* item);

    std::unique_ptr<FileAssociations> associations_;
    QLineEdit* field_ = nullptr;
    QPushButton* button_ = nullptr;
    QCheckBox* showAll_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* description_ = nullptr;
    bool touched_ = false;
    bool building_ = false;
};

// The page over the user's folders, this program's path and the settings in force.
AssociationsPage* makeAssociationsPage(const QString& documentExtension, QWidget* parent);

// The page as the settings dialog hosts it: made with the dialog, applied with it, its failures
// listed in the dialog's one message after Apply.
class AssociationsDialogPage final : public SettingsPageExtension {
public:
    explicit AssociationsDialogPage(std::function<QString()> documentExtension)
        : documentExtension_(std::move(documentExtension)) {}
    QWidget* makePage(QWidget* parent) override;
    QStringList apply() override;

private:
    std::function<QString()> documentExtension_;
    QPointer<AssociationsPage> page_;
};

}  // namespace tessaron::app
