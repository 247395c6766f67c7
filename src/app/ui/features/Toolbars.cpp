/*
 * Builds the window's two command toolbars, takes over the find feature's panel and its options
 * panel, and places them in the top area together with the status line, following a ToolbarLayout
 * that is kept per document kind. The constructor creates the buttons, wires the visibility
 * signals and a registry observer, and then runs placeBands and refreshChecks. loadLayout and
 * saveLayout carry the layout to and from the Setup/Tlbars setting, and currentValue reads the
 * band positions back from the window first. The placing_ flag mutes the visibility and save
 * handlers while placeBands removes and re-adds the bars, so that their own hiding and showing is
 * not stored as a change. The event filter sends right clicks to menus, pins the find bar's width,
 * and schedules a save after a mouse release.
 */
#include "app/ui/features/Toolbars.h"

#include "app/CommandRegistry.h"
#include "app/ui/CommandToolbar.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"
#include "textops/ui/FindPanel.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace tessaron::app {

namespace {

// The section and key of the stored layout string; loadLayout reads them, and writeLayout writes
// them only when the value differs.
const QString kSetup = QStringLiteral("Setup");
const QString kKey = QStringLiteral("Tlbars");

// Builds a button command that names a registry item. The default index -1 is for plain items; the
// walk buttons pass 0 to 3 to pick elements of "mnu_OpenBtn".
CommandToolbar::Command item(const char* name, int index = -1)
{
    CommandToolbar::Command c;
    c.item = QString::fromLatin1(name);
    c.index = index;
    return c;
}

}  // namespace

Toolbars::Toolbars(FeatureContext& context) : context_(context)
{
    MainWindow& window = context_.window;
    // A band is dragged within its container only; the rows and the order are what is kept.
    window.setAnimated(false);

    standard_ = new CommandToolbar(context_.commands, QStringLiteral("StandardToolbar"), &window);
    buildStandard(*standard_, false);
    web_ = new CommandToolbar(context_.commands, QStringLiteral("WebToolbar"), &window);
    buildStandard(*web_, true);

    // The find feature's panel is the find toolbar.
    if (auto* panel = dynamic_cast<textops::FindPanel*>(window.findChild<QToolBar*>(QStringLiteral("FindToolbar")))) {
        // When no "FindToolbar" panel exists, find_ and findOptions_ stay null, and every later
        // use checks for that.
        find_ = panel;
        findOptions_ = panel->optionsPanel();
        connect(find_, &QToolBar::visibilityChanged, this, [this] { followFindVisibility(); });
        // Position 11 shows as checked while the options panel is visible, so both toolbars
        // repaint their buttons when it shows or hides.
        connect(findOptions_, &QToolBar::visibilityChanged, this, [this] {
            standard_->refreshButtons();
            web_->refreshButtons();
        });
    }
    // The null entries are skipped. The options bar is not movable because placeBands always pins
    // it to its own row under the find bar. Keeping every bar in the top area without floating
    // lets currentValue read rows from the geometry alone.
    for (QToolBar* bar : {static_cast<QToolBar*>(standard_), find_, static_cast<QToolBar*>(web_), findOptions_}) {
        if (!bar)
            continue;
        bar->setMovable(bar != findOptions_);
        bar->setFloatable(false);
        bar->setAllowedAreas(Qt::TopToolBarArea);
        bar->installEventFilter(this);
    }
    // The status bar is filtered only for its context menu; the release handler skips it, so
    // clicks there never start a save.
    window.statusBar()->installEventFilter(this);
    buildStatus();
    // The overwrite button's check mark reads the editor's Overwrite state, so the buttons are
    // repainted whenever that state changes.
    connect(&context_.editor, &editor::HSRichEdit::overwriteChanged, this, [this] { standard_->refreshButtons(); });

    CommandRegistry& r = context_.commands;
    // One handler for each element of "mnu_Tlbs". The element index is passed straight through as
    // the toolbar id that toolbar() and layout_ use.
    for (int id = 0; id < kToolbarCount; ++id)
        r.setElementHandler(u"mnu_Tlbs", id, [this](int index) { toggleToolbar(index); });
    if (MenuBuilder* menus = window.menus()) {
        // The recent files are filled when their menu opens from the toolbar too.
        if (QMenu* recent = menus->menu(u"mnu_history"))
            standard_->setArrowMenu(1, recent, QStringLiteral("mnu_history"));
        // The arrow menus attach by button position: 1 is recent files and 3 is print setup on
        // both bars. Position 15 has the paste menu only on the text bar, because the web bar has
        // its "next" walk button there.
        if (QMenu* print = menus->menu(u"mnu_printConfig")) {
            standard_->setArrowMenu(3, print, QStringLiteral("mnu_printConfig"));
            web_->setArrowMenu(3, print, QStringLiteral("mnu_printConfig"));
        }
        if (QMenu* paste = menus->menu(u"mnu_EditAlso"))
            standard_->setArrowMenu(15, paste, QStringLiteral("mnu_EditAlso"));
        if (QMenu* recent = menus->menu(u"mnu_history"))
            web_->setArrowMenu(1, recent, QStringLiteral("mnu_history"));
    }

    context_.editorEvents.subscribe(static_cast<editor::EditorEvents*>(this));
    context_.document.subscribe(this);
    // Until loadLayout reads the stored value (through applySettings), the bars stand as the
    // layout parsed from an empty value for the text kind.
    layout_ = parseToolbarLayout(QString(), DocumentKind::Text);
    placeBands();
    refreshChecks();
}

