/*
 * Shows one list item per MIME type, labelled with its extensions and ticked when this program is
 * the type's default. The user ticks items by clicking, or by typing an extension and pressing the
 * button or Enter. Each item keeps its type, its extensions and the tick it had when built. Apply
 * compares each tick with that snapshot, passes the changes to FileAssociations, then re-reads
 * every tick. building_ is set while the code itself changes ticks, so itemChanged is ignored
 * then, and touched_ records any user action.
 */
#include "app/ui/AssociationsPage.h"

#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tessaron::app {

namespace {

using settings::GetMessage;

// Per-item data; the snapshot is the baseline apply compares against, and it is reset after every
// apply.
constexpr int kTypeRole = Qt::UserRole;        // the MIME type
constexpr int kExtensionsRole = Qt::UserRole + 1;
constexpr int kSnapshotRole = Qt::UserRole + 2;  // the tick when the list was built

QString setupText(int item)
{
    // Every caption of the page is a numbered text under the "Setup_1" key.
    return GetMessage(u"Setup_1", item);
}

}  // namespace

AssociationsPage::AssociationsPage(std::unique_ptr<FileAssociations> associations, const QString& documentExtension,
                                   QWidget* parent)
    : QWidget(parent), associations_(std::move(associations))
{
    setObjectName(QStringLiteral("AssociationsPage"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(setupText(8), this), 0, 0);
    field_ = new QLineEdit(documentExtension, this);
    grid->addWidget(field_, 0, 1);
    button_ = new QPushButton(setupText(10), this);
    grid->addWidget(button_, 0, 2);
    showAll_ = new QCheckBox(setupText(9), this);
    grid->addWidget(showAll_, 1, 0, 1, 3);
    list_ = new QListWidget(this);
    list_->setViewMode(QListView::ListMode);
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    grid->addWidget(list_, 2, 0, 1, 3);
    grid->addWidget(new QLabel(setupText(12), this), 3, 0);
    description_ = new QLineEdit(this);
    description_->setReadOnly(true);
    grid->addWidget(description_, 3, 1, 1, 2);

    // textEdited comes only from typing, so the setText in selectItem does not call followField
    // again.
    connect(field_, &QLineEdit::textEdited, this, [this] { followField(); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { toggle(); });
    connect(button_, &QPushButton::clicked, this, [this] { toggle(); });
    connect(showAll_, &QCheckBox::toggled, this, [this] {
        touched_ = true;
        rebuild();
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        touched_ = true;
        selectItem(item);
    });
    // itemChanged fires for every tick change, including the code's own; those are skipped while
    // building_ is set.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (building_)
            return;
        touched_ = true;
        showState(item);
    });
    rebuild();
}

void AssociationsPage::rebuild()
{
    // setCheckState emits itemChanged; building_ keeps those from marking the page touched.
    building_ = true;
    list_->clear();
    for (const AssociationItem& a : associations_->items(showAll_->isChecked())) {
        auto* item = new QListWidgetItem(a.extensions.join(QStringLiteral(", ")), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(a.ours ? Qt::Checked : Qt::Unchecked);
        item->setData(kTypeRole, a.mimeType);
        item->setData(kExtensionsRole, a.extensions);
        item->setData(kSnapshotRole, a.ours);
        item->setToolTip(a.mimeType);
    }
    building_ = false;
    // clear() dropped the current item, so the field's extension is looked up again.
    followField();
}

QListWidgetItem* AssociationsPage::itemOfExtension(const QString& extension) const
{
    // The typed text is trimmed, lower-cased and matched exactly; the first item listing it wins,
    // and nullptr is returned when none does.
    const QString ext = extension.trimmed().toLower();
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->data(kExtensionsRole).toStringList().contains(ext))
            return list_->item(i);
    return nullptr;
}

void AssociationsPage::followField()
{
    QListWidgetItem* item = itemOfExtension(field_->text());
    list_->setCurrentItem(item);
    if (item)
        list_->scrollToItem(item);
    button_->setEnabled(!field_->text().trimmed().isEmpty());
    showState(item);
}

void AssociationsPage::showState(QListWidgetItem* item)
{
    const bool ticked = item && item->checkState() == Qt::Checked;
    // Caption 11 when ticked, 10 otherwise. Without a matching item the typed text is described as
    // unticked, and empty text clears the description.
    button_->setText(setupText(ticked ? 11 : 10));
    const QString ext = item ? item->data(kExtensionsRole).toStringList().value(0) : field_->text().trimmed();
    description_->setText(ext.isEmpty() ? QString() : associations_->describe(ext, ticked));
    description_->setCursorPosition(0);
}

