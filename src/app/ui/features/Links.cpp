/*
 * Follows the link under the mouse and opens files dropped on the window, driven by the editor's
 * events. LinkOver starts hovering through setHover, which stores the link's range and text and
 * shows the text in the caption, and MouseMove ends it once the mouse leaves that range. DblClick
 * only sets a flag that the next MouseUp consumes, so a link is followed on the release after a
 * double-click. A follow with Shift alone waits for the Shift release in KeyUp, and every opening
 * goes through opener_.
 */
#include "app/ui/features/Links.h"

#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/EditorEventHub.h"
#include "editor/ui/HSRichEdit.h"
#include "platform/Platform.h"

#include <QFileInfo>
#include <QDropEvent>
#include <QMimeData>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace tessaron::app {

namespace {

constexpr int kCursorQuery = 0x0020;  // the edit window asks for the cursor over a link
constexpr int kRightButton = 2;

// Empty for null data or data without local-file URLs, and an empty list makes the event filter
// pass the event on.
QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    if (data && data->hasUrls()) {
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    }
    return paths;
}

// The editor's modifier bits for the keys down right now; with no keys service it reports none, so
// the wait in KeyUp ends at once.
int heldModifiers()
{
    auto* keys = platform::services().keys;
    if (!keys)
        return 0;
    return (keys->isKeyDown(platform::vk::Shift) ? editor::ShiftKey : 0)
           | (keys->isKeyDown(platform::vk::Control) ? editor::CtrlKey : 0)
           | (keys->isKeyDown(platform::vk::Menu) ? editor::AltKey : 0);
}

}  // namespace

Links::Links(FeatureContext& context) : context_(context), opener_(context.document)
{
    context_.editorEvents.subscribe(this);
}

Links::~Links()
{
    context_.editorEvents.unsubscribe(this);
}

void Links::setHover(bool state, int64_t start, int64_t end)
{
    // An unchanged state returns at once, so repeated reports neither reread the text nor reset
    // the caption.
    if (state == hovering_)
        return;
    hovering_ = state;
    if (!state) {
        context_.document.SetLCaption();
        return;
    }
    linkStart_ = start;
    // An end below the start is read as an offset inside the start's 65536 block: start 70000 and
    // end 5000 give 65536 + 5000 = 70536.
    linkEnd_ = end < start ? (start / 65536) * 65536 + end : end;
    linkText_ = context_.editor.TextInRange(linkStart_, linkEnd_);
    context_.document.SetLCaption(linkText_, 1);
}

void Links::LinkOver(int iType, int64_t lMin, int64_t lMax)
{
    if (iType == kCursorQuery)
        setHover(true, lMin, lMax);
}

void Links::MouseMove(int Button, int Shift, int X, int Y)
{
    (void)Button;
    (void)Shift;
    if (!hovering_)
        return;
    editor::HSRichEdit& edit = context_.editor;
    // X and Y are in twips (1440 per inch) and become pixels by the DPI, which counts as at least
    // 1: X 1440 at 96 DPI gives 96. The range check below is inclusive at both ends.
    const int px = int(int64_t(X) * std::max(1, edit.logicalDpiX()) / 1440);
    const int py = int(int64_t(Y) * std::max(1, edit.logicalDpiY()) / 1440);
    const int64_t at = edit.CharFromPos(px, py);
    if (at < linkStart_ || at > linkEnd_)
        setHover(false, 0, 0);
}

void Links::DblClick(int X, int Y)
{
    (void)X;
    (void)Y;
    doubleClickSeen_ = true;
}

void Links::MouseUp(int Button, int Shift, int X, int Y)
{
    (void)X;
    (void)Y;
    if (Button != kRightButton && hovering_ && doubleClickSeen_)
        followLink(Shift);
    // Cleared after every release, so a later single click does not follow the link.
    doubleClickSeen_ = false;
}

void Links::followLink(int modifiers)
{
    if (!hovering_)
        return;
    context_.editor.SetSelection(linkStart_, linkEnd_);
    const QString text = linkText_;
    const documents::LinkKind kind = documents::ClassifyLink(text);
    // Ctrl alone, or any link that is not a file, goes to the desktop; other mixes such as
    // Ctrl+Shift open the file here.
    if (modifiers == editor::CtrlKey || kind != documents::LinkKind::File) {
        opener_.handOut(text);  // a failure of the desktop's program is not shown
        return;
    }
    if (modifiers == editor::ShiftKey) {
        openOnShiftRelease_ = true;
        return;
    }
    opener_.openHere(text);
}

void Links::KeyUp(int& KeyCode, int& Shift)
{
    (void)Shift;
    if (!openOnShiftRelease_)
        return;
    // Any key release drops the pending open; only a release of Shift while still hovering opens.
    openOnShiftRelease_ = false;
    if (KeyCode != platform::vk::Shift || !hovering_)
        return;
    auto* timers = platform::services().timers;
    // Waits while any modifier is down, for at most 3000 rounds, then opens in a new window
    // anyway.
    for (int i = 0; i < 3000 && heldModifiers() != 0; ++i) {
        if (timers)
            timers->yield();
    }
    opener_.openInNewWindow(linkText_);
}

void Links::firstActivation()
{
    for (QToolBar* bar : context_.window.findChildren<QToolBar*>()) {
        bar->setAcceptDrops(true);
        bar->installEventFilter(this);
    }
}

bool Links::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            break;
        drop->acceptProposedAction();
        opener_.openDropped(paths);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Every path goes to the opener; the listener hears only the first path that is not a folder, and
// nothing when all are folders.
void Links::DropFile(const QStringList& paths)
{
    opener_.openDropped(paths);
    if (!dropped_)
        return;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            dropped_(path);
            break;
        }
    }
}

}  // namespace tessaron::app
