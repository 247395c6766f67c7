#include "app/ui/features/DiskWatchFeature.h"

#include "app/ui/FeatureContext.h"
#include "app/ui/MainWindow.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "settings/MessageBox.h"
#include "settings/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>

namespace tessaron::app {

namespace {

// A text of our own with "|" as its line breaks, filled with the file's name.
QString fileText(const char16_t* key, const QString& path)
{
    QString text = settings::GetFixedCaption(key);
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return settings::FormatMessage(text, path);
}

}  // namespace

DiskWatchFeature::DiskWatchFeature(FeatureContext& context)
    : context_(context),
      watcher_(std::make_unique<platform::RealFileWatcher>()),
      watch_(*watcher_)
{
    context_.document.subscribe(this);
    context_.window.installEventFilter(this);
    // Another program usually writes in several steps: look once they are done.
    watch_.onChange = [this] {
        QTimer::singleShot(300, this, [this] {
            if (context_.window.isActiveWindow())
                tellChange();
        });
    };
}

DiskWatchFeature::~DiskWatchFeature()
{
    context_.window.removeEventFilter(this);
}

bool DiskWatchFeature::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &context_.window && event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] { tellChange(); });
    return QObject::eventFilter(watched, event);
}

void DiskWatchFeature::changesReset()
{
    if (clearingForReload_)
        return;
    const documents::DocumentState& state = context_.document.state();
    // A new document's name is not a file of its own yet; its first save tells fileSaved.
    watch_.remember(state.ChangeState == documents::NewText ? QString() : state.FullPath);
}

void DiskWatchFeature::fileSaved(const QString& path)
{
    watch_.remember(path);
}

bool DiskWatchFeature::maySaveOver(const QString& path)
{
    if (!watch_.changedOnDisk(path))
        return true;
    return settings::AskYesNo(fileText(u"DiskSaveOver", path), /*defaultYes=*/false);
}

void DiskWatchFeature::tellChange()
{
    if (telling_ || !context_.document.ready() || QApplication::activeModalWidget())
        return;
    const QString path = watch_.path();
    const documents::DiskWatch::Change change = watch_.takeChange();
    if (change == documents::DiskWatch::Change::None)
        return;
    telling_ = true;
    if (change == documents::DiskWatch::Change::Removed) {
        settings::ShowWarning(fileText(u"DiskRemoved", path));
        // The text now exists only in the window: it stays to be saved.
        context_.document.SetChangeText();
    } else {
        const bool edited = context_.document.TextChange();
        if (settings::AskYesNo(fileText(edited ? u"DiskChangedEdited" : u"DiskChanged", path), true))
            reloadKeepingLine();
    }
    telling_ = false;
}

void DiskWatchFeature::reloadKeepingLine()
{
    editor::HSRichEdit& editor = context_.editor;
    const int64_t line = editor.CurrentLine();
    const int64_t firstVisible = editor.FirstVisibleLine();
    // The user agreed to lose the window's changes: no second question about them. Until the
    // file is loaded again, what is on disk is not the document's.
    clearingForReload_ = true;
    context_.document.ClearChanges();
    clearingForReload_ = false;
    if (!context_.document.ReopenCommand())
        return;
    const int64_t last = std::max<int64_t>(0, editor.LineCount() - 1);
    const int64_t target = std::min(line, last);
    const int64_t start = editor.LineStart(target);
    if (start < 0)
        return;
    editor.SetSelection(start, start);
    editor.SetLinesScroll(std::min(firstVisible, target));
}

}  // namespace tessaron::app
