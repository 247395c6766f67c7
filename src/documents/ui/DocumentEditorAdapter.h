// The document's view of the editor control: DocumentEditor over HSRichEdit.
// Created by the application next to the window's editor control.
#pragma once

#include "documents/DocumentEditor.h"

namespace tessaron::editor {
class HSRichEdit;
}

namespace tessaron::documents {

class DocumentEditorAdapter final : public DocumentEditor {
public:
    explicit DocumentEditorAdapter(editor::HSRichEdit& edit) : e_(edit) {}

    bool LoadFromFile(const QString& path, int format) override;
    bool SaveToFile(const QString& path, int format) override;
    QString LastStreamMessage() const override;
    bool ReloadFlag() const override;
    void ClearReloadFlag() override;
    bool IsIncompleteLoad() const override;
    bool HadMixedLineEnds() const override;
    int64_t UndefinedBytesLoaded() const override;
    QString PlainText() override;
    void SetPlainText(const QString& text) override;
    QString SelectedText() override;
    QString SelectedRtf() override;
    void ReplaceSelection(const QString& text, bool rtf, bool selectInserted) override;
    bool HasSelection() override;
    void SelectAll() override;
    bool Modified() const override;
    void SetModified(bool modified) override;
    void EmptyUndoBuffer() override;
    void BeginUndoAction() override;
    void EndUndoAction() override;
    void SetReadOnly(bool readOnly) override;
    void SetWrap(bool wrap) override;
    void SetAutoURLDetect(bool on) override;
    QString FontFamily() const override;
    void SetFontFamily(const QString& family) override;
    void UseLfLineEnds() override;
    QByteArray LineBreak() const override;
    void Focus() override;

private:
    editor::HSRichEdit& e_;
};

}  // namespace tessaron::documents
