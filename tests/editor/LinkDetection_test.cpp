/*
 * Checks that FindLinks picks web, file, mail, ftp and news addresses out of plain text, with
 * scheme letters in any case and www addresses without a scheme, and ends each before closing
 * punctuation, quotes or angle brackets. The helper turns each found span into the words it
 * covers, so each case lists its expected links as strings in order.
 */
#include "editor/LinkDetection.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tessaron::editor;

namespace {

// The links of a text as the words they cover.
QStringList linksIn(const QString& text)
{
    QStringList found;
    // start and length are QString offsets, so in the Cyrillic cases they count UTF-16 units, not
    // bytes.
    for (const LinkSpan& link : FindLinks(text))
        found << text.mid(link.start, link.length);
    return found;
}

TEST(FindLinks, AddressesInPlainText)
{
    struct Case {
        const char* name;
        const char* text;
        QStringList links;
    } cases[] = {
        {"web address with a path", "see http://example.org/a/b?x=1&y=2 now", {"http://example.org/a/b?x=1&y=2"}},
        {"www without a scheme", "Сайт www.пример.рф/путь, и всё", {"www.пример.рф/путь"}},
        {"closing punctuation is not part of it", "(https://example.org).", {"https://example.org"}},
        {"file address", "file:///home/ivan/отчёт.txt;", {"file:///home/ivan/отчёт.txt"}},
        {"mail address", "mailto:ivan@example.org!", {"mailto:ivan@example.org"}},
        {"quotes and brackets end it", "\"http://a.org/x\"<www.b.org>", {"http://a.org/x", "www.b.org"}},
        {"letter case of the scheme", "HTTP://EXAMPLE.ORG WWW.A.ORG", {"HTTP://EXAMPLE.ORG", "WWW.A.ORG"}},
        {"several on one line", "ftp://h/f news:comp.lang", {"ftp://h/f", "news:comp.lang"}},
        {"no scheme, no link", "/home/ivan/a.txt and example.org", {}},
        {"a scheme alone is nothing", "http: and www.", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linksIn(QString::fromUtf8(c.text)), c.links) << c.name;
}

}  // namespace
