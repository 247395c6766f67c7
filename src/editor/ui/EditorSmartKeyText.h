// The editor control as the editing keys see it (editor/SmartKeys): its selection, display
// lines and paragraphs. Paragraph bounds come from the editing component's own lines, so the
// keys neither search the text nor disturb the state of the last search. Used by the window's
// key table (app/ui/features/EditCommands).
#pragma once

#include "editor/SmartKeys.h"

namespace tessaron::editor {

class HSRichEdit;

class EditorSmartKeyText final : public SmartKeyText {
public:
    explicit EditorSmartKeyText(HSRichEdit& edit) : edit_(edit) {}

    void selection(int64_t& start, int64_t& end) const override;
    bool selectionBackwards() const override;
    int64_t displayLineStart(int64_t position) const override;
    int64_t displayLineEnd(int64_t position) const override;
    int64_t paragraphStart(int64_t position) const override;
    int64_t paragraphEnd(int64_t position) const override;
    int64_t textEnd() const override;
    QString textInRange(int64_t from, int64_t to) const override;
    void setSelection(int64_t anchor, int64_t active) override;
    void replaceSelection(const QString& text) override;

private:
    HSRichEdit& edit_;
};

}  // namespace tessaron::editor
