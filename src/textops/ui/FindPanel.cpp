/*
 * Builds the find toolbar and its separate options toolbar and turns user input into callbacks. A
 * box's Enter and the find and replace buttons go to runRequested, with Shift and Ctrl read as
 * direction and from-start. Escape and the hide button go to leaveRequested, user toggles of the
 * check boxes to optionToggled, and a few Alt keys to editorKey. The replace check box drives the
 * replacement box and replace button through setReplaceMode. settingOptions_ is raised around
 * programmatic changes so that optionToggled hears only the user. One event filter on the boxes,
 * their line edits and the buttons handles keys and hovering, and a single-shot timer delays
 * showing and hiding the options panel.
 */
#include "textops/ui/FindPanel.h"

#include "editor/EditorOwner.h"
#include "editor/ui/HSRichEdit.h"
#include "settings/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace tessaron::textops {

namespace {

QString msg2(int index)
{
    // Reads item `index` of the Msg_2 section of the message catalogue.
    return settings::GetMessage(u"Msg_2", index);
}

// Msg_2 items: caption and tooltip of each option.
constexpr int kCaptionItem[kFindOptionCount] = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
// Both tables are indexed by option number; for example, option 0 takes caption item 15 and
// tooltip item 4.
constexpr int kTooltipItem[kFindOptionCount] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 25};

}  // namespace

FindPanel::FindPanel(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("FindToolbar"));
    setMovable(false);
    setFloatable(false);
    for (int box = 0; box < 2; ++box) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(box == 0 ? QStringLiteral("FindString0") : QStringLiteral("FindString1"));
        combo->setEditable(true);
        // Typed text is not added to the list by the box itself; the lists come only through
        // setHistory.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumWidth(220);
        combo->setMaxCount(kHistoryLimit);
        // The combo box has the focus and hands keys to its line edit itself.
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
        boxes_[box] = combo;
    }
    addWidget(boxes_[0]);
    // A widget added to a toolbar is shown and hidden through its action, so the action is kept
    // for setReplaceMode; the replacement box starts hidden.
    replaceBoxAction_ = addWidget(boxes_[1]);
    replaceBoxAction_->setVisible(false);

    // Each button gets the event filter so that its Enter events reach the hover handling and its
    // keys reach editorKey.
    auto makeButton = [this](const QString& name, QStyle::StandardPixmap icon, const QString& text,
                             QAction** action = nullptr) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setIcon(style()->standardIcon(icon));
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->installEventFilter(this);
        QAction* added = addWidget(button);
        if (action)
            *action = added;
        return button;
    };
    findButton_ = makeButton(QStringLiteral("FindButton"), QStyle::SP_ArrowDown, QString());
    replaceButton_ = makeButton(QStringLiteral("ReplaceButton"), QStyle::SP_BrowserReload, QString(),
                                &replaceButtonAction_);
    hideButton_ = makeButton(QStringLiteral("HideButton"), QStyle::SP_DialogCloseButton, QString());
    optionsButton_ = makeButton(QStringLiteral("OptionsButton"), QStyle::SP_FileDialogDetailedView, QString());
    optionsButton_->setCheckable(true);
    hideButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    optionsButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Parented to the toolbar's parent rather than to this toolbar, so the window can place it as
    // a toolbar of its own, and hasFocusInside does not count its check boxes.
    optionsPanel_ = new QToolBar(parent);
    optionsPanel_->setObjectName(QStringLiteral("ToolbarFOpt"));
    optionsPanel_->setMovable(false);
    optionsPanel_->setFloatable(false);
    for (int i = 0; i < kFindOptionCount; ++i) {
        auto* check = new QCheckBox(optionsPanel_);
        check->setObjectName(QStringLiteral("CheckOpt%1").arg(i));
        optionsPanel_->addWidget(check);
        checks_[size_t(i)] = check;
        // toggled fires for programmatic changes too: the replace option always updates the mode,
        // while optionToggled is skipped while settingOptions_ is set.
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) {
            if (i == OptReplace)
                setReplaceMode(on);
            if (!settingOptions_ && optionToggled)
                optionToggled(i, on);
        });
    }
    optionsPanel_->hide();

    hoverTimer_ = new QTimer(this);
    hoverTimer_->setSingleShot(true);
    hoverTimer_->setInterval(kHoverDelayMs);
    connect(hoverTimer_, &QTimer::timeout, this, [this] { hoverTimerFired(); });
    connect(findButton_, &QToolButton::clicked, this, [this] { runFromButton(false); });
    connect(replaceButton_, &QToolButton::clicked, this, [this] { runFromButton(true); });
    // Hides both toolbars before handing the focus back.
    connect(hideButton_, &QToolButton::clicked, this, [this] {
        hide();
        optionsPanel_->hide();
        if (leaveRequested)
            leaveRequested();
    });
    // A click flips the panel, and the next connection keeps the button's checked state in step
    // with the panel however it was shown or hidden.
    connect(optionsButton_, &QToolButton::clicked, this, [this] { optionsPanel_->setVisible(!optionsPanel_->isVisible()); });
    connect(optionsPanel_, &QToolBar::visibilityChanged, optionsButton_, &QToolButton::setChecked);
    retranslate();
}

