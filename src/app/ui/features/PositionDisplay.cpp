/*
 * Shows the caret's position and the code from Get_CurCode in two status-bar labels. The object
 * listens to editor events, to the editor as its owner and to document events, and each selection
 * change, text change, load or refresh calls ShowLabelPozText. Two menus set layout_ and code_,
 * save them under "Setup" and move the check marks. While quick navigation is held, selection
 * changes are not drawn until it ends.
 */
#include "app/ui/features/PositionDisplay.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "settings/SettingsStore.h"

#include <QLabel>
#include <QStatusBar>

namespace tessaron::app {

namespace {

const QString kSetup = QStringLiteral("Setup");

// A centred label with 6-pixel margins left and right, owned by the window.
QLabel* makeField(QWidget* parent, const char* name)
{
    auto* field = new QLabel(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAlignment(Qt::AlignCenter);
    field->setContentsMargins(6, 0, 6, 0);
    return field;
}

}  // namespace

PositionDisplay::PositionDisplay(FeatureContext& context)
    : context_(context)
{
    CommandRegistry& r = context_.commands;
    r.setHandler(u"mnu_SetupStatusBar_PozS", [this](int index) { chooseLayout(index); });
    r.setHandler(u"mnu_SetupStatusBar_Poz", [this](int index) { chooseCode(index); });

    column_ = makeField(&context_.window, "ColumnField");
    line_ = makeField(&context_.window, "LineField");
    // Permanent widgets sit at the right of the status bar and stay visible during temporary
    // messages.
    context_.window.statusBar()->addPermanentWidget(column_);
    context_.window.statusBar()->addPermanentWidget(line_);

    // The casts pick the base that each subscription expects, since the class has several.
    context_.editorEvents.subscribe(static_cast<editor::EditorEvents*>(this));
    context_.editorEvents.subscribeOwner(static_cast<editor::EditorOwner*>(this));
    context_.document.subscribe(this);
}

PositionDisplay::~PositionDisplay()
{
    context_.editorEvents.unsubscribe(static_cast<editor::EditorEvents*>(this));
    context_.editorEvents.unsubscribeOwner(static_cast<editor::EditorOwner*>(this));
}

void PositionDisplay::applySettings()
{
    const int layout = settings::ReadIniInt(QStringLiteral("ShowPozText"));
    // Only 1 chooses the position layout, and any other value gives column and line. Likewise only
    // 1 or 2 keep a code shown; 0, 3 or any other value turns it off.
    layout_ = layout == 1 ? editor::PositionLayout::Position : editor::PositionLayout::ColumnAndLine;
    const int code = settings::ReadIniInt(QStringLiteral("ShowCodeCur"));
    code_ = code == 1 || code == 2 ? editor::CodeDisplay(code) : editor::CodeDisplay::Off;
    showChecks();
    ShowLabelPozText();
}

void PositionDisplay::showChecks()
{
    CommandRegistry& r = context_.commands;
    // Element 0 of the code menu is not checked here; only 1 (decimal) and 2 (hex) are.
    r.setChecked(r.find(u"mnu_SetupStatusBar_PozS", 0), layout_ == editor::PositionLayout::ColumnAndLine);
    r.setChecked(r.find(u"mnu_SetupStatusBar_PozS", 1), layout_ == editor::PositionLayout::Position);
    r.setChecked(r.find(u"mnu_SetupStatusBar_Poz", 1), code_ == editor::CodeDisplay::Decimal);
    r.setChecked(r.find(u"mnu_SetupStatusBar_Poz", 2), code_ == editor::CodeDisplay::Hex);
}

void PositionDisplay::chooseLayout(int index)
{
    if (index != 0 && index != 1)
        return;
    // Index 0 is column and line and 1 is the position, matching how showChecks and applySettings
    // read them.
    layout_ = editor::PositionLayout(index);
    settings::SaveIniValue(kSetup, QStringLiteral("ShowPozText"), QString::number(index));
    showChecks();
    ShowLabelPozText();
}

void PositionDisplay::chooseCode(int index)
{
    // Only elements 1 and 2 act. With Hex shown, choosing element 2 saves Off; with Decimal shown,
    // choosing element 2 switches to Hex.
    if (index != 1 && index != 2)
        return;
    // The checked item chosen again switches the code off.
    code_ = code_ == editor::CodeDisplay(index) ? editor::CodeDisplay::Off : editor::CodeDisplay(index);
    settings::SaveIniValue(kSetup, QStringLiteral("ShowCodeCur"), QString::number(int(code_)));
    showChecks();
    ShowLabelPozText();
}

void PositionDisplay::SelectionChange(int64_t lMin, int64_t lMax, int eSelType)
{
    (void)lMin;
    (void)lMax;
    (void)eSelType;
    if (!quickNavigation_)
        ShowLabelPozText();
}

void PositionDisplay::SetQuickNavigation(bool held)
{
    const bool waited = quickNavigation_;
    quickNavigation_ = held;
    // Only the release after a hold redraws; starting a hold draws nothing.
    if (waited && !held)
        ShowLabelPozText();
}

void PositionDisplay::ShowLabelPozText()
{
    if (!enabled_ || !column_)
        return;
    editor::HSRichEdit& edit = context_.editor;
    const editor::TextCmdAtr values = edit.GetTextCmdAtr();
    const QString code = edit.Get_CurCode(code_);
    // The column field shows the code while changes are tracked, that is in edit mode.
    const bool tracking = !edit.ReadOnly();
    const editor::PositionTexts texts = editor::FormatPositionFields(values, layout_, code, tracking);
    const bool position = layout_ == editor::PositionLayout::Position;
    // In the position layout, the column label carries the position text and the line label is
    // hidden. Each label is only touched when its text or visibility would change.
    const QString first = position ? texts.position : texts.column;
    if (column_->text() != first)
        column_->setText(first);
    if (line_->isHidden() != position)
        line_->setVisible(!position);
    if (!position && line_->text() != texts.line)
        line_->setText(texts.line);
}

}  // namespace tessaron::app