Toolbars::~Toolbars()
{
    context_.editorEvents.unsubscribe(static_cast<editor::EditorEvents*>(this));
}

// Positions 0 to 12 and 17 match on both bars. At 13 to 16 the web bar holds the walk buttons and
// the text bar holds cut, copy, paste and undo. The text bar adds overwrite at 18, a separator at
// 19 and the walk buttons at 20 to 23. setArrowMenu and retarget refer to these position numbers.
void Toolbars::buildStandard(CommandToolbar& bar, bool web)
{
    using Command = CommandToolbar::Command;
    bar.addButton(0, QStringLiteral("new"), item("mnu_New"));
    bar.addButton(1, QStringLiteral("open"), item("mnu_Open"));
    bar.addButton(2, QStringLiteral("save"), item("mnu_Save"));
    // Pressing Save with a modifier runs Save As, and so does its arrow.
    bar.setModifierCommand(2, item("mnu_SaveAs"));
    bar.setArrowCommand(2, item("mnu_SaveAs"));
    bar.addButton(3, QStringLiteral("print"), item("mnu_print"));
    bar.addSeparatorAt(4);
    bar.addButton(5, QStringLiteral("back"), item("mnu_FileLast"));
    bar.addButton(6, QStringLiteral("forward"), item("mnu_FileNext"));
    bar.addButton(7, QStringLiteral("refresh"), item("mnu_FontSetDef"));
    bar.addSeparatorAt(8);
    bar.addButton(9, QStringLiteral("edit-mode"), item("mnu_Edit"));
    bar.addButton(10, QStringLiteral("wrap"), item("mnu_WrapText"));
    bar.addButton(11, QStringLiteral("find-options"), findOptionsCommand());
    bar.addSeparatorAt(12);
    if (web) {
        bar.addButton(13, QStringLiteral("first"), item("mnu_OpenBtn", 0));
        bar.addButton(14, QStringLiteral("previous"), item("mnu_OpenBtn", 1));
        bar.addButton(15, QStringLiteral("next"), item("mnu_OpenBtn", 2));
        bar.addButton(16, QStringLiteral("last"), item("mnu_OpenBtn", 3));
    } else {
        bar.addButton(13, QStringLiteral("cut"), item("mnu_Cut"));
        // Cut with a modifier deletes the selection without touching the clipboard, and is enabled
        // only when the text can be edited.
        Command erase;
        erase.run = [this] { deleteSelection(); };
        erase.enabled = [this] { return textEditable(); };
        bar.setModifierCommand(13, erase);
        bar.addButton(14, QStringLiteral("copy"), item("mnu_copy"));
        bar.addButton(15, QStringLiteral("paste"), item("mnu_Paste"));
        bar.addButton(16, QStringLiteral("undo"), item("mnu_Undo"));
    }
    bar.addButton(17, QStringLiteral("redo"), item("mnu_Redo"));
    if (!web) {
        bar.addButton(18, QStringLiteral("overwrite"), overwriteCommand());
        // The file manager's walk, shown while the manager is on.
        bar.addSeparatorAt(kFirstWalkPosition - 1);
        bar.addButton(kFirstWalkPosition, QStringLiteral("first"), item("mnu_OpenBtn", 0));
        bar.addButton(kFirstWalkPosition + 1, QStringLiteral("previous"), item("mnu_OpenBtn", 1));
        bar.addButton(kFirstWalkPosition + 2, QStringLiteral("next"), item("mnu_OpenBtn", 2));
        bar.addButton(kFirstWalkPosition + 3, QStringLiteral("last"), item("mnu_OpenBtn", 3));
    }
}

