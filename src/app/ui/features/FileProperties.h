// The file's properties and the desktop's programs for it: "Свойства (встроенные)" (Ctrl+F9:
// the built-in box, which also renames or moves the file with its bookmarks), "Свойства файла"
// (Ctrl+Alt+F9: our properties dialog) and "Открыть с помощью" (Alt+F9: our item first, then
// the applications registered for the file's MIME type), also on the status line's right
// click. Installed by the application.
#pragma once

#include "app/Feature.h"

#include <QObject>
#include <QPoint>
#include <functional>

class QMenu;

namespace tessaron::app {

struct FeatureContext;

class FilePropertiesCommands final : public QObject, public Feature {
public:
    explicit FilePropertiesCommands(FeatureContext& context);

    // The built-in box and, when its answer names another path, the rename or move.
    void showBuiltInBox();
    // Our properties dialog of the document's file.
    void showPropertiesDialog();
    // The "open with" menu at a point of the screen (the status line's right click).
    void showOpenWithMenu(const QPoint& globalPos);
    // The same menu built, not shown (its first action is our properties box).
    QMenu* buildOpenWithMenu();

    // The bookmarks feature keeps its list with the file: it writes the list before the move
    // and follows the new path after it.
    void setBookmarkHooks(std::function<void()> beforeMove, std::function<void(const QString&)> afterMove);

    // Renames or moves the document's file to `answer` (a path, or a name in its folder),
    // asking as the box does.
    bool renameDocument(const QString& answer);

private:
    bool fileExistsOrSay(int item);
    QString itemCaption(int item) const;

    FeatureContext& context_;
    std::function<void()> beforeMove_;
    std::function<void(const QString&)> afterMove_;
    QMenu* openWith_ = nullptr;
};

}  // namespace tessaron::app
