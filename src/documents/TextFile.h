// Text files below any widget. The loader reads a file in blocks, takes the encoding from the
// UTF-16 byte-order mark, the row asked for or detection on the first block, decodes into UTF-8
// pieces with LF breaks for a TextSink (the editor's new buffer, or memory), finds the line
// ends, the undefined bytes and an overlong line, and honours Escape and progress; RTF comes
// back as a rich document. The saver writes a TextSource's text back in the file's encoding and
// line ends through the atomic file seam. Called by the document and the editor benchmark.
#pragma once

#include "editor/Rtf.h"
#include "encoding/EncodingTable.h"
#include "encoding/LineEnds.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>

namespace tessaron::encoding {
class EncodingEngine;
}

namespace tessaron::documents {

// Where a load's text goes. Nothing is shown until the load is over: the document decides.
class TextSink {
public:
    virtual ~TextSink() = default;
    // A new, empty text for about `utf8Bytes` of UTF-8; false when there is no memory for it.
    virtual bool beginText(int64_t utf8Bytes) = 0;
    // The next piece of the text (UTF-8, LF breaks); false when there is no memory for it.
    virtual bool appendText(QByteArrayView utf8) = 0;
};

// What a save reads: the whole text as UTF-8 with LF breaks, and the same text with its
// formats for RTF.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual int64_t textBytes() = 0;
    // The bytes [from, to); valid until the next call.
    virtual QByteArrayView textBytes(int64_t from, int64_t to) = 0;
    virtual editor::RtfDocument richText() = 0;
};

// Told after each block: bytes done and the total.
using ProgressReport = std::function<void(int64_t done, int64_t total)>;

// The longest line (UTF-8 bytes) a load accepts; a longer one is refused with a message naming
// the limit. The editor lays a line out at about 0.5 µs a byte, every time it is shown.
inline constexpr int64_t kMaxLineBytes = 2 * 1024 * 1024;

struct TextLoadOptions {
    // The row to decode with; -1: detection on the first block (the row last set when
    // detection is impossible).
    int encodingRow = -1;
    // A file starting with FF FE is Unicode+BOM whatever row was asked for.
    bool sniffMark = true;
    // The RTF row loads a rich document; otherwise its bytes are text in the system code page.
    bool richText = true;
    // The open dialog's preview: the first block only.
    bool preview = false;
    // The first block is detection's sample.
    int blockSize = int(encoding::kDetectionSampleBytes);
    ProgressReport progress;
};

// How a text file is written back: its encoding row, line ends and UTF-8 mark.
struct TextFileFormat {
    int encodingRow = -1;  // -1: the current encoding
    encoding::LineEndKind lineEnds = encoding::LineEndKind::Lf;
    bool utf8Mark = false;
};

struct LoadedText {
    Status status;              // a failure's reason; the sink's text is then to be dropped
    TextFileFormat format;      // the row the text was decoded with, its line ends and mark
    bool mixedLineEnds = false;
    int64_t undefinedBytes = 0;  // bytes the code page does not define (now U+FFFD)
    int64_t fileSize = 0;
    bool stopped = false;        // Escape stopped the load: the text is the part read
    bool partial = false;        // stopped, or a preview shorter than the file
    bool rich = false;           // the text is `richText`, the sink got nothing
    editor::RtfDocument richText;
    QString notice;              // something to tell in the status line (a cut-off RTF)
};

// Loads `path` in blocks. Decoding follows `engine`'s table; detection may prepare it.
LoadedText LoadTextFile(const QString& path, encoding::EncodingEngine& engine, TextSink& sink,
                        const TextLoadOptions& options);

// The bytes of `text` in the format's encoding and line ends; RTF for the RTF row. `unencodable`
// counts the characters the code page could not hold (written as '?').
QByteArray EncodeTextFile(TextSource& text, const encoding::EncodingEngine& engine, const TextFileFormat& format,
                          const ProgressReport& progress = {}, qsizetype* unencodable = nullptr);

// Writes `text` to `path` in the file's format, replacing the file atomically.
Status SaveTextFile(const QString& path, TextSource& text, const encoding::EncodingEngine& engine,
                    const TextFileFormat& format, const ProgressReport& progress = {});

// A sink and source over memory, for inserting files and for tests.
class MemoryText final : public TextSink, public TextSource {
public:
    QByteArray utf8;
    bool beginText(int64_t utf8Bytes) override;
    bool appendText(QByteArrayView piece) override;
    int64_t textBytes() override { return utf8.size(); }
    QByteArrayView textBytes(int64_t from, int64_t to) override;
    editor::RtfDocument richText() override;
};

}  // namespace tessaron::documents
