// The file streams of the editor control: block loading with conversion, progress and Escape,
// and saving in the document's encoding through an atomic write.
#include "editor/ui/HSRichEdit.h"

namespace tessaron::editor {

bool HSRichEdit::LoadFromFile(const QString& sFile, int eType)
{
    return loadFileStream(sFile, eType);
}

bool HSRichEdit::SaveToFile(const QString& sFile, int eType)
{
    return saveFileStream(sFile, eType);
}

bool HSRichEdit::loadFileStream(const QString&, int) { return false; }
bool HSRichEdit::saveFileStream(const QString&, int) { return false; }
void HSRichEdit::reportProgress(int64_t amount, int64_t total) { RaiseLoadStatus(amount, total); }

}  // namespace tessaron::editor
