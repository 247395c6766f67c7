// The encoding menus and the status fields in the composed window: choosing an encoding reads
// the file again in it (or only marks a modified text for saving), the keys of the items, the
// group change, recoding the selection from the menu and with Ctrl+F6, and the position and
// character-code fields.
#include "app/CommandRegistry.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "codepages/CodePageConverter.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "encoding/EncodingEngine.h"
#include "platform/ScriptedServices.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"

#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tessaron;
using tessaron::testing::readFile;
using tessaron::testing::startApplication;
using tessaron::testing::writeFile;

namespace {

const QString kText = QStringLiteral("Привет, мир");

class EncodingMenusUiTest : public tessaron::testing::ComposedWindowTest {
protected:
    encoding::EncodingEngine& engine = encoding::Encodings();

    QString setting(const char* key)
    {
        return settings::ReadIniValue(QStringLiteral("Setup"), QString::fromUtf8(key));
    }
    QString text() { return edit.TextInRange(0, -1); }
    // Opens a menu of the window as the user does (its items are filled as it opens).
    void opening(const char* menuName)
    {
        QMenu* menu = application.window().findChild<QMenu*>(QString::fromLatin1(menuName));
        ASSERT_NE(menu, nullptr) << menuName;
        Q_EMIT menu->aboutToShow();
    }
    QString field(const char* name)
    {
        const QString objectName = QString::fromLatin1(name);
        if (auto* button = application.window().findChild<QToolButton*>(objectName))
            return button->text();
        if (auto* label = application.window().findChild<QLabel*>(objectName))
            return label->isVisible() || !label->isHidden() ? label->text() : QString();
        return QStringLiteral("<no field>");
    }
    // Opens a KOI8-R file with the encoding set to Windows-1251 (detection off).
    void startWithKoiShownAsWin(const char* extraSettings = "")
    {
        writeFile(path("Tessaron.ini"), QByteArray("[Setup]\nTextCode=7\n") + extraSettings);
        writeFile(path("koi.txt"), codepages::encode(20866, kText) + "\n");
        ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("koi.txt")}));
        ASSERT_EQ(engine.CurrentEncoding(), 7);
        koiRow = engine.FindEncodingByCodePage(20866);
        ASSERT_GT(koiRow, 10) << "the KOI8-R row of the shipped code-page configuration";
    }
    int koiRow = -1;
};

void keyClick(editor::HSRichEdit& edit, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&edit, &release);
}

QString koiShownAsWin(const QString& text)
{
    return codepages::decode(1251, codepages::encode(20866, text));
}

}  // namespace

// Choosing the encoding from the menu reads the file again in it; the field shows the short
// label, "TextCode" is written, the menu's check mark follows, the caret stays.
TEST_F(EncodingMenusUiTest, ChoosingAnEncodingReopensTheSavedFile)
{
    startWithKoiShownAsWin();
    EXPECT_EQ(text(), koiShownAsWin(kText) + QStringLiteral("\r"));
    EXPECT_EQ(field("EncodingField"), QStringLiteral("WIN(RUS)"));
    edit.SetSelection(3, 3);

    opening("mnu_view");
    ASSERT_TRUE(trigger(u"mnu_CodeText", koiRow));
    EXPECT_EQ(text(), kText + QStringLiteral("\r"));
    EXPECT_EQ(engine.CurrentEncoding(), koiRow);
    EXPECT_EQ(setting("TextCode"), QString::number(koiRow));
    EXPECT_EQ(field("EncodingField"), QStringLiteral("KOI8-R(RUS)"));
    EXPECT_TRUE(item(u"mnu_CodeText", koiRow).checked);
    EXPECT_FALSE(item(u"mnu_CodeText", 7).checked);
    int64_t s = 0, e = 0;
    edit.GetSelection(s, e);
    EXPECT_EQ(s, 3);
    EXPECT_FALSE(document.TextChange());
    EXPECT_TRUE(platform.dialogs.shown.empty());
    // The items carry their long labels and keys.
    EXPECT_EQ(item(u"mnu_CodeText", 7).caption, QStringLiteral("WIN (ANSI - Cyrillic) CP-1251\tCtrl+6"));
    EXPECT_TRUE(item(u"mnu_CodeText", 6).separator);
    EXPECT_EQ(item(u"mnu_CodeLng").caption, QStringLiteral("Группа (язык): русский\tCtrl+="));
}

