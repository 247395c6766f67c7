#include "documents/ui/DocumentEditorAdapter.h"

#include "editor/ui/HSRichEdit.h"

namespace tessaron::documents {

namespace {

QString withLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

bool DocumentEditorAdapter::LoadFromFile(const QString& path, int format) { return e_.LoadFromFile(path, format); }
bool DocumentEditorAdapter::SaveToFile(const QString& path, int format) { return e_.SaveToFile(path, format); }
QString DocumentEditorAdapter::LastStreamMessage() const { return e_.LastStreamMessage(); }
bool DocumentEditorAdapter::ReloadFlag() const { return e_.ReloadFlag(); }
void DocumentEditorAdapter::ClearReloadFlag() { e_.ClearReloadFlag(); }
bool DocumentEditorAdapter::IsIncompleteLoad() const { return e_.IsIncompleteLoad(); }
bool DocumentEditorAdapter::HadMixedLineEnds() const { return e_.HadMixedLineEnds(); }
int64_t DocumentEditorAdapter::UndefinedBytesLoaded() const { return e_.UndefinedBytesLoaded(); }
QString DocumentEditorAdapter::PlainText() { return withLf(e_.Text(editor::SF_TEXT)); }

void DocumentEditorAdapter::SetPlainText(const QString& text)
{
    e_.SetText(editor::SF_TEXT, text);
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
    if (f.family() == family)
        return;
    f.setFamily(family);
    e_.SetFont(f);
}

void DocumentEditorAdapter::UseLfLineEnds() { e_.SetFileLineEnds(editor::LineEndKind::Lf); }

QByteArray DocumentEditorAdapter::LineBreak() const
{
    switch (e_.FileLineEnds()) {
    case editor::LineEndKind::CrLf:
        return "\r\n";
    case editor::LineEndKind::Cr:
        return "\r";
    default:
        return "\n";
    }
}

void DocumentEditorAdapter::Focus() { e_.SetFocus(); }

}  // namespace tessaron::documents
