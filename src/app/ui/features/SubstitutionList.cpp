/*
 * Drives the pop-up substitution list. The constructor wires the list box's callbacks and the menu
 * handler, and subscribes to editor events so an open list follows typing. SetPozList loads the
 * entries and picks the match range (the selection, or the word at the caret) or notes the focused
 * search box. It then places the box, and either inserts a lone match at once or shows the list.
 * While the list is open, keys reach it through listKey from the box and through KeyDown, Change
 * and MouseDown from the editor. insertEntry closes the list and writes the chosen entry into the
 * text or a search box, while start_, end_ and searchBox_ carry the state between these steps.
 */
#include "app/ui/features/SubstitutionList.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "app/ui/MenuKeys.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"
#include "textops/SubstitutionList.h"
#include "textops/TextMacros.h"
#include "textops/ui/FindPanel.h"
#include "textops/ui/SubstitutionListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>

namespace tessaron::app {

namespace {

namespace vk = platform::vk;
using editor::AltKey;
using editor::CtrlKey;
using editor::ShiftKey;
using textops::SubstitutionEntry;
using textops::Substitutions;

// The menu group of the list: index 0 opens or closes it, and indices 1 to kItemCount - 1 are
// enabled only while it is shown.
const char16_t* const kMenu = u"mnu_ListSubStringM";
constexpr int kItemCount = 9;
// The box's size before the user sets one, in twips.
constexpr int kDefaultWidth = 3600, kDefaultHeight = 2160;

// Texts for the list's warnings, questions and input box, picked by index from one message group.
QString listMessage(int index)
{
    return settings::GetMessage(u"MsgA_1", index);
}

// True only when a key-state service exists and reports the key down; without the service every
// key counts as up, so the Alt and Shift variants of SetPozList never apply.
bool held(int virtualKey)
{
    platform::KeyState* keys = platform::services().keys;
    return keys && keys->isKeyDown(virtualKey);
}

// 1440 twips make an inch, so the size scales with the vertical DPI: the default 3600 × 2160 twips
// gives 240 × 144 pixels at 96 dpi.
int twipsToPixels(const QWidget& widget, int twips)
{
    return twips * widget.logicalDpiY() / 1440;
}

// The inverse of twipsToPixels, with the DPI floored at 1 against division by zero; 240 pixels at
// 96 dpi give 3600 twips, and integer division drops any fraction.
int pixelsToTwips(const QWidget& widget, int pixels)
{
    return pixels * 1440 / std::max(1, widget.logicalDpiY());
}

// Leading spaces and tabs of a line.
QString indentOf(const QString& line)
{
    // Counts from the left and stops at the first character that is neither a space nor a tab, so
    // a line of blanks only is returned whole.
    qsizetype n = 0;
    while (n < line.size() && (line[n] == QLatin1Char(' ') || line[n] == QLatin1Char('\t')))
        ++n;
    return line.left(n);
}

// Paragraph breaks as one CR each, every one followed by the indentation.
QString withIndent(QString text, const QString& indent)
{
    // CRLF must be folded first, or each pair would become two CRs. With indent "  ", "a\r\nb\nc"
    // becomes "a\r  b\r  c", so every new line lines up with the line the entry went into.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    if (!indent.isEmpty())
        text.replace(QLatin1Char('\r'), QLatin1Char('\r') + indent);
    return text;
}

}  // namespace

// The box is a child of the main window, and all its callbacks route back into this object.
SubstitutionList::SubstitutionList(FeatureContext& context) : context_(context), target_(context.editor)
{
    box_ = new textops::SubstitutionListBox(&context_.window);
    // listKey with run false only reports whether the list claims the key; with run true it also
    // acts on it.
    box_->key = [this](const QKeyEvent& event, bool run) { return listKey(event, run); };
    // A mouse pick drops the typed prefix. A list opened from a search box also writes the picked
    // entry's search string back into that box.
    box_->clicked = [this](int row) {
        selectRow(row);
        typedPrefix_.clear();
        if (searchBox_ >= 0 && panel_ && row >= 0)
            panel_->setBoxText(searchBox_, textops::SubstitutionSearchString(box_->item(row)->text()));
        showCurrentInStatus();
    };
    // A double click inserts the current entry just as a bare Return would.
    box_->doubleClicked = [this] { insertEntry(false, 0); };
    box_->contextMenuAsked = [this](const QPoint& at) {
        if (MenuBuilder* menus = context_.window.menus())
            if (QMenu* menu = menus->menu(u"mnu_ListSubString"))
                menu->popup(at);
    };
    // From now on boxSizeInPixels keeps the box's own size, and saveEntries stores it.
    box_->geometryChangedByUser = [this] { sizeChangedByUser_ = true; };

    // Index 0 toggles the list, and 1 to 8 run the list commands; any other index is ignored.
    context_.commands.setHandler(kMenu, [this](int index) {
        switch (index) {
        case 0: isOpen() ? CloseList() : SetPozList(); break;
        case 1: reloadEntries(); break;
        case 2: saveEntries(); break;
        case 3: addEntry(); break;
        case 4: replaceEntry(); break;
        case 5: editEntry(); break;
        case 6: deleteEntry(); break;
        case 7: deleteAllEntries(); break;
        case 8: insertEntry(false, 0); break;
        default: break;
        }
    });
    // Lets KeyDown, Change and MouseDown follow the editor; the destructor unsubscribes.
    context_.editorEvents.subscribe(this);
}

SubstitutionList::~SubstitutionList()
{
    context_.editorEvents.unsubscribe(this);
}

// Re-derives the menu captions and enabled states from whether the box is currently shown.
void SubstitutionList::applySettings()
{
    setOpenState(isOpen());
}

bool SubstitutionList::isOpen() const
{
    return box_->isVisible();
}

// The toggle item's caption is message 13 while the list is open and 12 while it is closed, with
// each '#' turned into a tab. Items 1 to 8 are enabled only while the list is open.
void SubstitutionList::setOpenState(bool open)
{
    CommandRegistry& registry = context_.commands;
    QString caption = settings::GetMessage(u"Msg_3", open ? 13 : 12);
    caption.replace(QLatin1Char('#'), QLatin1Char('\t'));
    registry.setCaption(registry.find(kMenu, 0), caption);
    for (int i = 1; i < kItemCount; ++i)
        registry.setEnabled(registry.find(kMenu, i), open);
    // The file is not reopened under a shown list ("Переоткрыть", Ctrl+R in the text).
    registry.setEnabled(registry.find(u"mnu_ReLoadIni"), !open);
}

// Rebuilds the rows from the shared entries. A select past the end falls to the last row: with 5
// entries, 7 selects row 4. A negative select, or an empty list (count - 1 = -1), leaves no
// current row.
void SubstitutionList::fillBox(int select)
{
    const textops::SubstitutionEntries& entries = Substitutions().entries();
    box_->clear();
    box_->addItems(entries.entries());
    selectRow(select < entries.count() ? select : entries.count() - 1);
}

// Out-of-range rows clear the current row instead of clamping, so callers that want clamping clamp
// first.
void SubstitutionList::selectRow(int row)
{
    if (row < 0 || row >= box_->count()) {
        box_->setCurrentRow(-1);
        return;
    }
    box_->setCurrentRow(row);
    box_->scrollToItem(box_->item(row));
}

// Shows the current entry's raw text in the status line, or clears the status line when no row is
// current.
void SubstitutionList::showCurrentInStatus()
{
    const int row = box_->currentRow();
    context_.status.showStatus(row >= 0 ? box_->item(row)->text() : QString());
}

// A box the user resized, or one already on screen, keeps its present size. Otherwise the stored
// twip size is used, with the defaults taking over for either missing value.
QSize SubstitutionList::boxSizeInPixels() const
{
    if (sizeChangedByUser_ || box_->isVisible())
        return box_->size();
    const textops::StoredListSize& stored = Substitutions().storedSize();
    return {twipsToPixels(*box_, stored.width.value_or(kDefaultWidth)),
            twipsToPixels(*box_, stored.height.value_or(kDefaultHeight))};
}

// Puts the box under the search field the list came from, or one line below the caret. It flips
// above the caret when it would pass the editor's bottom, and moves left when it would pass the
// window's right edge.
void SubstitutionList::placeBox()
{
    QWidget& window = context_.window;
    const QSize size = boxSizeInPixels();
    QPoint at;
    if (searchBox_ >= 0 && panel_) {
        QWidget* field = panel_->boxWidget(searchBox_);
        at = field->mapTo(&window, QPoint(0, field->height()));
    } else {
        editor::HSRichEdit& edit = context_.editor;
        int x = 0, y = 0;
        edit.GetPosFromChar(caretPosition(), x, y);
        const QPoint caret = edit.viewport()->mapTo(&window, QPoint(x, y));
        const QRect editorRect(edit.mapTo(&window, QPoint(0, 0)), edit.size());
        // One line is taken as 28 twips per point of the font size, with at least 1 point: a 12 pt
        // font gives 336 twips, which is 22 pixels at 96 dpi.
        const int lineStep = twipsToPixels(window, int(28 * std::max(1.0, edit.Font().pointSizeF())));
        at = QPoint(caret.x(), caret.y() + lineStep);
        // Too low for the editor: the box goes above the caret instead, but never above the
        // window's top.
        if (at.y() + size.height() > editorRect.bottom())
            at.setY(std::max(0, caret.y() - size.height()));
    }
    if (at.x() + size.width() > window.width())
        at.setX(std::max(0, window.width() - size.width()));
    box_->setGeometry(QRect(at, size));
}

void SubstitutionList::setListAppearance(const QFont& font, const QColor& text, const QColor& back)
{
    box_->setFont(font);
    QPalette palette = box_->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, back);
    box_->setPalette(palette);
}

