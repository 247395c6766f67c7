/*
 * Checks the numeric ids that layoutIdForXkb gives XKB layouts and their variants, and that
 * xkbLayoutForId maps a variant id back to its layout name.
 */
#include "platform/XkbLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tessaron::platform;

// A variant has an id of its own (so that the remembered layout names it), the same on every
// machine, with the language word of its layout.
TEST(XkbLayouts, VariantsHaveIdsOfTheirOwnWithTheLanguageOfTheirLayout)
{
    EXPECT_EQ(layoutIdForXkb(QStringLiteral("ru")), 0x04190419u);
    EXPECT_EQ(layoutIdForXkb(QStringLiteral("us"), QString()), 0x04090409u);
    const struct {
        const char* layout;
        const char* variant;
    } variants[] = {{"ru", "phonetic"}, {"ru", "typewriter"}, {"us", "dvorak"}, {"us", "intl"}, {"ua", "phonetic"}};
    std::vector<quint32> seen;
    for (const auto& v : variants) {
        const quint32 plain = layoutIdForXkb(QString::fromLatin1(v.layout));
        const quint32 id = layoutIdForXkb(QString::fromLatin1(v.layout), QString::fromLatin1(v.variant));
        EXPECT_NE(id, plain) << v.layout << "(" << v.variant << ")";
        // The low 16 bits keep the plain layout's language word, while the top four bits, all set,
        // mark the id as a variant's.
        EXPECT_EQ(id & 0xFFFF, plain & 0xFFFF) << v.layout << "(" << v.variant << ")";
        EXPECT_EQ(id >> 28, 0xFu) << v.layout << "(" << v.variant << ")";
        EXPECT_EQ(id, layoutIdForXkb(QString::fromLatin1(v.layout), QString::fromLatin1(v.variant))) << "stable";
        EXPECT_EQ(xkbLayoutForId(id), QString::fromLatin1(v.layout)) << v.variant;
        // No two variants in the list may share an id, even ru and ua phonetic.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << v.layout << "(" << v.variant << ")";
        seen.push_back(id);
    }
    // A layout with no known id gives 0, even with a variant.
    EXPECT_EQ(layoutIdForXkb(QStringLiteral("xx"), QStringLiteral("phonetic")), 0u);
}
