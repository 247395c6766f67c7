/*
 * Converts page margins between settings text, millimetre values and twips, and narrows a
 * requested print range to the pages that exist. The functions are independent of each other.
 */
#include "editor/PageSettings.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace tessaron::editor {

namespace {

// Margins wider than a sheet of A3 are a typing error, not a layout.
constexpr double kLargestMarginMm = 420;

}  // namespace

std::optional<platform::PageMarginsMm> parseMarginsText(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Trimming and SkipEmptyParts let leading, trailing and repeated blanks pass; exactly four
    // numbers must remain.
    const QStringList parts = text.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toDouble(&ok);
        // Any bad part rejects the whole text; NaN, infinity and values outside 0..420 mm fail
        // along with non-numbers.
        if (!ok || !std::isfinite(values[i]) || values[i] < 0 || values[i] > kLargestMarginMm)
            return std::nullopt;
    }
    return platform::PageMarginsMm{values[0], values[1], values[2], values[3]};
}

QString marginsText(const platform::PageMarginsMm& m)
{
    // Rounded to hundredths, and the 'g' format drops trailing zeros: 12.5 gives "12.5", 20.0
    // gives "20".
    const auto number = [](double v) { return QString::number(std::round(v * 100) / 100, 'g', 8); };
    return QStringLiteral("%1 %2 %3 %4").arg(number(m.left), number(m.right), number(m.top), number(m.bottom));
}

int millimetresToTwips(double millimetres)
{
    // Twips per millimetre is 1440 / 25.4; 10 mm gives 566.929, written as 567.
    return int(std::nearbyint(millimetres * 56.6929));
}

PageSpan pagesToPrint(int startPage, int endPage, int pageCount)
{
    PageSpan span;
    // A page count below 1 counts as 1; start 7 and end 3 of 5 pages gives first 5, and last is
    // raised from 3 to 5.
    const int count = std::max(1, pageCount);
    span.first = std::clamp(startPage, 1, count);
    span.last = endPage >= 1 && endPage <= count ? endPage : count;
    span.last = std::max(span.last, span.first);
    return span;
}

}  // namespace tessaron::editor