// Reuses the previous current row, so reopening the list starts where it was left.
void SubstitutionList::SetPozList()
{
    Substitutions().ensureLoaded();
    fillBox(box_->currentRow());
    typedPrefix_.clear();

    // The list serves a search box only while the find panel is visible; a negative focusedBox
    // result means the list serves the text.
    searchBox_ = panel_ && panel_->isVisible() ? panel_->focusedBox() : -1;
    if (searchBox_ < 0) {
        const textops::SelectionRange sel = target_.selection();
        const qint64 caret = caretPosition();
        // With Alt held, or with a non-empty selection, the match range is the selection, so it
        // can be empty at the caret. Otherwise it is the word around the caret within its
        // paragraph.
        if (held(vk::Menu) || sel.end > sel.start) {
            start_ = sel.start;
            end_ = sel.end;
        } else {
            const qint64 paragraph = target_.paragraphFromPosition(caret);
            const qint64 lineStart = target_.paragraphStart(paragraph);
            // A paragraph ends at the next paragraph's start, or at the text's end for the last
            // paragraph.
            const qint64 next = paragraph + 1 < target_.paragraphCount() ? target_.paragraphStart(paragraph + 1)
                                                                         : target_.textLength();
            QString line = target_.textInRange(lineStart, next);
            // Drops the paragraph's closing CR so it can't become part of the word.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // The word's offsets are relative to the line. If the paragraph starts at 100 and the
            // word spans 4 to 7 of it, the range is 104 to 107.
            const textops::WordRange word = textops::WordAroundCaret(line, caret - lineStart);
            start_ = lineStart + word.start;
            end_ = lineStart + word.end;
        }
    }
    placeBox();

    if (searchBox_ >= 0) {
        FindListItemFind();
    } else {
        // An empty prefix matches the text of the range itself. A non-negative result is inserted
        // at once unless Shift is held; Shift forces the list open.
        const int single = FindListItem(QString());
        const bool shift = held(vk::Shift);
        if (single >= 0 && !shift) {
            insertEntry(false, 0);
            return;
        }
        // Marks the match range in the editor so it is visible what an insertion will replace.
        // This is skipped only when one entry matched and the caret already sits at start_.
        if (single < 0 || caretPosition() != start_)
            target_.setSelection(start_, end_);
    }
    // The box is shown and focused before setOpenState, so the list commands are enabled only once
    // it is really open.
    box_->show();
    box_->raise();
    box_->setFocus();
    setOpenState(true);
    showCurrentInStatus();
}

