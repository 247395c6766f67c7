/*
 * Checks the wrap-setting rules. wrapOnOpen decides from a mode, a semicolon-separated extension
 * list and an extension whether a file opens wrapped. toggleWrap works out the new view mode, list
 * and text mode when wrapping is switched, and which of them must be written back.
 */
#include "editor/WrapSettings.h"

#include <gtest/gtest.h>

using namespace tessaron::editor;

TEST(WrapSettings, OpeningWrapped)
{
    struct Case {
        const char* name;
        int mode;
        const char* list;
        const char* ext;
        bool want;
    };
    // In mode 0 an extension matches only a whole list entry, compared without case, and "$"
    // stands for a file with no extension. Mode 1 never wraps, mode 2 always does, and an unknown
    // mode such as 7 acts like 0.
    const Case cases[] = {
        {"listed extension", 0, "$;txt;rtf", "txt", true},
        {"case is ignored", 0, "$;txt;rtf", "TXT", true},
        {"no extension is $", 0, "$;txt;rtf", "", true},
        {"unlisted", 0, "$;txt;rtf", "cpp", false},
        {"whole entries only", 0, "$;txt;rtf", "tx", false},
        {"never", 1, "$;txt;rtf", "txt", false},
        {"always", 2, "", "cpp", true},
        {"bad mode reads as 0", 7, "txt", "txt", true},
        {"empty list", 0, "", "txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapOnOpen(c.mode, QString::fromLatin1(c.list), QString::fromLatin1(c.ext)), c.want) << "case " << c.name;
}

TEST(WrapSettings, Toggling)
{
    WrapToggle t = toggleWrap(false, 0, QStringLiteral("$;txt"), QStringLiteral("log"));
    EXPECT_EQ(t.viewMode, 1);
    EXPECT_EQ(t.wrapModeList, QStringLiteral("$;txt;log"));
    EXPECT_TRUE(t.writeWrapModeList);
    t = toggleWrap(false, 0, QStringLiteral("$;TXT"), QStringLiteral("txt"));
    EXPECT_EQ(t.wrapModeList, QStringLiteral("$;TXT")) << "already listed";
    // Turning wrapping off in mode 0 drops every entry that contains the extension, so "htxt"
    // leaves along with "txt" and only "$;rtf" remains.
    t = toggleWrap(true, 0, QStringLiteral("$;txt;htxt;rtf"), QStringLiteral("txt"));
    EXPECT_EQ(t.viewMode, 0);
    EXPECT_EQ(t.wrapModeList, QStringLiteral("$;rtf")) << "every entry containing the text goes";
    // From mode 2 with wrapping on, the toggle sets the text mode to 1 and marks that for writing
    // instead of the list. From mode 1 with wrapping off it gives 2.
    t = toggleWrap(true, 2, QStringLiteral("txt"), QStringLiteral("txt"));
    EXPECT_EQ(t.wrapTextMode, 1);
    EXPECT_TRUE(t.writeWrapTextMode);
    EXPECT_FALSE(t.writeWrapModeList);
    t = toggleWrap(false, 1, QStringLiteral("txt"), QStringLiteral("txt"));
    EXPECT_EQ(t.wrapTextMode, 2);
}
