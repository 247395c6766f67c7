// Auto-indent, smart Home and End and paragraph selection over a text whose display lines the
// cases draw themselves. A case writes the text with markers: '\n' a paragraph break, '|' where
// a display line wraps inside a paragraph, '^' the caret of an empty selection, '[' the anchor
// and ']' the active end of a selection (']' first: a selection extended backwards).
#include "editor/SmartKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tessaron;
using editor::SmartKeyText;

namespace {

// A SmartKeyText over a QString built from a case drawing. Markers set the selection and the
// display line starts but take no place in the text, so positions count only real characters.
// Paragraph breaks are stored as '\r', the separator the paragraph queries search for.
class DrawnText final : public SmartKeyText {
public:
    explicit DrawnText(const std::string& drawing)
    {
        const QString d = QString::fromStdString(drawing);
        for (QChar c : d) {
            // A marker records the current text length before anything is appended, so it names
            // the position of the next real character; in "ab |cd" the wrap is at 3.
            const int64_t here = text_.size();
            if (c == QLatin1Char('|'))
                wraps_.push_back(here);
            else if (c == QLatin1Char('^'))
                anchor_ = active_ = here;
            else if (c == QLatin1Char('['))
                anchor_ = here;
            else if (c == QLatin1Char(']'))
                active_ = here;
            else
                text_ += c == QLatin1Char('\n') ? QChar(QLatin1Char('\r')) : c;
        }
    }

    // The text with its markers, as the cases write it.
    std::string drawing() const
    {
        QString out;
        // Runs to text_.size() inclusive so that markers after the last character are drawn. A
        // wrap is drawn before the selection marks at the same position, as the cases write "abc
        // |^def".
        for (int64_t i = 0; i <= text_.size(); ++i) {
            if (std::find(wraps_.begin(), wraps_.end(), i) != wraps_.end())
                out += QLatin1Char('|');
            if (anchor_ == active_ && i == anchor_) {
                out += QLatin1Char('^');
            } else {
                // For a backwards selection ']' comes before '[', and for a forward one after it,
                // matching how the constructor reads them.
                if (i == active_ && active_ < anchor_)
                    out += QLatin1Char(']');
                if (i == anchor_)
                    out += QLatin1Char('[');
                if (i == active_ && active_ > anchor_)
                    out += QLatin1Char(']');
            }
            if (i < text_.size())
                out += text_[i] == QLatin1Char('\r') ? QChar(QLatin1Char('\n')) : text_[i];
        }
        return out.toStdString();
    }
    // Counts replaceSelection calls. The Enter cases expect exactly one per key.
    int changes = 0;

