#include "app/ui/features/EncodingMenus.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "documents/Document.h"
#include "documents/EncodingChoice.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "textops/Recoding.h"
#include "textops/ui/EditorTextTarget.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

namespace tessaron::app {

namespace {

// Virtual-key codes of the punctuation keys (the Latin keys of the first layout).
constexpr int kVkBackQuote = 192, kVkMinus = 189, kVkEqual = 187, kVkBackslash = 220;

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

int shiftOf(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= editor::ShiftKey;
    if (modifiers & Qt::ControlModifier)
        shift |= editor::CtrlKey;
    if (modifiers & Qt::AltModifier)
        shift |= editor::AltKey;
    return shift;
}

}  // namespace

EncodingMenus::EncodingMenus(FeatureContext& context)
    : context_(context)
{
    CommandRegistry& r = context_.commands;
    r.setHandler(u"mnu_CodeText", [this](int index) { chooseEncoding(index); });
    r.setHandler(u"mnu_CodeLngS", [this](int index) { chooseGroup(index); });
    r.setHandler(u"mnu_AutoScanedCode", [this](int) { autoDetect(); });
    r.setHandler(u"mnu_ConvSel", [this](int index) { runRecoding(index); });
    // The list of locales is chosen in the settings dialog's encoding page.
    r.setEnabled(r.find(u"mnu_CodeLngSL", 1), false);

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
    return context_.document.state().EditMode && !context_.editor.ReadOnly();
}

void EncodingMenus::setMenuItems(const char16_t* name, const std::vector<encoding::EncodingMenuEntry>& entries)
{
    CommandRegistry& r = context_.commands;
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
    const int current = engine.CurrentLocaleIndex() == -1 ? int(ids.size()) - 1 : engine.CurrentLocaleIndex();
    for (size_t i = 0; i < ids.size(); ++i)
        r.setChecked(ids[i], int(i) == current);
    r.setCaption(r.find(u"mnu_CodeLng"), encoding::GroupMenuCaption(engine));
}

void EncodingMenus::fillRecodingMenu()
{
    fillEncodingMenu();
    if (!recodingMenuFilled_) {
        recoding_.fill(encoding::Encodings());
        recodingMenuFilled_ = true;
    }
    setMenuItems(u"mnu_ConvSel", recoding_.entries());
}

void EncodingMenus::refreshField()
{
    encoding::EncodingEngine& engine = encoding::Encodings();
    if (!field_ || (engine.CurrentEncoding() == shownRow_ && engine.CurrentCodePage() == shownCodePage_ && !field_->text().isEmpty()))
        return;
    shownRow_ = engine.CurrentEncoding();
    shownCodePage_ = engine.CurrentCodePage();
    const QString label = engine.EncodingLabel(engine.CurrentEncoding(), false);
    if (field_->text() != label)
        field_->setText(label);
}

void EncodingMenus::chooseEncoding(int row)
{
    encoding::EncodingEngine& engine = encoding::Encodings();
    int64_t start = 0, end = 0;
    context_.editor.GetSelection(start, end);
    // ReopenWithRow reads a leading FF FE as text when the user chose the encoding.
    const documents::EncodingChoiceOutcome outcome = documents::ChooseEncoding(context_.document, engine, row);
    if (outcome == documents::EncodingChoiceOutcome::Reopened) {
        const int64_t length = context_.editor.TextLength(true);
        context_.editor.SetSelection(std::min(start, length), std::min(end, length));
    }
    if (outcome != documents::EncodingChoiceOutcome::Ignored)
        fillEncodingMenu();
    refreshField();
}

void EncodingMenus::chooseGroup(int item)
{
    encoding::EncodingEngine& engine = encoding::Encodings();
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
    if (item < 0 || item >= int(recoding_.pairs().size()))
        return false;
    const encoding::RecodingPair pair = recoding_.pairs()[size_t(item)];
    textops::EditorTextTarget target(context_.editor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const textops::RecodeOutcome outcome =
        textops::RecodeSelection(target, pair.fromCodePage, pair.toCodePage, encoding::Encodings().SystemAnsiCodePage(),
                                 [this](const QString& text) { context_.status.showStatus(text); });
    QApplication::restoreOverrideCursor();
    switch (outcome) {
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

void EncodingMenus::autoDetect()
{
    documents::AutoDetectEncoding(context_.document, encoding::Encodings());
    fillEncodingMenu();
    refreshField();
}

void EncodingMenus::popUp(QMenu* menu)
{
    if (!menu)
        return;
    QPoint at = QCursor::pos();
    if (field_ && field_->underMouse()) {
        at = field_->mapToGlobal(QPoint(0, 0));
        at.ry() -= menu->sizeHint().height();
    } else {
        int64_t start = 0, end = 0;
        context_.editor.GetSelection(start, end);
        int x = 0, y = 0;
        context_.editor.GetPosFromChar(end, x, y);
        const QRect area = context_.editor.viewport()->rect();
        if (area.contains(x, y))
            at = context_.editor.viewport()->mapToGlobal(QPoint(x, y + context_.editor.fontMetrics().height()));
        else
            at = context_.editor.viewport()->mapToGlobal(area.center());
    }
    menu->popup(at);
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
        KeyCode = 0;
        Shift = 0;
    }
}

}  // namespace tessaron::app
