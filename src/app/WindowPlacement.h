// Where the window opens and what "WinSize" keeps of it: the stored text read and written
// ("state width height [top left]", sizes in twips), and the start-up placement with its
// rules (stored position only for the only window or with "IsWinSame", positions off the
// screen ignored, the window kept inside the screen above the bottom reserve). No widgets:
// the window feature (app/ui/features/WindowCommands) applies the result.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace tessaron::app {

// Window states as "WinSize" numbers them.
enum WindowShowState : int { NormalWindow = 0, MinimizedWindow = 1, MaximizedWindow = 2 };

// The fields of "WinSize"; nullopt for a value that is missing or malformed (not three or five
// whole numbers).
struct StoredWindowSize {
    int state = NormalWindow;
    int width = 0;   // twips
    int height = 0;  // twips
    std::optional<QPoint> topLeft;  // twips (x = left, y = top), when five fields were written
};
std::optional<StoredWindowSize> ParseWinSize(const QString& text);

// Twips per pixel: 15 at 96 dots per inch (display scale 1).
double twipsPerPixel(double displayScale);
// The default size (600 × 400 pixels at scale 1) and the bottom reserve (25 pixels), scaled and
// rounded, in pixels.
QSize defaultWindowSize(double displayScale);
int bottomReserve(double displayScale);

// The text "WinSize" gets: the state; the client size when normal, else the default size; with
// a position, the frame's top-left as absolute values. All in twips.
QString FormatWinSize(int state, QSize clientSizePx, std::optional<QPoint> frameTopLeftPx, double displayScale);

struct PlacementInput {
    QString winSize;               // the stored text
    bool isWinSame = false;        // "IsWinSame"
    bool otherWindowOpen = false;  // another window of the program is running
    QPoint platformTopLeft;        // where the platform put the new window (pixels)
    QSize screen;                  // the screen's size (pixels)
    double displayScale = 1.0;
};

struct Placement {
    bool maximized = false;   // open maximised; nothing else applies
    bool move = false;        // take topLeft; else the platform's position stays
    QPoint topLeft;           // the frame's top-left (pixels)
    QSize size;               // the client size (pixels)
    bool storeNow = false;    // "IsWinSame" without a stored position: store one at once
};
Placement PlaceWindow(const PlacementInput& input);

}  // namespace tessaron::app
