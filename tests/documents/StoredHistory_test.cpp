#include "documents/StoredHistory.h"

#include <gtest/gtest.h>

using namespace tessaron::documents;

TEST(StoredHistory, TheNewestLineOfTheFileIgnoringCaseAndAnchor)
{
    const QString body = QStringLiteral("/d/a.txt|1|1|0|866\n"
                                        "/d/page.htm#top|3|3|0|1251\n"
                                        "/d/other.txt|2|2|0|20866\n"
                                        "/D/A.TXT|7|5|2|1251\n"
                                        "/d/ab.txt|9|9|0|437\n"
                                        "/d/short.txt|4\n"
                                        "garbage\n");
    struct Case {
        const char* path;
        bool found;
        qint64 end, start, first;
        qint32 codePage;
    };
    const Case cases[] = {
        {"/d/a.txt", true, 7, 5, 2, 1251},
        {"/d/page.htm", true, 3, 3, 0, 1251},
        {"/d/short.txt", true, 4, 0, 0, 0},
        {"/d/a", false, 0, 0, 0, 0},
        {"/d/missing.txt", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto line = FindStoredHistoryLine(body, QString::fromUtf8(c.path));
        ASSERT_EQ(line.has_value(), c.found) << c.path;
        if (!line)
            continue;
        EXPECT_EQ(line->selectionEnd, c.end) << c.path;
        EXPECT_EQ(line->selectionStart, c.start) << c.path;
        EXPECT_EQ(line->firstVisibleLine, c.first) << c.path;
        EXPECT_EQ(line->codePage, c.codePage) << c.path;
    }
    EXPECT_FALSE(ParseStoredHistoryLine(QStringLiteral("|1|2|3|4")).has_value());
    EXPECT_EQ(ParseStoredHistoryLine(QStringLiteral("/x|a|-1|b|866"))->selectionStart, -1);
}
