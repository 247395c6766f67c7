/*
 * Turns the semicolon-separated toolbar setting into a ToolbarLayout for one document kind, and
 * turns such a layout back into the setting. parseToolbarLayout fills the bands, the flags and the
 * kept-aside numbers. readBandPlaces later rewrites the band order and the row flags from the
 * widgets' positions. serialiseToolbarLayout writes the kept-aside numbers first, then the bands,
 * then the status toolbar. kindUses decides at each step which toolbars belong to the kind.
 */
#include "app/ToolbarLayout.h"

#include <QStringList>

#include <algorithm>

namespace tessaron::app {

bool kindUses(DocumentKind kind, int toolbar)
{
    // Standard and find toolbars belong to text documents, the web toolbar to web documents, and
    // the status toolbar to both; any other identifier belongs to neither.
    switch (toolbar) {
    case StandardToolbar:
    case FindToolbar:
        return kind == DocumentKind::Text;
    case WebToolbar:
        return kind == DocumentKind::Web;
    case StatusToolbar:
        return true;
    default:
        return false;
    }
}

ToolbarLayout parseToolbarLayout(QStringView value, DocumentKind kind)
{
    ToolbarLayout layout;
    layout.kind = kind;
    const QString text = value.trimmed().isEmpty() ? QString::fromUtf16(kDefaultToolbarLayout) : value.toString();
    std::array<bool, kToolbarCount> seen{};
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        if (piece.trimmed().isEmpty())
            continue;
        bool ok = false;
        int number = piece.trimmed().toInt(&ok);
        if (!ok)
            number = 0;
        // Clearing the two flag bits leaves the identifier: 98 gives 98 & ~96 = 2, the web
        // toolbar, with both visible (64) and new row (32) set. A negative number stays negative
        // and is skipped below.
        const int toolbar = number & ~(kNewRowBit | kVisibleBit);
        if (toolbar < 0 || toolbar >= kToolbarCount || seen[size_t(toolbar)])
            continue;
        seen[size_t(toolbar)] = true;
        if (!kindUses(kind, toolbar)) {
            // The number is stored whole, flags included, so it is written back unchanged for the
            // other kind.
            layout.keptAside.push_back(number);
            continue;
        }
        layout.visible[size_t(toolbar)] = (number & kVisibleBit) != 0;
        layout.newRow[size_t(toolbar)] = (number & kNewRowBit) != 0;
        if (toolbar != StatusToolbar)
            layout.bands.push_back(toolbar);
    }
    // Only toolbars of the kind that no piece named reach the body, in identifier order.
    for (int toolbar = 0; toolbar < kToolbarCount; ++toolbar) {
        if (seen[size_t(toolbar)] || !kindUses(kind, toolbar))
            continue;
        layout.visible[size_t(toolbar)] = false;
        layout.newRow[size_t(toolbar)] = true;
        if (toolbar != StatusToolbar)
            layout.bands.push_back(toolbar);
    }
    return layout;
}

QString serialiseToolbarLayout(const ToolbarLayout& layout)
{
    QStringList numbers;
    for (int number : layout.keptAside)
        numbers << QString::number(number);
    for (int toolbar : layout.bands) {
        const size_t at = size_t(toolbar);
        numbers << QString::number(toolbar + (layout.newRow[at] ? kNewRowBit : 0) + (layout.visible[at] ? kVisibleBit : 0));
    }
    // The status toolbar's own new-row flag is not written: visible gives 3 + 32 + 64 = 99, hidden
    // gives plain 3.
    numbers << QString::number(layout.visible[StatusToolbar] ? StatusToolbar + kNewRowBit + kVisibleBit : StatusToolbar);
    return numbers.join(QLatin1Char(';'));
}

void readBandPlaces(ToolbarLayout& layout, std::vector<BandPlace> places)
{
    // Only the shown bands of the layout's own toolbars have places that mean something.
    places.erase(std::remove_if(places.begin(), places.end(),
                                [&layout](const BandPlace& p) {
                                    return !p.shown
                                        || std::find(layout.bands.begin(), layout.bands.end(), p.toolbar)
                                               == layout.bands.end();
                                }),
                 places.end());
    // Sorting by row top, then by left edge, puts bands in reading order; the stable sort keeps
    // the reported order for equal positions.
    std::stable_sort(places.begin(), places.end(), [](const BandPlace& a, const BandPlace& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    // The shown bands take the slots the shown bands held, in their new order; the hidden ones
    // stay where they were.
    size_t next = 0;
    // Example: bands [0, 2, 1] with 2 hidden, 1 shown at top 0 left 0, and 0 at top 0 left 120.
    // The sorted places are [1, 0], so the bands become [1, 2, 0].
    for (int& slot : layout.bands) {
        const bool shown = std::any_of(places.begin(), places.end(), [slot](const BandPlace& p) { return p.toolbar == slot; });
        if (shown && next < places.size())
            slot = places[next++].toolbar;
    }
    // In that example both bands share top 0, so 1 starts a new row and 0 does not.
    for (size_t i = 0; i < places.size(); ++i)
        layout.newRow[size_t(places[i].toolbar)] = i == 0 || places[i].top != places[i - 1].top;
}

}  // namespace tessaron::app
