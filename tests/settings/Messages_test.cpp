/*
 * Tests the message catalogue. Built-in lists of texts are found by list name and index, and
 * FormatMessage fills %1 to %4. A language file's sections replace the built-in lists item by item
 * and also supply menu captions and fixed captions. The loaded language is shared state, so the
 * fixture unloads it before and after each test. Language files are looked up in the scripted
 * platform's temporary folder.
 */
#include "settings/LanguageFile.h"
#include "settings/Messages.h"

#include "codepages/CodePageConverter.h"
#include "platform/ScriptedServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::settings;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT inside a void helper ends only this helper, not the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Shows line breaks and tabs as \n and \t, so a failing comparison prints on one line and the two
// can be told apart.
std::string show(const QString& s)
{
    QString v = s;
    v.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    v.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return v.toStdString();
}

// Each test starts and ends with the built-in texts in force.
class MessagesFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The scripted platform is given the temporary folder, and LoadLanguage finds Test.lng there.
    platform::ScriptedPlatform platform{dir.path()};

    void SetUp() override { unloadLanguage(); }
    void TearDown() override { unloadLanguage(); }

    // Builds name.lng inside the temporary folder; LoadLanguage is given the same name without the
    // extension.
    QString lngPath(const char* name) const { return dir.filePath(QString::fromUtf8(name) + ".lng"); }
};

}  // namespace

TEST(MessageCatalogue, EveryListHasItsItemCount)
{
    const std::pair<const char*, int> counts[] = {
        {"Msg_0", 21}, {"Msg_1", 11}, {"Msg_2", 26}, {"Msg_3", 14}, {"Msg_4", 10},
        {"Msg_5", 16}, {"Msg_6", 8}, {"Msg_7", 28}, {"Msg_8", 16}, {"Msg_9", 13},
        {"Msg_10", 13}, {"Msg_11", 14}, {"MsgP_0", 4}, {"MsgP_1", 15}, {"Setup_0", 31},
        {"Setup_1", 26}, {"About_0", 2}, {"MsgA_0", 13}, {"MsgA_1", 7}, {"MsgA_2", 7},
        {"MsgA_3", 6},
    };
    // The catalogue holds exactly these lists, no more.
    EXPECT_EQ(builtInMessageLists().size(), std::size(counts));
    for (const auto& [key, count] : counts) {
        const BuiltInMessageList* list = findBuiltInList(QString::fromLatin1(key));
        ASSERT_NE(list, nullptr) << key;
        EXPECT_EQ(static_cast<int>(list->items.size()), count) << key;
        for (size_t i = 0; i < list->items.size(); ++i) {
            // No item may hold '&', since '&' separates items inside a language section, as the
            // a&b&c section below shows.
            EXPECT_EQ(QString::fromUtf8(list->items[i]).indexOf(QLatin1Char('&')), -1)
                << key << " item " << i << " holds the item separator";
        }
    }
}

TEST(MessageCatalogue, KnownItemsAreExact)
{
    struct Case {
        const char* list;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"Msg_0", 0, "Загрузка файла '%1' ..."},
        {"Msg_0", 20, "Окно"},
        {"Msg_3", 1, "Сохранить изменения в файле:\n\n'%1' ?"},
        {"Msg_3", 13, "Закрыть#Esc"},
        {"MsgP_1", 11, "Перемещение\\переименование файла"},
        {"MsgP_1", 10, " Ошибка при сохранении файла '%1'!"},
        {"Msg_8", 4, "Удалить  указанный текст в начале выделенныхстрок (абзацев)?"},
        {"Setup_0", 0, "Настройки программы "},
        {"Setup_1", 25, "Восстанавливать последнюю запомненную кодировку"},
        {"MsgA_3", 5, "Правка списка установок шрифта и фона"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(GetMessage(QString::fromLatin1(c.list), c.index)), show(QString::fromUtf8(c.expected)))
            << c.list << " item " << c.index;
    }
}

