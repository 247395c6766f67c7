/*
 * Loads a text file into a TextSink and writes a TextSource back out, block by block on both
 * sides. LoadTextFile settles the encoding row first (byte-order mark, the row asked for, or
 * detection on the first block read), then runs one read loop shared by two consumers: the RTF
 * path, which collects every byte and parses them once, and the text path, which decodes into
 * pieces of about a megabyte for the sink. EncodeTextFile walks the source in 64 KiB slices cut on
 * character borders and feeds them to the encoder. SaveTextFile builds all of the bytes in memory
 * before handing them to the atomic write. MemoryText keeps the whole text in one QByteArray.
 */
#include "documents/TextFile.h"

#include "documents/DocumentMessages.h"
#include "encoding/DocumentCodec.h"
#include "encoding/EncodingEngine.h"
#include "platform/Platform.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

namespace tessaron::documents {

namespace {

// The open dialog's preview reads this much.
constexpr int64_t kPreviewBytes = 4090;
// The text goes to the sink in pieces of about this size: fewer calls, fewer copies.
constexpr qsizetype kSinkPiece = 1 << 20;
// A save encodes this much of the buffer at a time.
constexpr int64_t kSaveBlock = 64 * 1024;
// Escape is polled at most this often (the first poll at once).
constexpr int kEscapePollMs = 40;

class EscapePoll {
public:
    // Returns false between polls, so a press is seen only at the next poll. With no key service
    // the load is never stopped.
    bool held()
    {
        auto* keys = platform::services().keys;
        if (!keys)
            return false;
        if (polled_ && since_.elapsed() < kEscapePollMs)
            return false;
        polled_ = true;
        since_.restart();
        return keys->escapePressed() || keys->isKeyDown(platform::vk::Escape);
    }

private:
    QElapsedTimer since_;
    bool polled_ = false;
};

// The end of a block moved forward onto a character border: a UTF-8 sequence (a surrogate pair
// is one) is never split between two blocks.
int64_t characterBorder(TextSource& text, int64_t from, int64_t end, int64_t limit)
{
    // At most three continuation bytes can follow a lead byte, so the end moves forward by three
    // or fewer. Example: if the block ends at 65536 and the bytes at 65536 and 65537 are
    // continuation bytes, the end becomes 65538.
    const int64_t reach = std::min<int64_t>(end + 3, limit);
    // The limit is already reached: the last block ends at the text's end.
    if (reach <= end)
        return end;
    const QByteArrayView bytes = text.textBytes(from, reach);
    while (end < reach && (static_cast<unsigned char>(bytes[end - from]) & 0xC0) == 0x80)
        ++end;
    return end;
}

}  // namespace

LoadedText LoadTextFile(const QString& path, encoding::EncodingEngine& engine, TextSink& sink,
                        const TextLoadOptions& options)
{
    LoadedText r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.status = Status::failure(file.errorString());
        return r;
    }
    const int64_t size = file.size();
    r.fileSize = size;
    int row = options.encodingRow;
    auto richRow = [&] { return options.richText && row == encoding::kRtfRow; };

    // A UTF-16 byte-order mark chooses the Unicode+BOM row (the decoder drops the mark).
    if (!richRow() && options.sniffMark) {
        // peek does not move the read position, so the decoder still receives the mark.
        const QByteArray two = file.peek(2);
        if (two == QByteArrayView("\xFF\xFE", 2))
            row = encoding::kUnicodeBomRow;
    }
    // A row of -1 with no detection available takes the engine's fallback row.
    if (row == -1 && !engine.DetectionPossible())
        row = engine.UndetectedEncoding();

    EscapePoll escape;
    const int blockSize = std::max(16, options.blockSize);
    QByteArray block(blockSize, Qt::Uninitialized);
    int64_t done = 0;
    auto progress = [&] {
        if (options.progress)
            options.progress(std::min(done, size), size);
    };
    // A preview stops after the first block that takes the count past 4090 bytes, and at the
    // file's end when the file is shorter.
    auto enough = [&] { return options.preview && done > kPreviewBytes; };

