/*
 * Connects the line tools, text transforms and undo/redo to the menu, the editor's keys and the
 * document. The constructor sets both undo limits and points the undo log's callbacks at the
 * status line, the Undo/Redo items and the document's changed flag. It also collects the line
 * menu's keys so KeyDown can run them directly. Each edit runs inside a GroupScope so it undoes as
 * one step, and the editor's change and selection notifications feed the undo log. An event filter
 * tracks key repeat for the layout inversion, and escapeSwallow_ drops the Escape that interrupted
 * a line tool.
 */
#include "app/ui/features/TextCommands.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "app/ui/MenuKeys.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "textops/TextMacros.h"
#include "textops/TextOpsMessages.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>

namespace tessaron::app {

using namespace textops;

namespace {

// The same limit is given to the undo log and to the editor.
constexpr int kUndoLimit = 100000;
// How long after an interrupted line tool the Escape key that interrupted it is swallowed.
constexpr qint64 kEscapeSwallowMs = 2000;

// Linear search by menu index through the built-in line items; nullptr when none has it.
const LineMenuItem* findLineItem(int index)
{
    int count = 0;
    const LineMenuItem* items = lineMenuItems(&count);
    for (int i = 0; i < count; ++i)
        if (items[i].index == index)
            return &items[i];
    return nullptr;
}

// Closes the undo group of a command however the command ends.
class GroupScope {
public:
    // The group opens on construction and closes in the destructor, so a command that returns
    // early still closes it.
    explicit GroupScope(editor::UndoGroups& log) : log_(log) { log_.Set_mUndoGroup(1); }
    ~GroupScope() { log_.Set_mUndoGroup(0); }
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;

private:
    editor::UndoGroups& log_;
};

}  // namespace

TextCommands::TextCommands(FeatureContext& context)
    : context_(context)
    , registry_(context.commands)
    , edit_(context.editor)
    , target_(context.editor)
    , undoEditor_(context.editor)
    , undo_(undoEditor_, marks_)
{
    undo_.setUndoLimit(kUndoLimit);
    edit_.SetUNDOLIMIT(kUndoLimit);
    undo_.status = [this](const QString& text) { showStatus(text); };
    undo_.undoRedo = [this](bool canUndo, bool canRedo) { refreshUndoRedo(canUndo, canRedo); };
    undo_.changed = [this] { context_.document.SetChangeText(); };

    int count = 0;
    const LineMenuItem* items = lineMenuItems(&count);
    // Only items whose menu entry has a key that parses to a non-zero key code get a direct key.
    for (int i = 0; i < count; ++i) {
        const int id = registry_.find(u"mnu_StrEdit", items[i].index);
        const MenuItem* item = registry_.item(id);
        if (!item || item->key.isEmpty())
            continue;
        const KeyChord key = keyChordOf(item->key);
        if (key.keyCode != 0)
            lineKeys_.push_back({key.keyCode, key.shift, items[i].index});
    }

    registerHandlers();
    if (MenuBuilder* menus = context_.window.menus()) {
        // Auto-repeat is off for the inversion's menu action, so a held shortcut does not fire it
        // again.
        if (QAction* invert = menus->action(registry_.find(u"mnu_OtherS", int(TextTransform::InvertLayout))))
            invert->setAutoRepeat(false);
    }
    // The filter only watches the editor's keys for repeats. The object listens both as an editor
    // event listener and as the editor's owner.
    edit_.installEventFilter(this);
    context_.editorEvents.subscribe(static_cast<editor::EditorEvents*>(this));
    context_.editorEvents.subscribeOwner(static_cast<editor::EditorOwner*>(this));
    context_.document.subscribe(this);
    // Sets the Undo and Redo items from the editor's state before the first change arrives.
    refreshUndoRedo(edit_.CanUndo(), edit_.CanRedo());
}

TextCommands::~TextCommands()
{
    edit_.removeEventFilter(this);
    context_.editorEvents.unsubscribe(static_cast<editor::EditorEvents*>(this));
    context_.editorEvents.unsubscribeOwner(static_cast<editor::EditorOwner*>(this));
}

void TextCommands::registerHandlers()
{
    registry_.setHandler(u"mnu_StrEdit", [this](int index) { runLineItem(index); });
    registry_.setHandler(u"mnu_OtherS", [this](int index) {
        // The inversion is one index; every index below it is a plain transform, and any index
        // above it is ignored.
        if (index == int(TextTransform::InvertLayout))
            InvertLayoutCommand();
        else if (index >= 0 && index < int(TextTransform::InvertLayout))
            runTransform(TextTransform(index));
    });
    registry_.setHandler(u"mnu_Undo", [this](int) { undo(); });
    registry_.setHandler(u"mnu_Redo", [this](int) { redo(); });
}

bool TextCommands::editable() const
{
    return !edit_.ReadOnly();
}

void TextCommands::showStatus(const QString& text)
{
    context_.status.showStatus(text);
}

void TextCommands::refreshUndoRedo(bool canUndo, bool canRedo)
{
    // In read-only mode Undo and Redo stay disabled even when the log could act.
    const bool edit = editable();
    registry_.setEnabled(registry_.find(u"mnu_Undo"), edit && canUndo);
    registry_.setEnabled(registry_.find(u"mnu_Redo"), edit && canRedo);
}

QString TextCommands::lineCaption(int index) const
{
    // The caption comes from the registry's item, then from the built-in table, then is empty.
    if (const MenuItem* item = registry_.item(registry_.find(u"mnu_StrEdit", index)))
        return item->caption;
    const LineMenuItem* line = findLineItem(index);
    return line ? QString::fromUtf16(line->caption) : QString();
}

bool TextCommands::runLineItem(int index)
{
    const LineMenuItem* item = findLineItem(index);
    // Operation -1 does nothing, -2 and -3 select the paragraph (-3 with the flag set), 100 and
    // above are prompted tools, and the rest are line operations. Only the selections work in
    // read-only mode.
    if (!item || item->operation == -1)
        return false;
    if (item->operation == -2 || item->operation == -3) {
        SelectParagraph(target_, item->operation == -3);
        return true;
    }
    if (!editable())
        return false;
    const auto status = [this](const QString& text) { showStatus(text); };
    // A sort pumps the window's events: nothing else may change the text meanwhile.
    documents::Document::LongWork work(context_.document);
    LineOpOutcome outcome;
    if (item->operation >= 100) {
        GroupScope group(undo_);
        // A prompted tool's number is its operation minus 100: 103 runs LinePrompt(3).
        outcome = RunLinePrompt(target_, LinePrompt(item->operation - 100), lineCaption(index), settingsPromptValues(),
                                [](const QString& text) { return ExpandMacros(text); }, escapeInterrupt(), status);
    } else {
        const auto op = LineOp(item->operation);
        // Tab on a part of one line is no indent: the key types a tab, and no empty group is left.
        if (op == LineOp::IncreaseIndent && !indentAllowed(target_))
            return false;
        GroupScope group(undo_);
        outcome = RunLineOperation(target_, op, {}, escapeInterrupt(), status);
    }
    if (outcome == LineOpOutcome::Interrupted) {
        showStatus(messages::operationInterrupted());
        // The Escape that stopped the work is still queued: it must not also close the window.
        escapeSwallow_.setRemainingTime(kEscapeSwallowMs);
    }
    // An interrupted run still counts as handled; only a refused one lets the caller pass the key
    // on.
    return outcome != LineOpOutcome::Refused;
}

bool TextCommands::runTransform(TextTransform kind)
{
    if (!editable())
        return false;
    bool done = false;
    {
        // The group closes before the focus moves, so the focus change can't fall inside it.
        GroupScope group(undo_);
        done = RunTextTransform(target_, kind);
    }
    if (!done)
        edit_.SetFocus();
    return done;
}

bool TextCommands::undo()
{
    return editable() && undo_.undo();
}

bool TextCommands::redo()
{
    return editable() && undo_.redo();
}

// The first chord that matches decides. A disabled menu item returns false, so its key reaches the
// editor unhandled.
bool TextCommands::runLineKey(int keyCode, int shift)
{
    for (const LineKey& key : lineKeys_) {
        if (key.keyCode != keyCode || key.shift != shift)
            continue;
        const int id = registry_.find(u"mnu_StrEdit", key.index);
        const MenuItem* item = registry_.item(id);
        if (item && !item->enabled)
            return false;
        return runLineItem(key.index);
    }
    return false;
}

bool TextCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Never consumes an event; it only records repeat state for InvertLayoutCommand.
    if (watched != &edit_)
        return false;
    // The window's shortcut for Ctrl+I sees the key as ShortcutOverride here, the editor's own
    // handling as KeyPress. The X server sends a repeat as a release and a press with one time
    // stamp; Qt often misses that and reports a new press, so the time stamps are compared here.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A zero time stamp is excluded so that events without stamps are never taken for repeats.
        keyAutoRepeat_ = key->isAutoRepeat() ||
                         (key->key() == lastReleaseKey_ && key->timestamp() != 0 && key->timestamp() == lastReleaseTime_);
    } else if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        lastReleaseKey_ = key->key();
        lastReleaseTime_ = key->timestamp();
        keyAutoRepeat_ = false;
    }
    return false;
}

