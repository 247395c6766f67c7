/*
 * Shows the setup form as a five-tab modal dialog and gives back the edited form. setForm fills
 * the controls and form() reads them back. OK and Apply pass form() to the apply callback and load
 * whatever it returns with setForm, so the dialog then shows the values as applied. The language
 * list keeps the ticked locale identifiers in chosenLocales_ apart from its rows, so switching
 * between all installed and only stored languages keeps the ticks. The associations tab comes from
 * the optional extension, or is an empty page without one. The file also holds the About box.
 */
#include "app/ui/SettingsDialog.h"
#include "app/ui/TotalCommanderButtons.h"

#include "encoding/Locales.h"
#include "settings/Messages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace tessaron::app {

namespace {

// Captions come from the "Setup_0" message table by index; setup1 reads "Setup_1" the same way.
QString setup0(int index)
{
    return settings::GetMessage(u"Setup_0", index);
}

QString setup1(int index)
{
    return settings::GetMessage(u"Setup_1", index);
}

QLabel* label(QWidget* parent, const QString& text)
{
    // A "|" in a message text stands for a line break.
    auto* l = new QLabel(QString(text).replace(QLatin1Char('|'), QLatin1Char('\n')), parent);
    l->setWordWrap(true);
    return l;
}

// Splits a stored ";"-separated locale list and trims each piece; empty pieces are dropped, so
// "1049;;1033;" gives two items.
QStringList localeItems(const QString& stored)
{
    QStringList items;
    for (const QString& piece : stored.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        items << piece.trimmed();
    return items;
}

}  // namespace

// The tabs must be added in this order, because showPage, page and the Ctrl+Tab stepping use tab
// indexes.
SettingsDialog::SettingsDialog(QWidget* parent, const SetupForm& form, Apply apply,
                               SettingsPageExtension* associations, const QString& profileCaption)
    : QDialog(parent), apply_(std::move(apply)), associations_(associations)
{
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(setup0(0) + QStringLiteral("Tessaron"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(makeGeneralPage(), setup0(11));
    tabs_->addTab(makeEncodingPage(), setup0(12));
    tabs_->addTab(makeWebPage(), setup0(13));
    QWidget* associationsPage = associations_ ? associations_->makePage(tabs_) : new QWidget(tabs_);
    tabs_->addTab(associationsPage, setup0(14));
    tabs_->addTab(makeOtherPage(profileCaption), setup0(15));
    layout->addWidget(tabs_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(setup0(4), this);
    auto* cancel = new QPushButton(setup0(5), this);
    auto* applyButton = new QPushButton(setup0(6), this);
    ok->setObjectName(QStringLiteral("OK"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    applyButton->setObjectName(QStringLiteral("Apply"));
    ok->setDefault(true);
    // Gives all three buttons the width of the widest caption, so they line up whatever the
    // language.
    int width = 0;
    for (QPushButton* b : {ok, cancel, applyButton})
        width = std::max(width, b->sizeHint().width());
    for (QPushButton* b : {ok, cancel, applyButton}) {
        b->setFixedWidth(width);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // OK applies before it closes, so closing with OK and pressing Apply first store the same
    // values; Cancel keeps whatever an earlier Apply stored.
    connect(ok, &QPushButton::clicked, this, [this] {
        applyNow();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, [this] { applyNow(); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { focusFirstControl(); });

    // Runs last, because setForm needs every control that the page builders create.
    setForm(form);
}

// The object name is the setting's key, which lets a control be found by the name it is stored
// under.
QCheckBox* SettingsDialog::tick(QWidget* parent, const char* key, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(key));
    return box;
}

QLineEdit* SettingsDialog::field(QWidget* parent, const char* key)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(key));
    return edit;
}

QWidget* SettingsDialog::makeGeneralPage()
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->addWidget(label(page, setup0(1)));
    auto* startModes = new QHBoxLayout;
    startModes->addWidget(loadWeb_ = tick(page, "IsLoadWeb", setup0(2)));
    startModes->addWidget(loadText_ = tick(page, "IsLoadEdit", setup0(3)));
    startModes->addStretch(1);
    l->addLayout(startModes);
    l->addWidget(label(page, setup1(4)));
    l->addWidget(loadAll_ = tick(page, "LoadTextAll", setup0(7)));
    l->addWidget(lastPos_ = tick(page, "OpenLastPos", setup0(8)));
    auto* indented = new QHBoxLayout;
    indented->addSpacing(24);
    indented->addWidget(lastPosCaret_ = tick(page, "OpenLastPosCaret", setup0(9)));
    l->addLayout(indented);
    l->addWidget(alwaysSave_ = tick(page, "IsAlwaysSave", setup0(21)));
    l->addWidget(saveBak_ = tick(page, "IsSaveBak", setup0(22)));
    l->addWidget(wrap_ = tick(page, "WrapTextMode", setup0(23)));
    l->addWidget(noLinks_ = tick(page, "NotHLinks", setup1(6)));
    l->addWidget(layout_ = tick(page, "KbdLayout", setup0(30)));
    l->addStretch(1);
    // The caret-only tick depends on this one; followDependencies enables or disables it.
    connect(lastPos_, &QCheckBox::toggled, this, [this] { followDependencies(); });
    return page;
}

QWidget* SettingsDialog::makeEncodingPage()
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->addWidget(scanCode_ = tick(page, "ScanCode", setup0(10)));
    scanDos_ = tick(page, "ScanDOSt", setup1(3));
    auto* indented = new QHBoxLayout;
    indented->addSpacing(24);
    indented->addWidget(scanDos_);
    l->addLayout(indented);
    l->addWidget(restoreCoding_ = tick(page, "SetLCoding", setup1(25)));
    auto* languagesHead = new QHBoxLayout;
    languagesHead->addWidget(label(page, setup1(5)), 1);
    languagesHead->addWidget(allLanguages_ = tick(page, "AllLanguages", setup1(24)));
    l->addLayout(languagesHead);
    languages_ = new QTreeWidget(page);
    languages_->setObjectName(QStringLiteral("Locales"));
    languages_->setColumnCount(2);
    languages_->setHeaderHidden(true);
    languages_->setRootIsDecorated(false);
    languages_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    l->addWidget(languages_, 1);
    connect(scanCode_, &QCheckBox::toggled, this, [this] { followDependencies(); });
    connect(allLanguages_, &QCheckBox::toggled, this, [this] { fillLocales(); });
    // Each row carries its locale identifier under Qt::UserRole. Any tick change by the user marks
    // the list touched, which makes form() write the list back.
    connect(languages_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        const qint32 lcid = item->data(0, Qt::UserRole).toInt();
        if (item->checkState(0) == Qt::Checked)
            chosenLocales_.insert(lcid);
        else
            chosenLocales_.remove(lcid);
        localesTouched_ = true;
    });
    return page;
}

QWidget* SettingsDialog::makeWebPage()
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    l->addWidget(label(page, setup0(16)));
    auto* lists = new QFormLayout;
    lists->addRow(setup0(17), webView_ = field(page, "IEList"));
    lists->addRow(setup0(18), webEdit_ = field(page, "IEEdit"));
    l->addLayout(lists);
    l->addWidget(label(page, setup0(19)));
    auto* pictures = new QFormLayout;
    pictures->addRow(setup0(20), pictures_ = field(page, "IEPicters"));
    l->addLayout(pictures);
    l->addStretch(1);
    return page;
}

QWidget* SettingsDialog::makeOtherPage(const QString& profileCaption)
{
    auto* page = new QWidget;
    auto* l = new QVBoxLayout(page);
    // The other file manager's viewer and editor keys: each button writes its INI at once.
    l->addWidget(new TotalCommanderButtons(page));
    auto* history = new QHBoxLayout;
    history->addWidget(label(page, setup0(24)), 1);
    history_ = field(page, "MaxLineAudit");
    history_->setMaximumWidth(80);
    history->addWidget(history_);
    l->addLayout(history);
    l->addWidget(label(page, setup0(25)));
    // Tabs in the profile caption would not line up in a label, so each becomes four spaces.
    l->addWidget(label(page, QString(profileCaption).replace(QLatin1Char('\t'), QStringLiteral("    "))));
    auto* language = new QHBoxLayout;
    language->addWidget(label(page, setup1(7)));
    auto* languages = new QComboBox(page);
    languages->addItem(settings::GetFixedCaption(u"SetupLanguageDefault"));
    language->addWidget(languages, 1);
    l->addLayout(language);
    l->addStretch(1);
    return page;
}

// Only enables and disables the dependent ticks. Their checked state stays as it is and is still
// read by form().
void SettingsDialog::followDependencies()
{
    lastPosCaret_->setEnabled(lastPos_->isChecked());
    scanDos_->setEnabled(scanCode_->isChecked());
}

void SettingsDialog::fillLocales()
{
    // Blocks signals while rows are rebuilt, so setCheckState does not reach the itemChanged
    // handler and mark the list touched.
    const QSignalBlocker quiet(languages_);
    languages_->clear();
    std::vector<qint32> shown;
    // With all languages shown, the rows are the installed locales plus any ticked locale that is
    // not installed, so no tick is lost. Otherwise they are the stored list, then the ticked
    // locales, with no duplicates.
    if (allLanguages_->isChecked()) {
        shown = encoding::InstalledLocales();
        for (qint32 lcid : chosenLocales_) {
            if (std::find(shown.begin(), shown.end(), lcid) == shown.end())
                shown.push_back(lcid);
        }
    } else {
        for (const QString& item : localeItems(storedLocales_)) {
            const qint32 lcid = item.toInt();
            // A piece that does not parse gives 0 and is skipped, as are negative numbers.
            if (lcid > 0 && std::find(shown.begin(), shown.end(), lcid) == shown.end())
                shown.push_back(lcid);
        }
        for (qint32 lcid : chosenLocales_) {
            if (std::find(shown.begin(), shown.end(), lcid) == shown.end())
                shown.push_back(lcid);
        }
    }
    for (qint32 lcid : shown) {
        auto* item = new QTreeWidgetItem(languages_);
        // A locale with neither a name nor a locale name is shown by its number.
        QString name = encoding::LanguageName(lcid, false);
        const QString locale = encoding::localeNameFromLcid(lcid);
        if (!locale.isEmpty())
            name += QStringLiteral(" (%1)").arg(locale);
        item->setText(0, name.isEmpty() ? QString::number(lcid) : name);
        item->setText(1, QString::number(lcid));
        item->setData(0, Qt::UserRole, lcid);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, chosenLocales_.contains(lcid) ? Qt::Checked : Qt::Unchecked);
    }
}

SetupForm SettingsDialog::form() const
{
    SetupForm f;
    f.loadWebEdit = loadWeb_->isChecked();
    f.loadTextEdit = loadText_->isChecked();
    f.loadTextAll = loadAll_->isChecked();
    f.lastPos = lastPos_->isChecked();
    f.lastPosCaretOnly = lastPosCaret_->isChecked();
    f.alwaysSave = alwaysSave_->isChecked();
    f.saveBak = saveBak_->isChecked();
    f.wrapCommon = wrap_->isChecked();
    f.noLinks = noLinks_->isChecked();
    f.rememberLayout = layout_->isChecked();
    f.scanCode = scanCode_->isChecked();
    f.scanDos = scanDos_->isChecked();
    f.restoreCoding = restoreCoding_->isChecked();
    f.localesTouched = localesTouched_;
    // The stored order first, then the languages ticked since, by identifier.
    QStringList locales;
    for (const QString& item : localeItems(storedLocales_)) {
        if (chosenLocales_.contains(item.toInt()) && !locales.contains(item))
            locales << item;
    }
    QList<qint32> added;
    for (qint32 lcid : chosenLocales_) {
        if (!locales.contains(QString::number(lcid)))
            added << lcid;
    }
    std::sort(added.begin(), added.end());
    for (qint32 lcid : added)
        locales << QString::number(lcid);
    // If no tick was changed, the stored text goes back unchanged, with any unparsable or
    // duplicate pieces it holds.
    f.locales = localesTouched_ ? locales.join(QLatin1Char(';')) : storedLocales_;
    f.webView = webView_->text();
    f.webEdit = webEdit_->text();
    f.pictures = pictures_->text();
    f.historySize = history_->text();
    return f;
}

// Also resets the touched flag and rebuilds the list, so after Apply the stored order is the new
// base.
void SettingsDialog::setForm(const SetupForm& f)
{
    loadWeb_->setChecked(f.loadWebEdit);
    loadText_->setChecked(f.loadTextEdit);
    loadAll_->setChecked(f.loadTextAll);
    lastPos_->setChecked(f.lastPos);
    lastPosCaret_->setChecked(f.lastPosCaretOnly);
    alwaysSave_->setChecked(f.alwaysSave);
    saveBak_->setChecked(f.saveBak);
    wrap_->setChecked(f.wrapCommon);
    noLinks_->setChecked(f.noLinks);
    layout_->setChecked(f.rememberLayout);
    scanCode_->setChecked(f.scanCode);
    scanDos_->setChecked(f.scanDos);
    restoreCoding_->setChecked(f.restoreCoding);
    storedLocales_ = f.locales;
    chosenLocales_.clear();
    for (const QString& item : localeItems(f.locales)) {
        if (item.toInt() > 0)
            chosenLocales_.insert(item.toInt());
    }
    localesTouched_ = false;
    fillLocales();
    webView_->setText(f.webView);
    webEdit_->setText(f.webEdit);
    pictures_->setText(f.pictures);
    history_->setText(f.historySize);
    followDependencies();
}

void SettingsDialog::showPage(int page)
{
    // An out-of-range page leaves the current tab as it is, but focus still moves to its first
    // control.
    if (page >= 0 && page < PageCount)
        tabs_->setCurrentIndex(page);
    focusFirstControl();
}

void SettingsDialog::focusFirstControl()
{
    // The page's controls in the order the keyboard visits them.
    QWidget* page = tabs_->currentWidget();
    if (!page)
        return;
    // Follows the focus chain from the page until it comes back round. Widgets outside the page
    // are skipped, and the first enabled, shown control that takes Tab focus gets it.
    for (QWidget* child = page->nextInFocusChain(); child && child != page; child = child->nextInFocusChain()) {
        if (!page->isAncestorOf(child))
            continue;
        if ((child->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && child->isEnabled() && !child->isHidden()) {
            child->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

int SettingsDialog::page() const
{
    return tabs_->currentIndex();
}

// The callback's result may differ from what was entered; loading it shows the values as applied.
void SettingsDialog::applyNow()
{
    setForm(apply_(form()));
}

void SettingsDialog::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab step through the pages, round.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers.testFlag(Qt::ControlModifier) && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        // Ctrl+Shift+Tab may arrive either as Backtab or as Tab with Shift, so both count as
        // stepping back.
        const bool back = event->key() == Qt::Key_Backtab || modifiers.testFlag(Qt::ShiftModifier);
        // Adding PageCount - 1 steps back without going negative. For example, with PageCount 5
        // and page 0, (0 + 4) % 5 = 4.
        tabs_->setCurrentIndex((tabs_->currentIndex() + (back ? PageCount - 1 : 1)) % PageCount);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- About box ------------------------------------------------------------------------------

namespace {

// A modal box with the program name in a larger bold font, a message line, the version and an OK
// button.
class AboutBox final : public QDialog {
public:
    explicit AboutBox(QWidget* parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("AboutBox"));
        setWindowTitle(settings::GetMessage(u"About_0", 0) + QStringLiteral("Tessaron"));
        auto* l = new QVBoxLayout(this);
        auto* name = new QLabel(QStringLiteral("Tessaron"), this);
        QFont big = name->font();
        big.setPointSizeF(big.pointSizeF() * 1.6);
        big.setBold(true);
        name->setFont(big);
        l->addWidget(name);
        l->addWidget(new QLabel(settings::GetMessage(u"About_0", 1), this));
        auto* version = new QLabel(settings::FormatMessage(settings::GetFixedCaption(u"AboutVersion"),
                                                           QStringLiteral(TESSARON_VERSION)),
                                   this);
        version->setObjectName(QStringLiteral("Version"));
        l->addWidget(version);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        l->addWidget(buttons);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Space without modifiers closes the box like OK; any other key goes to QDialog, where
        // Escape rejects.
        if (event->key() == Qt::Key_Space && !event->modifiers()) {
            accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

}  // namespace

void ShowAboutBox(QWidget* parent)
{
    // Built on the stack and run with exec, so the call returns only when the box closes, and the
    // box is destroyed then.
    AboutBox box(parent);
    box.exec();
}

}  // namespace tessaron::app
