// The editor control as the text commands see it: a TextTarget (positions, paragraphs as
// document lines, InsertSelText). Created by the text commands of the window; tests use it on
// a bare control.
#pragma once

#include "textops/TextTarget.h"

namespace tessaron::editor {
class HSRichEdit;
}

namespace tessaron::textops {

class EditorTextTarget final : public TextTarget {
public:
    explicit EditorTextTarget(editor::HSRichEdit& edit) : edit_(edit) {}

    qint64 textLength() override;
    SelectionRange selection() override;
    void setSelection(qint64 anchor, qint64 caret) override;
    QString textInRange(qint64 start, qint64 end) override;
    // Paragraphs are the document's lines (wrapping plays no part). The count makes a partly
    // loaded text count as whole.
    qint64 paragraphCount() override;
    qint64 paragraphFromPosition(qint64 position) override;
    qint64 paragraphStart(qint64 paragraph) override;
    void replaceSelection(const QString& text, bool selectInserted) override;
    void setLocked(bool locked) override;
    qint64 findText(const QString& text, int flags, qint64 from, qint64 to) override;
    // In a plain-text document the whole replacement is one change of the component's buffer;
    // rich text (whose formats a range replacement would lose) declines.
    std::optional<ReplaceAllResult> replaceAll(const ReplaceAllRequest& request) override;

private:
    editor::HSRichEdit& edit_;
};

}  // namespace tessaron::textops