void AssociationsPage::selectItem(QListWidgetItem* item)
{
    if (!item)
        return;
    const QStringList exts = item->data(kExtensionsRole).toStringList();
    const QString typed = field_->text().trimmed().toLower();
    // Keeps the typed extension when the clicked item lists it, else shows the item's first;
    // "jpeg" stays for an item "jpg, jpeg".
    field_->setText(exts.contains(typed) ? typed : exts.value(0));
    showState(item);
}

void AssociationsPage::toggle()
{
    const QString ext = field_->text().trimmed().toLower();
    if (ext.isEmpty())
        return;
    touched_ = true;
    if (QListWidgetItem* item = itemOfExtension(ext)) {
        // An extension already listed just flips its tick, and itemChanged then updates the
        // caption too.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        list_->setCurrentItem(item);
        showState(item);
        return;
    }
    if (!FileAssociations::validExtension(ext)) {
        settings::ShowWarning(QStringLiteral("'%1': not a usable extension").arg(ext));
        return;
    }
    const bool wasAll = showAll_->isChecked();
    if (!wasAll) {
        // The signal is blocked so the show-all handler does not rebuild a second time.
        QSignalBlocker block(showAll_);
        showAll_->setChecked(true);
        rebuild();
    }
    QListWidgetItem* item = itemOfExtension(ext);
    // An extension no listed type claims gets a new item from itemOf, unticked with a false
    // snapshot, so ticking it later counts as a change.
    if (!item) {
        const AssociationItem a = associations_->itemOf(ext);
        item = new QListWidgetItem(a.extensions.join(QStringLiteral(", ")), list_);
        building_ = true;
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(kTypeRole, a.mimeType);
        item->setData(kExtensionsRole, a.extensions);
        item->setData(kSnapshotRole, false);
        building_ = false;
    }
    // With every type already shown the new one is ticked at once; otherwise a second press ticks it.
    if (wasAll)
        item->setCheckState(Qt::Checked);
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
    showState(item);
}

AssociationsPage* makeAssociationsPage(const QString& documentExtension, QWidget* parent)
{
    auto* folders = platform::services().folders;
    const QString program = folders ? folders->executablePath() : QString();
    return new AssociationsPage(std::make_unique<FileAssociations>(XdgFolders::fromEnvironment(), program,
                                                                   settings::Settings()),
                                documentExtension, parent);
}

QStringList AssociationsPage::apply(bool showFailures)
{
    QStringList associate, unassociate;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const bool ticked = item->checkState() == Qt::Checked;
        const bool before = item->data(kSnapshotRole).toBool();
        // An extension that stands for the item's type (some extensions belong to several).
        const QString type = item->data(kTypeRole).toString();
        const QStringList exts = item->data(kExtensionsRole).toStringList();
        // Falls back to the first extension when none maps back to the item's type.
        QString ext = exts.value(0);
        for (const QString& e : exts)
            if (associations_->mimeTypeOf(e) == type) {
                ext = e;
                break;
            }
        // Only items whose tick differs from the snapshot are sent; a ticked item that was built
        // unticked goes to associate.
        if (ticked && !before)
            associate << ext;
        else if (!ticked && before)
            unassociate << ext;
    }
    if (associate.isEmpty() && unassociate.isEmpty())
        return {};
    const FileAssociations::Outcome outcome = associations_->apply(associate, unassociate);
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const bool ours = associations_->isDefault(item->data(kTypeRole).toString());
        building_ = true;
        // Every tick and snapshot is replaced by the desktop's current default, whether the item
        // changed or not.
        item->setCheckState(ours ? Qt::Checked : Qt::Unchecked);
        item->setData(kSnapshotRole, ours);
        building_ = false;
    }
    QStringList shown = showFailures ? outcome.failures : QStringList();
    if (!outcome.notes.isEmpty())
        shown << QString() << GetMessage(u"Msg_7", 27) << outcome.notes;
    if (showFailures && !outcome.failures.isEmpty())
        settings::ShowError(shown.join(QLatin1Char('\n')));
    else if (!outcome.notes.isEmpty())
        settings::ShowInformation(shown.join(QLatin1Char('\n')).trimmed());
    return outcome.failures;
}

QWidget* AssociationsDialogPage::makePage(QWidget* parent)
{
    // Without an extension callback the field starts empty; page_ is a QPointer, so it clears when
    // the page is destroyed.
    page_ = makeAssociationsPage(documentExtension_ ? documentExtension_() : QString(), parent);
    return page_;
}

QStringList AssociationsDialogPage::apply()
{
    // Failures are left to the dialog to list; with the page gone nothing is applied.
    return page_ ? page_->apply(false) : QStringList();
}

}  // namespace tessaron::app
