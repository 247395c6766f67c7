// The text's font and the colours of edit and view mode as the settings keep them: section
// "Font" (the appearance in force) and section "FontsList" (up to ten named schemes), with the
// colour numbers of the settings file. Widget-free; the font schemes feature of the window
// (app/ui/features/FontSchemes) reads, edits and applies them.
#pragma once

#include "editor/CharFormat.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tessaron::editor {

inline constexpr int kMinFontSize = 1;
inline constexpr int kMaxFontSize = 999;
inline constexpr int kDefaultFontSize = 10;
inline constexpr int kMaxFontSchemes = 10;

// The font and the four colours. Underline and strike-through are never stored.
struct FontAppearance {
    QString name = QStringLiteral("Courier New");
    int charset = 204;
    int size = kDefaultFontSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    OleColor editText = kWindowText;
    OleColor viewText = kWindowText;
    OleColor editBack = kWindowBackground;
    OleColor viewBack = kWindowBackground;

    OleColor text(bool editMode) const { return editMode ? editText : viewText; }
    OleColor back(bool editMode) const { return editMode ? editBack : viewBack; }
    bool operator==(const FontAppearance&) const = default;
};

// A named scheme: the name and the appearance it restores (underline and strike-through off).
struct FontScheme {
    QString name;
    FontAppearance look;
    bool operator==(const FontScheme&) const = default;
};

// A key and the value to write in its section.
using KeyValue = std::pair<QString, QString>;

// Colours are stored as signed decimal numbers of 0x00BBGGRR; a system colour keeps its code
// (the palette's text colour -2147483640, its base colour -2147483643).
QString colorText(OleColor color);
// The colour a stored number names; nullopt for a text that is no number, or a number that is
// neither 0x00BBGGRR nor a system colour code (0x80000000 to 0x8000001E).
std::optional<OleColor> colorFromText(const QString& text);

// A stored size: 1 to 999 points; anything else reads as the default size.
int fontSizeFromText(const QString& text, int fallback);
// The size after a step of the size keys; nullopt when the step would leave 1 to 999.
std::optional<int> steppedFontSize(int size, int step);

// Section "Font": reads the keys through `value` (an empty text for a missing key). A value
// that is not a number keeps the default.
FontAppearance readFontSection(const std::function<QString(const QString& key)>& value);
// The keys whose values differ between `now` and `written`, in the order Name, CharSet, Size,
// Bold, Italic, Color, Color2, BackColor1, BackColor2.
std::vector<KeyValue> changedFontKeys(const FontAppearance& now, const FontAppearance& written);

// A scheme's name may not hold ";" (it would move every field after it).
bool isValidSchemeName(const QString& name);
// One line of "FontsList": name;font name;size;bold;italic;character set;edit text colour;
// edit background;view background;view text colour.
QString schemeLine(const FontScheme& scheme);
// A stored line; nullopt for an empty one. A missing, empty or unreadable field takes
// `current`'s value, an empty name becomes `unnamed`.
std::optional<FontScheme> parseSchemeLine(const QString& line, const FontAppearance& current, const QString& unnamed);

// The schemes in memory and the "FontsList" keys each edit writes ("1" to "10").
class FontSchemeList {
public:
    // Reads keys "1" to "10" through `value`; empty lines are skipped, so the schemes are
    // numbered densely.
    void load(const std::function<QString(const QString& key)>& value, const FontAppearance& current,
              const QString& unnamed);
    const std::vector<FontScheme>& schemes() const { return schemes_; }
    int count() const { return int(schemes_.size()); }

    // Adds the scheme at the end, dropping the oldest when ten are kept; every key from "1" on
    // is written again. Nothing when the name holds ";".
    std::vector<KeyValue> add(const FontScheme& scheme);
    // Scheme i takes the appearance (its name kept).
    std::vector<KeyValue> replace(int i, const FontAppearance& look);
    // Removes scheme i: the keys from i on are written again, the one after the last empty.
    std::vector<KeyValue> remove(int i);
    // Removes every scheme: keys "1" up to `shownItems` (at least the count) are written empty.
    std::vector<KeyValue> clear(int shownItems);
    // Scheme i takes the name; nothing when it is empty or holds ";".
    std::vector<KeyValue> rename(int i, const QString& name);

private:
    std::vector<FontScheme> schemes_;
};

}  // namespace tessaron::editor
