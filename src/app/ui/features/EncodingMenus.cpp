/*
 * The encoding menus, the encoding field of the status bar and the Ctrl keys for encodings. The
 * constructor binds the handlers for choosing an encoding or a group, for auto-detection, for
 * recoding a selection and for repairing garbled text. The menu arrays are filled from the
 * encoding engine just before their menus show. The three *Filled_ flags say whether a list must
 * be built again; settings and group changes clear them, and otherwise only the check marks move.
 * After each load the RTF mode is applied, the field refreshed, and the start of the text checked
 * for garbled text, whose repair is offered in the status line.
 */
#include "app/ui/features/EncodingMenus.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "app/ui/MenuKeys.h"
#include "documents/Document.h"
#include "documents/EncodingChoice.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "textops/GarbleRepairCommand.h"
#include "settings/SettingsStore.h"
#include "textops/Recoding.h"
#include "textops/ui/EditorTextTarget.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace tessaron::app {

namespace {

// Virtual-key codes of the punctuation keys (the Latin keys of the first layout).
constexpr int kVkBackQuote = 192, kVkMinus = 189, kVkEqual = 187, kVkBackslash = 220;

// Digit keys give their digit, and the backquote and minus keys their own character. Every other
// code, '=' and backslash included, gives an empty label, which KeyDown reads as no encoding row.
QString keyLabelOf(int code)
{
    if (code >= '0' && code <= '9')
        return QString(QChar(code));
    switch (code) {
    case kVkBackQuote: return QStringLiteral("`");
    case kVkMinus: return QStringLiteral("-");
    default: return {};
    }
}

}  // namespace

EncodingMenus::EncodingMenus(FeatureContext& context)
    : context_(context)
{
    CommandRegistry& r = context_.commands;
    // Each handler receives the element's index in its menu array.
    r.setHandler(u"mnu_CodeText", [this](int index) { chooseEncoding(index); });
    r.setHandler(u"mnu_CodeLngS", [this](int index) { chooseGroup(index); });
    r.setHandler(u"mnu_AutoScanedCode", [this](int) { autoDetect(); });
    r.setHandler(u"mnu_ConvSel", [this](int index) { runRecoding(index); });
    r.setHandler(u"mnu_ConvFix", [this](int) { repairGarbled(); });

    // Without a MenuBuilder nothing is connected here. The lists are then filled only when a
    // command, a key or the field asks for them.
    if (MenuBuilder* menus = context_.window.menus()) {
        if (QMenu* view = menus->menu(u"mnu_view"))
            connect(view, &QMenu::aboutToShow, this, [this] { fillEncodingMenu(); });
        if (QMenu* code = menus->menu(u"mnu_Code"))
            connect(code, &QMenu::aboutToShow, this, [this] {
                fillEncodingMenu();
                fillGroupMenu();
            });
        if (QMenu* recode = menus->menu(u"mnu_ConvCode"))
            connect(recode, &QMenu::aboutToShow, this, [this] { fillRecodingMenu(); });
    }

    // The field is a child of the window. NoFocus keeps a click from taking the focus away from
    // the editor, and the Shift state of the click is the keyboard modifiers at that moment.
    field_ = new QToolButton(&context_.window);
    field_->setObjectName(QStringLiteral("EncodingField"));
    field_->setAutoRaise(true);
    field_->setFocusPolicy(Qt::NoFocus);
    connect(field_, &QToolButton::clicked, this, [this] { fieldClicked(shiftOf(QApplication::keyboardModifiers())); });
    context_.window.statusBar()->addPermanentWidget(field_);

    context_.editorEvents.subscribe(static_cast<editor::EditorEvents*>(this));
    context_.document.subscribe(this);
}

EncodingMenus::~EncodingMenus()
{
    context_.editorEvents.unsubscribe(static_cast<editor::EditorEvents*>(this));
}

void EncodingMenus::applySettings()
{
    // The table was rebuilt from the settings.
    encodingMenuFilled_ = groupMenuFilled_ = recodingMenuFilled_ = false;
    refreshField();
}

bool EncodingMenus::editMode() const
{
    // Stricter than the document's edit mode alone: a read-only editor also counts as not editing.
    return context_.document.state().EditMode && !context_.editor.ReadOnly();
}

void EncodingMenus::setMenuItems(const char16_t* name, const std::vector<encoding::EncodingMenuEntry>& entries)
{
    CommandRegistry& r = context_.commands;
    // Every element from 1 on is removed, so element 0 is always found again and reused. Example:
    // five entries reuse element 0 and add elements 1–4, each of which is then given its caption,
    // enabling and check.
    r.removeArrayElementsFrom(name, 1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const encoding::EncodingMenuEntry& entry = entries[i];
        int id = r.find(name, int(i));
        if (id < 0)
            id = r.addArrayElement(name, entry.separator ? QStringLiteral("-") : entry.caption);
        r.setCaption(id, entry.caption);
        r.setEnabled(id, entry.enabled);
        r.setChecked(id, entry.checked);
    }
}

