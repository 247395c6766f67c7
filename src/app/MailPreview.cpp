/*
 * Turns a raw mail message into one UTF-8 HTML page for preview. parsePart splits a header block
 * from its body, and collect walks multipart bodies recursively: it keeps the first inline HTML
 * and plain text parts, writes inline pictures through the caller's MailPartWriter and lists the
 * rest as attachments. MailPreviewPage then builds a header table, the HTML in a sandboxed frame
 * with cid: links pointed at the written files (or the text in a pre block), the pictures without
 * an id and the attachment list. DecodeMailHeader decodes encoded words in header values.
 */
#include "app/MailPreview.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <map>
#include <vector>

namespace tessaron::app {

namespace {

struct Header {
    QByteArray name;  // lower case
    QByteArray value;
};

struct Part {
    std::vector<Header> headers;
    QByteArray body;

    // The first header with this name wins and an absent one gives an empty array; the name must
    // be lower case, since stored names are lowered.
    QByteArray header(const char* name) const
    {
        for (const Header& h : headers) {
            if (h.name == name)
                return h.value;
        }
        return {};
    }
};

// Tries the declared charset, then UTF-8, then Latin-1, which maps each byte to one character and
// cannot fail; an unknown or mismatched charset falls through to the next step.
QString decodeText(const QByteArray& bytes, const QByteArray& charset)
{
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            const QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QByteArray decodeQuotedPrintable(const QByteArray& in, bool header)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // "_" means a space only inside header encoded words; in bodies it stays as it is.
        if (c == '_' && header) {
            out += ' ';
        } else if (c == '=' && i + 2 < in.size() + 0 && (in[i + 1] == '\r' || in[i + 1] == '\n')) {
            // A soft line break.
            i += (in[i + 1] == '\r' && i + 2 < in.size() && in[i + 2] == '\n') ? 2 : 1;
        } else if (c == '=' && i + 2 < in.size() && isxdigit(uchar(in[i + 1])) && isxdigit(uchar(in[i + 2]))) {
            // Two hex digits give one byte, so "=3D" becomes "="; a malformed escape such as "=ZZ"
            // is copied unchanged.
            out += char(QByteArray(in.constData() + i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// "type/sub; a=b; c=\"d\"" → the value (lower case) and its parameters (names lower case).
QByteArray headerValue(const QByteArray& header, std::map<QByteArray, QByteArray>* params = nullptr)
{
    const QList<QByteArray> pieces = header.split(';');
    if (params) {
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            const QByteArray piece = pieces[i].trimmed();
            const qsizetype eq = piece.indexOf('=');
            // Pieces with no name before "=" are skipped.
            if (eq <= 0)
                continue;
            QByteArray value = piece.mid(eq + 1).trimmed();
            // Quotes are removed only when both ends have one, so name="a b.png" gives a b.png.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            (*params)[piece.left(eq).trimmed().toLower()] = value;
        }
    }
    return pieces.isEmpty() ? QByteArray() : pieces[0].trimmed().toLower();
}

Part parsePart(const QByteArray& text)
{
    Part part;
    qsizetype end = text.indexOf("\r\n\r\n");
    qsizetype bodyStart = end + 4;
    const qsizetype lf = text.indexOf("\n\n");
    // The earlier of a CRLF blank line and an LF blank line ends the headers; for example
    // "Subject: x\n\nhi" gives the body "hi". With neither, the whole text is headers and the body
    // is empty.
    if (end < 0 || (lf >= 0 && lf < end)) {
        end = lf;
        bodyStart = lf + 2;
    }
    const QByteArray head = end < 0 ? text : text.left(end);
    part.body = end < 0 ? QByteArray() : text.mid(bodyStart);
    for (const QByteArray& rawLine : head.split('\n')) {
        const QByteArray line = rawLine.endsWith('\r') ? rawLine.chopped(1) : rawLine;
        if ((line.startsWith(' ') || line.startsWith('\t')) && !part.headers.empty()) {
            // Continuation lines are joined to the previous header with a single space.
            part.headers.back().value += ' ' + line.trimmed();  // a folded line
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or a colon at the start, are dropped.
        if (colon > 0)
            part.headers.push_back({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return part;
}

QByteArray decodedBody(const Part& part)
{
    const QByteArray encoding = part.header("content-transfer-encoding").trimmed().toLower();
    if (encoding == "base64")
        return QByteArray::fromBase64(part.body);
    if (encoding == "quoted-printable")
        return decodeQuotedPrintable(part.body, false);
    // Any other encoding, or none, leaves the body as it is.
    return part.body;
}

QString suffixOf(const QByteArray& type)
{
    static const std::map<QByteArray, QString> known{
        {"image/png", QStringLiteral(".png")}, {"image/jpeg", QStringLiteral(".jpg")},
        {"image/gif", QStringLiteral(".gif")}, {"image/webp", QStringLiteral(".webp")},
        {"image/bmp", QStringLiteral(".bmp")},
    };
    const auto found = known.find(type);
    // Image types outside the table are written with ".bin".
    return found == known.end() ? QStringLiteral(".bin") : found->second;
}

struct Collected {
    QString html;
    QString text;
    std::map<QString, QString> pictures;  // content id → written file
    std::vector<QString> shownPictures;   // inline pictures without an id
    QStringList attachments;              // ready lines of the list
};

void collect(const Part& part, const MailPartWriter& writePart, Collected& out, int depth)
{
    std::map<QByteArray, QByteArray> params;
    QByteArray type = headerValue(part.header("content-type"), &params);
    // A part with no Content-Type is treated as plain text.
    if (type.isEmpty())
        type = "text/plain";
    // Nesting stops at depth 20; a deeper multipart falls through and is listed as an attachment.
    if (type.startsWith("multipart/") && depth < 20) {
        const QByteArray boundary = "--" + params["boundary"];
        // An empty boundary parameter leaves only "--", and the part then adds nothing.
        if (boundary.size() <= 2)
            return;
        qsizetype at = part.body.indexOf(boundary);
        while (at >= 0) {
            qsizetype start = at + boundary.size();
            // "--" right after the boundary marks the closing boundary.
            if (part.body.mid(start, 2) == "--")
                break;  // the closing boundary
            // The body of a subpart starts after the rest of the boundary line.
            start = part.body.indexOf('\n', start);
            if (start < 0)
                break;
            ++start;
            const qsizetype next = part.body.indexOf(boundary, start);
            // A subpart runs to the next boundary or the end of the body, without the line break
            // that comes before the boundary.
            QByteArray piece = part.body.mid(start, next < 0 ? -1 : next - start);
            if (piece.endsWith("\r\n"))
                piece.chop(2);
            else if (piece.endsWith('\n'))
                piece.chop(1);
            collect(parsePart(piece), writePart, out, depth + 1);
            at = next;
        }
        return;
    }
    std::map<QByteArray, QByteArray> disposition;
    const QByteArray how = headerValue(part.header("content-disposition"), &disposition);
    const bool attached = how == "attachment";
    const QByteArray body = decodedBody(part);
    // Only the first inline HTML and the first inline text part are shown; later ones reach the
    // attachment list.
    if (!attached && type == "text/html" && out.html.isEmpty()) {
        out.html = decodeText(body, params["charset"]);
        return;
    }
    if (!attached && type == "text/plain" && out.text.isEmpty()) {
        out.text = decodeText(body, params["charset"]);
        return;
    }
    // The disposition's filename wins over the type's name parameter, and both may be encoded
    // words; with neither, the type itself is shown.
    QString name = DecodeMailHeader(disposition.count("filename") ? disposition["filename"] : params["name"]);
    if (name.isEmpty())
        name = QString::fromLatin1(type);
    if (!attached && type.startsWith("image/")) {
        // A picture that cannot be written is listed as an attachment instead.
        const Result<QString> written = writePart(body, suffixOf(type));
        if (written) {
            QByteArray id = part.header("content-id").trimmed();
            if (id.startsWith('<') && id.endsWith('>'))
                id = id.mid(1, id.size() - 2);
            if (id.isEmpty())
                out.shownPictures.push_back(written.value);
            else
                out.pictures[QString::fromLatin1(id)] = written.value;
            return;
        }
    }
    // The size is that of the decoded body, for example "<li>a.pdf (application/pdf, 1024
    // bytes)</li>".
    out.attachments << QStringLiteral("<li>%1 (%2, %3 bytes)</li>")
                           .arg(name.toHtmlEscaped(), QString::fromLatin1(type).toHtmlEscaped())
                           .arg(body.size());
}

QString fileAddress(const QString& path)
{
    // A fully encoded file: URL, used both for cid: replacements and for img sources.
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

}  // namespace

QString DecodeMailHeader(const QByteArray& raw)
{
    // Matches "=?charset?B|Q?data?=" and captures charset, encoding letter and data.
    static const QRegularExpression word(QStringLiteral(R"(=\?([^?\s]+)\?([BbQq])\?([^?\s]*)\?=)"));
    const QString text = QString::fromLatin1(raw);
    QString out;
    qsizetype last = 0;
    bool previousEncoded = false;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString between = text.mid(last, m.capturedStart() - last);
        // Only whitespace between two encoded words is dropped, so "=?utf-8?Q?a?= =?utf-8?Q?b?="
        // gives "ab".
        if (!(previousEncoded && between.trimmed().isEmpty()))
            out += decodeText(between.toLatin1(), "utf-8");
        QByteArray charset = m.captured(1).toLatin1();
        charset = charset.left(charset.indexOf('*') < 0 ? charset.size() : charset.indexOf('*'));  // RFC 2231 language
        const QByteArray data = m.captured(3).toLatin1();
        // B (either case) means Base64; otherwise the Q decoding turns "_" into spaces.
        const QByteArray bytes = m.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0
                                     ? QByteArray::fromBase64(data)
                                     : decodeQuotedPrintable(data, true);
        out += decodeText(bytes, charset);
        last = m.capturedEnd();
        previousEncoded = true;
    }
    // Text after the last encoded word, or the whole value when there is none.
    out += decodeText(text.mid(last).toLatin1(), "utf-8");
    return out;
}

QByteArray MailPreviewPage(const QByteArray& message, const MailPartWriter& writePart)
{
    // The top part carries both the headers shown and the body walked from depth 0.
    const Part top = parsePart(message);
    Collected parts;
    collect(top, writePart, parts, 0);

    const QString subject = DecodeMailHeader(top.header("subject"));
    QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + subject.toHtmlEscaped() +
                   QStringLiteral("</title></head><body><table>");
    // Rows appear in this fixed order, and missing headers get no row.
    const std::pair<const char*, const char*> shown[] = {
        {"from", "From"}, {"to", "To"}, {"cc", "Cc"}, {"date", "Date"}, {"subject", "Subject"}};
    for (const auto& [key, caption] : shown) {
        const QByteArray value = top.header(key);
        if (value.isEmpty())
            continue;
        page += QStringLiteral("<tr><th align=\"left\">%1:</th><td>%2</td></tr>")
                    .arg(QLatin1String(caption), DecodeMailHeader(value).toHtmlEscaped());
    }
    page += QStringLiteral("</table><hr>");
    if (!parts.html.isEmpty()) {
        QString html = parts.html;
        for (const auto& [id, file] : parts.pictures)
            html.replace(QStringLiteral("cid:") + id, fileAddress(file), Qt::CaseInsensitive);
        // The message's own page in a frame that runs no script and reaches nothing of ours.
        page += QStringLiteral("<iframe sandbox style=\"width:100%;height:70vh;border:0\" srcdoc=\"") + html.toHtmlEscaped() +
                QStringLiteral("\"></iframe>");
    } else {
        // With no HTML part the text is shown as is; with neither part the block is empty.
        page += QStringLiteral("<pre style=\"white-space:pre-wrap\">") + parts.text.toHtmlEscaped() + QStringLiteral("</pre>");
    }
    for (const QString& file : parts.shownPictures)
        page += QStringLiteral("<p><img src=\"%1\"></p>").arg(fileAddress(file).toHtmlEscaped());
    if (!parts.attachments.isEmpty())
        page += QStringLiteral("<hr><ul>") + parts.attachments.join(QString()) + QStringLiteral("</ul>");
    page += QStringLiteral("</body></html>");
    return page.toUtf8();
}

}  // namespace tessaron::app
