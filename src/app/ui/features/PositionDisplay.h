// The position fields of the status line: the column and line of the caret (or its position in
// the text) and the code of the character before it, kept current on every selection change,
// with the two settings of their menu ("ShowPozText", "ShowCodeCur"). Installed by the
// application.
#pragma once

#include "app/Feature.h"
#include "documents/DocumentEditor.h"
#include "editor/EditorOwner.h"
#include "editor/PositionDisplay.h"

#include <QObject>

class QLabel;

namespace tessaron::app {

struct FeatureContext;

class PositionDisplay final : public QObject,
                              public Feature,
                              public editor::EditorEvents,
                              public editor::EditorOwner,
                              public documents::DocumentEvents {
    Q_OBJECT
public:
    explicit PositionDisplay(FeatureContext& context);
    ~PositionDisplay() override;

    void applySettings() override;

    // ShowLabelPozText: computes and shows the field texts.
    void ShowLabelPozText() override;
    // While a key moves through a partly known text, selection changes are not shown one by
    // one; the release shows the last.
    void SetQuickNavigation(bool held) override;
    // Switches the display off (the speed comparison) and on again.
    void setEnabled(bool enabled) { enabled_ = enabled; }

    QLabel* columnField() const { return column_; }
    QLabel* lineField() const { return line_; }

    // EditorEvents
    void SelectionChange(int64_t lMin, int64_t lMax, int eSelType) override;
    void Change() override { ShowLabelPozText(); }
    // DocumentEvents: a load or a new text.
    void changesReset() override { ShowLabelPozText(); }
    void textRefreshed() override { ShowLabelPozText(); }

private:
    void chooseLayout(int index);
    void chooseCode(int index);
    void showChecks();

    FeatureContext& context_;
    QLabel* column_ = nullptr;
    QLabel* line_ = nullptr;
    editor::PositionLayout layout_ = editor::PositionLayout::ColumnAndLine;
    editor::CodeDisplay code_ = editor::CodeDisplay::Off;
    bool enabled_ = true;
    bool quickNavigation_ = false;
};

}  // namespace tessaron::app
