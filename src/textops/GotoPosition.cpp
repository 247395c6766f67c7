/*
 * Parses the go-to dialog's number, moves a TextTarget's selection to a line, a column or a
 * character, and formats the current coordinates for the dialog and the status line. Every call
 * recomputes Coordinates from the target's selection and paragraphs. Positions and columns are
 * 0-based, while lines are shown 1-based.
 */
#include "textops/GotoPosition.h"

#include <algorithm>

namespace tessaron::textops {

namespace {

struct Coordinates {
    qint64 start = 0, end = 0;   // selection
    qint64 line = 0;             // 0-based paragraph of the selection start
    qint64 lineStart = 0;
    qint64 lineLength = 0;       // without its break
    qint64 column = 0;
};

// The length of a paragraph without the break that ends it.
qint64 paragraphLength(TextTarget& target, qint64 paragraph)
{
    const qint64 start = target.paragraphStart(paragraph);
    const qint64 count = target.paragraphCount();
    if (paragraph + 1 >= count)
        return target.textLength() - start;
    // The next paragraph's start minus one drops the one-position break; paragraphs starting at 0
    // and 6 give the first a length of 5. The last paragraph has no break.
    return target.paragraphStart(paragraph + 1) - 1 - start;
}

Coordinates coordinates(TextTarget& target)
{
    Coordinates c;
    const SelectionRange selection = target.selection();
    c.start = selection.start;
    c.end = selection.end;
    c.line = target.paragraphFromPosition(c.start);
    c.lineStart = target.paragraphStart(c.line);
    c.lineLength = paragraphLength(target, c.line);
    c.column = c.start - c.lineStart;
    return c;
}

// Selects a whole line (1-based `line`): the anchor at its end (after its break), the caret at
// its start.
void selectLine(TextTarget& target, qint64 line)
{
    const qint64 start = target.paragraphStart(line - 1);
    qint64 end = start + paragraphLength(target, line - 1);
    // The last line has no break, so its selection stops at the text's end.
    if (line < target.paragraphCount())
        ++end;  // the break that follows
    target.setSelection(end, start);
}

}  // namespace

std::optional<GotoInput> parseGotoInput(const QString& text)
{
    QString t = text.trimmed();
    GotoInput input;
    // A leading sign picks a relative mode; without one the mode stays Absolute.
    if (t.startsWith(QLatin1Char('+'))) {
        input.mode = GotoInput::Forward;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1Char('-'))) {
        input.mode = GotoInput::Backward;
        t.remove(0, 1);
    }
    // At most 18 digits are accepted, which always fit in qint64, so toLongLong() cannot overflow;
    // an empty number after a sign is refused.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    // Only ASCII digits pass, so inner blanks or a second sign make the input invalid.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    input.number = t.toLongLong();
    return input;
}

bool gotoPosition(TextTarget& target, GotoKind kind, const GotoInput& input)
{
    const Coordinates c = coordinates(target);
    const qint64 n = input.number;
    switch (kind) {
    case GotoKind::LineInText: {
        const qint64 current = c.line + 1;
        const qint64 line = input.mode == GotoInput::Absolute ? n
                            : input.mode == GotoInput::Forward ? current + n
                                                                : current - n;
        // A zero in any mode puts the caret at the text's start, before the range check.
        if (n == 0) {
            target.setSelection(0, 0);
            return true;
        }
        // A line outside the text leaves the selection unchanged and returns false.
        if (line < 1 || line > target.paragraphCount())
            return false;
        selectLine(target, line);
        return true;
    }
    case GotoKind::ColumnInLine: {
        qint64 e = 0;
        if (input.mode == GotoInput::Absolute) {
            // e is one past the character that gets selected, so n = 3 selects the character at
            // column 2, and n = 0 only places the caret at the line's start.
            e = c.lineStart + n;
        } else if (input.mode == GotoInput::Forward) {
            // Forward, e selects the n-th character after the caret's column; at column 4, "+2"
            // selects column 6.
            e = c.lineStart + c.column + n + 1;
        } else {
            // Going back past the line's start is refused.
            if (c.column - n < 0)
                return false;
            e = c.lineStart + c.column - n + 1;
        }
        // e may reach the line's last character but not its break or beyond.
        if (e >= c.lineStart + c.lineLength + 1)
            return false;
        if (n == 0)
            target.setSelection(e, e);
        else
            target.setSelection(e - 1, e);
        return true;
    }
    case GotoKind::CharInText: {
        // The same one-past convention applies over the whole text.
        qint64 e = input.mode == GotoInput::Absolute  ? n
                   : input.mode == GotoInput::Forward ? c.start + n + 1
                                                      : c.start - n + 1;
        // The target is clamped to the text: a position before the start must not become the
        // end (which is what a negative position means to the editor).
        const qint64 length = target.textLength();
        e = std::clamp<qint64>(e, 0, length);
        if (n == 0)
            target.setSelection(e, e);
        else
            target.setSelection(std::max<qint64>(0, e - 1), e);
        return true;
    }
    }
    // Reached only for a kind outside the three cases.
    return false;
}

