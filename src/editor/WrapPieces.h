// Cutting plain text into short measuring pieces, so that laying out (and wrapping) a line costs
// a lookup per piece instead of shaping the whole line. The editing component measures a run of
// one style as one string and keeps the widths of short strings in a cache; marking a line of
// simple scripts (Latin, Greek, Cyrillic, Armenian, common punctuation) in two styles of the same
// look that alternate every two characters and at every blank makes its pieces few and common
// (letter pairs), so nearly every width comes from the cache. A line that holds any other
// character (right-to-left or combining scripts, marks that join letters, emoji) keeps one style
// and is shaped whole, as before.
// Called by the editor control's wrap support (editor/ui/WrapLayout).
#pragma once

#include <cstdint>
#include <string_view>

namespace tessaron::editor {

// The two styles of a plain document: the default look, and its twin with the same look.
inline constexpr char kPieceStyle = 0;
inline constexpr char kPieceTwinStyle = 1;

// Characters in one measuring piece (blanks aside).
inline constexpr int kCharactersPerPiece = 2;

// Whether every character of the UTF-8 line may be measured apart from its neighbours.
bool measurableInPieces(std::string_view line);

// Writes one style byte for each byte of `text` (UTF-8, whole lines ending in '\n' except
// perhaps the last) into `styles`.
void markMeasuringPieces(std::string_view text, char* styles);

}  // namespace tessaron::editor