// The caret is the selection's active end: its start when SelBack reports a backward selection,
// else its end.
qint64 SubstitutionList::caretPosition()
{
    const textops::SelectionRange sel = target_.selection();
    return context_.editor.SelBack() ? sel.start : sel.end;
}

// Hiding the box and resetting the menu state happen even if the list was already closed. The
// focus is moved only when it was open, back to the search field or the editor.
void SubstitutionList::CloseList()
{
    const bool wasOpen = isOpen();
    box_->hide();
    typedPrefix_.clear();
    setOpenState(false);
    if (!wasOpen)
        return;
    if (searchBox_ >= 0 && panel_)
        panel_->boxWidget(searchBox_)->setFocus();
    else
        context_.editor.setFocus();
}

// A range that ends before it starts means the caret left the word: the list closes and 0 comes
// back. Matching gets the current row as a starting point, plus a reader for the text from start_
// onward of any length.
int SubstitutionList::FindListItem(const QString& prefix)
{
    if (end_ < start_) {
        CloseList();
        return 0;
    }
    const QString text = prefix.isEmpty() ? target_.textInRange(start_, end_) : prefix;
    const textops::ListMatch match =
        textops::MatchListPrefix(Substitutions().entries(), text, box_->currentRow(),
                                 [this](qsizetype length) { return target_.textInRange(start_, start_ + length); });
    if (match.select >= 0)
        selectRow(match.select);
    return match.result;
}

