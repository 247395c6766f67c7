/*
 * Maps Windows font charsets and code pages both ways through one table, scanning it linearly and
 * taking the first match.
 */
#include "editor/CharFormat.h"

namespace tessaron::editor {

namespace {

struct CharsetCodePage {
    int charset;
    int codePage;
};

constexpr CharsetCodePage kCharsets[] = {
    {0, 1252},   {204, 1251}, {238, 1250}, {161, 1253}, {162, 1254}, {177, 1255}, {178, 1256},
    {186, 1257}, {163, 1258}, {222, 874},  {128, 932},  {129, 949},  {134, 936},  {136, 950},
    {77, 10000}, {255, 437},
};

}  // namespace

int codePageOfCharset(int charset)
{
    for (const auto& c : kCharsets)
        if (c.charset == charset)
            return c.codePage;
    // An unknown charset gives 0; charsetOfCodePage likewise returns 0 both for an unknown code
    // page and for 1252.
    return 0;
}

int charsetOfCodePage(int codePage)
{
    for (const auto& c : kCharsets)
        if (c.codePage == codePage)
            return c.charset;
    return 0;
}

}  // namespace tessaron::editor