// ---- EditorOwner: the layout inversion ----

void TextCommands::InvertLayoutCommand()
{
    // Held down, the key inverts once: the repeats do nothing.
    if (keyAutoRepeat_)
        return;
    runTransform(TextTransform::InvertLayout);
}

// ---- EditorEvents: the selection pair, changes and keys ----

void TextCommands::SelectionChange(int64_t lMin, int64_t lMax, int eSelType)
{
    (void)eSelType;
    // The undo log records each selection range.
    undo_.selectionChanged(lMin, lMax);
}

void TextCommands::Change()
{
    // Without a key service the change context keeps its defaults, with no keys reported held.
    auto* keys = platform::services().keys;
    editor::ChangeContext context;
    if (keys) {
        context.enterOrBackspace = keys->isKeyDown(platform::vk::Return) || keys->isKeyDown(platform::vk::Back);
        context.ctrlHeld = keys->isKeyDown(platform::vk::Control);
    }
    context.dragDrop = edit_.UndoType() == editor::UID_DRAGDROP;
    // The editor's colour-change mark is taken, so each one is recorded once.
    if (edit_.TakeColorChangeMark())
        undo_.markColourChange();
    // In view mode only a load changes the text: it is recorded, but marks nothing modified.
    undo_.setTracking(editable());
    // The undo log gets the selection as it stands after the change.
    int64_t start = 0, end = 0;
    edit_.GetSelection(start, end);
    undo_.changeNotified(start, end, context);
}

