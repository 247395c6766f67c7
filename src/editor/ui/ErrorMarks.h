// The spelling errors drawn over the editor's text: red letters that are a display overlay
// only. They are no character format, so they are never saved (not even in RTF), never undone
// and never change the document's own colours; clearing them touches nothing else.
#pragma once

#include <cstdint>

namespace tessaron::editor {

class HSRichEdit;

// Marks the character positions [start, end) (clamped to the text).
void MarkSpellingError(HSRichEdit& edit, int64_t start, int64_t end);
// Clears every mark.
void ClearSpellingMarks(HSRichEdit& edit);
// Whether the character at a position is marked.
bool HasSpellingMark(const HSRichEdit& edit, int64_t position);

}  // namespace tessaron::editor
