#include "editor/ClipboardHtml.h"

#include <QByteArray>
#include <QStringDecoder>
#include <optional>

namespace tessaron::editor {

namespace {

// The decimal number after `key` (ignoring case) in the header, up to the line's end; nullopt
// when the key is missing or no sound number follows it. `keyAt` is where the key stands.
std::optional<qint64> headerNumber(QByteArrayView data, QByteArrayView key, qsizetype& keyAt)
{
    const QByteArray lower = data.toByteArray().toLower();
    keyAt = lower.indexOf(key.toByteArray().toLower());
    if (keyAt < 0)
        return std::nullopt;
    qsizetype i = keyAt + key.size();
    while (i < data.size() && data[i] == ' ')
        ++i;
    qint64 value = 0;
    int digits = 0;
    while (i < data.size() && data[i] >= '0' && data[i] <= '9') {
        if (++digits > 12)
            return std::nullopt;
        value = value * 10 + (data[i] - '0');
        ++i;
    }
    if (digits == 0)
        return std::nullopt;
    while (i < data.size() && data[i] == ' ')
        ++i;
    if (i < data.size() && data[i] != '\r' && data[i] != '\n')
        return std::nullopt;
    return value;
}

bool continuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Strict UTF-8; nullopt when the bytes are not valid UTF-8.
std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString cutAtNul(QString text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

}  // namespace

HtmlFragment htmlFragment(QByteArrayView raw)
{
    HtmlFragment result;
    const auto bytes = [&](qsizetype i) { return static_cast<unsigned char>(raw[i]); };
    if (raw.size() >= 2 && ((bytes(0) == 0xFF && bytes(1) == 0xFE) || (bytes(0) == 0xFE && bytes(1) == 0xFF))) {
        // UTF-16 data: the offsets of a header count UTF-8 bytes and do not apply.
        const bool little = bytes(0) == 0xFF;
        QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        result.text = cutAtNul(decoder.decode(raw.sliced(2)));
        return result;
    }
    QByteArrayView data = raw;
    const qsizetype nul = data.indexOf('\0');
    if (nul >= 0)
        data = data.first(nul);
    const qsizetype bom = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;

    qsizetype startKey = -1, endKey = -1;
    const std::optional<qint64> start = headerNumber(data, "StartFragment:", startKey);
    const std::optional<qint64> end = headerNumber(data, "EndFragment:", endKey);
    if (start && end) {
        // Sound offsets: in the data, in order, after the header's own keys, and on character
        // boundaries of valid UTF-8.
        const qint64 s = *start, e = *end;
        const bool inRange = s >= bom && s <= e && e <= data.size() && s > std::max(startKey, endKey);
        const bool onBoundaries = inRange && (s == data.size() || !continuationByte(data[s]))
                                  && (e == data.size() || !continuationByte(data[e]));
        if (onBoundaries) {
            if (const std::optional<QString> text = strictUtf8(data.sliced(s, e - s))) {
                result.text = *text;
                result.source = HtmlFragment::Offsets;
                return result;
            }
        }
    }
    const QString whole = QString::fromUtf8(data.sliced(bom));
    if (startKey >= 0 || endKey >= 0) {
        // A header whose offsets cannot be used: the fragment between its comment markers.
        const QString open = QStringLiteral("<!--StartFragment-->"), close = QStringLiteral("<!--EndFragment-->");
        const qsizetype a = whole.indexOf(open, 0, Qt::CaseInsensitive);
        const qsizetype b = a >= 0 ? whole.indexOf(close, a + open.size(), Qt::CaseInsensitive) : -1;
        if (b >= 0) {
            result.text = whole.mid(a + open.size(), b - a - open.size());
            result.source = HtmlFragment::Markers;
            return result;
        }
    }
    result.text = whole;
    return result;
}

}  // namespace tessaron::editor
