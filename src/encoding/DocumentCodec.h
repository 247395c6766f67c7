// What an encoding row means for a file's bytes, both ways and block by block: the byte-order
// marks (FF FE of Unicode+BOM; EF BB BF of a UTF-8 file that had one), UTF-16 for the Unicode
// rows, the row's code page for the rest, and the line ends (the buffer's LF against the file's
// CR LF, LF or CR; the MAC row writes CR). The text side is UTF-8 with LF breaks, as the
// editor's buffer holds it. Used by the document's file loader and saver (documents/TextFile).
#pragma once

#include "codepages/BlockCodec.h"
#include "encoding/EncodingTable.h"
#include "encoding/LineEnds.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tessaron::encoding {

class EncodingEngine;

// The row to load a file with when no encoding was chosen: a file starting with FF FE is
// Unicode+BOM, anything else goes to DetectEncoding.
int DetectFileEncoding(EncodingEngine& engine, QByteArrayView firstBlock);

// Whether a file's first block starts with the UTF-8 byte-order mark, which is not text: a
// UTF-8 load skips it and a UTF-8 save of the same document writes it again.
inline bool startsWithUtf8Mark(QByteArrayView firstBlock)
{
    return firstBlock.startsWith(QByteArrayView("\xEF\xBB\xBF", 3));
}

// Loading: the bytes of a file in one row's encoding → UTF-8 text with LF breaks. A sequence
// cut by a block's end waits for the next block, and so does a CR that may be half of CR LF.
// Unicode+BOM drops a leading FF FE; a UTF-8 file drops its EF BB BF and remembers it. Not for
// the RTF row's rich text (its bytes here read as the system code page).
class DocumentDecoder {
public:
    // systemAnsi: the code page of row 0 (System) and of the RTF row.
    DocumentDecoder(const EncodingEntry& row, qint32 systemAnsi);
    DocumentDecoder(const DocumentDecoder&) = delete;
    DocumentDecoder& operator=(const DocumentDecoder&) = delete;

    // Appends the text of `block` to `utf8`. Pass last = true with the final block (it may be
    // empty).
    void decode(QByteArrayView block, bool last, QByteArray& utf8);

    // The code page the bytes are read in (1200: UTF-16LE).
    int codePage() const { return codePage_; }
    // The file began with the UTF-8 byte-order mark (kept for the save).
    bool hadUtf8Mark() const { return utf8Mark_; }
    // Bytes the code page does not define (they became U+FFFD).
    qsizetype undefinedBytes() const { return transcoder_.undefinedBytes(); }
    // The first kind of line end, whether another kind followed, and the longest line so far
    // (UTF-8 bytes, the line still open included).
    LineEndKind lineEnds() const { return lineEnds_.firstKind(); }
    bool mixedLineEnds() const { return lineEnds_.mixed(); }
    int64_t longestLine() const { return std::max(lineEnds_.longestLine(), lineEnds_.openLine()); }

private:
    int codePage_;
    int markLength_ = 0;   // the mark this code page may start with (0: none)
    bool atStart_ = true;
    bool utf8Mark_ = false;
    QByteArray heldStart_;  // the first bytes, while they may be a mark
    QByteArray utf8_;       // scratch: the block in UTF-8 before its line ends
    codepages::Transcoder transcoder_;
    LineEndReader lineEnds_;
};

// Saving: UTF-8 text with LF breaks → the bytes of one row's encoding with the file's line ends.
// Unicode+BOM writes FF FE first, a UTF-8 file that had a mark writes it again, the MAC row
// ends every line with CR. Characters the code page cannot hold become '?' and are counted.
class DocumentEncoder {
public:
    DocumentEncoder(const EncodingEntry& row, qint32 systemAnsi, LineEndKind lineEnds, bool utf8Mark);
    DocumentEncoder(const DocumentEncoder&) = delete;
    DocumentEncoder& operator=(const DocumentEncoder&) = delete;

    // Appends the bytes of `utf8` to `out`. A block may end inside a UTF-8 sequence only when
    // the next block completes it.
    void encode(QByteArrayView utf8, bool last, QByteArray& out);
    int codePage() const { return codePage_; }
    qsizetype unencodable() const { return transcoder_.unencodable(); }

private:
    int codePage_;
    LineEndKind lineEnds_;
    QByteArray mark_;      // written before the first bytes
    QByteArray withBreaks_;
    codepages::Transcoder transcoder_;
};

}  // namespace tessaron::encoding