void TextCommands::KeyDown(int& KeyCode, int& Shift)
{
    namespace vk = platform::vk;
    using editor::AltKey;
    using editor::CtrlKey;
    using editor::ShiftKey;
    const int code = KeyCode, shift = Shift;
    bool handled = false;
    // Only the first Escape within 2000 ms of an interruption is swallowed; resetting the timer to
    // 0 lets the next one through.
    if (code == vk::Escape && !escapeSwallow_.hasExpired()) {
        escapeSwallow_ = QDeadlineTimer(0);
        handled = true;
    }
    if (!handled && editable()) {
        // Undo is Ctrl+Z, Alt+Left or Alt+Backspace, and redo is Ctrl+Shift+Z or Alt+Right, both
        // only when the text is editable.
        if ((code == 'Z' && shift == CtrlKey) || (code == vk::Left && shift == AltKey) ||
            (code == vk::Back && shift == AltKey)) {
            undo();
            handled = true;
        } else if ((code == 'Z' && shift == (CtrlKey | ShiftKey)) || (code == vk::Right && shift == AltKey)) {
            redo();
            handled = true;
        }
    }
    // Line keys are tried even in read-only mode, where only the paragraph selections act.
    if (!handled)
        handled = runLineKey(code, shift);
    // A handled key is zeroed so that no later listener and not the editor acts on it.
    if (handled) {
        KeyCode = 0;
        Shift = 0;
    }
}

}  // namespace tessaron::app