    // The first block decides the encoding when it is to be detected.
    qint64 firstRead = 0;
    // Rich rows skip the early read, so their loop reads every block, including the first.
    const bool preRead = !richRow();
    if (preRead) {
        firstRead = file.read(block.data(), block.size());
        if (firstRead < 0) {
            r.status = Status::failure(file.errorString());
            return r;
        }
        if (row == -1)
            row = engine.DetectEncoding(QByteArrayView(block.constData(), firstRead));
    }
    r.format.encodingRow = row;

    // Hands the file to `consume` block by block (the block read above first, even when empty)
    // until its end, Escape, the preview's end, a read error or `consume` saying no; false when
    // the load failed.
    auto readBlocks = [&](auto&& consume) {
        bool first = preRead;
        for (;;) {
            // Escape is polled before each block, including the one already read, so a stop can
            // come before any text arrives.
            if (escape.held()) {
                r.stopped = true;
                return true;
            }
            qint64 n = firstRead;
            if (first) {
                first = false;
            } else {
                n = file.read(block.data(), block.size());
                if (n < 0) {
                    r.status = Status::failure(file.errorString());
                    return false;
                }
                if (n == 0)
                    return true;
            }
            // For an empty file the pre-read block has n == 0 and is still handed over; the check
            // below then ends the loop.
            if (!consume(QByteArrayView(block.constData(), n)))
                return false;
            done += n;
            progress();
            if (n == 0 || enough())
                return true;
        }
    };

    if (richRow()) {
        // Rich text is read whole and parsed; what a stopped load read is shown.
        QByteArray all;
        // The reserve is capped at 1 GiB, so a huge file grows its buffer as it is read.
        all.reserve(qsizetype(std::min<int64_t>(size, 1 << 30)));
        const bool read = readBlocks([&](QByteArrayView bytes) {
            all.append(bytes.data(), bytes.size());
            return true;
        });
        if (!read)
            return r;
        const editor::RtfReadResult rtf = editor::readRtf(all, engine.SystemAnsiCodePage());
        if (!rtf.isRtf) {
            r.status = Status::failure(messages::notRtf());
            return r;
        }
        // A stopped load or a preview is expected to cut the RTF short, so only a full load
        // reports that the RTF was cut off.
        if (!rtf.complete && !r.stopped && !options.preview)
            r.notice = messages::rtfCutOff();
        r.rich = true;
        r.richText = rtf.document;
    } else {
        encoding::DocumentDecoder decoder(engine.rowEntry(row), engine.SystemAnsiCodePage());
        const int cp = decoder.codePage();
        // Room for the UTF-8 text: file size for code page 65001, 1.5 times it for UTF-16, twice
        // it for other code pages. A 1000-byte UTF-16 file asks for 1500 + 16 = 1516 bytes.
        const int64_t estimate = cp == 65001 ? size : (cp == encoding::kUtf16CodePage ? size * 3 / 2 : size * 2);
        if (!sink.beginText(std::max<int64_t>(estimate, 16) + 16)) {
            r.status = Status::failure(messages::noMemory(size));
            return r;
        }
        QByteArray pending;
        pending.reserve(kSinkPiece + qsizetype(blockSize) * 4);
        auto feed = [&](QByteArrayView bytes, bool last) {
            decoder.decode(bytes, last, pending);
            // Checked after every block, so an overlong line stops the load before the rest of the
            // file is read.
            if (decoder.longestLine() > kMaxLineBytes) {
                r.status = Status::failure(messages::lineTooLong(kMaxLineBytes / (1024 * 1024)));
                return false;
            }
            // Text goes to the sink only when a full piece of at least 1 MiB has built up, or on
            // the last call, and never as an empty piece.
            if ((pending.size() >= kSinkPiece || last) && !pending.isEmpty()) {
                const bool taken = sink.appendText(pending);
                pending.resize(0);  // keeps its room for the next piece
                if (!taken) {
                    r.status = Status::failure(messages::noMemory(size));
                    return false;
                }
            }
            return true;
        };
        // The final call with an empty view and last set makes the decoder give up any bytes it
        // held back, and sends the last pending piece.
        if (!readBlocks([&](QByteArrayView bytes) { return feed(bytes, false); }) || !feed(QByteArrayView(), true))
            return r;
        const encoding::LineEndKind kind = decoder.lineEnds();
        // A text without any line break (one line, or empty) is given LF.
        r.format.lineEnds = kind == encoding::LineEndKind::None ? encoding::LineEndKind::Lf : kind;
        r.format.utf8Mark = decoder.hadUtf8Mark();
        r.mixedLineEnds = decoder.mixedLineEnds();
        r.undefinedBytes = decoder.undefinedBytes();
    }
    // A preview is partial only when it stopped before the file's end.
    r.partial = r.stopped || (options.preview && done < size);
    return r;
}