// Selects the first entry with the search box's prefix. On no match it keeps the current row, or
// selects row 0 when none is current and the list is not empty.
void SubstitutionList::FindListItemFind()
{
    if (!panel_ || searchBox_ < 0)
        return;
    const textops::SubstitutionEntries& entries = Substitutions().entries();
    const int found = entries.findPrefix(textops::SearchFieldPrefix(panel_->boxText(searchBox_)));
    if (found >= 0)
        selectRow(found);
    else if (box_->currentRow() < 0 && entries.count() > 0)
        selectRow(0);
}

// ---- Keys -------------------------------------------------------------------------------------

bool SubstitutionList::listKey(const QKeyEvent& event, bool run)
{
    // First decides whether the list claims the key, then acts on it only when run is true.
    const KeyChord chord = keyChordOf(event);
    const int code = chord.keyCode, shift = chord.shift;
    // Plain means neither Ctrl nor Alt is held; Shift alone still counts as plain.
    const bool plain = (shift & (CtrlKey | AltKey)) == 0;
    const QString typed = event.text();
    const bool printable = plain && !typed.isEmpty() && typed[0].isPrint();
    bool own = false;
    switch (code) {
    // Only a bare Escape is claimed, so Shift+Escape still reaches the window.
    case vk::Escape: own = shift == 0; break;
    case vk::Return:
    case vk::Space:
    case vk::Delete: own = true; break;
    // Bare Insert adds an entry, Shift+Insert replaces one and Ctrl+Insert edits one; combinations
    // with Alt are passed on.
    case vk::Insert: own = shift == 0 || shift == ShiftKey || shift == CtrlKey; break;
    case 'R':
    // R and S are claimed with Ctrl alone for reload and save, or as typed letters; Ctrl+Shift+R
    // and Ctrl+Shift+S are not claimed.
    case 'S': own = shift == CtrlKey || printable; break;
    case vk::Left: case vk::Right: case vk::Up: case vk::Down:
    case vk::Prior: case vk::Next: case vk::Home: case vk::End:
    // Navigation keys and Backspace belong to the list only without Ctrl or Alt.
    case vk::Back: own = plain; break;
    default: own = printable; break;
    }
    // In query mode, or for a key the list doesn't claim, only the claim is reported.
    if (!run || !own)
        return own;

    if (code == 'R' && shift == CtrlKey) {
        reloadEntries();
        return true;
    }
    if (code == 'S' && shift == CtrlKey) {
        saveEntries();
        return true;
    }
    switch (code) {
    case vk::Escape:
        CloseList();
        context_.status.showStatus(QString());
        return true;
    case vk::Return:
    case vk::Space:
        // Space inserts with a trailing blank, and the modifier mask picks which part of a
        // caret-marked entry is written.
        insertEntry(code == vk::Space, shift);
        return true;
    case vk::Insert:
        if (shift == 0)
            addEntry();
        else if (shift == ShiftKey)
            replaceEntry();
        else
            editEntry();
        return true;
    case vk::Delete:
        if (shift == 0)
            deleteEntry();
        else
            deleteAllEntries();
        return true;
    // Left and Right close the list, and the key is consumed.
    case vk::Left:
    case vk::Right:
        CloseList();
        return true;
    case vk::Up: case vk::Down: case vk::Prior: case vk::Next: case vk::Home: case vk::End: {
        const int n = box_->count();
        if (n == 0)
            return true;
        const int row = box_->currentRow();
        // A page is the rows that fit minus one, at least 1: a 200-pixel viewport with 18-pixel
        // rows gives 11 - 1 = 10.
        const int page = std::max(1, box_->viewport()->height() / std::max(1, box_->sizeHintForRow(0)) - 1);
        int to = row;
        switch (code) {
        case vk::Up: to = row - 1; break;
        case vk::Down: to = row + 1; break;
        case vk::Prior: to = row - page; break;
        case vk::Next: to = row + page; break;
        case vk::Home: to = 0; break;
        default: to = n - 1; break;
        }
        // Clamping keeps the target on a row: Up with no current row gives -2, which becomes row
        // 0.
        selectRow(std::clamp(to, 0, n - 1));
        typedPrefix_.clear();
        showCurrentInStatus();
        return true;
    }
    case vk::Back:
        // Shift+Backspace clears the typed prefix without touching the text.
        if (shift == ShiftKey) {
            typedPrefix_.clear();
            showCurrentInStatus();
            return true;
        }
        typeIntoList(event);
        return true;
    default:
        typeIntoList(event);
        return true;
    }
}

