// The editing keys that look at paragraphs and display lines: auto-indent on Enter, smart Home
// and End (with and without Shift), paragraph selection on Shift+Down. Plain functions over a
// small view of the text; the editor control answers it (editor/ui/EditorSmartKeyText), the
// tests answer it from a string with the display lines they choose. Called by the window's key
// table (app/ui/features/EditCommands).
#pragma once

#include <QString>
#include <cstdint>

namespace tessaron::editor {

// What the keys need of the text, in editor positions (a paragraph break is one position).
class SmartKeyText {
public:
    virtual ~SmartKeyText() = default;
    // The selection, start <= end.
    virtual void selection(int64_t& start, int64_t& end) const = 0;
    // SelBack: the selection was last extended backwards (its active end is the start).
    virtual bool selectionBackwards() const = 0;
    // The first position of the display line that holds `position`, and the position where that
    // display line ends: the start of the next display line of the same paragraph, or the
    // paragraph's break (the text end in the last paragraph).
    virtual int64_t displayLineStart(int64_t position) const = 0;
    virtual int64_t displayLineEnd(int64_t position) const = 0;
    // The first position of the paragraph that holds `position`, and the position of the break
    // that ends it (the text end in the last paragraph).
    virtual int64_t paragraphStart(int64_t position) const = 0;
    virtual int64_t paragraphEnd(int64_t position) const = 0;
    // The length of the text in positions.
    virtual int64_t textEnd() const = 0;
    // The text between two positions, a paragraph break as one CR.
    virtual QString textInRange(int64_t from, int64_t to) const = 0;
    // SetSelection: `anchor` stays, the caret goes to `active` (may lie before the anchor).
    virtual void setSelection(int64_t anchor, int64_t active) = 0;
    // Replaces the selection with `text` (a CR makes one paragraph break), the caret after it.
    virtual void replaceSelection(const QString& text) = 0;
};

// The number of blanks (spaces and tabs) that start the paragraph holding `position`.
int64_t paragraphIndent(const SmartKeyText& text, int64_t position);

// Enter: replaces the selection with a paragraph break and the indent of the paragraph that
// holds the selection start, as far as that indent stands left of the selection start in the
// paragraph (a caret inside the indent takes only the blanks before it).
void AutoIndent(SmartKeyText& text);

// Home without Shift (`extend` false) or with Shift alone: the first non-blank character of
// the paragraph, the paragraph start on the second press. False when the key is left to the
// editor's own Home (the start of the display line), which happens away from the first display
// line of an indented paragraph and in unindented paragraphs.
bool SmartHome(SmartKeyText& text, bool extend);

// End without Shift or with Shift alone: the end of the display line (before the blank at which
// it wraps), the end of the paragraph on the second press. Always handled.
void SmartEnd(SmartKeyText& text, bool extend);

// Shift+Down: a forward selection that starts at the start of a display line is extended past
// the break that ends the paragraph of its end (to the text end in the last paragraph). False
// when the key is left to the editor.
bool SelectParagraphDown(SmartKeyText& text);

}  // namespace tessaron::editor