void EncodingMenus::fillEncodingMenu()
{
    encoding::EncodingEngine& engine = encoding::Encodings();
    CommandRegistry& r = context_.commands;
    if (!encodingMenuFilled_) {
        setMenuItems(u"mnu_CodeText", encoding::EncodingMenuEntries(engine));
        encodingMenuFilled_ = true;
    } else {
        // Only the check mark moves.
        const std::vector<int> ids = r.arrayElements(u"mnu_CodeText");
        for (size_t i = 0; i < ids.size(); ++i)
            r.setChecked(ids[i], int(i) == engine.CurrentEncoding());
    }
    r.setCaption(r.find(u"mnu_CodeLng"), encoding::GroupMenuCaption(engine));
}

void EncodingMenus::fillGroupMenu()
{
    encoding::EncodingEngine& engine = encoding::Encodings();
    if (!groupMenuFilled_) {
        setMenuItems(u"mnu_CodeLngS", encoding::GroupMenuEntries(engine));
        groupMenuFilled_ = true;
    }
    CommandRegistry& r = context_.commands;
    const std::vector<int> ids = r.arrayElements(u"mnu_CodeLngS");
    // Locale index -1 checks the last element. Example: with four elements, element 3 is checked.
    const int current = engine.CurrentLocaleIndex() == -1 ? int(ids.size()) - 1 : engine.CurrentLocaleIndex();
    for (size_t i = 0; i < ids.size(); ++i)
        r.setChecked(ids[i], int(i) == current);
    r.setCaption(r.find(u"mnu_CodeLng"), encoding::GroupMenuCaption(engine));
}

void EncodingMenus::fillRecodingMenu()
{
    fillEncodingMenu();
    if (!recodingMenuFilled_) {
        // The pairs are filled once per group or settings change. The entries are set on every
        // call, because markUsed changes them.
        recoding_.fill(encoding::Encodings());
        recodingMenuFilled_ = true;
    }
    setMenuItems(u"mnu_ConvSel", recoding_.entries());
}

void EncodingMenus::refreshField()
{
    encoding::EncodingEngine& engine = encoding::Encodings();
    // Nothing is done while the row and the code page are unchanged and the field has text. The
    // empty text before the first fill forces that first fill.
    if (!field_ || (engine.CurrentEncoding() == shownRow_ && engine.CurrentCodePage() == shownCodePage_ && !field_->text().isEmpty()))
        return;
    shownRow_ = engine.CurrentEncoding();
    shownCodePage_ = engine.CurrentCodePage();
    // "Detect at the next load" (a web page, which is never decoded by us, leaves it so): the
    // field shows the default encoding, the one a document without detection gets.
    const int row = shownRow_ >= 0 ? shownRow_ : engine.DefaultEncoding();
    const QString label = engine.EncodingLabel(row, false);
    if (field_->text() != label)
        field_->setText(label);
}

void EncodingMenus::textLoaded()
{
    applyRtfMode(false);
    refreshField();
    if (!context_.document.state().BrowserShown)
        offerGarbleRepair();
}

void EncodingMenus::applyRtfMode(bool modifiedBefore)
{
    CommandRegistry& r = context_.commands;
    // The current checks of elements 5 and 6 of "mnu_Tlbs" go to rtfMode_.apply, together with the
    // extension and the ScanCode flag. The step it returns says what to change.
    const int markersItem = r.find(u"mnu_Tlbs", 5), numbersItem = r.find(u"mnu_Tlbs", 6);
    auto checked = [&r](int id) {
        const MenuItem* item = r.item(id);
        return item && item->checked;
    };
    const encoding::RtfModeStep step =
        rtfMode_.apply(encoding::Encodings(), context_.document.state().Extension, settings::ReadIniFlag(QStringLiteral("ScanCode")),
                       {checked(markersItem), checked(numbersItem)}, modifiedBefore);
    // Switching on unchecks the columns the step names and disables both items. Switching off
    // enables both, rechecks the named ones, and resets the background and clears the modified
    // state when the step says so.
    if (step.turnedOn) {
        if (step.hide.markers)
            r.setChecked(markersItem, false);
        if (step.hide.lineNumbers)
            r.setChecked(numbersItem, false);
        r.setEnabled(markersItem, false);
        r.setEnabled(numbersItem, false);
        if (step.windowBackground)
            context_.editor.SetBackColor(editor::kWindowBackground);
    } else if (step.turnedOff) {
        r.setEnabled(markersItem, true);
        r.setEnabled(numbersItem, true);
        if (step.show.markers)
            r.setChecked(markersItem, true);
        if (step.show.lineNumbers)
            r.setChecked(numbersItem, true);
        if (step.resetColours)
            context_.editor.SetBackColor(editor::kWindowBackground);
        if (step.clearModified)
            context_.document.ClearChanges();
    }
}

