// Go to a position: a character in the current line, a character of the text or a line of the
// text, absolutely or by "+n"/"-n" from where the caret is, with the prompt's coordinates and
// default answers; and the beginning, middle and end moves of the go-to pop-up. Called by the
// go-to feature of the window (app/ui/features/GotoCommands).
#pragma once

#include "textops/TextTarget.h"

#include <QString>
#include <optional>

namespace tessaron::textops {

enum class GotoKind { ColumnInLine = 0, CharInText = 1, LineInText = 2 };

struct GotoInput {
    enum Mode { Absolute, Forward, Backward } mode = Absolute;
    qint64 number = 0;
};

// "12", "+3", "-5" (blanks around are ignored); nullopt when it is not a whole number of 0 or
// more, with or without one sign.
std::optional<GotoInput> parseGotoInput(const QString& text);

// The move; false when the target lies outside the line or the text (nothing moves then). Lines
// are the text's paragraphs.
bool gotoPosition(TextTarget& target, GotoKind kind, const GotoInput& input);

// The prompt's default answer when nothing was remembered: the column (0-based), the selection
// start (0-based) or the line (1-based).
QString gotoDefaultAnswer(TextTarget& target, GotoKind kind);

// The current coordinates as the position display shows them for the kind: the column field
// ("05:12", "7(12):40"), the position field ("512(3):900") or the line field ("120(3):4000").
QString gotoCoordinates(TextTarget& target, GotoKind kind);

// The go-to pop-up of the status fields: 0 beginning, 1 middle, 2 end; of the lines (the line
// field), of the text (the position field showing the position in the text) or of the current
// line (the position field showing the column).
enum class GotoScope { Lines, Text, Line };
void gotoPart(TextTarget& target, GotoScope scope, int part);

}  // namespace tessaron::textops
