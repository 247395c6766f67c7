/*
 * Implements DocumentEditor on top of HSRichEdit, mostly by forwarding each call to the control. A
 * load's pieces go into the control's separate load buffer until ShowLoadedText or DropLoadedText,
 * and a save reads the control's buffer bytes. Text taken out of the control has CR and CRLF
 * turned into LF. Two setters report success by comparing the buffer's length with the UTF-8
 * length they expect.
 */
#include "documents/ui/DocumentEditorAdapter.h"

#include "editor/ui/HSRichEdit.h"

namespace tessaron::documents {

namespace {

QString withLf(QString text)
{
    // CRLF is replaced before lone CR, so a pair becomes one LF rather than two. Example:
    // "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

bool DocumentEditorAdapter::beginText(int64_t utf8Bytes) { return e_.BeginLoadedText(utf8Bytes); }
bool DocumentEditorAdapter::appendText(QByteArrayView utf8) { return e_.AppendLoadedText(utf8); }
int64_t DocumentEditorAdapter::textBytes() { return e_.BufferLength(); }
QByteArrayView DocumentEditorAdapter::textBytes(int64_t from, int64_t to) { return e_.BufferBytes(from, to); }
editor::RtfDocument DocumentEditorAdapter::richText() { return e_.richDocument(0, -1); }
bool DocumentEditorAdapter::ShowLoadedText(int64_t fileSize) { return e_.ShowLoadedText(fileSize); }
void DocumentEditorAdapter::DropLoadedText() { e_.DropLoadedText(); }
bool DocumentEditorAdapter::ShowRichText(const editor::RtfDocument& document, int64_t fileSize)
{
    e_.ShowRichText(document, fileSize);
    // True only when the buffer holds as many bytes as the document's text in UTF-8, that is, when
    // none of the text went missing.
    return e_.BufferLength() == document.text.toUtf8().size();
}
void DocumentEditorAdapter::ReportProgress(int64_t done, int64_t total) { e_.RaiseLoadStatus(done, total); }
QString DocumentEditorAdapter::PlainText() { return withLf(e_.Text(editor::SF_TEXT)); }

bool DocumentEditorAdapter::SetPlainText(const QString& text)
{
    e_.SetText(editor::SF_TEXT, text);
    // The buffer holds LF breaks, so the expected length is that of the LF form. Text containing
    // CRLF would otherwise never match.
    return e_.BufferLength() == withLf(text).toUtf8().size();
}

void DocumentEditorAdapter::ReplaceAllText(const QByteArray& utf8)
{
    int64_t start = 0, end = 0;
    e_.GetSelection(start, end);
    e_.ReplaceAllUtf8(utf8);
    const int64_t length = e_.TextLength(true);
    // The old selection is clamped to the new length. Example: selection 50..80 and a new text of
    // 60 characters gives 50..60.
    e_.SetSelection(std::min(start, length), std::min(end, length));
}

QString DocumentEditorAdapter::SelectedText() { return withLf(e_.SelText(editor::SF_TEXT)); }
QString DocumentEditorAdapter::SelectedRtf() { return e_.SelText(editor::SF_RTF); }

void DocumentEditorAdapter::ReplaceSelection(const QString& text, bool rtf, bool selectInserted)
{
    int64_t start = 0, end = 0;
    e_.GetSelection(start, end);
    e_.SetSelText(rtf ? editor::SF_RTF : editor::SF_TEXT, text);
    if (selectInserted) {
        int64_t after = 0, afterEnd = 0;
        e_.GetSelection(after, afterEnd);
        // The new selection runs from the old selection's lower end to the end of the selection
        // the control reports after inserting.
        e_.SetSelection(std::min(start, end), afterEnd);
    }
}

bool DocumentEditorAdapter::HasSelection() { return e_.SelLength() > 0; }
void DocumentEditorAdapter::SelectAll() { e_.SelectAll(); }
bool DocumentEditorAdapter::Modified() const { return e_.Modified(); }
void DocumentEditorAdapter::SetModified(bool modified) { e_.SetModified(modified); }
void DocumentEditorAdapter::EmptyUndoBuffer() { e_.EmptyUndoBuffer(); }
void DocumentEditorAdapter::BeginUndoAction() { e_.BeginUndoAction(); }
void DocumentEditorAdapter::EndUndoAction() { e_.EndUndoAction(); }
void DocumentEditorAdapter::SetReadOnly(bool readOnly) { e_.SetReadOnly(readOnly); }
void DocumentEditorAdapter::SetWrap(bool wrap) { e_.SetViewMode(wrap ? 1 : 0); }
void DocumentEditorAdapter::SetAutoURLDetect(bool on) { e_.SetAutoURLDetect(on); }
QString DocumentEditorAdapter::FontFamily() const { return e_.Font().family(); }

void DocumentEditorAdapter::SetFontFamily(const QString& family)
{
    QFont f = e_.Font();
    // An unchanged family skips SetFont and leaves the control as it is.
    if (f.family() == family)
        return;
    f.setFamily(family);
    e_.SetFont(f);
}

void DocumentEditorAdapter::Focus() { e_.SetFocus(); }

int64_t DocumentEditorAdapter::MeasureTextLength()
{
    return e_.TextLength(true);
}

void DocumentEditorAdapter::ResetColoursForRtf()
{
    // Both masks: the text colour becomes the automatic one, the background none of its own.
    e_.Set_TextColor(false, 1, editor::kWindowText, true);
    e_.SetBackColor(0xFFFFFF);
}

Status DocumentEditorAdapter::PrintWithoutDialog(const QString& title)
{
    const editor::HSRichEdit::PrintResult result = e_.PrintDoc(false, title);
    switch (result.kind) {
    case editor::HSRichEdit::PrintResult::Printed:
    // Having nothing to print counts as success. Every other result becomes a failure carrying the
    // control's message.
    case editor::HSRichEdit::PrintResult::NothingToPrint:
        return Status::success();
    default:
        return Status::failure(editor::HSRichEdit::PrintResultMessage(result));
    }
}

}  // namespace tessaron::documents
