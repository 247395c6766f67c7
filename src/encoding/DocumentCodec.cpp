/*
 * Converts between a file's bytes and the editor's UTF-8 text with LF breaks, one block at a time.
 * The decoder holds the first bytes until it can tell whether a byte-order mark is there, drops
 * the mark, and then sends every block through the transcoder and the line-end reader. The encoder
 * writes its mark once, rewrites line ends while the text is still UTF-8, and then transcodes.
 * DetectFileEncoding checks only for FF FE and leaves everything else to the engine's detection.
 */
#include "encoding/DocumentCodec.h"

#include "encoding/EncodingEngine.h"

namespace tessaron::encoding {

namespace {

constexpr char kUtf16Mark[] = "\xFF\xFE";
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

}  // namespace

int DetectFileEncoding(EncodingEngine& engine, QByteArrayView firstBlock)
{
    // Only FF FE is recognised here; a file starting with the UTF-8 mark still goes through
    // DetectEncoding.
    if (firstBlock.startsWith(kUtf16Mark))
        return kUnicodeBomRow;
    return engine.DetectEncoding(firstBlock);
}

DocumentDecoder::DocumentDecoder(const EncodingEntry& row, qint32 systemAnsi)
    : codePage_(FileCodePage(row, systemAnsi)), transcoder_(codePage_, 65001)
{
    // Unicode+BOM may start with the 2-byte FF FE and UTF-8 with the 3-byte EF BB BF; any other
    // code page keeps markLength_ at 0 and never holds bytes.
    if (row.Kind == KindUnicodeBom)
        markLength_ = 2;
    else if (codePage_ == 65001)
        markLength_ = 3;
}

void DocumentDecoder::decode(QByteArrayView block, bool last, QByteArray& utf8)
{
    if (atStart_ && markLength_ > 0) {
        // Hold the first bytes until it is known whether they are the mark.
        heldStart_.append(block.data(), block.size());
        // With markLength_ 3 and a 1-byte first block, nothing is emitted and the next block is
        // appended to it; a last block ends the wait even when it is shorter than the mark.
        if (heldStart_.size() < markLength_ && !last)
            return;
        atStart_ = false;
        const QByteArray start = std::move(heldStart_);
        heldStart_ = QByteArray();
        QByteArrayView body(start);
        if (markLength_ == 2 && body.startsWith(kUtf16Mark)) {
            body = body.sliced(2);
        } else if (markLength_ == 3 && body.startsWith(kUtf8Mark)) {
            body = body.sliced(3);
            utf8Mark_ = true;
        }
        // The held bytes, minus the mark, take the same transcoder and line-end path as every
        // later block.
        utf8_.resize(0);
        transcoder_.convert(body, last, utf8_);
        lineEnds_.convert(utf8_, last, utf8);
        return;
    }
    atStart_ = false;
    utf8_.resize(0);  // scratch: keeps its room
    transcoder_.convert(block, last, utf8_);
    lineEnds_.convert(utf8_, last, utf8);
}

// The MAC row always writes CR, whatever line-end kind the caller passes.
DocumentEncoder::DocumentEncoder(const EncodingEntry& row, qint32 systemAnsi, LineEndKind lineEnds, bool utf8Mark)
    : codePage_(FileCodePage(row, systemAnsi)),
      lineEnds_(row.Kind == KindMac ? LineEndKind::Cr : lineEnds),
      transcoder_(65001, codePage_)
{
    // FF FE is always written for Unicode+BOM; EF BB BF is written only when the caller says the
    // file had one and the code page is UTF-8.
    if (row.Kind == KindUnicodeBom)
        mark_ = QByteArray(kUtf16Mark, 2);
    else if (utf8Mark && codePage_ == 65001)
        mark_ = QByteArray(kUtf8Mark, 3);
}

void DocumentEncoder::encode(QByteArrayView utf8, bool last, QByteArray& out)
{
    // Clearing the mark after the first call keeps later blocks from repeating it.
    if (!mark_.isEmpty()) {
        out.append(mark_);
        mark_.clear();
    }
    withBreaks_.resize(0);
    writeLineEnds(utf8, lineEnds_, withBreaks_);
    transcoder_.convert(withBreaks_, last, out);
}

}  // namespace tessaron::encoding