// When the current entry has a caret marker, keys build typedPrefix_ to search the list. Otherwise
// the key moves, with the focus, to the search field or the editor.
void SubstitutionList::typeIntoList(const QKeyEvent& event)
{
    const int row = box_->currentRow();
    const bool marker = row >= 0 && textops::SplitAtCaretMarker(
                                         textops::ParseSubstitutionEntry(box_->item(row)->text()).text).hasMarker;
    if (!marker) {
        // The character belongs to the text: the focus goes back there and the key with it.
        if (searchBox_ >= 0 && panel_) {
            QWidget* field = panel_->boxWidget(searchBox_);
            field->setFocus();
            // sendEvent needs a mutable event, so a copy with the same key data is sent.
            QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
                           event.nativeVirtualKey(), event.nativeModifiers(), event.text());
            // The copy goes to whatever took the focus after setFocus, falling back to the field
            // itself.
            QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : field, &copy);
            return;
        }
        context_.editor.setFocus();
        QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
                       event.nativeVirtualKey(), event.nativeModifiers(), event.text());
        QCoreApplication::sendEvent(&context_.editor, &copy);
        return;
    }
    const QString typed = event.text();
    // Backspace and '.' both remove the prefix's last character; any other key appends its text.
    if (event.key() == Qt::Key_Backspace || typed == QStringLiteral("."))
        typedPrefix_.chop(1);
    else
        typedPrefix_ += typed;
    // With no entry starting with the prefix, the current row stays as it was.
    const int found = Substitutions().entries().findPrefix(typedPrefix_);
    if (found >= 0)
        selectRow(found);
    if (typedPrefix_.isEmpty())
        showCurrentInStatus();
    else
        context_.status.showStatus(typedPrefix_);
}

