#include "documents/ui/EditorAdapter.h"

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

bool EditorAdapter::LoadFromFile(const QString& path, int format) { return e_.LoadFromFile(path, format); }
bool EditorAdapter::SaveToFile(const QString& path, int format) { return e_.SaveToFile(path, format); }
QString EditorAdapter::LastStreamMessage() const { return e_.LastStreamMessage(); }
bool EditorAdapter::ReloadFlag() const { return e_.ReloadFlag(); }
void EditorAdapter::ClearReloadFlag() { e_.ClearReloadFlag(); }
bool EditorAdapter::IsIncompleteLoad() const { return e_.IsIncompleteLoad(); }
bool EditorAdapter::HadMixedLineEnds() const { return e_.HadMixedLineEnds(); }
int64_t EditorAdapter::UndefinedBytesLoaded() const { return e_.UndefinedBytesLoaded(); }
QString EditorAdapter::PlainText() { return withLf(e_.Text(editor::SF_TEXT)); }

void EditorAdapter::SetPlainText(const QString& text)
{
    e_.SetText(editor::SF_TEXT, text);
}

QString EditorAdapter::SelectedText() { return withLf(e_.SelText(editor::SF_TEXT)); }
QString EditorAdapter::SelectedRtf() { return e_.SelText(editor::SF_RTF); }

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
void EditorAdapter::SetWrap(bool wrap) { e_.SetViewMode(wrap ? 1 : 0); }
void EditorAdapter::SetAutoURLDetect(bool on) { e_.SetAutoURLDetect(on); }
QString EditorAdapter::FontFamily() const { return e_.Font().family(); }

void EditorAdapter::SetFontFamily(const QString& family)
{
    QFont f = e_.Font();
    if (f.family() == family)
        return;
    f.setFamily(family);
    e_.SetFont(f);
}

void EditorAdapter::UseLfLineEnds() { e_.SetFileLineEnds(editor::LineEndKind::Lf); }

QByteArray EditorAdapter::LineBreak() const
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

void EditorAdapter::Focus() { e_.SetFocus(); }

}  // namespace tessaron::documents
