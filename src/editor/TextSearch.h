// Searching UTF-8 text in place: a compiled search string (letter case folded with ICU, whole
// words) that finds matches forwards or backwards in a byte range, and the one-pass replacement
// of every match. Called by the editor control's FindText (over its own buffer) and by the text
// commands' targets; nothing here copies or decodes the searched text.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace tessaron::editor {

// A piece of UTF-8 text: `data[0]` is the byte at offset `begin`, the last is at `end` - 1. The
// offsets are those of the whole text, so a span may cover only the part that is searched.
struct Utf8Span {
    const char* data = nullptr;
    int64_t begin = 0;
    int64_t end = 0;
    unsigned char at(int64_t offset) const { return static_cast<unsigned char>(data[offset - begin]); }
};

struct Utf8Match {
    int64_t start = -1;  // -1: none
    int64_t end = -1;
    bool found() const { return start >= 0; }
};

class Utf8Pattern {
public:
    // `needle` with CR, LF or CR LF as the text's line break (LF in the buffer). Case is folded
    // with ICU unless `matchCase`; a whole word has no letter, digit or "_" on either side.
    Utf8Pattern(const QString& needle, bool matchCase, bool wholeWord);

    bool empty() const { return units_.empty(); }
    const QString& needle() const { return needle_; }
    bool matchCase() const { return matchCase_; }
    bool wholeWord() const { return wholeWord_; }

    // The first match that starts at `from` or later and ends at `to` or before.
    Utf8Match findForward(const Utf8Span& text, int64_t from, int64_t to) const;
    // The last match that starts at `to` or later and ends at `from` or before (searching up
    // from `from` towards `to`).
    Utf8Match findBackward(const Utf8Span& text, int64_t from, int64_t to) const;
    // The end of a match starting exactly at `at` and ending at `limit` or before; -1 when none.
    int64_t matchAt(const Utf8Span& text, int64_t at, int64_t limit) const;

private:
    // One character of the needle: the UTF-8 forms it may take in the text.
    struct Unit {
        std::vector<QByteArray> forms;
    };
    bool wordBoundaryBefore(const Utf8Span& text, int64_t at) const;
    bool wordBoundaryAfter(const Utf8Span& text, int64_t at) const;

    QString needle_;
    bool matchCase_;
    bool wholeWord_;
    std::vector<Unit> units_;
    QByteArray literal_;    // the needle's bytes when case matters
    bool firstByte_[256] = {};
    // The second byte of the first character's forms, when all have one: far more telling than
    // the first in Cyrillic text, where most letters share a lead byte.
    bool secondByte_[256] = {};
    bool useSecondByte_ = false;
};

// Whether the code point is a word character for whole-word searching.
bool isWordCodePoint(char32_t c);

// UTF-16 code units (editor positions) of a piece of UTF-8.
int64_t utf16Units(const char* data, int64_t size);

// Every match of `pattern` in [from, to), left to right without overlaps, replaced with
// `replacement` (UTF-8). With `adjacent`, a run of directly adjacent matches counts as one.
// `interrupt` is asked now and then with the bytes done so far; when it says true the work stops
// there: what was replaced stays replaced and the rest is copied unchanged.
struct Utf8ReplaceResult {
    QByteArray text;           // the new bytes for [firstStart, lastEnd)
    int64_t firstStart = -1;   // -1: nothing matched
    int64_t lastEnd = -1;
    int64_t count = 0;
    int64_t unitDelta = 0;     // change of the length in UTF-16 units
    int64_t lastReplacementEnd = -1;  // in the new text's offsets
    bool interrupted = false;
};
// With `matches`, the byte range [start, end) of every replaced match is appended there.
Utf8ReplaceResult replaceAllUtf8(const Utf8Span& text, int64_t from, int64_t to, const Utf8Pattern& pattern,
                                 const QByteArray& replacement, bool adjacent,
                                 const std::function<bool(int64_t done)>& interrupt = {},
                                 std::vector<std::pair<int64_t, int64_t>>* matches = nullptr);

}  // namespace tessaron::editor
