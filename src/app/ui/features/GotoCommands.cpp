/*
 * Registers the go-to commands and turns clicks on the status line's position and line fields into
 * them. The prompt asks for coordinates through the platform input box, parses the answer with
 * parseGotoInput and moves the editor through gotoPosition on target_. An answer that worked is
 * kept for its kind and offered next time. An event filter on the two labels catches the clicks,
 * and fieldClicked stores the clicked field in gotoField_, which the pop-up and "Позиция" handlers
 * later read to pick their scope or prompt kind.
 */
#include "app/ui/features/GotoCommands.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>

namespace tessaron::app {

using namespace textops;

GotoCommands::GotoCommands(FeatureContext& context)
    : context_(context), target_(context.editor)
{
    CommandRegistry& registry = context_.commands;
    // Indices 0 to 2 map directly to GotoKind by integer value; any other index does nothing.
    registry.setHandler(u"mnu_GotoPosSim", [this](int index) {
        if (index >= 0 && index <= 2)
            prompt(GotoKind(index));
    });
    // Index 0 calls SetSelection(0, 0) and any other index calls SetSelection(-1, -1); either way,
    // focus then goes back to the editor.
    registry.setHandler(u"mnu_GotoPosBeg", [this](int index) {
        if (index == 0)
            context_.editor.SetSelection(0, 0);
        else
            context_.editor.SetSelection(-1, -1);
        context_.editor.SetFocus();
    });
    // The pop-up item's index goes to gotoPart, with the scope of the field that last opened the
    // pop-up.
    registry.setHandler(u"mnu_GotoMenuM", [this](int index) { gotoPart(target_, popUpScope(), index); });
    // From the position field, "Позиция" prompts for a character in the text or a column in the
    // line, depending on ShowPozText; from the line field, it prompts for a line.
    registry.setHandler(u"mnu_GotoMenuP", [this](int) {
        if (gotoField_ == 1)
            prompt(showsTextPosition() ? GotoKind::CharInText : GotoKind::ColumnInLine);
        else
            prompt(GotoKind::LineInText);
    });

    // The position display's fields, by their names.
    if (QStatusBar* status = context_.window.statusBar()) {
        // Either label may be missing; a null pointer is skipped below, so clicks on that field
        // never reach fieldClicked.
        positionField_ = status->findChild<QLabel*>(QStringLiteral("ColumnField"));
        lineField_ = status->findChild<QLabel*>(QStringLiteral("LineField"));
    }
    for (QLabel* field : {positionField_, lineField_}) {
        if (field)
            field->installEventFilter(this);
    }
}

bool GotoCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Only left-button presses on the two labels are handled, and returning true consumes them;
    // the modifiers become editor shift bits, so Shift+Ctrl gives ShiftKey|CtrlKey.
    if (event->type() == QEvent::MouseButtonPress && (watched == positionField_ || watched == lineField_)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            int shift = 0;
            if (mouse->modifiers() & Qt::ShiftModifier)
                shift |= editor::ShiftKey;
            if (mouse->modifiers() & Qt::ControlModifier)
                shift |= editor::CtrlKey;
            if (mouse->modifiers() & Qt::AltModifier)
                shift |= editor::AltKey;
            fieldClicked(watched == positionField_ ? 1 : 0, shift);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void GotoCommands::fieldClicked(int field, int shift)
{
    gotoField_ = field;
    // Only Shift alone selects; Shift combined with another modifier fails this test and opens the
    // prompt below.
    if (shift == editor::ShiftKey) {
        // The line field always passes true; the position field passes true only when ShowPozText
        // is 1.
        selectForField(target_, field != 1 || showsTextPosition());
        context_.editor.SetFocus();
        return;
    }
    if (shift != 0) {
        // This goes through the registry to the "Позиция" handler, which reads the gotoField_ set
        // just above.
        context_.commands.trigger(context_.commands.find(u"mnu_GotoMenuP"));
        return;
    }
    MenuBuilder* menus = context_.window.menus();
    QMenu* menu = menus ? menus->menu(u"mnu_GotoMenu") : nullptr;
    QLabel* at = field == 1 ? positionField_ : lineField_;
    if (!menu || !at)
        return;
    // Lifting the menu by its own height puts its bottom edge at the field's top-left corner, so
    // it opens upwards.
    QPoint where = at->mapToGlobal(QPoint(0, 0));
    where.ry() -= menu->sizeHint().height();
    menu->popup(where);
}

GotoCommands::~GotoCommands() = default;

bool GotoCommands::showsTextPosition() const
{
    return settings::ReadIniInt(QStringLiteral("ShowPozText")) == 1;
}

GotoScope GotoCommands::popUpScope() const
{
    // The line field always means Lines; the position field means Text or Line, chosen by the same
    // setting.
    if (gotoField_ != 1)
        return GotoScope::Lines;
    return showsTextPosition() ? GotoScope::Text : GotoScope::Line;
}

QString GotoCommands::itemCaption(QStringView name, int index) const
{
    // An unknown name or index gives an empty caption rather than a failure.
    const MenuItem* item = context_.commands.item(context_.commands.find(name, index));
    return item ? item->caption : QString();
}

bool GotoCommands::prompt(GotoKind kind)
{
    const int k = int(kind);
    QString caption = itemCaption(u"mnu_GotoPosSim", k);
    caption.replace(QLatin1Char('\t'), QStringLiteral("    "));
    const QString title = itemCaption(u"mnu_GotoPos", -1) + QStringLiteral(" -> ") + caption;
    const QString text = settings::GetMessage(u"Msg_5", 1) + gotoCoordinates(target_, kind) + QStringLiteral("\n\n") +
                         settings::GetMessage(u"Msg_5", 0);
    // The last accepted answer for this kind wins over the computed default: after "12" works for
    // LineInText, the next LineInText prompt proposes "12".
    const QString answerDefault = defaults_[size_t(k)].isEmpty() ? gotoDefaultAnswer(target_, kind) : defaults_[size_t(k)];
    platform::Dialogs* dialogs = platform::services().dialogs;
    // Without a dialog service, nothing is asked and nothing moves.
    if (!dialogs)
        return false;
    const std::optional<QString> answer = dialogs->inputBox(text, title, answerDefault);
    context_.editor.SetFocus();
    // Cancelling or a blank answer returns false quietly; only an unparsable answer or a failed
    // move shows the warning.
    if (!answer || answer->trimmed().isEmpty())
        return false;
    const std::optional<GotoInput> input = parseGotoInput(*answer);
    if (!input || !gotoPosition(target_, kind, *input)) {
        settings::ShowWarning(settings::GetMessage(u"Msg_5", 2));
        return false;
    }
    // Only an answer that actually moved the caret is remembered, and it is trimmed.
    defaults_[size_t(k)] = answer->trimmed();
    return true;
}

}  // namespace tessaron::app