QString gotoDefaultAnswer(TextTarget& target, GotoKind kind)
{
    const Coordinates c = coordinates(target);
    switch (kind) {
    case GotoKind::ColumnInLine: return QString::number(c.column);
    case GotoKind::CharInText: return QString::number(c.start);
    case GotoKind::LineInText: return QString::number(c.line + 1);
    }
    return {};
}

QString gotoCoordinates(TextTarget& target, GotoKind kind)
{
    const Coordinates c = coordinates(target);
    const qint64 selected = c.end - c.start;
    switch (kind) {
    case GotoKind::ColumnInLine: {
        // With a selection, the text is column(selected):touched+selected, where touched sums the
        // lengths of every line the selection spans; column 3 with 4 selected on a 10-long line
        // gives "3(4):14".
        if (selected > 0) {
            const qint64 lastLine = target.paragraphFromPosition(c.end);
            qint64 touched = 0;
            for (qint64 line = c.line; line <= lastLine; ++line)
                touched += paragraphLength(target, line);
            return QStringLiteral("%1(%2):%3").arg(c.column).arg(selected).arg(touched + selected);
        }
        // Without a selection, both numbers are padded to two digits, as in "05:42".
        return QStringLiteral("%1:%2").arg(c.column, 2, 10, QLatin1Char('0')).arg(c.lineLength, 2, 10, QLatin1Char('0'));
    }
    case GotoKind::CharInText: {
        QString text = QString::number(c.start);
        if (selected > 0)
            text += QStringLiteral("(%1)").arg(selected);
        return text + QLatin1Char(':') + QString::number(target.textLength());
    }
    case GotoKind::LineInText: {
        QString text = QString::number(c.line + 1);
        if (selected > 0) {
            // Only the extra lines the selection reaches are shown; a selection inside one line
            // adds nothing.
            qint64 lines = target.paragraphFromPosition(c.end) - c.line;
            if (lines > 0)
                text += QStringLiteral("(%1)").arg(lines);
        }
        return text + QLatin1Char(':') + QString::number(target.paragraphCount());
    }
    }
    return {};
}

void gotoPart(TextTarget& target, GotoScope scope, int part)
{
    // Part 0 is the start, 1 the middle and 2 the end; other values are clamped.
    part = std::clamp(part, 0, 2);
    switch (scope) {
    case GotoScope::Lines: {
        const qint64 count = target.paragraphCount();
        const qint64 line = part == 0 ? 1 : part == 1 ? std::max<qint64>(1, count / 2) : count;
        selectLine(target, line);
        return;
    }
    case GotoScope::Text: {
        const qint64 end = target.textLength();
        const qint64 at = part == 0 ? 0 : part == 1 ? end / 2 : end;
        target.setSelection(at, at);
        return;
    }
    case GotoScope::Line: {
        const Coordinates c = coordinates(target);
        // The end of the current line is before its break.
        const qint64 at = part == 0 ? c.lineStart : part == 1 ? c.lineStart + c.lineLength / 2 : c.lineStart + c.lineLength;
        target.setSelection(at, at);
        return;
    }
    }
}

}  // namespace tessaron::textops
