/*
 * Turns file bytes into buffer bytes whose breaks are all LF, while recording which kinds of break
 * appeared and how long the lines are, and turns buffer bytes back into a chosen break style. A CR
 * at the very end of a block cannot be classified until the next byte is seen, so `pendingCr_`
 * carries it into the next `convert` call. Blocks must therefore come in file order, and the final
 * block must come with last = true. Every break passes through `note`, which keeps the line and
 * kind counters.
 */
#include "encoding/LineEnds.h"

#include <cstring>

namespace tessaron::encoding {

// Closes the open line: counts the break and folds the line's length into the longest. `first_` is
// set by the first break only, so any later break of another kind sets `mixed_`.
void LineEndReader::note(LineEndKind k)
{
    ++breaks_;
    if (current_ > longest_)
        longest_ = current_;
    current_ = 0;
    if (first_ == LineEndKind::None)
        first_ = k;
    else if (first_ != k)
        mixed_ = true;
}

void LineEndReader::convert(QByteArrayView block, bool last, QByteArray& out)
{
    const char* p = block.data();
    const char* end = p + block.size();
    // Settles a CR held back from the previous block. If this block starts with LF, the two bytes
    // are one CrLf break and the LF is consumed: "a\r" then "\nb" yields "a\nb" with a single
    // break.
    if (pendingCr_ && p < end) {
        pendingCr_ = false;
        out += '\n';
        if (*p == '\n') {
            note(LineEndKind::CrLf);
            ++p;
        } else {
            note(LineEndKind::Cr);
        }
    }
    while (p < end) {
        // Each CR ends a plain stretch. Only LF breaks can occur in that stretch, and it is copied
        // unchanged because they are already LF.
        const char* cr = static_cast<const char*>(memchr(p, '\r', size_t(end - p)));
        const char* stop = cr ? cr : end;
        // Count the LF breaks of the plain stretch.
        const char* q = p;
        while (q < stop) {
            const char* lf = static_cast<const char*>(memchr(q, '\n', size_t(stop - q)));
            if (!lf) {
                current_ += stop - q;
                break;
            }
            current_ += lf - q;
            note(LineEndKind::Lf);
            q = lf + 1;
        }
        out.append(p, stop - p);
        if (!cr)
            break;
        // A CR as the block's final byte could be the first half of a CR LF pair, so nothing is
        // written for it yet.
        if (cr + 1 == end) {
            pendingCr_ = true;
            p = end;
            break;
        }
        out += '\n';
        if (cr[1] == '\n') {
            note(LineEndKind::CrLf);
            p = cr + 2;
        } else {
            note(LineEndKind::Cr);
            p = cr + 1;
        }
    }
    // No further block can supply an LF, so the held CR is a lone CR break.
    if (last && pendingCr_) {
        pendingCr_ = false;
        out += '\n';
        note(LineEndKind::Cr);
    }
    // The last line has no break to close it, so it is counted here.
    if (last && current_ > longest_)
        longest_ = current_;
}

void writeLineEnds(QByteArrayView block, LineEndKind kind, QByteArray& out)
{
    // The buffer already holds LF breaks, so None and Lf copy the block unchanged.
    if (kind == LineEndKind::None || kind == LineEndKind::Lf) {
        out.append(block.data(), block.size());
        return;
    }
    const char* p = block.data();
    const char* end = p + block.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
        if (!lf) {
            out.append(p, end - p);
            break;
        }
        out.append(p, lf - p);
        if (kind == LineEndKind::CrLf)
            out.append("\r\n", 2);
        else
            out += '\r';
        p = lf + 1;
    }
}

}  // namespace tessaron::encoding
