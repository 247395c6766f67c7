// The toolbars' order, rows and visibility as the setting "Tlbars" keeps them: reading the
// setting for a document kind, writing it back, and reading the order and the row breaks from
// where the user left the bands. No widgets; the toolbars feature (app/ui/features/Toolbars)
// places its toolbars by it.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <vector>

namespace tessaron::app {

// The toolbars, by the numbers the setting and the items mnu_Tlbs(0..3) use.
enum ToolbarId : int { StandardToolbar = 0, FindToolbar = 1, WebToolbar = 2, StatusToolbar = 3 };
constexpr int kToolbarCount = 4;

// Which toolbars a document uses: a text document "Стандартная", "Поиск - замена" and
// "Состояние"; a web document "Стандартная WEB" and "Состояние".
enum class DocumentKind { Text, Web };
bool kindUses(DocumentKind kind, int toolbar);

// The bits of a number of the setting besides the toolbar's identifier.
constexpr int kNewRowBit = 32;
constexpr int kVisibleBit = 64;
// The value when the setting is missing or empty.
inline constexpr char16_t kDefaultToolbarLayout[] = u"98;96;1;99";

struct ToolbarLayout {
    DocumentKind kind = DocumentKind::Text;
    // Numbers of the toolbars the kind does not use, as read, in their order: written back first.
    std::vector<int> keptAside;
    // The kind's toolbars of the top band container, in band order (the status toolbar stands
    // alone at the bottom and is not among them).
    std::vector<int> bands;
    std::array<bool, kToolbarCount> visible{};
    std::array<bool, kToolbarCount> newRow{};
};

// Reads the setting for a document kind. An empty value is the default. A number that cannot
// be read counts as 0; empty pieces are no numbers and are passed over. Identifiers other than
// 0 to 3 are skipped. A toolbar named twice takes its first number; a toolbar of the kind that
// is not named is appended hidden on a new row, so that a damaged value loses no toolbar.
ToolbarLayout parseToolbarLayout(QStringView value, DocumentKind kind);

// The setting's value: the kept-aside numbers, then each top toolbar in band order as
// identifier + 32 × new row + 64 × visible, then 99 or 3 for the status toolbar.
QString serialiseToolbarLayout(const ToolbarLayout& layout);

// Where a top band stands in its container, as the widgets report it.
struct BandPlace {
    int toolbar = -1;
    int top = 0;   // the top edge of its row
    int left = 0;
    bool shown = false;
};

// Takes the order and the row breaks of the shown bands from their places: a band starts a
// new row when its top edge differs from the one of the band before it (the first shown band
// always does). Hidden bands keep their places in the order and their row flags.
void readBandPlaces(ToolbarLayout& layout, std::vector<BandPlace> places);

}  // namespace tessaron::app
