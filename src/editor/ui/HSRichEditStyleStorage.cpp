// The editor control's plain text with or without a style per byte: a large file loads without
// (half the memory of its text), and gets a copy with style storage when it is to be wrapped.
#include "editor/ui/HSRichEdit.h"

#include "editor/ui/DocumentLoader.h"

#include <algorithm>
#include <functional>

namespace tessaron::editor {

namespace {

constexpr int64_t kCopyPiece = 1 << 20;

}  // namespace

bool HSRichEdit::HasStyleStorage() const
{
    return (sci(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE) == 0;
}

bool HSRichEdit::AddStyleStorage(const std::function<bool(int64_t done, int64_t total)>& step)
{
    if (HasStyleStorage())
        return true;
    if (CanUndo() || CanRedo())
        return false;
    const int64_t length = sci(SCI_GETLENGTH);
    const int options = SC_DOCUMENTOPTION_DEFAULT | (sci(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_TEXT_LARGE);
    auto* loader = reinterpret_cast<DocumentLoader*>(sci(SCI_CREATELOADER, uintptr_t(length + 16), options));
    if (!loader)
        return false;
    for (int64_t p = 0; p < length; p += kCopyPiece) {
        const int64_t n = std::min(kCopyPiece, length - p);
        const char* text = reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, uintptr_t(p), intptr_t(n)));
        if (loader->AddData(text, n) != SC_STATUS_OK || (step && !step(p + n, length))) {
            loader->Release();
            return false;
        }
    }
    EventScope scope(this);
    const long anchor = sci(SCI_GETANCHOR), caret = sci(SCI_GETCURRENTPOS);
    const long firstLine = sci(SCI_GETFIRSTVISIBLELINE);
    const long xOffset = sci(SCI_GETXOFFSET);
    const bool modified = Modified();
    installDocument(loader->ConvertToDocument(), false);
    applyDefaultFormat(defaultFormat_);  // the strike-out mark of the whole text, if any
    sci(SCI_SETSEL, uintptr_t(anchor), intptr_t(caret));
    sci(SCI_SETFIRSTVISIBLELINE, uintptr_t(firstLine));
    sci(SCI_SETXOFFSET, uintptr_t(xOffset));
    SetModified(modified);
    // The same text and selection as before: no selection change to report.
    int64_t s, e;
    GetSelection(s, e);
    seenStart_ = s;
    seenEnd_ = e;
    return true;
}

}  // namespace tessaron::editor
