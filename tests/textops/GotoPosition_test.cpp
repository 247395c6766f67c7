/*
 * Tests moving the selection to a line, a column or a character given as typed input. The input is
 * parsed by parseGotoInput into an absolute number or a signed offset, then applied by
 * gotoPosition to a StringTarget. The tests also check the default answer and coordinate text
 * offered for the current caret, and gotoPart jumps into the current line, the lines or the text.
 */
#include "textops/GotoPosition.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tessaron::textops;

namespace {

// Twelve lines "l1" .. "l12", each 2 or 3 characters and a break (the last without).
QString twelveLines()
{
    // Lines l1–l9 take three characters with their break, so l10 starts at 27, l11 at 31 and l12
    // at 35, and the text ends at 38.
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("l%1").arg(i);
    return lines.join(QLatin1Char('\r'));
}

struct GotoCase {
    const char* name;
    GotoKind kind;
    qint64 selStart, selEnd;
    const char* input;
    bool ok;
    qint64 anchor, caret;  // the selection afterwards (when ok)
};

TEST(GotoPosition, MovesByKindAndInput)
{
    const QString text = twelveLines();
    // Line 10 ("l10") starts at 27; line 13 does not exist; line 3 starts at 6.
    const GotoCase cases[] = {
        {"line +3 from line 10 selects a whole line", GotoKind::LineInText, 27, 27, "+3", false, 0, 0},
        {"line +2 from line 10 selects line 12 (no break)", GotoKind::LineInText, 27, 27, "+2", true, 38, 35},
        {"line 3 absolute selects it with its break", GotoKind::LineInText, 0, 0, "3", true, 9, 6},
        {"line 0 puts the caret at the start", GotoKind::LineInText, 27, 27, "0", true, 0, 0},
        {"line -9 from line 10 is line 1", GotoKind::LineInText, 27, 27, "-9", true, 3, 0},
        {"line -10 from line 10 is out of range", GotoKind::LineInText, 27, 27, "-10", false, 0, 0},
        {"column 2 selects the second character", GotoKind::ColumnInLine, 27, 27, "2", true, 28, 29},
        {"column 0 puts the caret at the line start", GotoKind::ColumnInLine, 29, 29, "0", true, 27, 27},
        {"column beyond the line end", GotoKind::ColumnInLine, 27, 27, "4", false, 0, 0},
        {"column -5 at column 2", GotoKind::ColumnInLine, 29, 29, "-5", false, 0, 0},
        {"column +1 at column 0", GotoKind::ColumnInLine, 27, 27, "+1", true, 28, 29},
        {"character 5 of the text", GotoKind::CharInText, 0, 0, "5", true, 4, 5},
        {"character -100 clamps to the start", GotoKind::CharInText, 10, 10, "-100", true, 0, 0},
        {"character 1000 clamps to the end", GotoKind::CharInText, 0, 0, "1000", true, 37, 38},
        {"not a number", GotoKind::CharInText, 0, 0, "1a", false, 0, 0},
        {"two signs", GotoKind::LineInText, 0, 0, "+-1", false, 0, 0},
    };
    for (const GotoCase& c : cases) {
        StringTarget target(text, c.selStart, c.selEnd);
        const std::optional<GotoInput> input = parseGotoInput(QString::fromUtf8(c.input));
        // A failed parse and a refused move both count as a failure, and the selection must then
        // stay where it was.
        const bool ok = input && gotoPosition(target, c.kind, *input);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (ok) {
            EXPECT_EQ(target.anchor(), c.anchor) << c.name;
            EXPECT_EQ(target.caret(), c.caret) << c.name;
        } else {
            EXPECT_EQ(target.selection().start, c.selStart) << c.name << ": nothing moves";
        }
    }
}

TEST(GotoPosition, DefaultsCoordinatesAndThePopUp)
{
    StringTarget target(QStringLiteral("ab\rcdef\rg"), 5, 5);
    EXPECT_EQ(gotoDefaultAnswer(target, GotoKind::ColumnInLine), QStringLiteral("2"));
    EXPECT_EQ(gotoDefaultAnswer(target, GotoKind::CharInText), QStringLiteral("5"));
    EXPECT_EQ(gotoDefaultAnswer(target, GotoKind::LineInText), QStringLiteral("2"));
    EXPECT_EQ(gotoCoordinates(target, GotoKind::ColumnInLine), QStringLiteral("02:04"));
    EXPECT_EQ(gotoCoordinates(target, GotoKind::CharInText), QStringLiteral("5:9"));
    EXPECT_EQ(gotoCoordinates(target, GotoKind::LineInText), QStringLiteral("2:3"));

    StringTarget seven(QStringLiteral("1\r2\r3\r4\r5\r6\r7"));
    gotoPart(seven, GotoScope::Lines, 1);
    EXPECT_EQ(seven.caret(), 4) << "the middle of 7 lines is line 3";
    gotoPart(seven, GotoScope::Text, 2);
    EXPECT_EQ(seven.caret(), 13);
    // The current line "cdef" spans 3–7, and part 1 puts the caret at 5.
    gotoPart(target, GotoScope::Line, 1);
    EXPECT_EQ(target.caret(), 5);
}

}  // namespace
