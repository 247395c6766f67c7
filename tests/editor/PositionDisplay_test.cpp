/*
 * Checks the texts of the position fields. FormatCharCode renders the bytes at the caret as a
 * braced code. FormatPositionFields builds the column, line and position field texts from one
 * TextCmdAtr for the chosen layout and appends a code string it is given. Both are driven by
 * tables checked row by row.
 */
#include "editor/PositionDisplay.h"

#include <gtest/gtest.h>

using namespace tessaron::editor;

TEST(PositionDisplay, CharacterCodes)
{
    // The rows expect each byte as three decimal digits or two upper-case hex digits, separated by
    // single spaces inside braces after one leading space. No bytes gives a single zero code, and
    // Off gives nothing whatever the bytes.
    struct Case {
        // Held as QByteArray so a row can carry an embedded zero byte when it is built with an
        // explicit length.
        QByteArray bytes;
        CodeDisplay mode;
        const char* want;
    } cases[] = {
        {"A", CodeDisplay::Decimal, " {065}"},
        {"\x0D", CodeDisplay::Hex, " {0D}"},
        {"\xD0\xB0", CodeDisplay::Hex, " {D0 B0}"},
        {"\xD0\xB0", CodeDisplay::Decimal, " {208 176}"},
        {QByteArray("\x41\x00", 2), CodeDisplay::Hex, " {41 00}"},
        {"", CodeDisplay::Decimal, " {000}"},
        {"", CodeDisplay::Hex, " {00}"},
        {"A", CodeDisplay::Off, ""},
        {"\xFF", CodeDisplay::Decimal, " {255}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCharCode(c.bytes, c.mode), QString::fromLatin1(c.want)) << c.bytes.toHex().toStdString();
}

// The fields of both layouts: the column field with and without a selection (and the code only
// while changes are tracked), the line field with selected lines, and ??? for what is unknown
// in a partly measured text.
TEST(PositionDisplay, FieldTexts)
{
    // Fills a TextCmdAtr from numbers in this parameter order. Rows pass -1 for lineCount and
    // textEnd where the text is only partly measured.
    auto values = [](int64_t line, int64_t lineCount, int64_t textEnd, int64_t selLength, int64_t column,
                     int64_t lineLength, int64_t selectedLines, int64_t selStart) {
        TextCmdAtr v;
        v.line = line;
        v.lineCount = lineCount;
        v.textEnd = textEnd;
        v.selLength = selLength;
        v.column = column;
        v.lineLength = lineLength;
        v.selectedLines = selectedLines;
        v.selStart = selStart;
        return v;
    };
    struct Case {
        const char* name;
        TextCmdAtr v;
        PositionLayout layout;
        const char* code;
        bool tracking;
        const char* column;
        const char* line;
        const char* position;
    } cases[] = {
        {"line start", values(3, 10, 200, 0, 0, 12, 0, 40), PositionLayout::ColumnAndLine, "", true, "00:12", "3:10", ""},
        {"caret", values(120, 4000, 9000, 0, 5, 12, 0, 77), PositionLayout::ColumnAndLine, "", true, "05:12", "120:4000", ""},
        {"selection in a line", values(1, 2, 50, 12, 7, 40, 0, 7), PositionLayout::ColumnAndLine, "", true, "7(12):40", "1:2", ""},
        {"three lines", values(120, 4000, 9000, 30, 0, 30, 3, 10), PositionLayout::ColumnAndLine, "", true, "0(30):30", "120(3):4000", ""},
        {"unknown count", values(120, -1, -1, 0, 5, 12, 0, 77), PositionLayout::ColumnAndLine, "", true, "05:12", "120:???", ""},
        {"code tracked", values(1, 1, 5, 0, 1, 5, 0, 1), PositionLayout::ColumnAndLine, " {041}", true, "01:05 {041}", "1:1", ""},
        {"code not tracked", values(1, 1, 5, 0, 1, 5, 0, 1), PositionLayout::ColumnAndLine, " {041}", false, "01:05", "1:1", ""},
        {"position", values(9, 20, 900, 0, 3, 30, 0, 512), PositionLayout::Position, " {41}", false, "", "", "512:900 {41}"},
        {"position selection", values(9, 20, 900, 4, 3, 30, 0, 512), PositionLayout::Position, "", true, "", "", "512(4):900"},
        {"position unknown end", values(9, -1, -1, 0, 3, 30, 0, 512), PositionLayout::Position, "", true, "", "", "512:???"},
    };
    for (const Case& c : cases) {
        const PositionTexts t = FormatPositionFields(c.v, c.layout, QString::fromLatin1(c.code), c.tracking);
        EXPECT_EQ(t.column, QString::fromLatin1(c.column)) << c.name;
        EXPECT_EQ(t.line, QString::fromLatin1(c.line)) << c.name;
        EXPECT_EQ(t.position, QString::fromLatin1(c.position)) << c.name;
    }
}
