// The editor control seen through the interfaces of the text commands and the undo log: a
// TextTarget (positions, paragraphs as document lines, InsertSelText) and an UndoEditor.
// Created by the text-command wiring of the main window; tests use them on a bare control.
#pragma once

#include "editor/UndoGroups.h"
#include "textops/TextTarget.h"

namespace tessaron::editor {

class HSRichEdit;

class EditorTextTarget final : public textops::TextTarget {
public:
    explicit EditorTextTarget(HSRichEdit& edit) : edit_(edit) {}

    qint64 textLength() override;
    textops::SelectionRange selection() override;
    void setSelection(qint64 anchor, qint64 caret) override;
    QString textInRange(qint64 start, qint64 end) override;
    // Paragraphs are the document's lines (wrapping plays no part). The count makes a partly
    // loaded text count as whole.
    qint64 paragraphCount() override;
    qint64 paragraphFromPosition(qint64 position) override;
    qint64 paragraphStart(qint64 paragraph) override;
    void replaceSelection(const QString& text, bool selectInserted) override;
    void setLocked(bool locked) override;

private:
    HSRichEdit& edit_;
};

class EditorUndoAdapter final : public UndoEditor {
public:
    explicit EditorUndoAdapter(HSRichEdit& edit) : edit_(edit) {}

    bool canUndo() override;
    bool canRedo() override;
    void undo() override;
    void redo() override;
    void beginUndoAction() override;
    void endUndoAction() override;
    void stopGroupUndo() override;
    void setSelection(qint64 anchor, qint64 caret) override;
    void setLocked(bool locked) override;
    qint64 lineFromPosition(qint64 position) override;
    bool isLineStart(qint64 position) override;

private:
    HSRichEdit& edit_;
};

}  // namespace tessaron::editor
