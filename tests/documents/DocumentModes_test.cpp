// The mode rules: web types by whole list items, the mode label and icon, the caption, wrapping.
#include "codepages/CodePageConverter.h"
#include "documents/DocumentModes.h"
#include "documents/SaveRules.h"
#include "editor/KeyCommands.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::documents;

namespace {

TEST(ModeRules, KindLabelAndIconByExtensionAndMode)
{
    ExtensionLists lists;
    lists.IEList = QStringLiteral("htm;mht;gif;png");
    lists.IEEdit = QStringLiteral("mht");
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

TEST(ModeRules, EditPictureLabel)
{
    ExtensionLists lists;
    lists.IEEdit = QStringLiteral("gif");
    DocumentState s;
    s.Extension = QStringLiteral("gif");
    ClassifyDocument(s, lists);
    EXPECT_EQ(ModeLabelItem(s), 8);
}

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
    const QString n = QStringLiteral(" <новый>"), m = QStringLiteral(" <изменен>"), p = QStringLiteral(" <part>");
    s.ChangeState = NewText;
    EXPECT_EQ(CaptionName(s, n, m, p), QStringLiteral("index.htm <новый>"));
    s.ChangeState = ModifiedText;
    s.PartlyLoaded = true;
    EXPECT_EQ(CaptionName(s, n, m, p), QStringLiteral("index.htm <изменен> <part>"));
    s.ChangeState = Saved;
    s.PartlyLoaded = false;
    s.BrowserShown = true;
    EXPECT_EQ(CaptionName(s, n, m, p, QStringLiteral("INDEX")), QStringLiteral("index.htm")) << "title equal to the name";
    EXPECT_EQ(CaptionName(s, n, m, p, QStringLiteral("Home")), QStringLiteral("index.htm [Home]"));
    s.WebPicture = true;
    EXPECT_EQ(CaptionName(s, n, m, p, QStringLiteral("Home")), QStringLiteral("index.htm"));
}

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

TEST(SaveRules, AttributeNamesAndQuestion)
{
    platform::FileAttributes a;
    a.exists = true;
    EXPECT_TRUE(GuardedAttributeNames(a, QStringLiteral("ro")).isEmpty());
    a.hidden = true;
    EXPECT_TRUE(GuardedAttributeNames(a, QStringLiteral("ro")).isEmpty()) << "a dot-file is an ordinary file";
    a.readOnly = true;
    EXPECT_EQ(GuardedAttributeNames(a, QStringLiteral("ro")), QStringList{QStringLiteral("ro")});
    a.exists = false;
    EXPECT_TRUE(GuardedAttributeNames(a, QStringLiteral("ro")).isEmpty());

    const QString t = QStringLiteral("Для файла '%1'\n%2!\n\nВсе равно сохранить?");
    EXPECT_EQ(AttributeQuestion(t, QStringLiteral("установлен атрибут: "), QStringLiteral("установлены атрибуты: "),
                                QStringLiteral("/a/%2.txt"), {QStringLiteral("только для чтения")}),
              QStringLiteral("Для файла '/a/%2.txt'\nустановлен атрибут: только для чтения!\n\nВсе равно сохранить?"));
    EXPECT_TRUE(AttributeQuestion(t, QStringLiteral("one: "), QStringLiteral("several: "), QStringLiteral("/p"),
                                  {QStringLiteral("a"), QStringLiteral("b")})
                    .contains(QStringLiteral("several: a, b!")));
}

TEST(SaveRules, SelectionBytesOfTheSaveModes)
{
    const QString text = QStringLiteral("да\nнет");
    const QByteArray cp = codepages::encode(1251, QStringLiteral("да\r\nнет"));
    const QString u = QStringLiteral("да\r\nнет");
    const QByteArray u16(reinterpret_cast<const char*>(u.utf16()), u.size() * 2);
    const QByteArray crlf16("\r\0\n\0", 4);
    struct Case {
        const char* name;
        int mode;
        bool utf16;
        bool bom;
        QByteArray existing;
        QByteArray expected;
        bool replace;
    } cases[] = {
        {"save", SaveSelection, false, false, "old", cp, true},
        {"append", AppendSelection, false, false, "old", cp, false},
        {"append on a new line to an empty file", AppendSelectionOnNewLine, false, false, "", cp, false},
        {"append on a new line", AppendSelectionOnNewLine, false, false, "old", "\r\n" + cp, false},
        {"unicode with mark", SaveSelection, true, true, "", QByteArray("\xFF\xFE", 2) + u16, true},
        {"unicode without mark", SaveSelection, true, false, "", u16, true},
        {"unicode append on a new line", AppendSelectionOnNewLine, true, true, QByteArray("x\0", 2), crlf16 + u16, false},
    };
    for (const Case& c : cases) {
        const SelectionWrite w = SelectionBytes(text, c.mode, 1251, c.utf16, c.bom, "\r\n", c.existing);
        EXPECT_EQ(w.bytes, c.expected) << "case " << c.name;
        EXPECT_EQ(w.replace, c.replace) << "case " << c.name;
    }
    EXPECT_EQ(SelectionBytes(text, SaveSelection, 10007, false, false, "\r", {}).bytes,
              codepages::encode(10007, QStringLiteral("да\rнет")))
        << "MAC line ends";
}

TEST(SaveRules, TextLoss)
{
    struct Case {
        const char* name;
        const char* text;
        int codePage;
        qsizetype count;
        const char* first;
    } cases[] = {
        {"cyrillic in 1252", "Привет", 1252, 6, "П"},
        {"cyrillic in 1251", "Привет\n", 1251, 0, ""},
        {"euro in 866", "цена 5€", 866, 1, "€"},
        {"replacement character in koi8", "a\xEF\xBF\xBD" "b", 20866, 1, "\xEF\xBF\xBD"},
        {"emoji counts once", "x\xF0\x9F\x98\x80y", 1251, 1, "\xF0\x9F\x98\x80"},
        {"double-byte page", "日本", 932, 0, ""},
    };
    for (const Case& c : cases) {
        const TextLossReport r = CheckTextForCodePage(QString::fromUtf8(c.text), c.codePage);
        EXPECT_EQ(r.unencodable, c.count) << "case " << c.name;
        if (c.count > 0) {
            EXPECT_EQ(QString(r.firstUnencodable), QString::fromUtf8(c.first).left(1)) << "case " << c.name;
        }
    }
    EXPECT_EQ(BackupPath(QStringLiteral("/a/b.txt")), QStringLiteral("/a/b.txt.bak"));
}

TEST(KeyTable, RowsByModeAndModifiers)
{
    namespace vk = platform::vk;
    using editor::KeyCommand;
    struct Case {
        const char* name;
        int key;
        int shift;
        bool edit;
        KeyCommand command;  // None: not in the table
    } cases[] = {
        {"Tab in edit mode indents", vk::Tab, 0, true, KeyCommand::IndentMore},
        {"Tab in view mode does nothing", vk::Tab, 0, false, KeyCommand::Swallow},
        {"Shift+Tab", vk::Tab, 1, true, KeyCommand::IndentLess},
        {"F2 saves in both modes", vk::F2, 0, false, KeyCommand::Save},
        {"Shift+Esc minimises", vk::Escape, 1, true, KeyCommand::Minimize},
        {"Esc closes", vk::Escape, 0, false, KeyCommand::CloseWindow},
        {"Ctrl+Shift+Z redoes", 'Z', 3, true, KeyCommand::Redo},
        {"no redo in view mode", 'Z', 3, false, KeyCommand::None},
        {"Alt+Left undoes", vk::Left, 4, true, KeyCommand::Undo},
        {"Shift+Delete cuts", vk::Delete, 1, true, KeyCommand::Cut},
        {"Ctrl+Insert copies in view mode", vk::Insert, 2, false, KeyCommand::Copy},
        {"Shift+Insert pastes", vk::Insert, 1, true, KeyCommand::Paste},
        {"plain letters pass", 'A', 0, true, KeyCommand::None},
    };
    for (const Case& c : cases) {
        const editor::KeyRow* row = editor::findKeyRow(c.key, c.shift, c.edit);
        if (c.command == KeyCommand::None) {
            EXPECT_EQ(row, nullptr) << "case " << c.name;
            continue;
        }
        ASSERT_NE(row, nullptr) << "case " << c.name;
        EXPECT_EQ(row->command, c.command) << "case " << c.name;
    }
}

struct RecordingTarget final : editor::KeyCommandTarget {
    bool edit = true;
    bool indentDeclines = true;
    std::vector<editor::KeyCommand> ran;
    int tabs = 0;
    bool editMode() override { return edit; }
    bool runKeyCommand(editor::KeyCommand c) override
    {
        ran.push_back(c);
        return !(c == editor::KeyCommand::IndentMore && indentDeclines);
    }
    void insertTab() override { ++tabs; }
};

TEST(KeyTable, DispatchSwallowsHandledKeysAndTabFallsBack)
{
    RecordingTarget t;
    int key = platform::vk::Tab, shift = 0;
    editor::DispatchKeyDown(key, shift, t);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(t.tabs, 1) << "a declined indent inserts a Tab";
    key = 'Q';
    shift = 0;
    editor::DispatchKeyDown(key, shift, t);
    EXPECT_EQ(key, 'Q') << "keys outside the table pass";
    t.edit = false;
    key = platform::vk::Tab;
    editor::DispatchKeyDown(key, shift, t);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(t.tabs, 1) << "Tab in view mode does nothing";
}

}  // namespace