void Toolbars::followFileManager()
{
    if (!standard_)
        return;
    const CommandRegistry& r = context_.commands;
    const MenuItem* manager = r.item(r.find(u"mnu_IsQuickFiles"));
    const bool on = manager && manager->checked;
    // Covers the separator at 19 and the buttons at 20 to 23; they are hidden when the item is
    // missing or unchecked.
    for (int position = kFirstWalkPosition - 1; position < kFirstWalkPosition + 4; ++position)
        standard_->setPositionShown(position, on);
}

CommandToolbar::Command Toolbars::overwriteCommand()
{
    // Switches the overwrite mode without the question the Insert key asks; checked while on.
    CommandToolbar::Command overwrite;
    overwrite.run = [this] {
        context_.editor.SetOverwrite(!context_.editor.Overwrite());
        // Gives focus back to the editor after the toolbar click takes it.
        context_.editor.SetFocus();
    };
    overwrite.tooltip = settings::GetMessage(u"Msg_8", 15);
    // Enabled only in edit mode and only for the text kind.
    overwrite.enabled = [this] { return context_.document.state().EditMode && layout_.kind == DocumentKind::Text; };
    overwrite.checked = [this] { return context_.editor.Overwrite(); };
    return overwrite;
}

void Toolbars::buildStatus()
{
    // The mode at the right end of "Состояние": "Редактирование", checked in edit mode.
    auto* mode = new QToolButton(status());
    mode->setObjectName(QStringLiteral("EditModeButton"));
    mode->setAutoRaise(true);
    mode->setCheckable(true);
    mode->setIcon(toolbarIcon(QStringLiteral("edit-mode")));
    mode->setIconSize(QSize(16, 16));
    editModeButton_ = mode;
    status()->addPermanentWidget(mode);
    // The click triggers the registry item and then syncs the button right away, without waiting
    // for the observer.
    connect(mode, &QToolButton::clicked, this, [this] {
        CommandRegistry& r = context_.commands;
        r.trigger(r.find(u"mnu_Edit"));
        followEditItem();
    });
    // Only Changed notifications for the two items concerned are handled. The QPointer guard turns
    // the lambda into a no-op once this object has been destroyed.
    context_.commands.addObserver([this, guard = QPointer<Toolbars>(this)](MenuChange change, const MenuItem& menuItem) {
        if (!guard || change != MenuChange::Changed)
            return;
        if (menuItem.name == QLatin1String("mnu_Edit"))
            followEditItem();
        else if (menuItem.name == QLatin1String("mnu_IsQuickFiles"))
            followFileManager();
    });
    // Brings the button and the walk buttons in line with the registry's current state.
    followEditItem();
    followFileManager();
}

void Toolbars::followEditItem()
{
    if (!editModeButton_)
        return;
    const CommandRegistry& r = context_.commands;
    const MenuItem* edit = r.item(r.find(u"mnu_Edit"));
    if (!edit)
        return;
    editModeButton_->setChecked(edit->checked);
    // The tooltip is taken from the item's caption, so it follows the language change as well.
    editModeButton_->setEnabled(r.isActionable(edit->id));
    editModeButton_->setToolTip(tooltipFromCaption(edit->caption));
    // The overwrite button follows the mode too.
    if (standard_)
        standard_->refreshButtons();
}

CommandToolbar::Command Toolbars::findOptionsCommand()
{
    // Shows or hides the find options (with the find toolbar when that is hidden).
    CommandToolbar::Command options;
    options.run = [this] {
        if (!findOptions_)
            return;
        const bool show = findOptions_->isHidden();
        // Showing the options while the find bar is hidden shows the find bar first, so the
        // options never stand under a hidden bar.
        if (show && find_ && find_->isHidden())
            find_->show();
        findOptions_->setVisible(show);
    };
    options.tooltip = settings::GetMessage(u"Msg_2", 2);
    options.enabled = [this] { return findOptions_ != nullptr && layout_.kind == DocumentKind::Text; };
    options.checked = [this] { return findOptions_ && !findOptions_->isHidden(); };
    return options;
}