TEST(MessageCatalogue, LineBreakRuleFollowsTheList)
{
    struct Case {
        const char* list;
        int index;
        int lines;           // lines of the item as loaded
        bool keepsBar;       // "|" still in the text
    };
    const Case cases[] = {
        {"Msg_1", 0, 3, false},    // "...?" + empty line + "Диапазон ..."
        {"Msg_1", 5, 3, false},
        {"Msg_9", 2, 4, false},
        {"MsgA_2", 4, 6, false},
        {"MsgA_0", 3, 1, true},    // the favourites dialog breaks the line itself
        {"MsgA_0", 12, 1, true},
        {"Msg_0", 3, 1, false},
    };
    // In most lists a '|' becomes a line break when loaded; MsgA_0 keeps it as a plain character.
    for (const Case& c : cases) {
        const QString text = GetMessage(QString::fromLatin1(c.list), c.index);
        EXPECT_EQ(text.split(QLatin1Char('\n')).size(), c.lines) << c.list << " item " << c.index << ": " << show(text);
        EXPECT_EQ(text.contains(QLatin1Char('|')), c.keepsBar) << c.list << " item " << c.index;
    }
}

TEST(MessageCatalogue, OutOfRangeAndUnknownListsGiveEmptyText)
{
    // Msg_3 has 14 items, so 14 is one past the end; list names match without regard to case, as
    // msg_3 shows.
    EXPECT_TRUE(GetMessage(u"Msg_3", 14).isEmpty());
    EXPECT_TRUE(GetMessage(u"Msg_3", -1).isEmpty());
    EXPECT_TRUE(GetMessage(u"Msg_99", 0).isEmpty());
    EXPECT_EQ(GetMessage(u"msg_3", 5), QStringLiteral("Безымянный."));
}

