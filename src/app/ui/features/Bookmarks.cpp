/*
 * Runs the bookmark commands of one document window. The bookmarks live in list_, a numbered list
 * (1 to count, with 0 meaning none) that the gutter draws as markers beside the text. The class
 * listens to editor events, document events and text edits, so positions follow insertions,
 * deletions and replacements. It loads stored bookmarks when a text loads, and writes the ones
 * marked saved through storage_ when the document is left or a command changes them. Menu items,
 * the keys in kKeys and gutter clicks all end in run with an action number. listChanged then
 * recomputes enabling and repaints the gutter.
 */
#include "app/ui/features/Bookmarks.h"

#include "app/CommandRegistry.h"
#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/Gutter.h"
#include "platform/Platform.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

#include <QCursor>
#include <QRegularExpression>
#include <QMenu>
#include <QMouseEvent>

namespace tessaron::app {

namespace {

// Section that holds the option flags and the gutter column flags.
const QString kSetup = QStringLiteral("Setup");

struct OptionKey {
    int action;
    const char* key;
};
// Maps each option action to the Setup key that run flips and saves as 1 or 0.
constexpr OptionKey kOptions[] = {
    {Bookmarks::OptionSaveCreate, "BkmSaveCreate"},
    {Bookmarks::OptionSaveWith, "BkmSaveWith"},
    {Bookmarks::OptionShowTop, "BkmShowTop"},
};

// The keys of "Действия" (Shift 1, Ctrl 2, Alt 4).
struct KeyAction {
    int keyCode;
    // Must equal the pressed modifiers exactly, so Alt+Insert does not match while Ctrl is also
    // held.
    int shift;
    int action;
};
constexpr int S = editor::ShiftKey, C = editor::CtrlKey, A = editor::AltKey;
// KeyDown scans this table in order and acts on the first entry whose key and modifiers both
// match.
const KeyAction kKeys[] = {
    {platform::vk::Insert, A, Bookmarks::Add},
    {platform::vk::Delete, A, Bookmarks::Delete},
    {platform::vk::Insert, A | S, Bookmarks::Save},
    {platform::vk::Insert, A | S | C, Bookmarks::SaveAll},
    {platform::vk::Delete, A | S, Bookmarks::DeleteUnsaved},
    {platform::vk::Delete, A | S | C, Bookmarks::DeleteAll},
    {platform::vk::Home, A | C, Bookmarks::First},
    {platform::vk::Up, A, Bookmarks::Previous},
    {platform::vk::Insert, A | C, Bookmarks::Current},
    {platform::vk::Down, A, Bookmarks::Next},
    {platform::vk::End, A | C, Bookmarks::Last},
};

// The line text of a caption: up to the line break, without leading blanks, at most 80
// characters and "...", without trailing blanks.
QString captionLineText(QString text)
{
    // Example: "  abc\tdef \nrest" is cut at the break to "  abc\tdef ", loses its leading blanks
    // to give "abc\tdef ", and after the trailing trim ends as "abc\tdef".
    const qsizetype br = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (br >= 0)
        text.truncate(br);
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    text = text.mid(start);
    // Once the dots are added the text ends in a dot, so the trailing trim below only affects
    // texts of 80 characters or fewer.
    if (text.size() > 80)
        text = text.left(80) + QStringLiteral("...");
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    text.truncate(end);
    return text;
}

}  // namespace

// The handlers are registered first and the gutter is made last. The gutter's three callbacks
// route its mouse events back into this class.
Bookmarks::Bookmarks(FeatureContext& context)
    : context_(context), storage_(settings::Settings())
{
    CommandRegistry& r = context_.commands;
    r.setHandler(u"mnu_BkmAct", [this](int index) { run(index); });
    r.setHandler(u"mnu_Bkm", [this](int index) {
        // Elements 0 and 1 of mnu_Bkm are not bookmarks. Element 2 shows bookmark 1, so element n
        // + 1 jumps to bookmark n.
        if (index >= 2)
            jump(index - 1);
    });
    for (int column : {5, 6}) {
        // Items 5 and 6 of mnu_Tlbs are the marker column and the line-number column. A click
        // flips the check, saves -1 or 0, and updates the gutter.
        r.setElementHandler(u"mnu_Tlbs", column, [this](int index) {
            CommandRegistry& reg = context_.commands;
            const int id = reg.find(u"mnu_Tlbs", index);
            const MenuItem* item = reg.item(id);
            if (!item)
                return;
            const bool on = !item->checked;
            reg.setChecked(id, on);
            settings::SaveIniValue(kSetup, QLatin1String(index == 5 ? "Markers" : "LinesNum"),
                                   on ? QStringLiteral("-1") : QStringLiteral("0"));
            applyGutterColumns();
        });
    }
    // The RTF mode switches the columns' items off and on: the gutter follows them.
    r.addObserver([this](MenuChange, const MenuItem& item) {
        if (item.name == u"mnu_Tlbs" && (item.index == 5 || item.index == 6) && gutter_)
            applyGutterColumns();
    });
    context_.editorEvents.subscribe(this);
    context_.document.subscribe(this);
    context_.editor.setTextEditListener(this);

    gutter_ = new editor::Gutter(context_.editor, list_);
    gutter_->pressed = [this](QMouseEvent* e, qint64 line, bool in) { gutterPressed(e, line, in); };
    gutter_->released = [this](QMouseEvent* e, qint64 line, bool in) { gutterReleased(e, line, in); };
    gutter_->hovered = [this](qint64 line) { gutterHovered(line); };
}

Bookmarks::~Bookmarks()
{
    // Detached here so that the editor no longer calls this object after it is gone.
    context_.editor.setTextEditListener(nullptr);
    context_.editorEvents.unsubscribe(this);
}

// ---- settings and life cycle ----

void Bookmarks::applySettings()
{
    // The flags are mirrored into the checks, and applyGutterColumns then reads the checks back.
    // The gutter therefore follows the menu items rather than the file directly.
    saveCreate_ = settings::ReadIniFlag(QStringLiteral("BkmSaveCreate"));
    saveWith_ = settings::ReadIniFlag(QStringLiteral("BkmSaveWith"));
    showTop_ = settings::ReadIniFlag(QStringLiteral("BkmShowTop"));
    CommandRegistry& r = context_.commands;
    r.setChecked(r.find(u"mnu_BkmAct", OptionSaveCreate), saveCreate_);
    r.setChecked(r.find(u"mnu_BkmAct", OptionSaveWith), saveWith_);
    r.setChecked(r.find(u"mnu_BkmAct", OptionShowTop), showTop_);
    r.setChecked(r.find(u"mnu_Tlbs", 5), settings::ReadIniFlag(QStringLiteral("Markers")));
    r.setChecked(r.find(u"mnu_Tlbs", 6), settings::ReadIniFlag(QStringLiteral("LinesNum")));
    applyGutterColumns();
}

void Bookmarks::firstActivation()
{
    // Does nothing until the window has menus. After that, both bookmark menus refresh their items
    // each time they are about to open.
    MenuBuilder* menus = context_.window.menus();
    if (!menus)
        return;
    for (QMenu* menu : {menus->menu(u"mnu_Bookmarks"), menus->menu(u"mnu_Bkm", 0)}) {
        if (menu)
            connect(menu, &QMenu::aboutToShow, this, [this] { refreshMenu(); });
    }
    refreshMenu();
}

void Bookmarks::storeState()
{
    writeStoredList();
}

void Bookmarks::applyGutterColumns()
{
    CommandRegistry& r = context_.commands;
    // A column shows only when its item is both checked and enabled, so disabling the item hides
    // the column while the check is kept.
    auto on = [&r](int index) {
        const MenuItem* item = r.item(r.find(u"mnu_Tlbs", index));
        return item && item->checked && item->enabled;
    };
    const bool markers = on(5), numbers = on(6);
    // The gutter is reconfigured only on a real change.
    if (markers != gutter_->markersOn() || numbers != gutter_->numbersOn())
        gutter_->setColumns(markers, numbers);
}

// ---- the document ----

bool Bookmarks::isNewDocument() const
{
    return context_.document.state().ChangeState == documents::NewText;
}

bool Bookmarks::hasTextDocument() const
{
    // A loaded text that the browser view does not cover.
    return !context_.document.state().BrowserShown && context_.document.state().TextLoaded;
}

void Bookmarks::leaving()
{
    writeStoredList();
}

void Bookmarks::textLoaded()
{
    list_.clear();
    listPath_.clear();
    // New texts and non-text documents start with an empty list and no listPath_, so nothing is
    // ever written for them.
    if (hasTextDocument() && !isNewDocument()) {
        listPath_ = context_.document.state().FullPath;
        for (const documents::StoredBookmark& stored : storage_.load(listPath_)) {
            // Stored positions give 1-based lines from the current layout; a negative position is
            // clamped to 0 for this computation only.
            const qint64 line = context_.editor.LineIndex(std::max<qint64>(0, stored.position)) + 1;
            list_.add(editor::Bookmark{stored.position, stored.firstLine, line, true});
        }
        // Every loaded bookmark counts as saved, and the last one becomes the current one.
        list_.setCurrent(list_.count());
    }
    listChanged();
}

void Bookmarks::writeStoredList()
{
    // Writes only for the path the list was loaded for. After the document takes another path, or
    // in a new text, nothing is written.
    if (listPath_.isEmpty() || isNewDocument() || context_.document.state().FullPath != listPath_)
        return;
    refreshLines();
    std::vector<documents::StoredBookmark> stored;
    for (int n = 1; n <= list_.count(); ++n) {
        const editor::Bookmark b = list_.at(n);
        // Unsaved bookmarks are left out, so the stored list becomes exactly the saved ones.
        if (b.saved)
            stored.push_back(documents::StoredBookmark{b.position, b.firstLine});
    }
    const auto outcome = storage_.save(listPath_, stored, saveWith_);
    // Each file that refuses the list is reported once; the bookmarks stay in the window.
    if (outcome.status.ok || !outcome.reportNow)
        return;
    // A failure of the main settings file goes through the common settings report. Any other file
    // gets its own message with the system reason.
    if (outcome.failedPath == settings::Settings().mainPath()) {
        settings::ReportSettingsWrite(outcome.failedPath, outcome.status);
        return;
    }
    settings::ShowError(settings::WithSystemReason(
        settings::FormatMessage(settings::GetFixedCaption(u"BookmarksNotSaved"), outcome.failedPath), outcome.status.message));
}

// ---- edits and layout ----

void Bookmarks::textInserted(int64_t at, int64_t length)
{
    // Insertions only move positions. Only deletions and replacements below check whether the
    // count changed.
    list_.textInserted(at, length);
}

void Bookmarks::textDeleted(int64_t from, int64_t to)
{
    const int before = list_.count();
    // A deletion can remove bookmarks inside the range. Enabling and the gutter are refreshed only
    // when the count changed.
    list_.textDeleted(from, to);
    if (list_.count() != before)
        listChanged();
}

void Bookmarks::textReplaced(const std::vector<editor::Replacement>& replacements)
{
    const int before = list_.count();
    list_.textReplaced(replacements);
    if (list_.count() != before)
        listChanged();
}

void Bookmarks::layoutChanged()
{
    // Lines follow the new breaks; positions stay.
    list_.markLinesStale();
    // Only a visible gutter is repainted. Stale lines are recomputed by refreshLines before they
    // are next read for a menu, a jump, a hover or a save.
    if (gutter_->shown())
        gutter_->update();
}

void Bookmarks::refreshLines()
{
    // Marking stale first forces the recomputation even when nothing else flagged the lines.
    list_.markLinesStale();
    list_.refreshLines([this](qint64 p) { return context_.editor.LineIndex(p); });
}

int Bookmarks::onDisplayLine(qint64 line) const
{
    editor::HSRichEdit& e = context_.editor;
    // A negative start means no such display line and gives 0. The last line has no next start, so
    // its range runs to the largest qint64. The result is the first bookmark from this line's
    // start up to the next line's start.
    const qint64 from = e.LineStart(line);
    if (from < 0)
        return 0;
    const qint64 next = e.LineStart(line + 1);
    return list_.firstInRange(from, next < 0 ? std::numeric_limits<qint64>::max() : next);
}

int Bookmarks::caretBookmark() const
{
    return onDisplayLine(context_.editor.LineIndex(context_.editor.SelStart()));
}

void Bookmarks::listChanged()
{
    refreshEnabling();
    if (gutter_->shown())
        gutter_->update();
}

// ---- captions and the menu ----

QString Bookmarks::statusCaption(int number)
{
    if (number < 1 || number > list_.count())
        return {};
    const editor::Bookmark b = list_.at(number);
    const QString head = (b.saved ? QStringLiteral("  ") : QStringLiteral("*")) + QString::number(number) +
                         QLatin1Char('/') + QString::number(list_.count()) + QLatin1Char('(') +
                         QString::number(b.line) + QLatin1Char(')');
    return settings::GetMessage(u"Msg_9", 12) + head.trimmed();
}

QString Bookmarks::menuCaption(int number)
{
    const editor::Bookmark b = list_.at(number);
    // This is the same prefix untrimmed, so saved and unsaved items line up. It is followed by the
    // bookmark's line text, read with b.line - 1.
    return (b.saved ? QStringLiteral("  ") : QStringLiteral("*")) + QString::number(number) + QLatin1Char('/') +
           QString::number(list_.count()) + QLatin1Char('(') + QString::number(b.line) + QStringLiteral("): ") +
           captionLineText(context_.editor.Get_Line(b.line - 1));
}

void Bookmarks::refreshMenu()
{
    // Lines are refreshed first, so enabling and captions use current line numbers.
    refreshLines();
    refreshEnabling();
    CommandRegistry& r = context_.commands;
    r.setChecked(r.find(u"mnu_BkmAct", OptionSaveCreate), saveCreate_);
    r.setChecked(r.find(u"mnu_BkmAct", OptionSaveWith), saveWith_);
    r.setChecked(r.find(u"mnu_BkmAct", OptionShowTop), showTop_);
    refreshCaptions();
}

void Bookmarks::SelectionChange(int64_t lMin, int64_t lMax, int eSelType)
{
    (void)lMin;
    (void)lMax;
    (void)eSelType;
    // "Добавить" or "Удалить" and "Сохранить" follow the caret line.
    refreshEnabling();
}

void Bookmarks::refreshEnabling()
{
    CommandRegistry& r = context_.commands;
    // A bookmark hovered in the gutter counts as well as one on the caret's line.
    const bool hasOne = list_.hovered() != 0 || caretBookmark() != 0;
    const bool newDoc = isNewDocument() || !hasTextDocument();
    const bool any = !list_.empty();
    // Add needs no bookmark on the caret line. Save, SaveAll and DeleteAll need a loaded text that
    // is not new. DeleteUnsaved and the navigation items need at least one bookmark.
    r.setEnabled(r.find(u"mnu_BkmAct", Add), !hasOne && hasTextDocument());
    r.setEnabled(r.find(u"mnu_BkmAct", Delete), hasOne);
    r.setEnabled(r.find(u"mnu_BkmAct", Save), hasOne && !newDoc);
    r.setEnabled(r.find(u"mnu_BkmAct", SaveAll), !newDoc);
    r.setEnabled(r.find(u"mnu_BkmAct", DeleteAll), !newDoc);
    for (int action : {DeleteUnsaved, First, Previous, Current, Next, Last})
        r.setEnabled(r.find(u"mnu_BkmAct", action), any);
}

void Bookmarks::refreshCaptions()
{
    CommandRegistry& r = context_.commands;
    const bool any = !list_.empty();
    // Nothing is rebuilt unless the list marked its captions stale. Elements from 3 on are dropped
    // and recreated; element 2 stays as the fixed slot for bookmark 1.
    if (!list_.captionsStale())
        return;
    list_.clearCaptionsStale();
    r.removeArrayElementsFrom(u"mnu_Bkm", 3);
    const int placeholder = r.find(u"mnu_Bkm", 2);
    if (!any) {
        // With no bookmarks the slot falls back to its applied or built-in caption, disabled and
        // unchecked.
        if (const MenuItem* item = r.item(placeholder))
            r.setCaption(placeholder, item->appliedCaption.value_or(item->builtInCaption));
        r.setEnabled(placeholder, false);
        r.setChecked(placeholder, false);
        return;
    }
    r.setCaption(placeholder, menuCaption(1));
    r.setEnabled(placeholder, true);
    r.setChecked(placeholder, list_.current() == 1);
    for (int n = 2; n <= list_.count(); ++n) {
        // addArrayElement gives the new element's index, which find turns into an item id. The
        // current bookmark's item is checked.
        const int id = r.find(u"mnu_Bkm", r.addArrayElement(u"mnu_Bkm", menuCaption(n)));
        r.setChecked(id, list_.current() == n);
    }
}

// ---- the commands ----

void Bookmarks::run(int action)
{
    // Every action, the options included, is ignored without a text document.
    if (!hasTextDocument())
        return;
    switch (action) {
    case Add:
        addAtCaret();
        break;
    case Delete:
        deleteOne();
        break;
    case Save: {
        if (isNewDocument())
            return;
        // Acts on the hovered gutter bookmark when there is one, else on the caret line's.
        const int n = list_.hovered() ? list_.hovered() : caretBookmark();
        if (n == 0)
            return;
        list_.setSaved(n, true);
        writeStoredList();
        break;
    }
    case SaveAll:
        if (isNewDocument())
            return;
        for (int n = 1; n <= list_.count(); ++n)
            list_.setSaved(n, true);
        writeStoredList();
        break;
    case DeleteUnsaved: {
        bool anySaved = false;
        // Walks backwards, so removing n leaves the numbers below n unchanged. Only saved
        // bookmarks are stored, so when none remain the stored list needs no rewrite.
        for (int n = list_.count(); n >= 1; --n) {
            if (list_.at(n).saved)
                anySaved = true;
            else
                list_.remove(n);
        }
        if (anySaved)
            writeStoredList();
        break;
    }
    case DeleteAll: {
        if (isNewDocument() || list_.empty())
            return;
        // The default answer is No, and any answer but Yes cancels.
        if (settings::ShowMessage(settings::GetMessage(u"Msg_9", 11), settings::MessageIcon::Question,
                                  settings::MessageButtons::YesNo, settings::MessageAnswer::No) != settings::MessageAnswer::Yes)
            return;
        bool anySaved = false;
        // The stored list is rewritten, now empty, only if something in it was saved.
        for (int n = 1; n <= list_.count(); ++n)
            anySaved = anySaved || list_.at(n).saved;
        list_.clear();
        if (anySaved)
            writeStoredList();
        break;
    }
    case First:
        jump(1);
        break;
    case Previous:
        // Example: with no current bookmark (0), Previous gives max(1, -1) = 1. Next gives
        // min(count, 1), which is 0 for an empty list, and jump then ignores it.
        jump(std::max(1, list_.current() - 1));
        break;
    case Current:
        jump(list_.current() ? list_.current() : 1);
        break;
    case Next:
        jump(std::min(list_.count(), list_.current() + 1));
        break;
    case Last:
        jump(list_.count());
        break;
    case OptionSaveCreate:
    case OptionSaveWith:
    case OptionShowTop:
        // Flips the matching flag, saves it as 1 or 0 and updates its check. It returns without
        // listChanged because the list is untouched.
        for (const OptionKey& option : kOptions) {
            if (option.action != action)
                continue;
            bool& flag = action == OptionSaveCreate ? saveCreate_ : action == OptionSaveWith ? saveWith_ : showTop_;
            flag = !flag;
            settings::SaveIniValue(kSetup, QLatin1String(option.key), flag ? QStringLiteral("1") : QStringLiteral("0"));
            context_.commands.setChecked(context_.commands.find(u"mnu_BkmAct", action), flag);
        }
        return;
    default:
        return;
    }
    // Every list action ends here, so enabling and the gutter follow the change.
    listChanged();
}

void Bookmarks::addAtCaret()
{
    editor::HSRichEdit& e = context_.editor;
    if (caretBookmark() != 0)
        return;
    const qint64 position = e.SelStart();
    const qint64 line = e.LineIndex(position) + 1;
    // With showTop_, -1 is stored instead of the first visible line; jump reads -1 as "bring the
    // bookmark's line to the top". Otherwise the scroll position at adding time is kept.
    const int n = list_.add(editor::Bookmark{position, showTop_ ? -1 : e.FirstVisibleLine(), line, false});
    list_.setCurrent(n);
    // With saveCreate_ a new bookmark is saved at once, except in a new text, which has no path.
    if (saveCreate_ && !isNewDocument()) {
        list_.setSaved(n, true);
        writeStoredList();
    }
}

void Bookmarks::deleteOne()
{
    const int n = list_.hovered() ? list_.hovered() : caretBookmark();
    if (n == 0)
        return;
    const bool saved = list_.at(n).saved;
    // Deleting a saved bookmark asks first, unless saveCreate_ is on.
    if (saved && !saveCreate_ &&
        settings::ShowMessage(settings::GetMessage(u"Msg_9", 10), settings::MessageIcon::Question,
                              settings::MessageButtons::YesNo, settings::MessageAnswer::No) != settings::MessageAnswer::Yes)
        return;
    list_.remove(n);
    if (saved)
        writeStoredList();
}

void Bookmarks::jump(int number)
{
    if (number < 1 || number > list_.count())
        return;
    editor::HSRichEdit& e = context_.editor;
    refreshLines();
    list_.setCurrent(number);
    const editor::Bookmark b = list_.at(number);
    e.SetSelection(b.position, b.position);
    const qint64 first = e.FirstVisibleLine();
    const qint64 d = b.firstLine == -1 ? e.LineIndex(b.position) - first : b.firstLine - first;
    e.SetLinesScroll(d);
    context_.status.showStatus(statusCaption(number));
    listChanged();
}

// ---- keys ----

void Bookmarks::KeyDown(int& KeyCode, int& Shift)
{
    // Plain F10 opens the bookmarks menu and is consumed by zeroing KeyCode.
    if (KeyCode == platform::vk::F10 && Shift == 0) {
        KeyCode = 0;
        popUp(u"mnu_Bookmarks", -1);
        return;
    }
    for (const KeyAction& key : kKeys) {
        // A match zeroes the key and the modifiers so the press goes no further. It refreshes the
        // menu so that enabling is current before the item is triggered.
        if (key.keyCode == KeyCode && key.shift == Shift) {
            KeyCode = 0;
            Shift = 0;
            refreshMenu();
            context_.commands.trigger(context_.commands.find(u"mnu_BkmAct", key.action));
            return;
        }
    }
}

void Bookmarks::popUp(QStringView menuName, int index, std::optional<QPoint> at)
{
    MenuBuilder* menus = context_.window.menus();
    QMenu* menu = menus ? menus->menu(menuName, index) : nullptr;
    if (!menu)
        return;
    editor::HSRichEdit& e = context_.editor;
    // Without a given point the menu opens at the mouse. When the mouse is outside the text area,
    // it opens 20 pixels right of the gutter and 20 pixels down.
    if (!at) {
        at = QCursor::pos();
        if (!e.viewport()->rect().contains(e.viewport()->mapFromGlobal(*at)))
            at = e.viewport()->mapToGlobal(QPoint(gutter_->gutterWidth() + 20, 20));
    }
    menu->popup(*at);
}

void Bookmarks::MouseUp(int Button, int Shift, int X, int Y)
{
    if (Button != editor::RightButton)
        return;
    editor::HSRichEdit& e = context_.editor;
    // X and Y arrive in 1/1440 inch; for example, X = 2880 at 96 dpi gives 192 pixels. max(1, ...)
    // keeps a zero dpi from collapsing every point to 0.
    const QPoint at(int(int64_t(X) * std::max(1, e.logicalDpiX()) / 1440),
                    int(int64_t(Y) * std::max(1, e.logicalDpiY()) / 1440));
    textAreaRightClick(Shift, at);
}

void Bookmarks::textAreaRightClick(int shift, QPoint at)
{
    editor::HSRichEdit& e = context_.editor;
    const QPoint global = e.viewport()->mapToGlobal(at);
    // With Ctrl, the caret moves to the clicked character (x kept right of the gutter) and mnu_Bkm
    // opens. With Shift, the bookmarks menu opens; otherwise the work menu opens.
    if (shift & editor::CtrlKey) {
        if (hasTextDocument()) {
            const int64_t p = e.CharFromPos(std::max(at.x(), gutter_->gutterWidth()), at.y());
            if (p >= 0)
                e.SetSelection(p, p);
        }
        refreshMenu();
        popUp(u"mnu_Bkm", 0, global);
    } else if (shift & editor::ShiftKey) {
        refreshMenu();
        popUp(u"mnu_Bookmarks", -1, global);
    } else {
        refreshMenu();
        popUp(u"mnu_Work", -1, global);
    }
}

// ---- the gutter's mouse table ----

void Bookmarks::gutterPressed(QMouseEvent* event, qint64 line, bool inMarkers)
{
    if (event->button() != Qt::LeftButton || !hasTextDocument())
        return;
    editor::HSRichEdit& e = context_.editor;
    // A click below the last display line selects the start of the last line.
    const qint64 start = e.LineStart(std::min<qint64>(line, e.DisplayLineCount() - 1));
    if (start >= 0)
        e.SetSelection(start, start);
    e.SetFocus();
    if (!inMarkers)
        return;
    // Only Shift, Ctrl and Alt are compared. For example, Shift+Alt jumps to the first bookmark
    // and Ctrl+Alt to the last.
    const Qt::KeyboardModifiers m = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (m == Qt::NoModifier) {
        if (caretBookmark() != 0) {
            run(Delete);
        } else {
            run(Add);
            // The new bookmark becomes the hovered one, so the status and a following Delete or
            // Save refer to it.
            list_.setHovered(list_.current());
            context_.status.showStatus(statusCaption(list_.current()));
            listChanged();
        }
    } else if (m == Qt::ShiftModifier) {
        run(Previous);
    } else if (m == Qt::ControlModifier) {
        run(Next);
    } else if (m == (Qt::ShiftModifier | Qt::ControlModifier)) {
        run(Current);
    } else if (m == Qt::AltModifier) {
        run(Save);
    } else if (m == (Qt::ShiftModifier | Qt::AltModifier)) {
        run(First);
    } else if (m == (Qt::ControlModifier | Qt::AltModifier)) {
        run(Last);
    }
}

void Bookmarks::gutterReleased(QMouseEvent* event, qint64 line, bool inMarkers)
{
    (void)line;
    if (event->button() != Qt::RightButton)
        return;
    // In the marker column, a right-click opens mnu_Bkm with Ctrl and the bookmarks menu without
    // it.
    const QPoint global = event->globalPosition().toPoint();
    if (!inMarkers) {
        // The number column lies over the text's left margin: the text area's menus.
        const Qt::KeyboardModifiers m = event->modifiers();
        const int shift = (m & Qt::ShiftModifier ? editor::ShiftKey : 0) | (m & Qt::ControlModifier ? editor::CtrlKey : 0) |
                          (m & Qt::AltModifier ? editor::AltKey : 0);
        textAreaRightClick(shift, context_.editor.viewport()->mapFromGlobal(global));
        return;
    }
    refreshMenu();
    if (event->modifiers() & Qt::ControlModifier)
        popUp(u"mnu_Bkm", 0, global);
    else
        popUp(u"mnu_Bookmarks", -1, global);
}

void Bookmarks::gutterHovered(qint64 line)
{
    // A negative line means the mouse has left the gutter; statusCaption(0) then clears the
    // status.
    const int n = line < 0 ? 0 : onDisplayLine(line);
    if (n == list_.hovered())
        return;
    list_.setHovered(n);
    // Lines are recomputed only when a bookmark is hovered, so its status shows a current line
    // number.
    if (n)
        refreshLines();
    context_.status.showStatus(statusCaption(n));
    listChanged();
}

}  // namespace tessaron::app
