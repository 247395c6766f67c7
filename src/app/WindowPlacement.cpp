/*
 * Converts between the stored "WinSize" text, kept in twips, and pixel geometry, and decides where
 * a new window opens. ParseWinSize and FormatWinSize read and write the text. PlaceWindow parses
 * it and converts with toPixels at the given display scale. It then picks the position, then the
 * size, and clamps both to the screen above the bottom reserve.
 */
#include "app/WindowPlacement.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaron::app {

std::optional<StoredWindowSize> ParseWinSize(const QString& text)
{
    const QStringList fields = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Three fields without a position, five with one; "0 9000" or four fields give nullopt.
    if (fields.size() != 3 && fields.size() != 5)
        return std::nullopt;
    int numbers[5] = {};
    for (int i = 0; i < fields.size(); ++i) {
        bool ok = false;
        numbers[i] = fields.at(i).toInt(&ok);
        // A single field such as "1.5" rejects the whole text.
        if (!ok)
            return std::nullopt;
    }
    StoredWindowSize stored;
    stored.state = numbers[0];
    stored.width = std::max(numbers[1], 0);
    stored.height = std::max(numbers[2], 0);
    if (fields.size() == 5)
        stored.topLeft = QPoint(numbers[4], numbers[3]);
    return stored;
}

double twipsPerPixel(double displayScale)
{
    // A scale of 0 or less counts as 1; at 1.5 a pixel is 10 twips, so 600 pixels are written as
    // 6000.
    return 15.0 / (displayScale > 0 ? displayScale : 1.0);
}

QSize defaultWindowSize(double displayScale)
{
    return QSize(int(std::lround(600 * displayScale)), int(std::lround(400 * displayScale)));
}

int bottomReserve(double displayScale)
{
    return int(std::lround(25 * displayScale));
}

namespace {

int toTwips(int pixels, double scale)
{
    return int(std::lround(pixels * twipsPerPixel(scale)));
}

int toPixels(int twips, double scale)
{
    return int(std::lround(twips / twipsPerPixel(scale)));
}

}  // namespace

QString FormatWinSize(int state, QSize clientSizePx, std::optional<QPoint> frameTopLeftPx, double displayScale)
{
    // Only a normal window keeps its own client size; every other state stores the default size
    // for the scale.
    const QSize size = state == NormalWindow ? clientSizePx : defaultWindowSize(displayScale);
    QString text = QStringLiteral("%1 %2 %3")
                       .arg(state)
                       .arg(toTwips(size.width(), displayScale))
                       .arg(toTwips(size.height(), displayScale));
    if (frameTopLeftPx) {
        text += QStringLiteral(" %1 %2")
                    .arg(toTwips(std::abs(frameTopLeftPx->y()), displayScale))
                    .arg(toTwips(std::abs(frameTopLeftPx->x()), displayScale));
    }
    return text;
}

Placement PlaceWindow(const PlacementInput& input)
{
    const double scale = input.displayScale;
    const std::optional<StoredWindowSize> stored = ParseWinSize(input.winSize);
    Placement placement;
    QPoint topLeft = input.platformTopLeft;

    if (stored && stored->topLeft) {
        // The stored position is taken only with "IsWinSame" or when no other window is open, and
        // top and left are each checked against the screen on their own.
        if (input.isWinSame || !input.otherWindowOpen) {
            const int top = toPixels(stored->topLeft->y(), scale);
            const int left = toPixels(stored->topLeft->x(), scale);
            if (top >= 0 && top < input.screen.height()) {
                topLeft.setY(top);
                placement.move = true;
            }
            if (left >= 0 && left < input.screen.width()) {
                topLeft.setX(left);
                placement.move = true;
            }
        }
    } else if (input.isWinSame) {
        placement.storeNow = true;
    }

    if (stored && stored->state == MaximizedWindow) {
        placement.maximized = true;
        // Maximized wins over a stored position: no move, and size and position stay unset.
        placement.move = false;
        return placement;
    }
    QSize size = stored ? QSize(toPixels(stored->width, scale), toPixels(stored->height, scale))
                        : defaultWindowSize(scale);

    // Inside the screen: the right edge at most at the screen's, the bottom edge above the
    // reserve. A top inside the reserve would leave no height at all: the window moves up.
    if (topLeft.x() + size.width() > input.screen.width())
        size.setWidth(std::max(input.screen.width() - topLeft.x(), 0));
    // At scale 1 on a screen 1080 high the limit is 1055: a top of 900 with height 400 shrinks the
    // height to 155, while a top of 1060 moves up to 655 and keeps 400.
    const int limit = input.screen.height() - bottomReserve(scale);
    if (topLeft.y() + size.height() > limit) {
        if (topLeft.y() < limit) {
            size.setHeight(limit - topLeft.y());
        } else {
            topLeft.setY(std::max(limit - size.height(), 0));
            size.setHeight(std::min(size.height(), std::max(limit, 0)));
            placement.move = true;
        }
    }
    placement.topLeft = topLeft;
    placement.size = size;
    return placement;
}

}  // namespace tessaron::app
