// The document's view of the editor control: DocumentEditor over HSRichEdit (a load's text fed
// into the control's new buffer, the buffer's bytes for a save, the text and selection).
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

    // TextSink
    bool beginText(int64_t utf8Bytes) override;
    bool appendText(QByteArrayView utf8) override;
    // TextSource
    int64_t textBytes() override;
    QByteArrayView textBytes(int64_t from, int64_t to) override;
    editor::RtfDocument richText() override;

    bool ShowLoadedText(int64_t fileSize) override;
    void DropLoadedText() override;
    bool ShowRichText(const editor::RtfDocument& document, int64_t fileSize) override;
    void ReportProgress(int64_t done, int64_t total) override;
    QString PlainText() override;
    bool SetPlainText(const QString& text) override;
    void ReplaceAllText(const QByteArray& utf8) override;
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
    void Focus() override;
    int64_t MeasureTextLength() override;
    void ResetColoursForRtf() override;
    Status PrintWithoutDialog(const QString& title) override;

private:
    editor::HSRichEdit& e_;
};

}  // namespace tessaron::documents
