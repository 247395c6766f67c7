#include "editor/SmartKeys.h"

#include <algorithm>

namespace tessaron::editor {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

}  // namespace

int64_t paragraphIndent(const SmartKeyText& text, int64_t position)
{
    const int64_t start = text.paragraphStart(position);
    const int64_t end = text.paragraphEnd(position);
    // Read in pieces: a long paragraph of blanks is not copied whole at once.
    constexpr int64_t kPiece = 256;
    int64_t count = 0;
    for (int64_t from = start; from < end; from += kPiece) {
        const QString piece = text.textInRange(from, std::min(end, from + kPiece));
        for (QChar c : piece) {
            if (!isBlank(c))
                return count;
            ++count;
        }
        if (piece.size() < std::min(end, from + kPiece) - from)
            break;
    }
    return count;
}

void AutoIndent(SmartKeyText& text)
{
    int64_t s = 0, e = 0;
    text.selection(s, e);
    const int64_t paragraph = text.paragraphStart(s);
    // The column in the paragraph, not in the display line: on the second display line of a
    // wrapped paragraph the whole indent stands left of the caret.
    const int64_t column = s - paragraph;
    const int64_t indent = std::min(paragraphIndent(text, s), column);
    text.replaceSelection(QStringLiteral("\r") + text.textInRange(paragraph, paragraph + indent));
}

bool SmartHome(SmartKeyText& text, bool extend)
{
    int64_t s = 0, e = 0;
    text.selection(s, e);
    const bool backwards = text.selectionBackwards();
    const int64_t active = backwards ? s : e;
    const int64_t p = text.paragraphStart(active);
    const int64_t d = text.displayLineStart(e);
    // The indent of the paragraph the caret goes to (the one that holds the active end).
    const int64_t indent = paragraphIndent(text, active);

    const bool beforeStart = extend ? d < s : d != s;
    if (beforeStart && (indent == 0 || d != p))
        return false;
    if (d == p && indent == 0)
        return false;

    // The first non-blank character of the paragraph; pressed there, Home goes to the start.
    const int64_t first = p + indent;
    if (!extend) {
        const int64_t target = first == s ? p : first;
        text.setSelection(target, target);
        return true;
    }
    if (backwards || s == e)
        text.setSelection(e, s == first ? p : first);
    else if (s == first)
        first < e ? text.setSelection(first, first) : text.setSelection(s, p);
    else if (first < s)
        text.setSelection(first, s);
    else if (first < e)
        text.setSelection(s, first);
    else
        text.setSelection(s, p);
    return true;
}

void SmartEnd(SmartKeyText& text, bool extend)
{
    int64_t s = 0, e = 0;
    text.selection(s, e);
    const int64_t d = text.displayLineStart(e);
    const int64_t paragraphEnd = text.paragraphEnd(e);
    int64_t lineEnd = d;
    if (d < e || text.displayLineStart(s) == d) {
        lineEnd = text.displayLineEnd(d);
        // A display line that wraps ends at the start of the next one: the caret stops before
        // the blank at which it wraps, but a word broken without a blank keeps its last letter.
        if (lineEnd != paragraphEnd && lineEnd > d) {
            const QString last = text.textInRange(lineEnd - 1, lineEnd);
            if (!last.isEmpty() && isBlank(last.at(0)))
                lineEnd -= 1;
        }
    }
    const int64_t target = lineEnd == e ? paragraphEnd : lineEnd;
    text.setSelection(extend ? s : target, target);
}

bool SelectParagraphDown(SmartKeyText& text)
{
    if (text.selectionBackwards())
        return false;
    int64_t s = 0, e = 0;
    text.selection(s, e);
    if (text.displayLineStart(s) != s)
        return false;
    const int64_t breakAt = text.paragraphEnd(e);
    const int64_t end = breakAt < text.textEnd() ? breakAt + 1 : breakAt;
    text.setSelection(s, end);
    return true;
}

}  // namespace tessaron::editor