QStatusBar* Toolbars::status() const
{
    return context_.window.statusBar();
}

QWidget* Toolbars::toolbar(int id) const
{
    switch (id) {
    case StandardToolbar: return standard_;
    case FindToolbar: return find_;
    case WebToolbar: return web_;
    // The status toolbar is a QStatusBar rather than a QToolBar, so the qobject_cast calls in
    // placeBands give null for it.
    case StatusToolbar: return status();
    default: return nullptr;
    }
}

// ---- placing the bands ----

void Toolbars::placeBands()
{
    MainWindow& window = context_.window;
    // Set first so that the visibility signals raised by removing and re-adding bars are ignored
    // by followFindVisibility and saveLayout.
    placing_ = true;
    // Read before removeToolBar, which hides each bar.
    const bool optionsShown = findOptions_ && !findOptions_->isHidden();
    std::vector<QToolBar*> all;
    for (int id : {StandardToolbar, FindToolbar, WebToolbar}) {
        if (auto* bar = qobject_cast<QToolBar*>(toolbar(id)))
            all.push_back(bar);
    }
    if (findOptions_)
        all.push_back(findOptions_);
    for (QToolBar* bar : all)
        window.removeToolBar(bar);

    // Rows of the kind's bands in their order, then the other kind's toolbars, hidden.
    std::vector<std::vector<int>> rows;
    // A row starts at the first band and at each band whose newRow is set. Example: bands {0,1,2}
    // with newRow[1] set give the rows {0} and {1,2}.
    for (int id : layout_.bands) {
        if (rows.empty() || layout_.newRow[size_t(id)])
            rows.emplace_back();
        rows.back().push_back(id);
    }
    // Toolbars the kind does not use each get a row of their own at the end, and the setVisible
    // below hides them.
    for (int id : {StandardToolbar, FindToolbar, WebToolbar}) {
        if (!kindUses(layout_.kind, id))
            rows.push_back({id});
    }
    bool first = true;
    bool optionsPlaced = false;
    for (const auto& row : rows) {
        bool holdsFind = false;
        for (int id : row) {
            auto* bar = qobject_cast<QToolBar*>(toolbar(id));
            if (!bar)
                continue;
            // A break comes before the first bar of each row, except for the very first bar
            // placed.
            if (!first && id == row.front())
                window.addToolBarBreak(Qt::TopToolBarArea);
            first = false;
            window.addToolBar(Qt::TopToolBarArea, bar);
            bar->setVisible(kindUses(layout_.kind, id) && layout_.visible[size_t(id)]);
            holdsFind = holdsFind || id == FindToolbar;
        }
        // The find options stand on a row of their own under the find toolbar's row.
        if (holdsFind && findOptions_) {
            window.addToolBarBreak(Qt::TopToolBarArea);
            window.addToolBar(Qt::TopToolBarArea, findOptions_);
            optionsPlaced = true;
        }
    }
    // When the find bar sits in no row, the options go on a trailing row. They stay visible only
    // if they were shown before, the kind is text and the find bar is visible.
    if (findOptions_) {
        if (!optionsPlaced) {
            window.addToolBarBreak(Qt::TopToolBarArea);
            window.addToolBar(Qt::TopToolBarArea, findOptions_);
        }
        findOptions_->setVisible(optionsShown && layout_.kind == DocumentKind::Text && find_ && !find_->isHidden());
    }
    // The status line is never moved; only its visibility follows the layout.
    status()->setVisible(layout_.visible[StatusToolbar]);
    placing_ = false;
    // Refreshed after placing_ is cleared, because the enabled and checked callbacks read the
    // final visibility.
    standard_->refreshButtons();
    web_->refreshButtons();
}

void Toolbars::refreshChecks()
{
    CommandRegistry& r = context_.commands;
    for (int id = 0; id < kToolbarCount; ++id) {
        // Items for toolbars the kind does not use are disabled and unchecked.
        const int item = r.find(u"mnu_Tlbs", id);
        const bool used = kindUses(layout_.kind, id);
        r.setEnabled(item, used);
        r.setChecked(item, used && layout_.visible[size_t(id)]);
        // A toolbar's title is its item's caption (in the language in force).
        if (QWidget* bar = toolbar(id); bar && id != StatusToolbar && r.item(item))
            bar->setWindowTitle(r.item(item)->caption);
    }
}

