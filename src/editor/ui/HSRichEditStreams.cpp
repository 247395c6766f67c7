// Loading into the control: a load's text goes into a separate document that the editing
// component builds without showing it (SCI_CREATELOADER: no undo, no styles for plain text,
// large pieces) and that replaces the shown one only when the document says so. The file work
// itself (reading, decoding, line ends, Escape, progress) is the document's (documents/TextFile).
// Also the buffer's bytes for a save and the selection in the document's encoding.
#include "editor/ui/HSRichEdit.h"

#include "codepages/BlockCodec.h"
#include "editor/ui/DocumentLoader.h"
#include "encoding/EncodingEngine.h"
#include "encoding/LineEnds.h"

#include <cstddef>

namespace tessaron::editor {

namespace {

// A document whose text may pass 2 GB needs the component's large-text option.
constexpr int64_t kLargeTextBytes = (int64_t(1) << 31) - (int64_t(1) << 24);

}  // namespace

encoding::EncodingEngine& HSRichEdit::encodingEngine() const
{
    return engine_ ? *engine_ : encoding::Encodings();
}

bool HSRichEdit::BeginLoadedText(int64_t utf8Bytes)
{
    DropLoadedText();
    progressType_ = 1;
    // Plain text keeps no styles unless it will be wrapped or is small: wrapping measures it in
    // pieces that the styles mark (WrapLayout).
    const bool styles = !textOnly_ || viewMode_ != 0 || utf8Bytes <= kStyledPlainTextLimit;
    int options = styles ? SC_DOCUMENTOPTION_DEFAULT : SC_DOCUMENTOPTION_STYLES_NONE;
    if (utf8Bytes > kLargeTextBytes)
        options |= SC_DOCUMENTOPTION_TEXT_LARGE;
    pendingLoad_ = reinterpret_cast<DocumentLoader*>(sci(SCI_CREATELOADER, uintptr_t(std::max<int64_t>(utf8Bytes, 16)), options));
    if (!pendingLoad_)
        progressType_ = 0;
    return pendingLoad_ != nullptr;
}

bool HSRichEdit::AppendLoadedText(QByteArrayView utf8)
{
    if (!pendingLoad_)
        return false;
    return utf8.isEmpty() || pendingLoad_->AddData(utf8.data(), utf8.size()) == SC_STATUS_OK;
}

void HSRichEdit::DropLoadedText()
{
    if (pendingLoad_) {
        pendingLoad_->Release();
        pendingLoad_ = nullptr;
    }
    progressType_ = 0;
}

bool HSRichEdit::ShowLoadedText(int64_t fileSize)
{
    if (!pendingLoad_)
        return false;
    EventScope scope(this);
    void* doc = pendingLoad_->ConvertToDocument();
    pendingLoad_ = nullptr;
    installDocument(doc, !textOnly_);
    if (!textOnly_)
        applyDefaultFormat(defaultFormat_);
    sci(SCI_SETSEL, 0, 0);
    EmptyUndoBuffer();
    SetModified(false);
    loadedTextShown(fileSize);
    return true;
}

void HSRichEdit::ShowRichText(const RtfDocument& doc, int64_t fileSize)
{
    EventScope scope(this);
    DropLoadedText();
    const bool wasTextOnly = textOnly_;
    textOnly_ = false;
    loadRichDocument(doc, true);
    textOnly_ = wasTextOnly;
    loadedTextShown(fileSize);
}

void HSRichEdit::loadedTextShown(int64_t fileSize)
{
    cachedLength_ = fileSize;
    streamTotal_ = fileSize;
    if (fileSize > kFullyKnownLimit) {
        isLoadAllText_ = false;
    } else {
        isLoadAllText_ = true;
        autoUrlDetect_ = !(owner_ && owner_->NoLinkDetection());
        if (autoUrlDetect_)
            detectAllLinks();
    }
    progressType_ = 0;
}

int64_t HSRichEdit::BufferLength() const
{
    return sci(SCI_GETLENGTH);
}

QByteArrayView HSRichEdit::BufferBytes(int64_t from, int64_t to) const
{
    const int64_t length = BufferLength();
    from = std::clamp<int64_t>(from, 0, length);
    to = std::clamp<int64_t>(to, from, length);
    if (to == from)
        return {};
    const char* p = reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, uintptr_t(from), intptr_t(to - from)));
    return QByteArrayView(p, to - from);
}

QByteArray HSRichEdit::SelTextInDocumentEncoding()
{
    const long a = sci(SCI_GETSELECTIONSTART), b = sci(SCI_GETSELECTIONEND);
    if (a == b)
        return {};
    const encoding::EncodingEngine& enc = encodingEngine();
    QByteArray withBreaks;
    encoding::writeLineEnds(BufferBytes(a, b), encoding::LineEndKind::CrLf, withBreaks);
    codepages::Transcoder transcoder(65001, enc.fileCodePage(enc.CurrentEncoding()));
    QByteArray out;
    transcoder.convert(withBreaks, true, out);
    return out;
}

QString HSRichEdit::Get_CurCode(CodeDisplay mode)
{
    if (mode == CodeDisplay::Off)
        return {};
    int64_t s = 0, e = 0;
    GetSelection(s, e);
    QByteArray bytes;
    if (s > 0) {
        const int64_t from = s == e ? s - 1 : s;
        const int64_t to = s == e ? s : std::min(e, s + 2);
        const encoding::EncodingEngine& enc = encodingEngine();
        codepages::Transcoder transcoder(65001, enc.fileCodePage(enc.CurrentEncoding()));
        transcoder.convert(BufferBytes(byteFromPosition(from), byteFromPosition(to)), true, bytes);
    }
    return FormatCharCode(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 2)), mode);
}

}  // namespace tessaron::editor