FindPanel::~FindPanel() = default;

void FindPanel::retranslate()
{
    boxes_[0]->setToolTip(msg2(13));
    boxes_[1]->setToolTip(msg2(14));
    findButton_->setToolTip(msg2(0));
    replaceButton_->setToolTip(msg2(1));
    // The buttons show the first line of their tooltips ("Найти", "Заменить").
    findButton_->setText(msg2(0).section(QLatin1Char('\n'), 0, 0));
    replaceButton_->setText(msg2(1).section(QLatin1Char('\n'), 0, 0));
    optionsButton_->setToolTip(msg2(2));
    hideButton_->setToolTip(msg2(3));
    for (int i = 0; i < kFindOptionCount; ++i) {
        checks_[size_t(i)]->setText(msg2(kCaptionItem[i]));
        checks_[size_t(i)]->setToolTip(msg2(kTooltipItem[i]));
    }
}

void FindPanel::setReplaceMode(bool on)
{
    replaceBoxAction_->setVisible(on);
    replaceButtonAction_->setVisible(on);
    // setChecked fires toggled, which calls setReplaceMode again; the check stops that from
    // repeating, and the flag keeps optionToggled quiet.
    if (checks_[OptReplace]->isChecked() != on) {
        settingOptions_ = true;
        checks_[OptReplace]->setChecked(on);
        settingOptions_ = false;
    }
}

bool FindPanel::replaceMode() const
{
    return checks_[OptReplace]->isChecked();
}

void FindPanel::focusBox(int box)
{
    // Box 1 is focused only in replace mode; otherwise the search box takes the focus.
    QComboBox* combo = boxes_[box == 1 && replaceMode() ? 1 : 0];
    combo->setFocus(Qt::ShortcutFocusReason);
    combo->lineEdit()->selectAll();
}

bool FindPanel::hasFocusInside() const
{
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf also covers the line edits inside the boxes.
    return focus && (focus == this || isAncestorOf(focus));
}

int FindPanel::focusedBox() const
{
    // The window's focus widget: it stays the box's while a message box or a menu is up.
    const QWidget* focus = window() ? window()->focusWidget() : QApplication::focusWidget();
    for (int box = 0; box < 2; ++box) {
        if (focus && boxes_[box] && (focus == boxes_[box] || boxes_[box]->isAncestorOf(focus)))
            return box;
    }
    return -1;
}

QWidget* FindPanel::boxWidget(int box) const
{
    // Any value other than 1 gives the search box.
    return boxes_[box == 1 ? 1 : 0];
}

QString FindPanel::boxText(int box) const
{
    return boxes_[box]->currentText();
}

void FindPanel::setBoxText(int box, const QString& text)
{
    boxes_[box]->setEditText(text);
}

QStringList FindPanel::history(int box) const
{
    QStringList entries;
    for (int i = 0; i < boxes_[box]->count(); ++i)
        entries << boxes_[box]->itemText(i);
    return entries;
}

void FindPanel::setHistory(int box, const QStringList& entries)
{
    // clear() would drop the typed text, so it is saved and put back; entries beyond kHistoryLimit
    // are dropped.
    const QString text = boxes_[box]->currentText();
    boxes_[box]->clear();
    boxes_[box]->addItems(entries.mid(0, kHistoryLimit));
    boxes_[box]->setEditText(text);
}

