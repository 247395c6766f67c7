// Links in the text and dropped files: the link under the mouse shown in the mode label, a
// double-click on it followed (a file opens here, or in a new window when Shift alone was held,
// once Shift is let go; a web or mail address, or any link with Ctrl alone, goes to the
// desktop's program, silently when that fails), and files dropped on the editor opened (the
// first here, each further one in a new window; on a toolbar too). Installed by the application; the editor's
// events drive it, every opening goes through documents/FileOpener.
#pragma once

#include "app/Feature.h"
#include "documents/FileOpener.h"
#include "editor/EditorOwner.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace tessaron::app {

struct FeatureContext;

class Links final : public QObject, public Feature, public editor::EditorEvents {
public:
    explicit Links(FeatureContext& context);
    ~Links() override;

    bool hovering() const { return hovering_; }
    const QString& linkText() const { return linkText_; }
    // Follows the link under the mouse with the modifiers held (editor::ShiftMask bits).
    void followLink(int modifiers);

    // Told the first of the files dropped on the window (the one opened here).
    void setDropListener(std::function<void(const QString& path)> dropped) { dropped_ = std::move(dropped); }

    // Feature: the toolbars, all made by now, take dropped files.
    void firstActivation() override;

    // editor::EditorEvents
    void LinkOver(int iType, int64_t lMin, int64_t lMax) override;
    void MouseMove(int Button, int Shift, int X, int Y) override;
    void DblClick(int X, int Y) override;
    void MouseUp(int Button, int Shift, int X, int Y) override;
    void KeyUp(int& KeyCode, int& Shift) override;
    void DropFile(const QStringList& paths) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHover(bool state, int64_t start, int64_t end);

    FeatureContext& context_;
    documents::FileOpener opener_;
    bool hovering_ = false;
    int64_t linkStart_ = 0;
    int64_t linkEnd_ = 0;
    QString linkText_;
    bool doubleClickSeen_ = false;
    bool openOnShiftRelease_ = false;
    std::function<void(const QString&)> dropped_;
};

}  // namespace tessaron::app