// Each of %1 to %4 is replaced at its first occurrence only, in one pass over the template, so
// text brought in by an argument is never searched again. Placeholders without an argument, %5 and
// a lone % stay as they are. For example, "%2 -> %1" with a and b gives "b -> a".
TEST(FormatMessage, FillsFirstOccurrencesInOnePass)
{
    struct Case {
        const char* name;
        const char* text;
        QStringList args;
        const char* expected;
    };
    const Case cases[] = {
        {"one argument", "Файл '%1' не найден!", {"a.txt"}, "Файл 'a.txt' не найден!"},
        {"repeated placeholder: only the first", "%1 и %1", {"x"}, "x и %1"},
        {"order in the text differs", "%2 -> %1", {"a", "b"}, "b -> a"},
        {"missing argument stays", "%1 %2 %3", {"a", "b"}, "a b %3"},
        {"no arguments", "%1!", {}, "%1!"},
        {"argument holding a placeholder is not rescanned", "'%1' %2", {"a%2.txt", "в тексте"},
         "'a%2.txt' в тексте"},
        {"argument holding its own placeholder", "%1 %1", {"%1"}, "%1 %1"},
        {"four arguments", "%4%3%2%1", {"1", "2", "3", "4"}, "4321"},
        {"fifth placeholder is not ours", "%5 %1", {"a", "b", "c", "d"}, "%5 a"},
        {"percent at the end", "100%", {"x"}, "100%"},
        {"empty argument", "[%1]", {""}, "[]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatMessage(QString::fromUtf8(c.text), c.args), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST_F(MessagesFixture, LanguageSectionsReplaceListsAndKeepBuiltInItemsForTheMissingOnes)
{
    // Items are separated by '&'; [MsgP_0] is empty and [Msg_6] has one item more than its
    // built-in list.
    setLanguageText(QStringLiteral("[Msg_3]\n"
                                   "File '%1' not found!&Save changes|to '%1'?\n"
                                   "[Msg_0]\nLoading|%1&Changed\n"
                                   "[MsgP_0]\n\n"
                                   "[Msg_10]\nNo search string!\n"
                                   "[Msg_6]\na&b&c&d&e&f&g&h&extra\n"));
    struct Case {
        const char* name;
        const char* list;
        int index;
        const char* expected;
    };
    // A short or empty section falls back to the built-in item at each missing index, a missing
    // section to the whole built-in list, and an item past the built-in count is kept.
    const Case cases[] = {
        {"translated item", "Msg_3", 0, "File '%1' not found!"},
        {"line break inside the body and | in a line-break list", "Msg_3", 1, "Save changes\nto '%1'?"},
        {"short section: built-in item", "Msg_3", 4, "Заданы неверные параметры в командной строке!"},
        {"short section: last built-in item", "Msg_3", 13, "Закрыть#Esc"},
        {"| kept in a list without line breaks", "Msg_0", 0, "Loading|%1"},
        {"empty section: built-in", "MsgP_0", 2, "Список пуст"},
        {"missing section: built-in", "Msg_4", 0, "Папка: "},
        {"longer section: extra item kept", "Msg_6", 8, "extra"},
        {"Msg_10 is not Msg_1", "Msg_10", 0, "No search string!"},
        {"Msg_1 is not Msg_10", "Msg_1", 8, "Слайд-шоу"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(GetMessage(QString::fromLatin1(c.list), c.index)), show(QString::fromUtf8(c.expected))) << c.name;
    }
    // Msg_3's section gives two items, yet the list still has its 14 entries.
    EXPECT_EQ(messageItems(u"Msg_3").size(), 14);
}

TEST_F(MessagesFixture, SectionBodyRunsToTheNextHeaderAndLosesTrailingLineBreaks)
{
    // A translator's empty line between sections must not end up in the last item.
    setLanguageText(QStringLiteral("[Msg_6]\r\nfirst\r\nline&second\r\n\r\n[Msg_4]\r\nPath: \r\n"));
    // The CR LF inside the first item becomes \n, and the blank line before [Msg_4] is dropped
    // from "second".
    EXPECT_EQ(show(GetMessage(u"Msg_6", 0)), show(QStringLiteral("first\nline")));
    EXPECT_EQ(show(GetMessage(u"Msg_6", 1)), "second");
    EXPECT_EQ(show(GetMessage(u"Msg_4", 0)), "Path: ");
}

TEST_F(MessagesFixture, LanguageFileIsReadInUtf8OrTheSystemCodePage)
{
    // The locale is set to ru_RU for the cp1251 cases; the UTF-8 cases, with or without byte-order
    // mark, have to load the same text.
    platform.locale.locale = QStringLiteral("ru_RU");
    const QString russian = QStringLiteral("[Msg_0]\nЗагрузка '%1'&<изм>\n[Menu_0]\nmnu_New=Создать|Ctrl+N\n");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"utf-8", russian.toUtf8()},
        {"utf-8 with byte-order mark", QByteArray("\xEF\xBB\xBF") + russian.toUtf8()},
        {"cp1251", codepages::encode(1251, russian)},
        {"cp1251 with CR LF", codepages::encode(1251, QString(russian).replace("\n", "\r\n"))},
    };
    for (const Case& c : cases) {
        // Each case rewrites Test.lng and loads it over the previous one.
        writeBytes(lngPath("Test"), c.bytes);
        ASSERT_TRUE(LoadLanguage(QStringLiteral("Test"))) << c.name;
        EXPECT_EQ(GetMessage(u"Msg_0", 0), QStringLiteral("Загрузка '%1'")) << c.name;
        EXPECT_EQ(GetMessage(u"Msg_0", 1), QStringLiteral("<изм>")) << c.name;
        // Menu captions come from the same file, through its [Menu_0] section.
        EXPECT_EQ(show(languageMenuCaption(0, u"mnu_New")), show(QStringLiteral("Создать\tCtrl+N"))) << c.name;
    }
}

TEST_F(MessagesFixture, MissingOrRefusedLanguageFilesLeaveTheBuiltInTexts)
{
    writeBytes(lngPath("Test"), "[Msg_0]\nLoading\n");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    writeBytes(dir.filePath(QStringLiteral("sub/Other.lng")), "[Msg_0]\nLoading\n");
    // Refused are an empty and a blank name, a name with no file, a path into a subfolder, a way
    // up to the parent, the parent itself and an absolute path. Each leaves no language loaded and
    // the built-in text in force.
    const char* refused[] = {"", "   ", "Klingon", "sub/Other", "../Test", "..", "/etc/Test"};
    for (const char* value : refused) {
        EXPECT_FALSE(LoadLanguage(QString::fromUtf8(value))) << "FileLng=" << value;
        EXPECT_FALSE(languageLoaded()) << "FileLng=" << value;
        EXPECT_EQ(GetMessage(u"Msg_0", 0), QStringLiteral("Загрузка файла '%1' ...")) << "FileLng=" << value;
    }
    // The name is matched without regard to case when only one file fits.
    EXPECT_TRUE(LoadLanguage(QStringLiteral("test")));
    EXPECT_EQ(GetMessage(u"Msg_0", 0), QStringLiteral("Loading"));
}

TEST_F(MessagesFixture, LoadingAnotherLanguageReloadsTheLists)
{
    // Each load replaces the lists loaded before it, and unloadLanguage brings back the built-in
    // Russian texts.
    setLanguageText(QStringLiteral("[Msg_0]\nOne\n"));
    EXPECT_EQ(GetMessage(u"Msg_0", 0), QStringLiteral("One"));
    setLanguageText(QStringLiteral("[Msg_0]\nTwo\n"));
    EXPECT_EQ(GetMessage(u"Msg_0", 0), QStringLiteral("Two"));
    unloadLanguage();
    EXPECT_EQ(GetMessage(u"Msg_0", 0), QStringLiteral("Загрузка файла '%1' ..."));
}

TEST_F(MessagesFixture, MenuCaptionsTurnTheFirstBarIntoATab)
{
    setLanguageText(QStringLiteral("[Menu_0]\n"
                                   "mnu_New=New|Ctrl+N\n"
                                   "mnu_Save=Save|F2|Ctrl+S\n"
                                   "mnu_Open=Open...\n"
                                   "mnu_Quit=\n"
                                   "[Menu_6]\nmnu_New=Never read\n"));
    struct Case {
        const char* name;
        int section;
        const char* key;
        const char* expected;
    };
    // An empty value and an absent key both give an empty caption, and section 1 does not read
    // [Menu_6].
    const Case cases[] = {
        {"one bar", 0, "mnu_New", "New\tCtrl+N"},
        {"two bars: the second stays", 0, "mnu_Save", "Save\tF2|Ctrl+S"},
        {"no bar", 0, "mnu_Open", "Open..."},
        {"empty value", 0, "mnu_Quit", ""},
        {"absent key", 0, "mnu_Print", ""},
        {"other section", 1, "mnu_New", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(languageMenuCaption(c.section, QString::fromLatin1(c.key))), show(QString::fromUtf8(c.expected))) << c.name;
    }
}

TEST_F(MessagesFixture, FixedCaptionsComeFromOurOwnSection)
{
    EXPECT_EQ(GetFixedCaption(u"DefaultLanguage"), QStringLiteral("Русский (по умолчанию)"));
    // Fixed captions come from [Tessaron_Captions]; a caption missing from that section keeps its
    // built-in text, and an unknown name gives an empty string.
    setLanguageText(QStringLiteral("[Tessaron_Captions]\nDefaultLanguage=English\n"));
    EXPECT_EQ(GetFixedCaption(u"DefaultLanguage"), QStringLiteral("English"));
    EXPECT_EQ(GetFixedCaption(u"Done"), QStringLiteral("Ok!"));
    EXPECT_TRUE(GetFixedCaption(u"NoSuchCaption").isEmpty());
}