void Toolbars::followFindVisibility()
{
    // Skipped in the web kind, so hiding the find bar there leaves the text kind's stored
    // visibility as it was.
    if (placing_ || !find_ || layout_.kind != DocumentKind::Text)
        return;
    layout_.visible[FindToolbar] = !find_->isHidden();
    // The options panel is hidden together with the find bar.
    if (findOptions_ && find_->isHidden())
        findOptions_->hide();
    refreshChecks();
}

// ---- the layout in the settings ----

void Toolbars::loadLayout()
{
    // The stored value is parsed for the current kind, so a kind switch only needs to set
    // layout_.kind before calling this.
    layout_ = parseToolbarLayout(settings::ReadIniValue(kSetup, kKey), layout_.kind);
    placeBands();
    refreshChecks();
}

QString Toolbars::currentValue()
{
    MainWindow& window = context_.window;
    // A hidden window has no real geometry, so in that case layout_ is serialised unchanged.
    if (window.isVisible()) {
        // A band shown a moment ago gets its place now.
        if (QLayout* layout = window.layout())
            layout->activate();
        std::vector<BandPlace> places;
        for (int id : {StandardToolbar, FindToolbar, WebToolbar}) {
            if (auto* bar = qobject_cast<QToolBar*>(toolbar(id))) {
                // Every band of a row stands at the row's top edge.
                const QRect g = bar->geometry();
                // Each bar's id, top, left and visibility are handed to readBandPlaces, which
                // updates layout_ from them.
                places.push_back(BandPlace{id, g.top(), g.left(), bar->isVisible()});
            }
        }
        readBandPlaces(layout_, places);
    }
    return serialiseToolbarLayout(layout_);
}

void Toolbars::saveLayout()
{
    if (placing_)
        return;
    // The save is skipped while placeBands is moving bars.
    writeLayout(currentValue());
}

void Toolbars::writeLayout(const QString& value)
{
    QString stored = settings::ReadIniValue(kSetup, kKey);
    // An empty stored value counts as the default layout, so writing the default over an empty
    // setting is skipped.
    if (stored.trimmed().isEmpty())
        stored = QString::fromUtf16(kDefaultToolbarLayout);
    if (value != stored)
        settings::SaveIniValue(kSetup, kKey, value);
}

// ---- commands ----

void Toolbars::toggleToolbar(int id)
{
    // Ids out of range, or not used by the current kind, are ignored.
    if (id < 0 || id >= kToolbarCount || !kindUses(layout_.kind, id))
        return;
    // Where the bands stand now is kept with the change.
    currentValue();
    const bool show = !layout_.visible[size_t(id)];
    if (id == FindToolbar) {
        if (!find_)
            return;
        // Showing the find bar focuses its first box, and hiding it gives focus back to the
        // editor.
        if (show) {
            find_->show();
            if (auto* panel = dynamic_cast<textops::FindPanel*>(find_))
                panel->focusBox(0);
        } else {
            find_->hide();
            context_.editor.SetFocus();
        }
        layout_.visible[FindToolbar] = show;
    } else {
        layout_.visible[size_t(id)] = show;
        toolbar(id)->setVisible(show);
    }
    refreshChecks();
    // The band just shown has no place yet: what was read before the change is written.
    writeLayout(serialiseToolbarLayout(layout_));
}

void Toolbars::showFindToolbar()
{
    if (!find_ || layout_.kind != DocumentKind::Text)
        return;
    // Going through toggleToolbar also updates the check marks and writes the layout.
    if (find_->isHidden())
        toggleToolbar(FindToolbar);
}

void Toolbars::showDocumentKind(DocumentKind kind)
{
    // The current kind's positions are saved before layout_.kind changes, then the new kind's
    // stored layout is loaded and placed.
    if (kind == layout_.kind)
        return;
    saveLayout();
    layout_.kind = kind;
    loadLayout();
}

void Toolbars::setPictureShown(bool shown)
{
    // Only positions 10 and 11 of the web bar change; showing a picture swaps in the fit commands,
    // and hiding it restores wrap and find options.
    if (shown == pictureShown_)
        return;
    pictureShown_ = shown;
    if (shown) {
        web_->retarget(10, QStringLiteral("fit-width"), item("mnu_SetupIEPictersWidth"));
        web_->retarget(11, QStringLiteral("fit-height"), item("mnu_SetupIEPictersHeight"));
        return;
    }
    web_->retarget(10, QStringLiteral("wrap"), item("mnu_WrapText"));
    web_->retarget(11, QStringLiteral("find-options"), findOptionsCommand());
}

