// Line ends between files and the editor's buffer: the buffer holds LF; a file's CR LF, LF or
// CR become LF on loading (a CR at the end of one block waits for the next, so a pair cut by a
// block border stays one break) and the file's style comes back on saving.
// Used by the document codec (encoding/DocumentCodec) and the editor's memory streams.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace tessaron::encoding {

enum class LineEndKind { None, CrLf, Lf, Cr };

class LineEndReader {
public:
    // Appends `block` (ASCII-compatible bytes: UTF-8) to `out` with every break as LF.
    // With last = true a CR waiting at the end is written too.
    void convert(QByteArrayView block, bool last, QByteArray& out);
    // The first kind of break met, and whether another kind followed.
    LineEndKind firstKind() const { return first_; }
    bool mixed() const { return mixed_; }
    // The longest line met so far, in bytes, and the running count of breaks.
    int64_t longestLine() const { return longest_; }
    // The bytes of the line still open (not yet ended by a break).
    int64_t openLine() const { return current_; }
    int64_t breaks() const { return breaks_; }

private:
    void note(LineEndKind k);
    bool pendingCr_ = false;
    LineEndKind first_ = LineEndKind::None;
    bool mixed_ = false;
    int64_t current_ = 0;
    int64_t longest_ = 0;
    int64_t breaks_ = 0;
};

// Appends `block` (buffer bytes with LF breaks) to `out` with each LF written as `kind`'s break
// (None and Lf leave the bytes as they are).
void writeLineEnds(QByteArrayView block, LineEndKind kind, QByteArray& out);

}  // namespace tessaron::encoding
