// Cutting plain text into short measuring pieces, so that laying out (and wrapping) a line costs
// a lookup per piece instead of shaping the whole line. The editing component measures a run of
// one style as one string and keeps the widths of short strings in a cache; marking a line of
// simple scripts (Latin, Greek, Cyrillic, Armenian, common punctuation) in styles of the same look
// makes its pieces few and common (letter pairs), so nearly every width comes from the cache.
// Blank runs have a style of their own; inside a word the pieces alternate between two styles,
// starting over at every word. So an edit changes the styles of the edited word only: styles
// changed further along the line would make the component lay out the text again from the top
// of the view to the end. A line that holds any other character (right-to-left or combining
// scripts, marks that join letters, emoji) keeps one style and is shaped whole, as before.
// Called by the editor control's wrap support (editor/ui/WrapLayout).
#pragma once

#include <cstdint>
#include <string_view>

namespace tessaron::editor {

// The styles of a plain document, all of the default look: the first piece of every word (and a
// line shaped whole), the piece after it, and blank runs.
inline constexpr char kPieceStyle = 0;
inline constexpr char kPieceTwinStyle = 1;
inline constexpr char kPieceBlankStyle = 2;

// Characters in one measuring piece (blanks aside).
inline constexpr int kCharactersPerPiece = 2;

// Whether every character of the UTF-8 line may be measured apart from its neighbours.
bool measurableInPieces(std::string_view line);

// Writes one style byte for each byte of `text` (UTF-8, whole lines ending in '\n' except
// perhaps the last) into `styles`.
void markMeasuringPieces(std::string_view text, char* styles);

}  // namespace tessaron::editor
