/*
 * Turns position values and character bytes into the status line's texts. FormatCharCode builds
 * the code suffix, which FormatPositionFields appends to the position field, or to the column
 * field only while change tracking is on. Nothing is kept between calls.
 */
#include "editor/PositionDisplay.h"

namespace tessaron::editor {

namespace {

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
QString twoDigits(int64_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString knownOrUnknown(int64_t value)
{
    // A negative value marks a count that is not known yet.
    return value < 0 ? QStringLiteral("???") : QString::number(value);
}

}  // namespace

QString FormatCharCode(QByteArrayView bytes, CodeDisplay mode)
{
    if (mode == CodeDisplay::Off)
        return {};
    // Casting through unsigned char keeps a high byte like 0xD0 as 208 instead of a negative
    // number.
    const auto byte = [&bytes](int i) { return uint(static_cast<unsigned char>(bytes[i])); };
    if (mode == CodeDisplay::Decimal) {
        if (bytes.isEmpty())
            return QStringLiteral(" {000}");
        if (bytes.size() == 1)
            return QStringLiteral(" {%1}").arg(byte(0), 3, 10, QLatin1Char('0'));
        // Only the first two bytes are shown, whatever the view holds.
        return QStringLiteral(" {%1 %2}").arg(byte(0), 3, 10, QLatin1Char('0')).arg(byte(1), 3, 10, QLatin1Char('0'));
    }
    if (bytes.isEmpty())
        return QStringLiteral(" {00}");
    const auto hex = [&byte](int i) { return QStringLiteral("%1").arg(byte(i), 2, 16, QLatin1Char('0')).toUpper(); };
    if (bytes.size() == 1)
        return QStringLiteral(" {") + hex(0) + QLatin1Char('}');
    return QStringLiteral(" {") + hex(0) + QLatin1Char(' ') + hex(1) + QLatin1Char('}');
}

PositionTexts FormatPositionFields(const TextCmdAtr& v, PositionLayout layout, const QString& code, bool changeTracking)
{
    PositionTexts t;
    if (layout == PositionLayout::Position) {
        t.position = QString::number(v.selStart);
        // With selStart 12, selLength 3, textEnd 100 and code " {41}" the field reads "12(3):100
        // {41}".
        if (v.selLength != 0)
            t.position += QStringLiteral("(%1)").arg(v.selLength);
        t.position += QLatin1Char(':') + knownOrUnknown(v.textEnd) + code;
        return t;
    }
    // With a selection: "5(3):40"; without one the numbers are padded: "05:40".
    if (v.selLength != 0)
        t.column = QStringLiteral("%1(%2):%3").arg(v.column).arg(v.selLength).arg(v.lineLength);
    else
        t.column = twoDigits(v.column) + QLatin1Char(':') + twoDigits(v.lineLength);
    if (changeTracking)
        t.column += code;
    t.line = QString::number(v.line);
    if (v.selectedLines != 0)
        t.line += QStringLiteral("(%1)").arg(v.selectedLines);
    t.line += QLatin1Char(':') + knownOrUnknown(v.lineCount);
    return t;
}

}  // namespace tessaron::editor