void EncodingMenus::chooseEncoding(int row)
{
    encoding::EncodingEngine& engine = encoding::Encodings();
    // The modified state is taken before the choice changes anything and is passed to
    // applyRtfMode.
    const bool modifiedBefore = context_.document.TextChange();
    int64_t start = 0, end = 0;
    // The selection is saved and, after a reload, clamped to the new length. Example: 100–250 in a
    // reloaded text of 180 characters becomes 100–180.
    context_.editor.GetSelection(start, end);
    // ReopenWithRow reads a leading FF FE as text when the user chose the encoding.
    const documents::EncodingChoiceOutcome outcome = documents::ChooseEncoding(context_.document, engine, row);
    if (outcome == documents::EncodingChoiceOutcome::Reopened) {
        const int64_t length = context_.editor.TextLength(true);
        context_.editor.SetSelection(std::min(start, length), std::min(end, length));
    }
    // An ignored choice changes neither the RTF mode nor the menu; the field is refreshed in every
    // case.
    if (outcome != documents::EncodingChoiceOutcome::Ignored) {
        applyRtfMode(modifiedBefore);
        fillEncodingMenu();
    }
    refreshField();
}

void EncodingMenus::chooseGroup(int item)
{
    encoding::EncodingEngine& engine = encoding::Encodings();
    // A choice that ChooseGroup rejects does nothing. Otherwise the encoding and recoding lists
    // depend on the group and are rebuilt.
    if (!encoding::ChooseGroup(engine, item))
        return;
    encodingMenuFilled_ = false;
    recodingMenuFilled_ = false;
    fillEncodingMenu();
    fillGroupMenu();
    refreshField();
}

bool EncodingMenus::runRecoding(int item)
{
    if (!editMode())
        return false;
    fillRecodingMenu();
    // The range is checked after fillRecodingMenu, so the pairs are current. The -1 that lastUsed
    // gives before any recoding fails here.
    if (item < 0 || item >= int(recoding_.pairs().size()))
        return false;
    const encoding::RecodingPair pair = recoding_.pairs()[size_t(item)];
    textops::EditorTextTarget target(context_.editor);
    // The wait cursor is restored before any warning shows. The callback puts RecodeSelection's
    // texts in the status line.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const textops::RecodeOutcome outcome =
        textops::RecodeSelection(target, pair.fromCodePage, pair.toCodePage, encoding::Encodings().SystemAnsiCodePage(),
                                 [this](const QString& text) { context_.status.showStatus(text); });
    QApplication::restoreOverrideCursor();
    switch (outcome) {
    // A recoding marks the text modified and records the item as used. The list is set again so
    // its entries follow, and Enter in the recoding menu repeats that item.
    case textops::RecodeOutcome::Recoded:
        context_.document.SetChangeText();
        recoding_.markUsed(item);
        setMenuItems(u"mnu_ConvSel", recoding_.entries());
        return true;
    case textops::RecodeOutcome::Unconvertible:
        settings::ShowWarning(textops::recodeUnconvertibleMessage(encoding::Encodings().SystemAnsiCodePage()));
        return false;
    case textops::RecodeOutcome::Declined:
        context_.editor.SetFocus();
        return false;
    }
    return false;
}

encoding::GarbleRepairer EncodingMenus::garbleRepairer()
{
    // The scorer is loaded once, from the data folders (an empty list when there is no folder
    // service), and kept for later calls. The repairer is built on every call with the current
    // pages.
    if (!scorer_) {
        auto* folders = platform::services().folders;
        scorer_ = std::make_unique<encoding::PlausibilityScorer>(
            encoding::loadPlausibilityScorer(folders ? folders->dataFolders() : QStringList()));
    }
    return encoding::GarbleRepairer(encoding::garbleRepairPages(encoding::Encodings()), *scorer_);
}

