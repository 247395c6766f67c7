/*
 * Builds the contents of the encoding, language-group and recoding menus from an EncodingEngine's
 * table and current state, and carries out a change of group. Key labels come from one fixed
 * row-to-key table that serves both directions, so a row's label and the row a key chooses come
 * from the same entry. ChooseGroup rebuilds the engine's table, writes TextLoc (and ScanLoc for a
 * language), then looks up the old code page among the new rows. RecodingMenu keeps its pairs
 * between fills, reads RecodeInd only at its first fill, and writes it back from markUsed.
 */
#include "encoding/EncodingMenus.h"

#include "encoding/Locales.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"

namespace tessaron::encoding {

namespace {

const QString kSetup = QStringLiteral("Setup");

// Row → key label, for the rows that have one.
constexpr struct {
    int row;
    const char* key;
} kKeys[] = {{0, "`"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"},  {5, "5"},
             {7, "6"}, {8, "7"}, {9, "8"}, {10, "9"}, {11, "0"}, {12, "-"}};

// In the all-code-pages mode, rows above this lose their key in both directions: EncodingKeyLabel
// gives no label and EncodingRowForKey gives -1. For example, key "6" chooses row 7 in a language
// group but no row in the all mode.
constexpr int kLastRowKeyedInAllMode = 5;

// This is the same test as the enabled flag of EncodingMenuEntries, so a pair is only offered
// between rows whose menu items can be chosen.
bool usable(const EncodingEntry& entry)
{
    return !entry.Unavailable && IsCodePageUsable(entry.CodePage);
}

}  // namespace

// Row 6 has no entry in kKeys, so it gets an empty label in either mode, as does any row past 12.
QString EncodingKeyLabel(int row, bool allCodePages)
{
    if (allCodePages && row > kLastRowKeyedInAllMode)
        return {};
    for (const auto& k : kKeys) {
        if (k.row == row)
            return QString::fromLatin1(k.key);
    }
    return {};
}

// A label not in kKeys, such as "=", matches no entry and gives -1.
int EncodingRowForKey(const QString& keyLabel, bool allCodePages)
{
    for (const auto& k : kKeys) {
        if (keyLabel == QLatin1String(k.key))
            return allCodePages && k.row > kLastRowKeyedInAllMode ? -1 : k.row;
    }
    return -1;
}

std::vector<EncodingMenuEntry> EncodingMenuEntries(EncodingEngine& engine)
{
    // The all-code-pages mode is recognised by CurrentLocaleIndex being -1.
    const bool all = engine.CurrentLocaleIndex() == -1;
    std::vector<EncodingMenuEntry> entries;
    entries.reserve(engine.EncodingTable().size());
    for (size_t i = 0; i < engine.EncodingTable().size(); ++i) {
        const int row = int(i);
        EncodingMenuEntry entry;
        // The separator row is decided by its index alone; the table's entry at that row is never
        // read or shown.
        if (row == kSeparatorRow) {
            entry.separator = true;
            entry.caption = QStringLiteral("-");
            entries.push_back(entry);
            continue;
        }
        const EncodingEntry& tableRow = engine.EncodingTable()[i];
        entry.enabled = !tableRow.Unavailable && IsCodePageUsable(tableRow.CodePage);
        // A CurrentEncoding of -1 (detect on load) or -2 (a code page with no row, set by
        // ChooseGroup) checks no item.
        entry.checked = row == engine.CurrentEncoding();
        entry.caption = engine.EncodingLabel(row, true);
        const QString key = EncodingKeyLabel(row, all);
        if (!key.isEmpty())
            entry.caption += QStringLiteral("\tCtrl+") + key;
        entries.push_back(entry);
    }
    return entries;
}

QString GroupMenuCaption(const EncodingEngine& engine)
{
    // Msg_6 item 6 is the all-code-pages text, the same one that GroupMenuEntries uses for its
    // last item; item 7 is the prefix.
    const QString language = engine.CurrentLocaleIndex() == -1 ? settings::GetMessage(u"Msg_6", 6)
                                                             : LanguageName(engine.groupLocale(), false);
    return settings::GetMessage(u"Msg_6", 7) + language + QStringLiteral("\tCtrl+=");
}

std::vector<EncodingMenuEntry> GroupMenuEntries(const EncodingEngine& engine)
{
    std::vector<EncodingMenuEntry> entries;
    for (size_t i = 0; i < engine.LocaleList().size(); ++i) {
        EncodingMenuEntry entry;
        const qint32 locale = engine.LocaleList()[i];
        entry.caption = LanguageName(locale, false);
        // A locale without a name is still listed, only disabled, so item i keeps matching
        // LocaleList index i, which ChooseGroup relies on.
        if (entry.caption.isEmpty()) {
            entry.caption = QStringLiteral("Locale ID-%1").arg(locale);
            entry.enabled = false;
        }
        entry.checked = int(i) == engine.CurrentLocaleIndex();
        entries.push_back(entry);
    }
    EncodingMenuEntry all;
    all.caption = settings::GetMessage(u"Msg_6", 6);
    all.checked = engine.CurrentLocaleIndex() == -1;
    entries.push_back(all);
    return entries;
}

bool ChooseGroup(EncodingEngine& engine, int item)
{
    const int count = int(engine.LocaleList().size());
    // Item count is the trailing all-code-pages item. With 3 locales, items 0..2 are groups, 3 is
    // all code pages, and 4 is rejected.
    if (item < 0 || item > count)
        return false;
    // The current row and code page are read before the rebuild, because the rows that
    // CurrentEncoding pointed into are replaced.
    const bool hadEncoding = engine.CurrentEncoding() != -1;
    const qint32 codePage = engine.CurrentCodePage();
    int index = item == count ? -1 : item;
    if (index == -1) {
        engine.SelectAllCodePages();
    } else {
        // Row 0 of LocaleList is the system locale, placed first by BuildBaseTable. The result of
        // this second call is not checked.
        if (!engine.SelectLanguageGroup(index)) {
            // The platform gives no code pages for this locale: the system locale's group.
            engine.SelectLanguageGroup(0);
            index = 0;
        }
        // ScanLoc is only written for a language group; choosing all code pages leaves the
        // previous scan locale in place.
        engine.setScanLocaleIndex(index);
        settings::SaveIniValue(kSetup, QStringLiteral("ScanLoc"), QString::number(index));
    }
    // In the all mode TextLoc is written as -1.
    settings::SaveIniValue(kSetup, QStringLiteral("TextLoc"), QString::number(index));
    // A text set to detect (CurrentEncoding -1) stays that way, since no code page is carried
    // over.
    if (hadEncoding) {
        const int row = engine.FindEncodingByCodePage(codePage);
        if (row >= 0) {
            // SetTextCode also records the row as LastSetEncoding, so a later undetectable load
            // takes this row.
            engine.SetTextCode(row);
        } else {
            // No row of the new group holds the text's code page: the text keeps it (the next
            // save writes the same bytes), shown without a row.
            engine.restoreChoice({-2, codePage});
        }
    }
    return true;
}

// n usable rows give n*(n-1) ordered pairs, grouped by source row. For example, 4 usable rows from
// row 7 on give 12 pairs.
std::vector<RecodingPair> RecodingPairs(EncodingEngine& engine)
{
    std::vector<RecodingPair> pairs;
    if (engine.CurrentLocaleIndex() == -1)
        return pairs;
    const int rows = int(engine.EncodingTable().size());
    auto candidate = [&engine](int row) {
        const EncodingEntry& entry = engine.EncodingTable()[size_t(row)];
        return entry.Kind != KindDosPlus && usable(entry);
    };
    for (int from = kFirstGroupRow; from < rows; ++from) {
        if (!candidate(from))
            continue;
        for (int to = kFirstGroupRow; to < rows; ++to) {
            if (to == from || !candidate(to))
                continue;
            RecodingPair pair;
            pair.fromRow = from;
            pair.toRow = to;
            pair.fromCodePage = engine.EncodingTable()[size_t(from)].CodePage;
            pair.toCodePage = engine.EncodingTable()[size_t(to)].CodePage;
            pair.caption = engine.EncodingLabel(from, true) + QStringLiteral(" --> ") + engine.EncodingLabel(to, true);
            pairs.push_back(pair);
        }
    }
    return pairs;
}

void RecodingMenu::fill(EncodingEngine& engine)
{
    // The pairs are rebuilt on every fill, because a group change replaces the table rows they
    // name.
    pairs_ = RecodingPairs(engine);
    if (!read_) {
        read_ = true;
        lastUsed_ = settings::smallIntFromText(settings::ReadIniValue(kSetup, QStringLiteral("RecodeInd")));
    }
    // This also resets to 0 when there are no pairs, which is why lastUsed() checks pairs_ rather
    // than this field. For example, a saved RecodeInd of 15 with 12 pairs becomes 0.
    if (lastUsed_ < 0 || lastUsed_ >= int(pairs_.size()))
        lastUsed_ = 0;
}

std::vector<EncodingMenuEntry> RecodingMenu::entries() const
{
    std::vector<EncodingMenuEntry> entries;
    // Without pairs, the menu is a single disabled placeholder item, so it is never empty.
    if (pairs_.empty()) {
        EncodingMenuEntry empty;
        empty.caption = settings::GetMessage(u"MsgP_0", 2);
        empty.enabled = false;
        entries.push_back(empty);
        return entries;
    }
    for (size_t i = 0; i < pairs_.size(); ++i) {
        EncodingMenuEntry entry;
        entry.caption = pairs_[i].caption;
        if (int(i) == lastUsed_) {
            entry.caption += QStringLiteral("\tCtrl+F6");
            entry.checked = true;
        }
        entries.push_back(entry);
    }
    return entries;
}

void RecodingMenu::markUsed(int item)
{
    if (item < 0 || item >= int(pairs_.size()))
        return;
    const bool changed = item != lastUsed_;
    lastUsed_ = item;
    // It also writes when RecodeInd is absent from the settings, so the first use of the default
    // item 0 is still stored even though the index did not change.
    if (changed || settings::ReadIniValue(kSetup, QStringLiteral("RecodeInd")).isEmpty())
        settings::SaveIniValue(kSetup, QStringLiteral("RecodeInd"), QString::number(item));
}

}  // namespace tessaron::encoding