// Sees the editor's keys before the editor does. Setting KeyCode and Shift to 0 consumes a key;
// keys left untouched go on to the editor.
void SubstitutionList::KeyDown(int& KeyCode, int& Shift)
{
    if (!isOpen())
        return;
    const int n = box_->count();
    switch (KeyCode) {
    case vk::Down:
    case vk::Up:
        if (Shift != 0)
            return;
        // Down stops at the last row. Up from row 0 gives -1, which clears the current row.
        if (KeyCode == vk::Down)
            selectRow(std::min(box_->currentRow() + 1, n - 1));
        else
            selectRow(box_->currentRow() - 1);
        // The focus moves into the box, so later keys reach listKey directly.
        box_->setFocus();
        showCurrentInStatus();
        KeyCode = Shift = 0;
        return;
    case vk::Space:
        // Space inserts only when a row is current; otherwise it types into the text.
        if (box_->currentRow() < 0)
            return;
        [[fallthrough]];
    case vk::Return:
        insertEntry(KeyCode == vk::Space, Shift);
        KeyCode = Shift = 0;
        return;
    case vk::Escape:
        // An open list takes Escape first; Shift+Escape still minimises.
        if (Shift != 0)
            return;
        CloseList();
        context_.status.showStatus(QString());
        KeyCode = Shift = 0;
        return;
    default:
        return;
    }
}

// Follows typing in the editor. The edits of insertEntry and lists opened from a search box are
// ignored. When the caret goes before start_ the list closes; otherwise end_ moves to the caret
// (104 to 109 after typing five characters) and the match is redone.
void SubstitutionList::Change()
{
    if (!isOpen() || inserting_ || searchBox_ >= 0)
        return;
    const qint64 caret = caretPosition();
    if (caret < start_) {
        CloseList();
        return;
    }
    end_ = caret;
    FindListItem(QString());
    showCurrentInStatus();
}

void SubstitutionList::MouseDown(int Button, int Shift, int X, int Y)
{
    (void)Button;
    (void)Shift;
    (void)X;
    (void)Y;
    // Any click in the editor closes an open list.
    if (isOpen())
        CloseList();
}

// ---- Putting an entry into the text -----------------------------------------------------------

