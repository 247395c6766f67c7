// The open file changed by another program: watches the file the document loaded or saved,
// says so once when the window is next activated (or at once when it is active) and offers to
// load it again in its encoding on the caret's line; a removed file leaves the text in the
// window, marked modified; a save over a file changed since it was loaded asks first. Our own
// saves are the document's and never count. Installed by the application.
#pragma once

#include "app/Feature.h"
#include "documents/DiskWatch.h"
#include "documents/DocumentEditor.h"
#include "platform/FileWatcher.h"

#include <QObject>
#include <memory>

namespace tessaron::app {

struct FeatureContext;

class DiskWatchFeature final : public QObject, public Feature, public documents::DocumentEvents {
public:
    explicit DiskWatchFeature(FeatureContext& context);
    ~DiskWatchFeature() override;

    // Tells the user about a change of the file now, when there is one to tell.
    void tellChange();

    // DocumentEvents
    void changesReset() override;
    bool maySaveOver(const QString& path) override;
    void fileSaved(const QString& path) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadKeepingLine();

    FeatureContext& context_;
    std::unique_ptr<platform::FileWatcher> watcher_;
    documents::DiskWatch watch_;
    bool telling_ = false;
    bool clearingForReload_ = false;
};

}  // namespace tessaron::app
