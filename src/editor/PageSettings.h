// The page margins as the settings keep them ("Print" / "Margins": millimetres, "left right top
// bottom") and as the editor control prints with them (twips), and the pages a print job takes.
// Used by the print commands (app/ui/features/PrintCommands) and the editor control's printing.
#pragma once

#include "platform/PageMargins.h"

#include <QString>
#include <optional>

namespace tessaron::editor {

// Four numbers separated by blanks, none negative; nullopt for anything else (the caller
// takes the defaults).
std::optional<platform::PageMarginsMm> parseMarginsText(const QString& text);
// The text written to the settings ("20 15 15 15", "12.5 15 15 15").
QString marginsText(const platform::PageMarginsMm& margins);
// Millimetres to twips (× 56.6929, halves rounded to even).
int millimetresToTwips(double millimetres);

// The pages printed of `pageCount` (1-based, first ≤ last), from the asked first and last page:
// a first page below 1 is 1, above the count the last page; a last page outside 1..count (0)
// means up to the end.
struct PageSpan {
    int first = 1;
    int last = 1;
};
PageSpan pagesToPrint(int startPage, int endPage, int pageCount);

}  // namespace tessaron::editor
