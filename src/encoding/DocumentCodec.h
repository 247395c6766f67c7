// What an encoding row means for a file's bytes: the byte-order mark of Unicode+BOM, UTF-16
// for the Unicode rows, CR line ends for the MAC row, the row's code page for the rest.
// Used by the editor's load and save streams and by anything that writes a document's bytes.
#pragma once

#include "codepages/BlockCodec.h"
#include "encoding/EncodingTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

namespace tessaron::encoding {

// The row to load a file with when no encoding was chosen: a file starting with FF FE is
// Unicode+BOM, anything else goes to DetectEncoding.
int DetectFileEncoding(EncodingEngine& engine, QByteArrayView firstBlock);

// Whether a file's first block starts with the UTF-8 byte-order mark, which is not text: a
// UTF-8 load skips it and a UTF-8 save of the same document writes it again.
inline bool startsWithUtf8Mark(QByteArrayView firstBlock)
{
    return firstBlock.startsWith(QByteArrayView("\xEF\xBB\xBF", 3));
}

// Loading: bytes of a file in one row's encoding → text, block by block (sequences cut by a
// block's end wait for the next block). Unicode+BOM drops a leading FF FE. Not for RTF rows,
// whose bytes go to the editor as they are.
class DocumentDecoder {
public:
    // systemAnsi: the code page of row 0 (System).
    DocumentDecoder(const EncodingEntry& row, qint32 systemAnsi);
    QString decode(QByteArrayView block, bool last = false);
    qsizetype undefinedBytes() const { return decoder_.undefinedBytes(); }

private:
    static int codePageFor(const EncodingEntry& row, qint32 systemAnsi);
    bool skipMark_;
    bool atStart_ = true;
    QByteArray heldStart_;  // the first byte, while it may be half of the mark
    codepages::BlockDecoder decoder_;
};

// Saving: text → bytes of one row's encoding, block by block. Unicode+BOM writes FF FE first;
// the MAC row ends lines with CR alone (a CR LF pair or a lone LF becomes CR, also when a
// block ends between CR and LF).
class DocumentEncoder {
public:
    DocumentEncoder(const EncodingEntry& row, qint32 systemAnsi);
    QByteArray encode(QStringView block, bool last = false);
    // Characters the code page could not hold (written as '?').
    qsizetype unencodable() const { return encoder_.unencodable(); }

private:
    bool writeMark_;
    bool macLineEnds_;
    bool afterCr_ = false;  // the previous block ended with CR
    codepages::BlockEncoder encoder_;
};

}  // namespace tessaron::encoding