FindOptions FindPanel::options() const
{
    FindOptions options{};
    for (int i = 0; i < kFindOptionCount; ++i)
        options[size_t(i)] = checks_[size_t(i)]->isChecked();
    return options;
}

void FindPanel::setOptions(const FindOptions& options)
{
    settingOptions_ = true;
    for (int i = 0; i < kFindOptionCount; ++i)
        checks_[size_t(i)]->setChecked(options[size_t(i)]);
    settingOptions_ = false;
    // Runs after the flag is cleared; its own setChecked is skipped because the box already
    // matches, so only the visibility follows.
    setReplaceMode(options[OptReplace]);
}

void FindPanel::setOption(int option, bool on)
{
    // Out-of-range options are ignored; for the replace option the toggled handler still updates
    // the mode.
    if (option < 0 || option >= kFindOptionCount)
        return;
    settingOptions_ = true;
    checks_[size_t(option)]->setChecked(on);
    settingOptions_ = false;
}

void FindPanel::runFromButton(bool replace)
{
    // The modifiers are read at click time: Shift asks for an upward search, Ctrl for a search
    // from the start.
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    if (runRequested)
        runRequested(replace, mods & Qt::ShiftModifier, mods & Qt::ControlModifier);
}

bool FindPanel::isEditorKey(int keyCode, int shift)
{
    // For example, Alt+R (shift 4) and Alt+Shift+2 (shift 5) qualify, while Ctrl+Alt+R (shift 6)
    // does not.
    if (shift == editor::AltKey)
        return keyCode == 'R';
    if (shift == (editor::AltKey | editor::ShiftKey))
        return keyCode >= '1' && keyCode <= '3';
    return false;
}

void FindPanel::hoverTimerFired()
{
    if (!optionsPanel_->isVisible()) {
        if (optionsButton_->underMouse())
            optionsPanel_->show();
    } else if (!optionsButton_->underMouse()) {
        optionsPanel_->hide();
    }
}

bool FindPanel::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && editorKey) {
        // The editor's Alt keys whose menu captions only show them work here too.
        auto* key = static_cast<QKeyEvent*>(event);
        int shift = 0;
        if (key->modifiers() & Qt::ShiftModifier)
            shift |= editor::ShiftKey;
        if (key->modifiers() & Qt::ControlModifier)
            shift |= editor::CtrlKey;
        if (key->modifiers() & Qt::AltModifier)
            shift |= editor::AltKey;
        const int code = editor::HSRichEdit::virtualKeyOf(key);
        // Only events of this toolbar or its children qualify. Accepting ShortcutOverride keeps
        // the window's shortcut from firing so that the KeyPress arrives, and that is what calls
        // editorKey; its return value is not used.
        if ((watched == this || isAncestorOf(qobject_cast<QWidget*>(watched))) && isEditorKey(code, shift)) {
            if (event->type() == QEvent::ShortcutOverride)
                event->accept();
            else
                editorKey(code, shift);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Enter and Escape in a box belong to the box, not to the window's shortcuts.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool inBox = watched == boxes_[0] || watched == boxes_[1] || watched == boxes_[0]->lineEdit() ||
                           watched == boxes_[1]->lineEdit();
        if (inBox && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int box = -1;
        // box becomes the index of the combo box or line edit that received the key, and stays -1
        // for the buttons.
        for (int i = 0; i < 2; ++i)
            if (watched == boxes_[i] || watched == boxes_[i]->lineEdit())
                box = i;
        // Enter in the replacement box asks for a replace run, and Enter in the search box for a
        // find run.
        if (box >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (runRequested)
                runRequested(box == 1, key->modifiers() & Qt::ShiftModifier, key->modifiers() & Qt::ControlModifier);
            return true;
        }
        // Escape counts only without modifiers; otherwise it falls through to the base filter.
        if (box >= 0 && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            if (leaveRequested)
                leaveRequested();
            return true;
        }
    } else if (event->type() == QEvent::Enter) {
        // Resting on the options button shows the panel; moving on to another button hides it.
        if (watched == optionsButton_ && !optionsPanel_->isVisible())
            hoverTimer_->start();
        else if (watched != optionsButton_ && qobject_cast<QToolButton*>(watched) && optionsPanel_->isVisible())
            hoverTimer_->start();
    }
    // Unhandled events go on to the toolbar's own filtering.
    return QToolBar::eventFilter(watched, event);
}

}  // namespace tessaron::textops
