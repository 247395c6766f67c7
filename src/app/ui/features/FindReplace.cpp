/*
 * Ties the find toolbar and the search engine to the main window and the editor. The constructor
 * docks the panel and its options panel, sets up three editor indicators for the trace colours and
 * registers the find commands. A run starts from a command or a panel button and goes through
 * findNext or run into the engine. The engine calls back through the FindHost methods: beginRun
 * and endRun bracket the pass with an undo group, long-work state and an application-wide event
 * filter, progress throttles the status line and polls Escape, and colourRange paints spans.
 * Options are saved on every toggle, and each box's history is loaded lazily and written after
 * each run.
 */
#include "app/ui/features/FindReplace.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"
#include "textops/TextMacros.h"
#include "textops/ui/FindPanel.h"

#include <QApplication>
#include <QKeyEvent>

#include <utility>

namespace tessaron::app {

using namespace textops;

namespace {

const QString kSetup = QStringLiteral("Setup");

// Indicators of the editing component that carry the trace colours (drawn under the text).
constexpr int kFoundIndicator = 20;
constexpr int kReplacedIndicator = 21;
constexpr int kFragmentIndicator = 22;
// The component's colours are 0xBBGGRR.
constexpr long kFoundColour = 0xFFC0C0;     // light blue, RGB (192, 192, 255)
constexpr long kReplacedColour = 0xFFC0FF;  // light magenta, RGB (255, 192, 255)
constexpr long kFragmentColour = 0xE0E0E0;  // grey, RGB (224, 224, 224)
// The status line and Escape are looked at no more often than this.
constexpr qint64 kProgressIntervalMs = 100;

// Box 1 is the replacement box and any other value is the find box; both keys live in the "Setup"
// section.
QString historyKey(int box)
{
    return box == 1 ? QStringLiteral("ReplStr") : QStringLiteral("FindStr");
}

// Handed to the engine as its macro expander; the guard object sets the macro modes before
// ExpandMacros runs, with list joining as the engine asks.
QString expandFindText(const QString& text, bool listJoin)
{
    ScopedMacroModes modes(false, listJoin);
    return ExpandMacros(text);
}

}  // namespace

// The members are initialised in declaration order (context_, target_, engine_), so engine_
// receives a constructed target_ and this object as its host.
FindReplace::FindReplace(FeatureContext& context)
    : context_(context)
    , target_(context.editor)
    , engine_(target_, *this, expandFindText)
{
    MainWindow& window = context_.window;
    panel_ = new FindPanel(&window);
    // The find toolbar stands in the top band, on a row of its own; its options panel follows
    // it on the next row, under the options button.
    window.addToolBarBreak(Qt::TopToolBarArea);
    window.addToolBar(Qt::TopToolBarArea, panel_);
    window.addToolBarBreak(Qt::TopToolBarArea);
    window.addToolBar(Qt::TopToolBarArea, panel_->optionsPanel());
    panel_->hide();
    panel_->optionsPanel()->hide();
    // The panel reports through these callbacks rather than signals; runRequested passes its
    // replace, up and from-start flags on unchanged.
    panel_->runRequested = [this](bool replace, bool up, bool fromStart) { runFromPanel(replace, up, fromStart); };
    panel_->optionToggled = [this](int option, bool on) { optionToggled(option, on); };
    panel_->leaveRequested = [this] { context_.editor.SetFocus(); };
    // A key the panel does not use is offered to the editor's key hub, which may rewrite the code;
    // a changed code means the hub took the key, so the callback returns true. For example, a key
    // rewritten to 0 returns true.
    panel_->editorKey = [this](int keyCode, int shift) {
        int code = keyCode, modifiers = shift;
        context_.editorEvents.KeyDown(code, modifiers);
        return code != keyCode;
    };

    editor::HSRichEdit& edit = context_.editor;
    const std::pair<int, long> indicators[] = {
        {kFoundIndicator, kFoundColour}, {kReplacedIndicator, kReplacedColour}, {kFragmentIndicator, kFragmentColour}};
    // Each indicator is drawn as an opaque full box under the text, so the trace colours appear as
    // a background behind the characters.
    for (const auto& [indicator, colour] : indicators) {
        edit.sci(QsciScintillaBase::SCI_INDICSETSTYLE, uintptr_t(indicator), QsciScintillaBase::INDIC_FULLBOX);
        edit.sci(QsciScintillaBase::SCI_INDICSETFORE, uintptr_t(indicator), colour);
        edit.sci(QsciScintillaBase::SCI_INDICSETALPHA, uintptr_t(indicator), 255);
        edit.sci(QsciScintillaBase::SCI_INDICSETUNDER, uintptr_t(indicator), 1);
    }

    CommandRegistry& registry = context_.commands;
    registry.setHandler(u"mnu_FindRepl", [this](int) { showPanel(false); });
    registry.setHandler(u"mnu_ReplFind", [this](int) { showPanel(true); });
    // The menu item's index is the direction that findNext decodes.
    registry.setHandler(u"mnu_Finding", [this](int index) { findNext(index); });
    // The web view's refresh is tried first; the trace colours are refreshed only when no refresh
    // is set or it answers false.
    registry.setHandler(u"mnu_FontSetDef", [this](int) {
        if (!(webRefresh_ && webRefresh_()))
            refreshColours();
    });
    // The subscription lets changesReset hear when a document is opened or saved.
    context_.document.subscribe(this);
}

FindReplace::~FindReplace() = default;

// The replace option is allowed only when the editor is not read-only. Fragment mode is turned off
// on each load. Both histories are marked unloaded, so the find history is read now and the
// replacement history only when replace is on.
void FindReplace::applySettings()
{
    const int mask = settings::ReadIniInt(QStringLiteral("FindSetup"));
    FindOptions options = optionsFromFindSetup(mask, !context_.editor.ReadOnly());
    panel_->setOptions(options);
    engine_.state().options = options;
    engine_.setFragment(false);
    historyLoaded_[0] = historyLoaded_[1] = false;
    loadHistory(0);
    if (options[OptReplace])
        loadHistory(1);
}

// Repeating the command while the focus is already inside the panel in the same mode returns the
// focus to the editor. Otherwise the panel switches modes if needed, which through optionToggled
// also saves the options and loads the replacement history, and the matching box takes the focus.
void FindReplace::showPanel(bool replace)
{
    if (panel_->isVisible() && panel_->hasFocusInside() && panel_->replaceMode() == replace) {
        context_.editor.SetFocus();
        return;
    }
    panel_->show();
    if (panel_->replaceMode() != replace) {
        panel_->setOption(OptReplace, replace);
        panel_->setReplaceMode(replace);
        optionToggled(OptReplace, replace);
    }
    panel_->focusBox(replace ? 1 : 0);
}

// Directions are 0 down, 1 up, 2 down from the start and 3 up from the start; any other value is
// ignored. Direction 3, for example, sets from-start and searches up.
void FindReplace::findNext(int direction)
{
    if (direction < 0 || direction > 3)
        return;
    if (direction >= 2)
        engine_.setFromStart();
    const bool up = direction == 1 || direction == 3;
    // This path never replaces and never runs over all occurrences. The find box is remembered
    // only if the engine is no longer busy after the call.
    engine_.run(up, false, false, panel_->boxText(0), panel_->boxText(1), panel_->options());
    if (!engine_.busy())
        rememberBox(0);
}

void FindReplace::runFromPanel(bool replace, bool up, bool fromStart)
{
    if (fromStart)
        engine_.setFromStart();
    run(up, replace, panel_->options()[OptAll]);
}

// allRunActive_ is true only while the engine call runs. A replace-all is followed by a refresh of
// the document's text, and the status line is cleared at the end.
void FindReplace::run(bool up, bool replace, bool all)
{
    // The panel's buttons are no menu commands: they too wait for long work on the document.
    if (engine_.busy() || !context_.document.state().Ready)
        return;
    allRunActive_ = all;
    engine_.run(up, replace, all, panel_->boxText(0), panel_->boxText(1), panel_->options());
    allRunActive_ = false;
    if (replace && all)
        context_.document.RefreshText();
    rememberBox(0);
    if (replace)
        rememberBox(1);
    context_.status.showStatus(QString());
}

// ---- FindHost ----

void FindReplace::beginRun()
{
    // Called by the engine when a pass starts: all edits of the pass form one undo group, and the
    // document is marked as doing long work.
    context_.editorEvents.Set_mUndoGroup(1);
    context_.document.beginLongWork();
    if (auto* keys = platform::services().keys)
        keys->forgetEscape();  // only an Escape pressed from now on stops the pass
    escapeDuringRun_ = false;
    // The filter installed on the application sees the events of every widget until endRun removes
    // it. The clock starts here, so the first status update waits a full interval.
    qApp->installEventFilter(this);
    progressClock_.start();
}

void FindReplace::endRun()
{
    // Undoes beginRun; the filter goes first, so input is accepted again before the document
    // leaves long work.
    qApp->removeEventFilter(this);
    context_.editorEvents.Set_mUndoGroup(0);
    context_.document.endLongWork();
}

bool FindReplace::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, so that no menu key fires; the key press that follows is refused below.
        event->accept();
        return true;
    case QEvent::KeyPress:
        // Escape is only recorded here; progress reads the flag and clears it.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escapeDuringRun_ = true;
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Mouse, wheel and drag-and-drop events are swallowed, so the text and caret cannot change
        // during a pass; other events such as painting pass through.
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

// Returns true when the pass should stop. Calls within 100 ms of the last update return false
// without checking Escape. A count of 0 or more is appended to the text, so a count of 12 shows
// "12" just before message item 10 of Msg_8.
bool FindReplace::progress(const QString& text, qint64 count)
{
    if (progressClock_.elapsed() < kProgressIntervalMs)
        return false;
    progressClock_.restart();
    QString shown = text;
    if (count >= 0)
        shown += QString::number(count);
    context_.status.showStatus(shown + settings::GetMessage(u"Msg_8", 10));
    platform::KeyState* keys = platform::services().keys;
    if (count < 0) {
        // In the middle of a one-pass replacement the text must not change: only painting runs.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Input events are not processed on this path, so the key's current state is read rather
        // than a recorded press.
        return keys && keys->isKeyDown(platform::vk::Escape);
    }
    // Either the platform's record of a press, cleared in beginRun, or a press caught by the
    // filter stops the pass; std::exchange clears the filter's flag, so one press stops only once.
    const bool escape = keys && keys->escapePressed();
    return escape || std::exchange(escapeDuringRun_, false);
}

void FindReplace::clearProgress()
{
    context_.status.showStatus(QString());
}

void FindReplace::colourRange(qint64 start, qint64 end, TraceKind kind)
{
    editor::HSRichEdit& edit = context_.editor;
    const int indicator = kind == TraceKind::Found      ? kFoundIndicator
                          : kind == TraceKind::Replaced ? kReplacedIndicator
                                                        : kFragmentIndicator;
    // Positions are converted from characters to the component's byte offsets, and the range
    // length is b - a.
    const int64_t a = edit.byteFromPosition(start), b = edit.byteFromPosition(end);
    if (kind == TraceKind::Replaced) {
        // The replacement is no longer a found occurrence.
        edit.sci(QsciScintillaBase::SCI_SETINDICATORCURRENT, kFoundIndicator);
        edit.sci(QsciScintillaBase::SCI_INDICATORCLEARRANGE, uintptr_t(a), intptr_t(b - a));
    }
    edit.sci(QsciScintillaBase::SCI_SETINDICATORCURRENT, uintptr_t(indicator));
    edit.sci(QsciScintillaBase::SCI_INDICATORFILLRANGE, uintptr_t(a), intptr_t(b - a));
}

// Clears each of the three indicators over the whole text length.
void FindReplace::resetColours()
{
    editor::HSRichEdit& edit = context_.editor;
    const long length = edit.sci(QsciScintillaBase::SCI_GETLENGTH);
    for (int indicator : {kFoundIndicator, kReplacedIndicator, kFragmentIndicator}) {
        edit.sci(QsciScintillaBase::SCI_SETINDICATORCURRENT, uintptr_t(indicator));
        edit.sci(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, length);
    }
}

void FindReplace::refreshColours()
{
    // The colours are left alone while a pass runs.
    if (engine_.busy())
        return;
    resetColours();
    const FindState& state = engine_.state();
    const FindOptions options = panel_->options();
    // Only the fragment range survives a refresh, and only with both trace and fragment on. For
    // example, a range of 10 to 40 is painted grey again, while an empty range gets no colour.
    if (options[OptTrace] && options[OptFragment] && state.rangeEnd > state.rangeStart)
        colourRange(state.rangeStart, state.rangeEnd, TraceKind::Fragment);
}

void FindReplace::colourFragment()
{
    // The editor's current selection serves as the fragment.
    const SelectionRange selection = target_.selection();
    colourRange(selection.start, selection.end, TraceKind::Fragment);
}

void FindReplace::report(const QString& text, bool interrupted)
{
    // During a run over all occurrences, the message also goes into the window caption with its
    // line breaks turned into spaces. The caption is rebuilt after the message box closes.
    const bool caption = engine_.state().allRun;
    if (caption)
        context_.window.setWindowTitle(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (interrupted)
        (void)settings::AskYesNo(text);
    else
        settings::ShowInformation(text);
    if (caption)
        context_.window.refreshCaption();
}

void FindReplace::emptySearch(const QString& text)
{
    settings::ShowWarning(text);
    // After the warning, the find box takes the focus if the panel is shown.
    if (panel_->isVisible())
        panel_->focusBox(0);
}

void FindReplace::changesReset()
{
    // A document opened or saved while a pass runs does not reset the engine.
    if (engine_.busy())
        return;
    engine_.reset();
}

// ---- Options and histories ----

void FindReplace::writeFindSetup()
{
    // The whole option set is packed into the integer mask that applySettings reads back.
    settings::WriteIniValue(kSetup, QStringLiteral("FindSetup"), QString::number(findSetupFromOptions(panel_->options())));
}

void FindReplace::optionToggled(int option, bool on)
{
    // Every toggle saves the full option mask first, whichever option changed.
    writeFindSetup();
    const FindOptions options = panel_->options();
    switch (option) {
    case OptReplace:
        if (on)
            loadHistory(1);
        if (panel_->isVisible())
            panel_->focusBox(on ? 1 : 0);
        break;
    // Turning trace off clears all colours; turning it on colours only the current selection, and
    // only in fragment mode.
    case OptTrace:
        resetColours();
        if (on && options[OptFragment])
            colourFragment();
        break;
    case OptFragment:
        engine_.setFragment(on);
        if (options[OptTrace]) {
            resetColours();
            if (on)
                colourFragment();
        }
        break;
    // Turning history off empties both drop-down lists and stores each box's current text alone.
    // Turning it on forces both lists to be read again.
    case OptHistory:
        if (on) {
            historyLoaded_[0] = historyLoaded_[1] = false;
            loadHistory(0);
            loadHistory(1);
        } else {
            for (int box = 0; box < 2; ++box) {
                panel_->setHistory(box, {});
                settings::WriteIniValue(kSetup, historyKey(box), panel_->boxText(box));
            }
        }
        break;
    default:
        break;
    }
}

// Each box is read at most once until historyLoaded_ is cleared. With history on, the stored value
// is decoded into a list whose first entry fills an empty box; with history off, the value is a
// single text that fills an empty box.
void FindReplace::loadHistory(int box)
{
    if (historyLoaded_[box])
        return;
    historyLoaded_[box] = true;
    const QString value = settings::ReadIniValue(kSetup, historyKey(box));
    if (panel_->options()[OptHistory]) {
        const QStringList entries = decodeHistory(value);
        panel_->setHistory(box, entries);
        if (panel_->boxText(box).isEmpty() && !entries.isEmpty())
            panel_->setBoxText(box, entries.first());
    } else if (panel_->boxText(box).isEmpty()) {
        panel_->setBoxText(box, value);
    }
}

void FindReplace::rememberBox(int box)
{
    const QString typed = panel_->boxText(box);
    // An empty find box is not remembered, but an empty replacement text is.
    if (typed.isEmpty() && box == 0)
        return;
    const QString text = rememberedForm(typed, box == 1);
    if (text != typed)
        panel_->setBoxText(box, text);
    // A text equal to the last one remembered, ignoring case, writes nothing; "abc" after "ABC" is
    // skipped, for example.
    if (text.compare(lastRemembered_[box], Qt::CaseInsensitive) == 0)
        return;
    lastRemembered_[box] = text;
    loadHistory(box);
    QStringList entries = panel_->history(box);
    // A new text goes to the front and the list is cut to kHistoryLimit; a text already in the
    // list, ignoring case, keeps its place.
    if (!entries.contains(text, Qt::CaseInsensitive)) {
        entries.prepend(text);
        while (entries.size() > kHistoryLimit)
            entries.removeLast();
        panel_->setHistory(box, entries);
    }
    const bool history = panel_->options()[OptHistory];
    // The stored form matches what loadHistory expects: an encoded list with history on, the plain
    // text otherwise.
    settings::WriteIniValue(kSetup, historyKey(box), history ? encodeHistory(entries) : text);
}

}  // namespace tessaron::app