// A modified text is not read again: the encoding is set for the next save, with the message.
TEST_F(EncodingMenusUiTest, AModifiedTextOnlyChangesTheEncodingOfTheNextSave)
{
    startWithKoiShownAsWin();
    edit.SelectAll();
    edit.SetSelText(editor::SF_TEXT, kText);
    ASSERT_TRUE(document.TextChange());
    opening("mnu_view");
    ASSERT_TRUE(trigger(u"mnu_CodeText", encoding::kUtf8Row));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_TRUE(platform.dialogs.shown[0].text.contains(QStringLiteral("'UTF-8'")))
        << platform.dialogs.shown[0].text.toStdString();
    EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(text(), kText);
    EXPECT_EQ(engine.CurrentEncoding(), encoding::kUtf8Row);
    ASSERT_TRUE(trigger(u"mnu_Save"));
    EXPECT_EQ(readFile(path("koi.txt")), kText.toUtf8());
}

// The keys of the items: Ctrl+0 chooses the KOI8-R row, Ctrl+6 the WIN row; Ctrl+\ detects.
TEST_F(EncodingMenusUiTest, KeysChooseEncodingsAndDetect)
{
    startWithKoiShownAsWin();
    ASSERT_EQ(koiRow, 11) << "Ctrl+0 is the key of row 11";
    keyClick(edit, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(engine.CurrentEncoding(), 11);
    EXPECT_EQ(text(), kText + QStringLiteral("\r"));
    keyClick(edit, Qt::Key_6, Qt::ControlModifier);
    EXPECT_EQ(engine.CurrentEncoding(), 7);
    EXPECT_EQ(text(), koiShownAsWin(kText) + QStringLiteral("\r"));

    keyClick(edit, Qt::Key_Backslash, Qt::ControlModifier);
    EXPECT_EQ(engine.CurrentEncoding(), koiRow) << "detection reads KOI8-R";
    EXPECT_EQ(text(), kText + QStringLiteral("\r"));
    EXPECT_EQ(setting("TextCode"), QString::number(koiRow));
    EXPECT_TRUE(platform.dialogs.shown.empty());
}

// Recoding the selection from the menu: the KOI8-R word read as Windows-1251 gets its letters
// back, the text is modified, the save writes the Windows-1251 bytes; the item becomes the last
// used one and Ctrl+F6 repeats it.
TEST_F(EncodingMenusUiTest, RecodingTheSelectionAndRepeatingIt)
{
    startWithKoiShownAsWin();
    int pair = -1;
    const QString word = koiShownAsWin(QStringLiteral("Привет"));
    edit.SetSelection(0, word.size());
    ASSERT_EQ(edit.SelText(), word);
    // The recoding menu is filled when it opens; the KOI8-R --> WIN pair is among its items.
    opening("mnu_ConvCode");
    const std::vector<int> ids = commands.arrayElements(u"mnu_ConvSel");
    const QString wanted = engine.EncodingLabel(koiRow, true) + QStringLiteral(" --> ") + engine.EncodingLabel(7, true);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (commands.item(ids[i])->caption.startsWith(wanted))
            pair = int(i);
    }
    ASSERT_GE(pair, 0) << "no item " << wanted.toStdString();
    ASSERT_TRUE(trigger(u"mnu_ConvSel", pair));
    const QString rest = koiShownAsWin(QStringLiteral("мир"));
    EXPECT_EQ(text(), QStringLiteral("Привет, ") + rest + QStringLiteral("\r"));
    EXPECT_EQ(edit.SelText(), QStringLiteral("Привет")) << "the recoded text stays selected";
    EXPECT_TRUE(document.TextChange());
    EXPECT_EQ(item(u"mnu_ConvSel", pair).caption, wanted + QStringLiteral("\tCtrl+F6"));
    EXPECT_TRUE(item(u"mnu_ConvSel", pair).checked);
    EXPECT_EQ(setting("RecodeInd"), QString::number(pair));

    // Ctrl+F6 repeats it on the next word.
    edit.SetSelection(8, 11);
    keyClick(edit, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(text(), kText + QStringLiteral("\r"));

    ASSERT_TRUE(trigger(u"mnu_Save"));
    EXPECT_EQ(readFile(path("koi.txt")), codepages::encode(1251, kText) + "\n");
}

// The group "Все кодировки" leaves nothing to recode, keeps the text's code page, and writes
// "TextLoc"; the group items carry the check mark.
TEST_F(EncodingMenusUiTest, ChoosingAllCodePagesEmptiesTheRecodingMenu)
{
    startWithKoiShownAsWin();
    opening("mnu_Code");
    const std::vector<int> groups = commands.arrayElements(u"mnu_CodeLngS");
    ASSERT_GE(groups.size(), 2u);
    EXPECT_TRUE(commands.item(groups.front())->checked);
    ASSERT_TRUE(commands.trigger(groups.back()));
    EXPECT_EQ(engine.CurrentLocaleIndex(), -1);
    EXPECT_EQ(setting("TextLoc"), QStringLiteral("-1"));
    EXPECT_EQ(engine.CurrentCodePage(), 1251);
    EXPECT_TRUE(item(u"mnu_CodeLngS", int(groups.size()) - 1).checked);
    opening("mnu_ConvCode");
    ASSERT_EQ(commands.arrayElements(u"mnu_ConvSel").size(), 1u);
    EXPECT_EQ(item(u"mnu_ConvSel", 0).caption, QStringLiteral("Список пуст"));
    EXPECT_FALSE(item(u"mnu_ConvSel", 0).enabled);
    EXPECT_EQ(field("EncodingField"), QStringLiteral("CP-1251(all)"));
}

// The position fields follow the caret and the selection; the code of the character before the
// caret is that of the document's encoding, in decimal or hexadecimal as chosen in the menu,
// and the choice is written.
TEST_F(EncodingMenusUiTest, PositionFieldsAndTheCharacterCode)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nTextCode=7\nShowCodeCur=1\n");
    writeFile(path("a.txt"), codepages::encode(1251, QStringLiteral("Ab\nабв где\n")));
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));
    EXPECT_TRUE(item(u"mnu_SetupStatusBar_Poz", 1).checked);
    edit.SetSelection(0, 0);
    EXPECT_EQ(field("ColumnField"), QStringLiteral("00:02 {000}"));
    EXPECT_EQ(field("LineField"), QStringLiteral("1:3"));
    edit.SetSelection(1, 1);
    EXPECT_EQ(field("ColumnField"), QStringLiteral("01:02 {065}"));
    edit.SetSelection(4, 7);
    EXPECT_TRUE(field("ColumnField").startsWith(QStringLiteral("1(3):"))) << field("ColumnField").toStdString();
    EXPECT_TRUE(field("ColumnField").endsWith(QStringLiteral(" {225 226}"))) << "the first two bytes of the selection";
    EXPECT_EQ(field("LineField"), QStringLiteral("2:3"));
    edit.SetSelection(0, 10);
    EXPECT_EQ(field("LineField"), QStringLiteral("1(1):3"));

    ASSERT_TRUE(trigger(u"mnu_SetupStatusBar_Poz", 2));
    EXPECT_EQ(setting("ShowCodeCur"), QStringLiteral("2"));
    edit.SetSelection(5, 5);
    EXPECT_EQ(field("ColumnField"), QStringLiteral("02:07 {E1}"));
    ASSERT_TRUE(trigger(u"mnu_SetupStatusBar_Poz", 2));  // the checked item again: off
    EXPECT_EQ(setting("ShowCodeCur"), QStringLiteral("0"));
    EXPECT_EQ(field("ColumnField"), QStringLiteral("02:07"));

    ASSERT_TRUE(trigger(u"mnu_SetupStatusBar_PozS", 1));
    EXPECT_EQ(setting("ShowPozText"), QStringLiteral("1"));
    EXPECT_TRUE(item(u"mnu_SetupStatusBar_PozS", 1).checked);
    EXPECT_FALSE(item(u"mnu_SetupStatusBar_PozS", 0).checked);
    ASSERT_TRUE(trigger(u"mnu_SetupStatusBar_Poz", 1));
    EXPECT_EQ(field("ColumnField"), QStringLiteral("5:11 {225}"));
    EXPECT_TRUE(application.window().findChild<QLabel*>(QStringLiteral("LineField"))->isHidden());

    // In a UTF-8 text the code of "а" takes two bytes.
    ASSERT_TRUE(trigger(u"mnu_SetupStatusBar_Poz", 2));
    opening("mnu_view");
    ASSERT_TRUE(trigger(u"mnu_CodeText", encoding::kUtf8Row));
    ASSERT_EQ(engine.CurrentEncoding(), encoding::kUtf8Row);
    edit.SelectAll();
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("xа"));
    edit.SetSelection(2, 2);
    EXPECT_EQ(field("ColumnField"), QStringLiteral("2:2 {D0 B0}"));
}