    void selection(int64_t& start, int64_t& end) const override
    {
        start = std::min(anchor_, active_);
        end = std::max(anchor_, active_);
    }
    bool selectionBackwards() const override { return active_ < anchor_; }
    // Returns the latest wrap at or before position that lies after the paragraph start, or else
    // the paragraph start. For "ab |cd", positions 3 and 4 give 3, and position 2 gives 0.
    int64_t displayLineStart(int64_t position) const override
    {
        int64_t start = paragraphStart(position);
        for (int64_t w : wraps_)
            if (w <= position && w > start)
                start = w;
        return start;
    }
    // Returns the first wrap after the line start inside the paragraph, which is where the next
    // display line begins, so a blank before a wrap ends the earlier line. Without a wrap it
    // returns the paragraph end before its '\r'.
    int64_t displayLineEnd(int64_t position) const override
    {
        const int64_t start = displayLineStart(position);
        const int64_t end = paragraphEnd(position);
        for (int64_t w : wraps_)
            if (w > start && w < end)
                return w;
        return end;
    }
    int64_t paragraphStart(int64_t position) const override
    {
        const qsizetype from = qsizetype(std::clamp<int64_t>(position, 0, text_.size()));
        // Position 0 is handled apart because QString::lastIndexOf counts a negative start from
        // the end and would find a later '\r'. Otherwise the search starts one character back, so
        // in "ab\rcd" position 3 gives 3.
        const qsizetype cr = from == 0 ? -1 : text_.lastIndexOf(QLatin1Char('\r'), from - 1);
        return cr < 0 ? 0 : cr + 1;
    }
    int64_t paragraphEnd(int64_t position) const override
    {
        // The search starts at position itself, so a position on the '\r' is the end of its own
        // paragraph. A negative position searches from 0.
        const qsizetype cr = text_.indexOf(QLatin1Char('\r'), qsizetype(std::max<int64_t>(0, position)));
        return cr < 0 ? text_.size() : cr;
    }
    int64_t textEnd() const override { return text_.size(); }
    QString textInRange(int64_t from, int64_t to) const override { return text_.mid(from, to - from); }
    // Clamps both ends into the text, so a handler that computes a position past either end lands
    // on the boundary.
    void setSelection(int64_t anchor, int64_t active) override
    {
        anchor_ = std::clamp<int64_t>(anchor, 0, text_.size());
        active_ = std::clamp<int64_t>(active, 0, text_.size());
    }
    void replaceSelection(const QString& text) override
    {
        int64_t s = 0, e = 0;
        selection(s, e);
        text_ = text_.left(s) + text + text_.mid(e);
        // The caret lands after the inserted text, as typing leaves it, and the selection
        // collapses.
        anchor_ = active_ = s + text.size();
        wraps_.clear();  // the paragraph is laid out again
        ++changes;
    }

private:
    QString text_;
    std::vector<int64_t> wraps_;
    int64_t anchor_ = 0, active_ = 0;
};

// A case of a key that may be left to the editor: `after` is empty when it is.
struct KeyCase {
    const char* name;
    const char* before;
    // Tested as *after != 0. An empty string means the handler must return false and leave the
    // drawing untouched.
    const char* after;
};

TEST(SmartKeys, EnterIndentsAsFarAsTheIndentStandsLeftOfTheCaret)
{
    // The cases expect the blanks (spaces and tabs, kept as written) from the paragraph start up
    // to the first non-blank or the caret, whichever comes first, to follow the break. A wrapped
    // paragraph still takes its indent from its first display line.
    const KeyCase cases[] = {
        {"an unindented line gets just the break", "ab^cd", "ab\n^cd"},
        {"the indent is repeated", "  ab^cd", "  ab\n  ^cd"},
        {"tabs and spaces are kept as they are", "\t ab^", "\t ab\n\t ^"},
        {"a caret inside the indent takes only the blanks left of it", " ^ ab", " \n ^ ab"},
        {"a caret at the paragraph start takes none", "^  ab", "\n^  ab"},
        {"the selection is replaced", "  a[bc]d", "  a\n  ^d"},
        {"a backwards selection too", "  a]bc[d", "  a\n  ^d"},
        {"the paragraph of the caret counts, not the one before", "    x\nab^c", "    x\nab\n^c"},
        {"a paragraph of blanks only", "   ^", "   \n   ^"},
        {"the second display line of a wrapped paragraph keeps the whole indent", "    abc |de^f",
         "    abc de\n    ^f"},
    };
    for (const KeyCase& c : cases) {
        DrawnText text(c.before);
        editor::AutoIndent(text);
        EXPECT_EQ(text.drawing(), c.after) << c.name;
        // The break and the indent must arrive through a single replaceSelection, so Enter is one
        // change.
        EXPECT_EQ(text.changes, 1) << c.name << ": one change";
    }
}

TEST(SmartKeys, HomeGoesToTheFirstNonBlankThenToTheParagraphStart)
{
    // The cases expect Home to alternate between the first non-blank and the paragraph start, and
    // to jump from inside the indent to the first non-blank. It is left to the editor when the
    // paragraph has no indent, or when the caret is on a later display line but not at that line's
    // start.
    const KeyCase cases[] = {
        {"first press: the first non-blank character", "    ab^cd", "    ^abcd"},
        {"second press: the paragraph start", "    ^abcd", "^    abcd"},
        {"third press: the first non-blank again", "^    abcd", "    ^abcd"},
        {"from inside the indent", "  ^  abcd", "    ^abcd"},
        {"tabs are blanks", "\t\tab^c", "\t\t^abc"},
        {"in a later paragraph", "x\n  ab^c", "x\n  ^abc"},
        {"a selection collapses at the target", "    a[bc]d", "    ^abcd"},
        {"from the start of the second display line", "    abc |^def", "    ^abc |def"},
        {"unindented: the editor's own Home", "ab^cd", ""},
        {"unindented at the start: the editor's own Home", "^abcd", ""},
        {"on the second display line: the editor's own Home goes to its start", "    abc |de^f", ""},
    };
    for (const KeyCase& c : cases) {
        DrawnText text(c.before);
        const bool handled = editor::SmartHome(text, false);
        EXPECT_EQ(handled, *c.after != 0) << c.name;
        // When the key is left to the editor the drawing must be unchanged, so a refused key
        // neither edits nor moves the selection.
        EXPECT_EQ(text.drawing(), handled ? c.after : c.before) << c.name;
    }
}

TEST(SmartKeys, ShiftHomeExtendsTowardsTheIndent)
{
    // A caret or a backwards selection keeps its anchor while the active end moves as Home would
    // move a caret. A forward selection is redrawn between its start and the Home target and
    // collapses when the two meet. A selection starting on an earlier paragraph or on the same
    // display line is left to the editor.
    const KeyCase cases[] = {
        {"from a caret: back to the first non-blank", "    ab^cd", "    ]ab[cd"},
        {"from the first non-blank: back to the paragraph start", "    ^abcd", "]    [abcd"},
        {"a backwards selection moves its active end", "    a]bc[d", "    ]abc[d"},
        {"a backwards selection from the first non-blank", "    ]abc[d", "]    abc[d"},
        {"a forward selection from the first non-blank collapses there", "    [ab]cd", "    ^abcd"},
        {"a forward selection after the first non-blank", "    a[bc]d", "    [a]bcd"},
        {"a forward selection from inside the indent", "  [  ab]c", "  [  ]abc"},
        {"a forward selection ending in the indent goes to the paragraph start", "[  ]  ab", "^    ab"},
        {"unindented: the editor's own Shift+Home", "ab^cd", ""},
        {"a selection from the line before, ending in an unindented paragraph", "  [x\nabcd]", ""},
        {"a selection whose start lies on the same display line", "ab |c[d]e", ""},
    };
    for (const KeyCase& c : cases) {
        DrawnText text(c.before);
        const bool handled = editor::SmartHome(text, true);
        EXPECT_EQ(handled, *c.after != 0) << c.name;
        EXPECT_EQ(text.drawing(), handled ? c.after : c.before) << c.name;
    }
}

TEST(SmartKeys, EndGoesToTheDisplayLineEndThenToTheParagraphEnd)
{
    // The cases expect End to stop before the blank at which a display line wraps, or at the wrap
    // itself when a word is broken without a blank, and a second press to reach the paragraph end.
    // A selection collapses at the end of the line holding its end.
    const KeyCase cases[] = {
        {"an unwrapped line", "ab^cd\nef", "abcd^\nef"},
        {"at the paragraph end it stays", "abcd^\nef", "abcd^\nef"},
        {"a wrapped line: before the blank at which it wraps", "ab^c |def", "abc^ |def"},
        {"a tab at the wrap counts as a blank", "^ab\t|cd", "ab^\t|cd"},
        {"second press: the end of the paragraph's text", "abc^ |def\ng", "abc |def^\ng"},
        {"a word broken without a blank keeps its last letter", "ab^cd|ef", "abcd|^ef"},
        {"the second display line of a wrapped paragraph", "abc |d^ef |gh", "abc |def^ |gh"},
        {"the last paragraph ends at the text end", "x\nab^c", "x\nabc^"},
        {"an empty last paragraph", "ab\n^", "ab\n^"},
        {"a selection collapses at the end of its end's line", "a[b]cd\ne", "abcd^\ne"},
    };
    for (const KeyCase& c : cases) {
        DrawnText text(c.before);
        editor::SmartEnd(text, false);
        EXPECT_EQ(text.drawing(), c.after) << c.name;
    }
}

TEST(SmartKeys, ShiftEndExtendsFromTheSelectionStart)
{
    // The anchor goes to the selection start, even for a backwards selection, and the active end
    // moves as End would from the selection end. A selection ending at a paragraph start takes in
    // that paragraph.
    const KeyCase cases[] = {
        {"from a caret", "a^bc |de", "a[bc] |de"},
        {"again: to the paragraph end", "a[bc] |de", "a[bc |de]"},
        {"a word broken without a blank is selected whole", "^abcd|ef", "[abcd|]ef"},
        {"a selection ending at the start of a later line takes that paragraph", "[ab\n]cd", "[ab\ncd]"},
        {"a backwards selection keeps its start", "a]bc[d\ne", "a[bcd]\ne"},
    };
    for (const KeyCase& c : cases) {
        DrawnText text(c.before);
        editor::SmartEnd(text, true);
        EXPECT_EQ(text.drawing(), c.after) << c.name;
    }
}

TEST(SmartKeys, ShiftDownSelectsToTheEndOfTheParagraph)
{
    // Handled only for a caret or forward selection whose active end starts a display line. The
    // active end then moves past the next break, or to the text end in the last paragraph, and the
    // anchor stays.
    const KeyCase cases[] = {
        {"a caret at a paragraph start: the paragraph with its break", "^ab\ncd", "[ab\n]cd"},
        {"a selection from a paragraph start takes the next paragraph", "[ab\n]cd\nef", "[ab\ncd\n]ef"},
        {"from the start of a later display line", "ab |^cd\nef", "ab |[cd\n]ef"},
        {"the last paragraph: to the text end", "ab\n^cd", "ab\n[cd]"},
        {"not at a display line start: the editor's own Shift+Down", "a^b\ncd", ""},
        {"a backwards selection: the editor's own Shift+Down", "]ab[\ncd", ""},
    };
    for (const KeyCase& c : cases) {
        DrawnText text(c.before);
        const bool handled = editor::SelectParagraphDown(text);
        EXPECT_EQ(handled, *c.after != 0) << c.name;
        EXPECT_EQ(text.drawing(), handled ? c.after : c.before) << c.name;
    }
}

}  // namespace
