/*
 * Finds every web-style address in a text with one case-insensitive regular expression and returns
 * their UTF-16 spans in text order. Trailing punctuation is cut off each span.
 */
#include "editor/LinkDetection.h"

#include <QRegularExpression>

namespace tessaron::editor {

std::vector<LinkSpan> FindLinks(const QString& text)
{
    static const QRegularExpression url(
        QStringLiteral(R"((?:(?:https?|ftp|file|mailto|news|nntp|telnet|gopher|wais|prospero):(?://)?|www\.)[^\s<>"'{}|\\^`\[\]]+)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<LinkSpan> links;
    auto it = url.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        qsizetype length = m.capturedLength(0);
        const qsizetype start = m.capturedStart(0);
        while (length > 0 && QStringView(u".,;:!?)").contains(text.at(start + length - 1)))
            --length;
        links.push_back({start, length});
    }
    return links;
}

}  // namespace tessaron::editor