QByteArray EncodeTextFile(TextSource& text, const encoding::EncodingEngine& engine, const TextFileFormat& format,
                          const ProgressReport& progress, qsizetype* unencodable)
{
    const int row = format.encodingRow;
    const int64_t total = text.textBytes();
    if (row == encoding::kRtfRow) {
        QByteArray rtf = editor::writeRtf(text.richText(), engine.SystemAnsiCodePage());
        // RTF is written in one step, so progress is reported once, as complete. Nothing is
        // counted as unencodable.
        if (progress)
            progress(total, total);
        if (unencodable)
            *unencodable = 0;
        return rtf;
    }
    encoding::DocumentEncoder encoder(engine.rowEntry(row), engine.SystemAnsiCodePage(), format.lineEnds, format.utf8Mark);
    QByteArray out;
    // UTF-16 needs about twice the UTF-8 byte count; the reserve is capped at 1 GiB.
    out.reserve(qsizetype(std::min<int64_t>(total * (encoder.codePage() == encoding::kUtf16CodePage ? 2 : 1) + 16,
                                            int64_t(1) << 30)));
    for (int64_t p = 0; p < total;) {
        const int64_t e = characterBorder(text, p, std::min(p + kSaveBlock, total), total);
        encoder.encode(text.textBytes(p, e), false, out);
        p = e;
        if (progress)
            progress(p, total);
    }
    // The closing call lets the encoder emit whatever it is still holding.
    encoder.encode(QByteArrayView(), true, out);
    if (unencodable)
        *unencodable = encoder.unencodable();
    return out;
}

Status SaveTextFile(const QString& path, TextSource& text, const encoding::EncodingEngine& engine,
                    const TextFileFormat& format, const ProgressReport& progress)
{
    const QByteArray bytes = EncodeTextFile(text, engine, format, progress);
    auto* files = platform::services().files;
    // Without a file service the save fails before anything is written.
    return files ? files->writeAtomic(path, bytes) : Status::failure(QStringLiteral("No file system."));
}

bool MemoryText::beginText(int64_t utf8Bytes)
{
    utf8.clear();
    // Always true: reserve only sizes the buffer, capped at 1 GiB.
    utf8.reserve(qsizetype(std::min<int64_t>(utf8Bytes, int64_t(1) << 30)));
    return true;
}

bool MemoryText::appendText(QByteArrayView piece)
{
    utf8.append(piece.data(), piece.size());
    return true;
}

QByteArrayView MemoryText::textBytes(int64_t from, int64_t to)
{
    // Both ends are clamped into the buffer, and the end is never before the start. On 10 bytes,
    // (-5, 3) gives [0, 3) and (8, 2) gives an empty view at 8.
    from = std::clamp<int64_t>(from, 0, utf8.size());
    to = std::clamp<int64_t>(to, from, utf8.size());
    return QByteArrayView(utf8.constData() + from, to - from);
}

editor::RtfDocument MemoryText::richText()
{
    editor::RtfDocument doc;
    // The plain text becomes a single run in the document's default format.
    editor::appendRun(doc, QString::fromUtf8(utf8), doc.defaultFormat);
    return doc;
}

}  // namespace tessaron::documents