void SubstitutionList::insertEntry(bool space, int shift)
{
    const int row = box_->currentRow();
    const QString entry = row >= 0 && row < box_->count() ? box_->item(row)->text() : QString();
    const int fromBox = searchBox_;
    // Set before CloseList and every edit so that Change ignores the list's own changes; each
    // return path below clears it.
    inserting_ = true;
    CloseList();
    context_.status.showStatus(QString());
    // An empty list, or one with no current row, only closes.
    if (entry.isEmpty()) {
        inserting_ = false;
        return;
    }
    if (fromBox >= 0 && panel_) {
        // The replace box (1) gets the entry only when the list came from it and the panel is in
        // replace mode; otherwise the entry goes to the find box (0).
        const int box = fromBox == 1 && panel_->replaceMode() ? 1 : 0;
        panel_->setBoxText(box, textops::SubstitutionSearchString(entry));
        panel_->boxWidget(box)->setFocus();
        inserting_ = false;
        return;
    }

    editor::HSRichEdit& edit = context_.editor;
    const bool readOnly = edit.ReadOnly();
    // The target stays locked for the whole insertion, and every path below unlocks it.
    target_.setLocked(true);
    // The selection may have moved since the list opened, so the match range is selected again
    // before it is replaced.
    if (target_.selection().start != start_)
        target_.setSelection(start_, end_);

    const SubstitutionEntry parsed = textops::ParseSubstitutionEntry(entry);
    const qint64 lineStart = target_.paragraphStart(target_.paragraphFromPosition(start_));
    // Only the leading blanks before start_ count: for "    foo" with start_ at 4, the indent is
    // four spaces.
    const QString indent = indentOf(target_.textInRange(lineStart, start_));

    // A command or file entry writes only its alias over the selection, then runs it with code 10
    // or 11 once unlocked. In read-only mode nothing is written and nothing runs.
    if (parsed.kind == SubstitutionEntry::Kind::Command || parsed.kind == SubstitutionEntry::Kind::File) {
        if (!readOnly) {
            target_.replaceSelection(parsed.alias, true);
            target_.setLocked(false);
            inserting_ = false;
            if (runCommand_)
                runCommand_(parsed.kind == SubstitutionEntry::Kind::Command ? 10 : 11);
            return;
        }
        target_.setLocked(false);
        inserting_ = false;
        return;
    }

    const textops::CaretMarkerSplit split = textops::SplitAtCaretMarker(parsed.text);
    const QString before = withIndent(textops::ExpandMacros(split.before), indent);
    const QString after = withIndent(textops::ExpandMacros(split.after), indent);
    const textops::SelectionRange sel = target_.selection();
    const QString selected = target_.textInRange(sel.start, sel.end);
    const qint64 at = sel.start;
    const QString blank = QStringLiteral(" ");

    QString text;
    qint64 selectFrom = -1, selectTo = -1;  // the caret, or the selection, afterwards
    if (split.hasMarker) {
        // A match means the selected text is the start of the entry, so it is replaced; otherwise
        // the selected text is kept, wrapped by the entry's parts. Only plain entries are checked,
        // case-insensitively.
        const bool prefixMatch = parsed.kind != SubstitutionEntry::Kind::Plain || selected.isEmpty() ||
                                 (before + after).startsWith(selected, Qt::CaseInsensitive);
        const bool ctrlAlt = (shift & (CtrlKey | AltKey)) == (CtrlKey | AltKey);
        // Ctrl+Alt writes only the part before the marker; with Shift also held, only the part
        // after it.
        if (ctrlAlt && !(shift & ShiftKey)) {
            text = before;
            if (!prefixMatch) {
                text += selected;
                selectFrom = selectTo = at + before.size();
            } else if (space) {
                text += blank;
            }
        } else if (ctrlAlt) {
            text = after;
            if (prefixMatch) {
                if (space)
                    text.prepend(blank);
                selectFrom = selectTo = at;
            } else {
                text.prepend(selected);
                selectFrom = selectTo = at + selected.size();
            }
        } else if (!prefixMatch) {
            text = before + selected + after;
            selectFrom = at + before.size();
            selectTo = selectFrom + selected.size();
        } else {
            // The caret ends between the two parts, so with Space it lands before the added blank.
            text = before + (space ? blank : QString()) + after;
            selectFrom = selectTo = at + before.size();
        }
    } else {
        // An entry without a marker is written whole, and the caret stays after it.
        text = before + (space ? blank : QString());
    }

    // In read-only mode nothing is written, but the lock and flag are still released below.
    if (!readOnly) {
        target_.replaceSelection(text, false);
        if (selectFrom >= 0)
            target_.setSelection(selectFrom, selectTo);
    }
    target_.setLocked(false);
    inserting_ = false;
}

// ---- Editing the list -------------------------------------------------------------------------

QString SubstitutionList::sourceText()
{
    // A list opened from a search box takes its text from that box, not from the editor.
    if (searchBox_ >= 0 && panel_)
        return panel_->boxText(searchBox_);
    const textops::SelectionRange sel = target_.selection();
    return target_.textInRange(sel.start, sel.end);
}

std::optional<QString> SubstitutionList::encodedForList(const QString& text)
{
    // An empty encoding is refused silently. A too long one is refused with a warning that gives
    // its length and the limit.
    const QString encoded = textops::EncodeSubstitutionEntry(text);
    if (encoded.isEmpty())
        return std::nullopt;
    if (encoded.size() > textops::kMaxSubstitutionEntry) {
        settings::ShowWarning(settings::FormatMessage(listMessage(6), QString::number(encoded.size()),
                                                      QString::number(textops::kMaxSubstitutionEntry)));
        box_->setFocus();
        return std::nullopt;
    }
    return encoded;
}