// A UTF-8 file read as Windows-1251 and saved again: the repair is offered in the status line
// after the load; "Исправить искаженный текст" repairs the whole text as one undo step and names
// the readings it undid; Ctrl+Shift+F6 runs it too; on clean text it says there was nothing to
// repair and changes nothing; a selection is repaired alone.
TEST_F(EncodingMenusUiTest, RepairingGarbledText)
{
    const QString clean = QStringLiteral("Привет, мир!\rВчера вечером мы долго гуляли по набережной.\r");
    const QString garbled = codepages::decode(1251, codepages::encode(65001, clean));
    writeFile(path("Tessaron.ini"), QByteArray("[Setup]\nScanCode=-1\n"));
    writeFile(path("garbled.txt"), codepages::encode(65001, QString(garbled).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
    ASSERT_TRUE(startApplication(application, {QStringLiteral("/edit"), path("garbled.txt")}));
    ASSERT_EQ(text(), garbled);
    QApplication::processEvents();
    QStatusBar* status = application.window().statusBar();
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Ctrl+Shift+F6 - исправить искаженный текст (UTF-8, прочитанный как CP1251)."))
        << status->currentMessage().toStdString();
    EXPECT_EQ(item(u"mnu_ConvFix").caption, QStringLiteral("Исправить искаженный текст\tCtrl+Shift+F6"));

    ASSERT_TRUE(trigger(u"mnu_ConvFix"));
    EXPECT_EQ(text(), clean);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Искаженный текст исправлен: UTF-8, прочитанный как CP1251."));
    EXPECT_TRUE(document.TextChange());
    ASSERT_TRUE(trigger(u"mnu_Undo"));
    EXPECT_EQ(text(), garbled) << "one undo takes the whole repair back";

    keyClick(edit, Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), clean);
    ASSERT_TRUE(trigger(u"mnu_ConvFix"));
    EXPECT_EQ(text(), clean);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Нечего исправлять: текст не выглядит искаженным."));

    // Only the selected line: the garbled word after it stays.
    ASSERT_TRUE(trigger(u"mnu_Undo"));
    ASSERT_EQ(text(), garbled);
    const qint64 firstLine = garbled.indexOf(QLatin1Char('\r'));
    edit.SetSelection(0, firstLine);
    ASSERT_TRUE(trigger(u"mnu_ConvFix"));
    EXPECT_EQ(text(), QStringLiteral("Привет, мир!") + garbled.mid(firstLine));
    EXPECT_EQ(edit.SelText(), QStringLiteral("Привет, мир!"));
}
