// The position and character-code display of the status line as texts: the values the editor
// control computes (TextCmdAtr) and how the column, line and position fields and the code of
// the character before the caret are written. The control (editor/ui/HSRichEdit) computes the
// values; the position-display feature of the window shows the texts.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace tessaron::editor {

// The values the position display shows (GetTextCmdAtr).
struct TextCmdAtr {
    int64_t line = 0;           // 1-based display line of the selection start
    int64_t lineCount = -1;     // -1 while the text is not fully known
    int64_t textEnd = -1;       // position after the last character; -1 while unknown
    int64_t selLength = 0;
    int64_t column = 0;         // offset of the selection start in its display line
    int64_t lineLength = 0;
    int64_t selectedLines = 0;
    int64_t selStart = 0;
    bool endsAtLineStart = false;
    bool previousEndsAtLineStart = false;
};

// "ShowCodeCur": no code, decimal, hexadecimal.
enum class CodeDisplay : int { Off = 0, Decimal = 1, Hex = 2 };
// "ShowPozText": column and line fields, or one position field.
enum class PositionLayout : int { ColumnAndLine = 0, Position = 1 };

// The code text of the first one or two bytes of the character before the caret (or of the
// selection's start): " {065}", " {208 176}", " {0D}", " {D0 B0}"; without bytes " {000}" or
// " {00}". Empty when the code is off.
QString FormatCharCode(QByteArrayView bytes, CodeDisplay mode);

struct PositionTexts {
    QString column;    // the first field of the two-field layout
    QString line;      // the second field
    QString position;  // the one field of the position layout
};

// The field texts of the layout (the other layout's texts stay empty). `code` is the text of
// FormatCharCode; the column field shows it only while change tracking is on, the position
// field whenever it is given.
PositionTexts FormatPositionFields(const TextCmdAtr& values, PositionLayout layout, const QString& code,
                                   bool changeTracking);

}  // namespace tessaron::editor