bool EncodingMenus::repairGarbled()
{
    if (!editMode())
        return false;
    const encoding::GarbleRepairer repairer = garbleRepairer();
    textops::EditorTextTarget target(context_.editor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Undo group 1 is set before the repair and 0 after it.
    context_.editorEvents.Set_mUndoGroup(1);
    const textops::GarbleCommandResult result = textops::RepairGarbledText(target, repairer);
    context_.editorEvents.Set_mUndoGroup(0);
    QApplication::restoreOverrideCursor();
    if (result.outcome == encoding::GarbleOutcome::Repaired)
        context_.document.SetChangeText();
    // The status line shows the result's message for every outcome; true only when the text was
    // repaired.
    context_.status.showStatus(result.message);
    return result.outcome == encoding::GarbleOutcome::Repaired;
}

void EncodingMenus::offerGarbleRepair()
{
    // Only the start of the text is judged, so that a large file loads as fast as before.
    const encoding::GarbleRepairer repairer = garbleRepairer();
    // Without scoring models, no repair is offered after a load.
    if (!repairer.scorer().hasModels())
        return;
    textops::EditorTextTarget target(context_.editor);
    const auto chain = textops::CheckLoadedText(target, repairer);
    if (!chain)
        return;
    // Said once the window shows: a message put up before would be drawn over the mode label.
    QTimer::singleShot(0, this, [this, offer = textops::garbleOfferMessage(*chain, QStringLiteral("Ctrl+Shift+F6"))] {
        context_.status.showStatus(offer);
    });
}

void EncodingMenus::autoDetect()
{
    documents::AutoDetectEncoding(context_.document, encoding::Encodings());
    // The check mark and the field follow whatever AutoDetectEncoding chose.
    fillEncodingMenu();
    refreshField();
}

void EncodingMenus::popUp(QMenu* menu)
{
    if (!menu)
        return;
    // When the mouse is over the field, the menu is moved up by its size-hint height, so it opens
    // above the field. Otherwise it opens at the caret.
    if (field_ && field_->underMouse()) {
        QPoint at = field_->mapToGlobal(QPoint(0, 0));
        at.ry() -= menu->sizeHint().height();
        menu->popup(at);
    } else {
        context_.window.popUpAtCaret(menu);
    }
}

void EncodingMenus::popUpRecoding()
{
    MenuBuilder* menus = context_.window.menus();
    QMenu* menu = menus ? menus->menu(u"mnu_ConvCode") : nullptr;
    if (!menu)
        return;
    fillRecodingMenu();
    popUp(menu);
    // Enter repeats the last recoding.
    const int last = recoding_.lastUsed();
    if (last >= 0) {
        if (QAction* action = menus->action(context_.commands.find(u"mnu_ConvSel", last)))
            menu->setActiveAction(action);
    }
}

void EncodingMenus::fieldClicked(int shift)
{
    MenuBuilder* menus = context_.window.menus();
    if (!menus)
        return;
    // A plain click opens the encoding menu. With any modifier, the recoding menu opens, and only
    // in edit mode.
    if (shift == 0) {
        fillEncodingMenu();
        fillGroupMenu();
        popUp(menus->menu(u"mnu_Code"));
    } else if (editMode()) {
        popUpRecoding();
    }
}

void EncodingMenus::KeyDown(int& KeyCode, int& Shift)
{
    namespace vk = platform::vk;
    const int code = KeyCode, shift = Shift;
    bool handled = false;
    MenuBuilder* menus = context_.window.menus();
    // Only Ctrl with no other modifier counts. Ctrl plus a digit, backquote or minus picks an
    // encoding row by its label; the second argument is true when the locale index is -1.
    if (shift == editor::CtrlKey) {
        const QString key = keyLabelOf(code);
        const int row = key.isEmpty() ? -1 : encoding::EncodingRowForKey(key, encoding::Encodings().CurrentLocaleIndex() == -1);
        if (row >= 0) {
            chooseEncoding(row);
            handled = true;
        } else if (code == kVkEqual && menus) {
            fillEncodingMenu();
            fillGroupMenu();
            popUp(menus->menu(u"mnu_CodeLng"));
            handled = true;
        } else if (code == kVkBackslash) {
            autoDetect();
            handled = true;
        } else if (code == vk::F6) {
            if (editMode()) {
                fillRecodingMenu();
                runRecoding(recoding_.lastUsed());
            }
            // Ctrl+F6 is marked handled even outside edit mode, where it does nothing.
            handled = true;
        }
    } else if (code == vk::F6 && shift == 0 && menus) {
        fillEncodingMenu();
        fillGroupMenu();
        popUp(menus->menu(u"mnu_Code"));
        handled = true;
    } else if (code == vk::F6 && shift == editor::ShiftKey && menus) {
        if (editMode())
            popUpRecoding();
        handled = true;
    }
    if (handled) {
        // Zeroing the caller's key code and shift marks the key as used for the handlers that see
        // it after this one.
        KeyCode = 0;
        Shift = 0;
    }
}

}  // namespace tessaron::app