bool Toolbars::textEditable() const
{
    const auto& state = context_.document.state();
    // Editing needs a ready document, edit mode and an editor that is not read-only.
    return state.Ready && state.EditMode && !context_.editor.ReadOnly();
}

void Toolbars::deleteSelection()
{
    if (!textEditable())
        return;
    int64_t start = 0, end = 0;
    context_.editor.GetSelection(start, end);
    // With an empty selection nothing is replaced; otherwise replacing the selection with an empty
    // string deletes it.
    if (start != end)
        context_.editor.SetSelText(editor::SF_TEXT, QString());
}

// ---- events ----

void Toolbars::KeyDown(int& KeyCode, int& Shift)
{
    if (KeyCode == 'F' && Shift == (editor::CtrlKey | editor::ShiftKey)) {
        // Setting both to zero consumes the key, so the handlers after this one see nothing.
        KeyCode = 0;
        Shift = 0;
        showFindToolbar();
    }
}

void Toolbars::textLoaded()
{
    const auto& state = context_.document.state();
    // The kind follows whether the browser view is shown, and picture mode applies only when a web
    // picture is displayed there.
    showDocumentKind(state.BrowserShown ? DocumentKind::Web : DocumentKind::Text);
    setPictureShown(state.BrowserShown && state.WebPicture);
    standard_->refreshButtons();
}

void Toolbars::showFieldMenu(const QPoint& globalPos, Qt::KeyboardModifiers modifiers)
{
    // Without Shift or Ctrl the desktop's programs for the file; with Shift the bookmark
    // actions; with Ctrl the file's properties.
    MenuBuilder* menus = context_.window.menus();
    CommandRegistry& r = context_.commands;
    // Ctrl is checked before Shift, so Ctrl+Shift also opens the properties.
    if (modifiers & Qt::ControlModifier) {
        r.trigger(r.find(u"mnu_PropM", 1));
        return;
    }
    // A plain click uses fieldMenu_ when it is set; otherwise it falls through to the "mnu_Prop"
    // menu, while Shift picks element 0 of "mnu_Bkm".
    if (!(modifiers & Qt::ShiftModifier) && fieldMenu_) {
        fieldMenu_(globalPos);
        return;
    }
    QMenu* menu = nullptr;
    if (menus)
        menu = (modifiers & Qt::ShiftModifier) ? menus->menu(r.find(u"mnu_Bkm", 0)) : menus->menu(u"mnu_Prop");
    if (menu)
        menu->popup(globalPos);
}

void Toolbars::showToolbarsMenu(const QPoint& globalPos)
{
    MenuBuilder* menus = context_.window.menus();
    if (QMenu* menu = menus ? menus->menu(u"mnu_ToolBarS") : nullptr)
        menu->popup(globalPos);
}

bool Toolbars::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        if (watched == status()) {
            // The status line field at the left has the file's menu.
            QLabel* field = context_.window.modeLabel();
            // The click counts as on the field when it falls left of the field's right edge plus 2
            // pixels.
            if (field && field->isVisible() && e->pos().x() < field->geometry().right() + 2) {
                showFieldMenu(e->globalPos(), e->modifiers());
                return true;
            }
        }
        // Every other right click on a watched bar or on the status line opens the toolbars menu,
        // and the event is consumed.
        showToolbarsMenu(e->globalPos());
        return true;
    }
    if (watched == find_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
        // The find toolbar has no chevron: its boxes and buttons never go into an overflow menu,
        // so a row too narrow for it takes the room from the bands beside it (or widens the window).
        const int wanted = find_->sizeHint().width();
        // The width is set only when it differs, so the LayoutRequest it raises does not keep
        // setting it again.
        if (find_->minimumWidth() != wanted)
            find_->setMinimumWidth(wanted);
    }
    if (event->type() == QEvent::MouseButtonRelease && watched != status()) {
        // A band may have been dragged to another place: keep it when it was.
        QTimer::singleShot(0, this, [this] { saveLayout(); });
    }
    // All events, including those handled above apart from context menus, go on to the default
    // handling.
    return QObject::eventFilter(watched, event);
}

}  // namespace tessaron::app
