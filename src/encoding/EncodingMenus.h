// The contents of the encoding menus without widgets: the encoding items with their key labels,
// the language-group items, the recoding pairs and their last used item, the keys that choose
// an encoding, and the change of language group. Called by the encoding-menu feature of the
// window (app/ui/features/EncodingMenus) and by its tests.
#pragma once

#include "encoding/EncodingEngine.h"

#include <QString>
#include <vector>

namespace tessaron::encoding {

// One item of a menu as it is to be shown.
struct EncodingMenuEntry {
    QString caption;
    bool enabled = true;
    bool checked = false;
    bool separator = false;
};

// The key after "Ctrl+" that chooses a row: "`" row 0, "1".."5" rows 1..5, "6".."9" rows 7..10,
// "0" row 11, "-" row 12; in the all-code-pages mode only rows 0..5 have one. Empty otherwise.
QString EncodingKeyLabel(int row, bool allCodePages);
// The row a Ctrl+key chooses, by the key's label ("`", "1", "-"); -1 when it chooses none.
int EncodingRowForKey(const QString& keyLabel, bool allCodePages);

// The encoding items, one per row of the table: the long label with "\tCtrl+" and the key,
// disabled (and marked Unavailable in the table) when the code page cannot be used, checked at
// CurrentEncoding; row 6 a separator.
std::vector<EncodingMenuEntry> EncodingMenuEntries(EncodingEngine& engine);

// The caption of the group sub-menu: "Группа (язык): " and the group's language (or "Все
// кодировки" in the all-code-pages mode), "\tCtrl+=".
QString GroupMenuCaption(const EncodingEngine& engine);
// One item per locale of LocaleList (a locale without a name is "Locale ID-<id>", disabled),
// then "Все кодировки"; the current group checked (the last item for the all-code-pages mode).
std::vector<EncodingMenuEntry> GroupMenuEntries(const EncodingEngine& engine);

// Chooses the group of item `item` of GroupMenuEntries (the last item: all code pages): the
// table is rebuilt, "TextLoc" (and for a language "ScanLoc") written, and the code page of the
// current encoding stays current; a group without a row for it keeps the code page with no row
// (CurrentEncoding -2). Returns false for an index beyond the menu.
bool ChooseGroup(EncodingEngine& engine, int item);

// A recoding item: the text is taken as bytes of `fromCodePage` and turned into the bytes of
// `toCodePage`.
struct RecodingPair {
    int fromRow = -1;
    int toRow = -1;
    qint32 fromCodePage = 0;
    qint32 toCodePage = 0;
    QString caption;  // "<long label of F> --> <long label of T>"
};

// Every ordered pair of different usable rows from row 7 on, the DOS+ row left out. Empty in the
// all-code-pages mode.
std::vector<RecodingPair> RecodingPairs(EncodingEngine& engine);

// The recoding menu: its pairs and which one was used last ("RecodeInd").
class RecodingMenu {
public:
    // Rebuilds the pairs for the table as it is now; the last used item is read from "RecodeInd"
    // at the first fill (out of range: 0) and kept in range afterwards.
    void fill(EncodingEngine& engine);
    const std::vector<RecodingPair>& pairs() const { return pairs_; }
    // The items as shown: the pairs, the last used one checked with "\tCtrl+F6" after its
    // caption; without pairs one disabled "Список пуст".
    std::vector<EncodingMenuEntry> entries() const;
    // -1 before any fill or without pairs.
    int lastUsed() const { return pairs_.empty() ? -1 : lastUsed_; }
    // Makes an item the last used one and writes "RecodeInd" when it changed.
    void markUsed(int item);

private:
    std::vector<RecodingPair> pairs_;
    int lastUsed_ = -1;
    bool read_ = false;
};

}  // namespace tessaron::encoding