bool SubstitutionList::askInList(int message)
{
    // The focus returns to the box after the question, whatever the answer.
    const bool yes = settings::AskYesNo(listMessage(message));
    box_->setFocus();
    return yes;
}

void SubstitutionList::reloadEntries()
{
    // Reloads the entries from storage, dropping unsaved changes, and selects the first row.
    Substitutions().reload();
    fillBox(0);
    showCurrentInStatus();
}

void SubstitutionList::saveEntries()
{
    // Saves only after a yes. The box's size, in twips, is stored only when the user resized it;
    // the write's outcome is reported against the active settings path.
    if (!askInList(5))
        return;
    std::optional<std::pair<int, int>> size;
    if (sizeChangedByUser_)
        size = std::pair{pixelsToTwips(*box_, box_->width()), pixelsToTwips(*box_, box_->height())};
    const Status written = Substitutions().save(size);
    settings::ReportSettingsWrite(settings::Settings().activePath(), written);
}

void SubstitutionList::addEntry()
{
    const std::optional<QString> text = encodedForList(sourceText());
    if (!text)
        return;
    textops::SubstitutionEntries& entries = Substitutions().entries();
    // An entry equal to the first prefix match, ignoring case, is not added twice but just
    // selected. A new one is placed where add returns and becomes the current row.
    const int found = entries.findPrefix(*text);
    if (found >= 0 && entries.at(found).compare(*text, Qt::CaseInsensitive) == 0) {
        selectRow(found);
    } else {
        fillBox(entries.add(*text));
    }
    if (searchBox_ >= 0)
        FindListItemFind();
    showCurrentInStatus();
    box_->setFocus();
}

void SubstitutionList::replaceEntry()
{
    // Not available for lists opened from a search box.
    if (searchBox_ >= 0)
        return;
    const std::optional<QString> text = encodedForList(sourceText());
    if (!text)
        return;
    textops::SubstitutionEntries& entries = Substitutions().entries();
    const int found = entries.findPrefix(*text);
    if (found >= 0 && entries.at(found).compare(*text, Qt::CaseInsensitive) == 0) {
        selectRow(found);
        return;
    }
    // The current row is removed only after a yes, and the new text then goes where add puts it.
    if (!askInList(2))
        return;
    entries.removeAt(box_->currentRow());
    fillBox(entries.add(*text));
    showCurrentInStatus();
}

void SubstitutionList::editEntry()
{
    const int row = box_->currentRow();
    if (row < 0)
        return;
    platform::Dialogs* dialogs = platform::services().dialogs;
    // Without a dialog service, editing does nothing.
    if (!dialogs)
        return;
    const std::optional<QString> answer = dialogs->inputBox(listMessage(0), listMessage(1), box_->item(row)->text());
    box_->setFocus();
    // A cancelled or emptied input box leaves the entry as it was.
    if (!answer || answer->isEmpty())
        return;
    const std::optional<QString> text = encodedForList(*answer);
    if (!text)
        return;
    textops::SubstitutionEntries& entries = Substitutions().entries();
    // The old row goes first, then the edited text is added at the index add returns.
    entries.removeAt(row);
    fillBox(entries.add(*text));
    showCurrentInStatus();
}

void SubstitutionList::deleteEntry()
{
    const int row = box_->currentRow();
    if (row < 0)
        return;
    if (!askInList(3))
        return;
    // Refilling at the same row selects the next entry, or the new last one when the last row was
    // deleted.
    Substitutions().entries().removeAt(row);
    fillBox(row);
    showCurrentInStatus();
}

void SubstitutionList::deleteAllEntries()
{
    if (!askInList(4))
        return;
    Substitutions().entries().clear();
    // After clearing, -1 leaves no current row.
    fillBox(-1);
    showCurrentInStatus();
}

}  // namespace tessaron::app
