// Block-wise conversion between a code page's bytes and text, for streams that arrive in pieces:
// an incomplete UTF-8, UTF-7 or double-byte sequence at the end of a block waits for the next.
// Used by the document codec (file loading and saving), the editor's character-code display and
// tessaron-recode.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

namespace tessaron::codepages {

// Bytes of one code page → text, block by block. The result of all blocks equals decode() of
// the whole byte stream, wherever the blocks are cut. Pass last = true with the final block
// (it may be empty): bytes of a sequence that never completes then decode to U+FFFD.
class BlockDecoder {
public:
    // codePage: a Windows code page number, or 1200 for UTF-16LE. A code page ICU cannot open
    // decodes byte by byte as Latin-1 (nothing is lost, every byte counts as undefined).
    explicit BlockDecoder(int codePage);
    ~BlockDecoder();
    BlockDecoder(const BlockDecoder&) = delete;
    BlockDecoder& operator=(const BlockDecoder&) = delete;

    QString decode(QByteArrayView block, bool last = false);
    // Bytes the code page does not define (or ill-formed sequences) met so far.
    qsizetype undefinedBytes() const { return undefined_; }
    // Starts over, forgetting any waiting bytes.
    void reset();
    int codePage() const { return codePage_; }

private:
    struct Impl;
    int codePage_;
    qsizetype undefined_ = 0;
    std::unique_ptr<Impl> impl_;
};

// Text → bytes of one code page, block by block; a surrogate pair cut between two blocks and
// the open base64 run of UTF-7 are finished by the next block or by last = true.
// Characters the code page cannot hold become '?' and are counted.
class BlockEncoder {
public:
    explicit BlockEncoder(int codePage);
    ~BlockEncoder();
    BlockEncoder(const BlockEncoder&) = delete;
    BlockEncoder& operator=(const BlockEncoder&) = delete;

    QByteArray encode(QStringView block, bool last = false);
    qsizetype unencodable() const { return unencodable_; }
    void reset();
    int codePage() const { return codePage_; }

private:
    struct Impl;
    int codePage_;
    qsizetype unencodable_ = 0;
    std::unique_ptr<Impl> impl_;
};

// Bytes of one code page → bytes of another, block by block. Single-byte code pages and UTF-8
// convert by table walk without building text; the rest go through BlockDecoder/BlockEncoder.
// The output equals encode(to, decode(from, all bytes)).
class Transcoder {
public:
    Transcoder(int fromCodePage, int toCodePage);
    ~Transcoder();
    Transcoder(const Transcoder&) = delete;
    Transcoder& operator=(const Transcoder&) = delete;

    // Appends the converted bytes of `block` to `out`.
    void convert(QByteArrayView block, bool last, QByteArray& out);
    qsizetype undefinedBytes() const;
    qsizetype unencodable() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessaron::codepages
