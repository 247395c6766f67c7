/*
 * Wraps the HSRichEdit control e_ behind the EditorAdapter calls: loading, reading and writing
 * text, selection, undo grouping and view settings are forwarded one to one, while plain text read
 * back from the control is brought to LF line ends by withLf.
 */
#include "documents/ui/EditorAdapter.h"

#include "editor/ui/HSRichEdit.h"

namespace tessaron::documents {

namespace {

// CRLF pairs are replaced first, because replacing lone CR first would turn each CRLF into two
// line ends; "a\r\nb\rc" becomes "a\nb\nc".
QString withLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

bool EditorAdapter::beginText(int64_t utf8Bytes) { return e_.BeginLoadedText(utf8Bytes); }
bool EditorAdapter::appendText(QByteArrayView utf8) { return e_.AppendLoadedText(utf8); }
int64_t EditorAdapter::textBytes() { return e_.BufferLength(); }
QByteArrayView EditorAdapter::textBytes(int64_t from, int64_t to) { return e_.BufferBytes(from, to); }
editor::RtfDocument EditorAdapter::richText() { return e_.richDocument(0, -1); }
void EditorAdapter::ShowLoadedText(int64_t fileSize) { e_.ShowLoadedText(fileSize); }
void EditorAdapter::DropLoadedText() { e_.DropLoadedText(); }
void EditorAdapter::ShowRichText(const editor::RtfDocument& document, int64_t fileSize) { e_.ShowRichText(document, fileSize); }
void EditorAdapter::ReportProgress(int64_t done, int64_t total) { e_.RaiseLoadStatus(done, total); }
QString EditorAdapter::PlainText() { return withLf(e_.Text(editor::SF_TEXT)); }

void EditorAdapter::SetPlainText(const QString& text)
{
    e_.SetText(editor::SF_TEXT, text);
}

QString EditorAdapter::SelectedText() { return withLf(e_.SelText(editor::SF_TEXT)); }
QString EditorAdapter::SelectedRtf() { return e_.SelText(editor::SF_RTF); }

// The old selection's lower end is taken before the replacement and the control's selection end
// after it closes the new selection, so the inserted text ends up selected whichever way the old
// selection ran.
void EditorAdapter::ReplaceSelection(const QString& text, bool rtf, bool selectInserted)
{
    int64_t start = 0, end = 0;
    e_.GetSelection(start, end);
    e_.SetSelText(rtf ? editor::SF_RTF : editor::SF_TEXT, text);
    if (selectInserted) {
        int64_t after = 0, afterEnd = 0;
        e_.GetSelection(after, afterEnd);
        e_.SetSelection(std::min(start, end), afterEnd);
    }
}

bool EditorAdapter::HasSelection() { return e_.SelLength() > 0; }
void EditorAdapter::SelectAll() { e_.SelectAll(); }
bool EditorAdapter::Modified() const { return e_.Modified(); }
void EditorAdapter::SetModified(bool modified) { e_.SetModified(modified); }
void EditorAdapter::EmptyUndoBuffer() { e_.EmptyUndoBuffer(); }
void EditorAdapter::BeginUndoAction() { e_.BeginUndoAction(); }
void EditorAdapter::EndUndoAction() { e_.EndUndoAction(); }
void EditorAdapter::SetReadOnly(bool readOnly) { e_.SetReadOnly(readOnly); }
// Wrap on is view mode 1, wrap off is view mode 0.
void EditorAdapter::SetWrap(bool wrap) { e_.SetViewMode(wrap ? 1 : 0); }
void EditorAdapter::SetAutoURLDetect(bool on) { e_.SetAutoURLDetect(on); }
QString EditorAdapter::FontFamily() const { return e_.Font().family(); }

// Returns early when the family already matches, so no SetFont call is made for an unchanged font.
void EditorAdapter::SetFontFamily(const QString& family)
{
    QFont f = e_.Font();
    if (f.family() == family)
        return;
    f.setFamily(family);
    e_.SetFont(f);
}

void EditorAdapter::Focus() { e_.SetFocus(); }

}  // namespace tessaron::documents
