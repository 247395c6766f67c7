#include "encoding/DocumentCodec.h"

namespace tessaron::encoding {

namespace {

constexpr int kUtf16 = 1200;

int fileCodePage(const EncodingEntry& row, qint32 systemAnsi)
{
    if (row.Kind == KindUnicode || row.Kind == KindUnicodeBom)
        return kUtf16;
    if (row.Kind == KindSystem)
        return systemAnsi;
    return row.CodePage;
}

}  // namespace

int DetectFileEncoding(EncodingEngine& engine, QByteArrayView firstBlock)
{
    if (firstBlock.startsWith("\xFF\xFE"))
        return kUnicodeBomRow;
    return engine.DetectEncoding(firstBlock);
}

int DocumentDecoder::codePageFor(const EncodingEntry& row, qint32 systemAnsi)
{
    return fileCodePage(row, systemAnsi);
}

DocumentDecoder::DocumentDecoder(const EncodingEntry& row, qint32 systemAnsi)
    : skipMark_(row.Kind == KindUnicodeBom), decoder_(codePageFor(row, systemAnsi))
{
}

QString DocumentDecoder::decode(QByteArrayView block, bool last)
{
    if (!skipMark_ || !atStart_)
        return decoder_.decode(block, last);
    heldStart_.append(block.data(), block.size());
    if (heldStart_.size() < 2 && !last)
        return {};
    atStart_ = false;
    const QByteArray start = std::move(heldStart_);
    heldStart_.clear();
    const QByteArrayView body = start.startsWith("\xFF\xFE") ? QByteArrayView(start).sliced(2) : QByteArrayView(start);
    return decoder_.decode(body, last);
}

DocumentEncoder::DocumentEncoder(const EncodingEntry& row, qint32 systemAnsi)
    : writeMark_(row.Kind == KindUnicodeBom), macLineEnds_(row.Kind == KindMac), encoder_(fileCodePage(row, systemAnsi))
{
}

QByteArray DocumentEncoder::encode(QStringView block, bool last)
{
    QByteArray out;
    if (writeMark_) {
        out = "\xFF\xFE";
        writeMark_ = false;
    }
    if (!macLineEnds_) {
        out += encoder_.encode(block, last);
        return out;
    }
    QString text;
    text.reserve(block.size());
    for (QChar c : block) {
        if (c == QLatin1Char('\n')) {
            if (!afterCr_)
                text.append(QLatin1Char('\r'));  // a lone LF ends the line too
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == QLatin1Char('\r');
        text.append(c);
    }
    out += encoder_.encode(text, last);
    return out;
}

}  // namespace tessaron::encoding
