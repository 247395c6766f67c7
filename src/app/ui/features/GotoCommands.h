// Go to a position in the window: "Перейти на" → "Cимвол в строке", "Символ в тексте",
// "Строку в тексте" (Alt+Shift+1, 2, 3), "Начало текста", "Конец текста", and the go-to pop-up
// "g" of the position fields ("Начало", "Середина", "Конец", "Позиция"), opened by a click on
// the position fields of the status line (installed before, by the position display), where
// Shift selects and another modifier opens the prompt. Installed by the application; the keys
// come from the editor's key events.
#pragma once

#include "app/Feature.h"
#include "editor/EditorOwner.h"
#include "textops/GotoPosition.h"
#include "textops/ui/EditorTextTarget.h"

#include <QObject>

#include <array>

class QLabel;

namespace tessaron::app {

struct FeatureContext;

class GotoCommands final : public QObject, public Feature {
    Q_OBJECT
public:
    explicit GotoCommands(FeatureContext& context);
    ~GotoCommands() override;

    // The prompt of a kind (mnu_GotoPosSim): false when nothing moved.
    bool prompt(textops::GotoKind kind);
    // Which status field opened the pop-up: 1 the position field, else the line field.
    void setGotoField(int field) { gotoField_ = field; }
    // A click on a status field (1 the position field, else the line field) with the modifiers
    // held (editor::ShiftMask): no modifier pops up "g" at the field, Shift selects, any other
    // modifier opens the prompt of "Позиция".
    void fieldClicked(int field, int shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString itemCaption(QStringView name, int index) const;
    textops::GotoScope popUpScope() const;
    bool showsTextPosition() const;

    FeatureContext& context_;
    textops::EditorTextTarget target_;
    std::array<QString, 3> defaults_;
    int gotoField_ = 0;
    QLabel* positionField_ = nullptr;
    QLabel* lineField_ = nullptr;
};

}  // namespace tessaron::app
