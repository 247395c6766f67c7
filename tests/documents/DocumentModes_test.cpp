// The mode rules: web types by whole list items, the mode label and icon, the caption, wrapping.
#include "codepages/CodePageConverter.h"
#include "documents/DocumentModes.h"

#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::documents;

namespace {

// IsWebDocument and the label follow IEList, split at semicolons and compared as whole items
// ignoring case, so html does not match htm. In edit mode a web extension counts as text unless
// IEEdit also lists it, as it does mht. The label item and icon then follow the kind, the mode and
// the change state.
TEST(ModeRules, KindLabelAndIconByExtensionAndMode)
{
    ExtensionLists lists;
    lists.IEList = QStringLiteral("htm;mht;gif;png");
    lists.IEEdit = QStringLiteral("mht");
    // labelItem and icon are the numbers ModeLabelItem and ModeLabelIcon are expected to return
    // for each case.
    struct Case {
        const char* name;
        const char* extension;
        bool edit;
        int changeState;
        bool web;
        int labelItem;
        int icon;
    } cases[] = {
        {"text in edit mode", "txt", true, Saved, false, 3, 2},
        {"text in view mode", "txt", false, Saved, false, 4, 2},
        {"new text", "txt", true, NewText, false, 5, 2},
        {"html is not htm: whole items", "html", false, Saved, false, 4, 2},
        {"htm in view mode", "HTM", false, Saved, true, 7, 3},
        {"htm in edit mode is text", "htm", true, Saved, false, 3, 2},
        {"mht in edit mode stays web", "mht", true, Saved, true, 6, 3},
        {"picture in view mode", "png", false, Saved, true, 9, 4},
        {"no extension", "", false, Saved, false, 4, 2},
    };
    for (const Case& c : cases) {
        DocumentState s;
        s.Extension = QString::fromLatin1(c.extension);
        s.EditMode = c.edit;
        s.ChangeState = c.changeState;
        ClassifyDocument(s, lists);
        EXPECT_EQ(IsWebDocument(s), c.web) << "case " << c.name;
        EXPECT_EQ(ModeLabelItem(s), c.labelItem) << "case " << c.name;
        EXPECT_EQ(ModeLabelIcon(s), c.icon) << "case " << c.name;
    }
}

// gif listed only in IEEdit, with nothing but the extension set on the state, gets its own label
// item, 8.
TEST(ModeRules, EditPictureLabel)
{
    ExtensionLists lists;
    lists.IEEdit = QStringLiteral("gif");
    DocumentState s;
    s.Extension = QStringLiteral("gif");
    ClassifyDocument(s, lists);
    EXPECT_EQ(ModeLabelItem(s), 8);
}

// With WrapTextMode 0 the WrapMode list decides, and "$" in it matches a file with no extension.
// Mode 1 left txt unwrapped even though the list holds it, and mode 2 wrapped cpp with an empty
// list.
TEST(ModeRules, Wrapping)
{
    struct Case {
        int mode;
        const char* list;
        const char* extension;
        bool wraps;
    } cases[] = {
        {0, "$;txt;rtf", "TXT", true}, {0, "$;txt;rtf", "", true},  {0, "$;txt;rtf", "cpp", false},
        {0, "txt", "", false},         {1, "$;txt", "txt", false}, {2, "", "cpp", true},
    };
    for (const Case& c : cases) {
        ExtensionLists l;
        l.WrapTextMode = c.mode;
        l.WrapMode = QString::fromLatin1(c.list);
        EXPECT_EQ(WrapsByType(l, QString::fromLatin1(c.extension)), c.wraps) << "mode " << c.mode << " ext " << c.extension;
    }
}

TEST(ModeRules, Caption)
{
    DocumentState s;
    s.FileName = QStringLiteral("index.htm");
    // The new, modified and partly-loaded suffixes are passed in, so the test fixes their text.
    const QString n = QStringLiteral(" <новый>"), m = QStringLiteral(" <изменен>"), p = QStringLiteral(" <part>");
    s.ChangeState = NewText;
    EXPECT_EQ(CaptionName(s, n, m, p), QStringLiteral("index.htm <новый>"));
    s.ChangeState = ModifiedText;
    s.PartlyLoaded = true;
    EXPECT_EQ(CaptionName(s, n, m, p), QStringLiteral("index.htm <изменен> <part>"));
    s.ChangeState = Saved;
    s.PartlyLoaded = false;
    s.BrowserShown = true;
    // The browser title is added in brackets unless it equals the file name without its extension,
    // ignoring case, as INDEX does for index.htm.
    EXPECT_EQ(CaptionName(s, n, m, p, QStringLiteral("INDEX")), QStringLiteral("index.htm")) << "title equal to the name";
    EXPECT_EQ(CaptionName(s, n, m, p, QStringLiteral("Home")), QStringLiteral("index.htm [Home]"));
    // A web picture shows no title even when one is given.
    s.WebPicture = true;
    EXPECT_EQ(CaptionName(s, n, m, p, QStringLiteral("Home")), QStringLiteral("index.htm"));
}

// For NewText the result follows the flag given. ModifiedText is changed whatever the flag, and
// Saved never is.
TEST(ModeRules, TextChange)
{
    DocumentState s;
    s.ChangeState = NewText;
    EXPECT_FALSE(TextChanged(s, false));
    EXPECT_TRUE(TextChanged(s, true));
    s.ChangeState = ModifiedText;
    EXPECT_TRUE(TextChanged(s, false));
    s.ChangeState = Saved;
    EXPECT_FALSE(TextChanged(s, true)) << "a saved document follows its change state";
}

}  // namespace
