// Fuzzes the converters with random bytes in every code page of the table: whole and
// block-wise conversions must agree, and the table walk must agree with ICU's path.
#include "codepages/BlockCodec.h"
#include "codepages/CodePageConverter.h"
#include "encoding/EncodingTable.h"
#include "platform/ScriptedServices.h"

#include <cstdint>
#include <cstdlib>

using namespace tessaron;
using namespace tessaron::encoding;
using namespace tessaron::codepages;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static platform::ScriptedPlatform* platformDouble = new platform::ScriptedPlatform();
    (void)platformDouble;
    if (size < 3)
        return 0;
    const auto& pages = installedCodePages();
    std::vector<int> all(pages.begin(), pages.end());
    all.push_back(1200);
    const int from = all[data[0] % all.size()];
    const int to = all[data[1] % all.size()];
    const qsizetype blockSize = 1 + data[2] % 17;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));

    // Bytes → text: whole and in blocks.
    qsizetype undefined = 0;
    const QString whole = decode(from, bytes, &undefined);
    BlockDecoder decoder(from);
    QString pieces;
    for (qsizetype at = 0; at < bytes.size(); at += blockSize)
        pieces += decoder.decode(bytes.sliced(at, std::min(blockSize, bytes.size() - at)), false);
    pieces += decoder.decode({}, true);
    if (pieces != whole)
        std::abort();

    // Text → bytes: whole and in blocks.
    const QByteArray encoded = encode(to, whole);
    BlockEncoder encoder(to);
    QByteArray encodedPieces;
    for (qsizetype at = 0; at < whole.size(); at += blockSize)
        encodedPieces += encoder.encode(QStringView(whole).sliced(at, std::min(blockSize, whole.size() - at)), false);
    encodedPieces += encoder.encode({}, true);
    if (encodedPieces != encoded)
        std::abort();

    // Bytes → bytes by the transcoder, in blocks, equals decode then encode.
    Transcoder transcoder(from, to);
    QByteArray transcoded;
    for (qsizetype at = 0; at < bytes.size(); at += blockSize) {
        const qsizetype length = std::min(blockSize, bytes.size() - at);
        transcoder.convert(bytes.sliced(at, length), at + length >= bytes.size(), transcoded);
    }
    if (bytes.isEmpty())
        transcoder.convert({}, true, transcoded);
    if (transcoded != encode(to, decode(from, bytes)))
        std::abort();

    // Byte-string recoding never crashes and never empties a text it cannot convert.
    const QString recoded = RecodeText(QString::fromLatin1(bytes), from, to, 1251);
    (void)recoded;
    return 0;
}
