// The fonts and colours of the text in the window the application composes: a scheme chosen by
// its key with the Russian layout active reaches the editor and the gutter and is written to
// "Font"; the mode switches the colour pair; the size keys; editing the scheme list; the font
// and colour dialogs.
#include "app/ui/PhysicalKeys.h"
#include "app/ui/features/Bookmarks.h"
#include "app/ui/features/FontSchemes.h"
#include "app/ui/features/SubstitutionList.h"
#include "editor/ui/Gutter.h"
#include "settings/Messages.h"
#include "settings/SettingsStore.h"
#include "support/TestFiles.h"
#include "textops/ui/SubstitutionListBox.h"

#include <QColorDialog>
#include <QDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

using namespace tessaron;
using tessaron::testing::runEvents;
using tessaron::testing::writeFile;

namespace {

// Shift and Ctrl flags for keys.send; C | S gives the Ctrl+Shift+digit scheme keys named in the
// captions.
constexpr int S = 1, C = 2;

// Two schemes, each as 'number=name;font;size;...'. The checks below show the third field as the
// size, -1 in the fourth as bold, and the last four as Color, BackColor1, BackColor2 and Color2.
// For 'Ночь' those four are 12632256, 8388608, 0 and 65280.
const char* const kIni =
    "[Setup]\nLinesNum=-1\nMarkers=0\n"
    "[Font]\nName=Courier New\nSize=10\n"
    "[FontsList]\n"
    "1=Мелкий;DejaVu Sans Mono;9;0;0;204;0;16777215;16777215;0\n"
    "2=Ночь;Liberation Mono;16;-1;0;204;12632256;8388608;0;65280\n";

// The literals in this file are UTF-8, so the Cyrillic names need fromUtf8.
QString q(const char* s)
{
    return QString::fromUtf8(s);
}

class FontSchemesTest : public tessaron::testing::PhysicalKeysWindowTest {
protected:
    // Feature pointers are taken at construction; start() checks that schemes exists before a test
    // goes on.
    app::FontSchemes* schemes = application.application().feature<app::FontSchemes>();
    app::Bookmarks* bookmarks = application.application().feature<app::Bookmarks>();

    void start(const char* ini = kIni, const char* text = "one\ntwo\nthree\n")
    {
        ASSERT_NE(schemes, nullptr);
        platform.layouts.active = 0x04190419;  // the Russian group is active
        writeFile(path("Tessaron.ini"), ini);
        writeFile(path("a.txt"), text);
        ASSERT_TRUE(tessaron::testing::startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));
        runEvents(100);
        edit.setFocus();
    }
    // Reads a key of the Font section; a key that was never written reads as an empty string,
    // which the tests use to check what was left alone.
    QString fontKey(const char* key) { return settings::ReadIniValue(q("Font"), q(key)); }
    QString schemeKey(int key) { return settings::ReadIniValue(q("FontsList"), QString::number(key)); }
    // Colours of the default style as Scintilla gives them, red in the low byte and blue in the
    // high one, so 8388608 (0x800000) is blue 128.
    long shownFore() { return edit.sci(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_DEFAULT); }
    long shownBack() { return edit.sci(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT); }
    // Scintilla's fractional size is the point size times 100, so 10 points reads as 1000.
    long shownSizeTimes100()
    {
        return edit.sci(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, QsciScintillaBase::STYLE_DEFAULT);
    }
    qreal gutterPoints()
    {
        editor::Gutter& gutter = bookmarks->gutter();
        gutter.grab();  // paints, and so measures the numbers
        return gutter.numberPointSize();
    }
    // The keypad modifier marks plus and minus as number-pad keys, as the size test needs; the
    // press carries no text, so nothing is typed.
    void keypad(int qtKey, Qt::KeyboardModifiers mods)
    {
        QKeyEvent down(QEvent::KeyPress, qtKey, mods | Qt::KeypadModifier, 0, 0, 0, QString());
        QApplication::sendEvent(&edit, &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, mods | Qt::KeypadModifier, 0, 0, 0, QString());
        QApplication::sendEvent(&edit, &up);
        QApplication::processEvents();
    }
};

TEST_F(FontSchemesTest, SchemeKeyWithRussianLayoutReachesEditorGutterAndSettings)
{
    start();
    // Each scheme's caption carries the Ctrl+Shift digit key of its place in the list.
    EXPECT_EQ(item(u"mnu_FontS", 0).caption, q("Мелкий\tCtrl+Shift+1"));
    EXPECT_EQ(item(u"mnu_FontS", 1).caption, q("Ночь\tCtrl+Shift+2"));
    // Before any key, the [Font] section's Size=10 is what both the editor and the gutter show.
    EXPECT_EQ(shownSizeTimes100(), 1000);
    EXPECT_EQ(gutterPoints(), 10);

    const QString before = edit.Text();
    // Ctrl+Shift+2, sent with the Russian layout, still picks the second scheme.
    keys.send(&edit, '2', C | S, "ru");

    EXPECT_EQ(edit.Font().family(), q("Liberation Mono"));
    EXPECT_EQ(shownSizeTimes100(), 1600);
    EXPECT_EQ(edit.sci(QsciScintillaBase::SCI_STYLEGETBOLD, QsciScintillaBase::STYLE_DEFAULT), 1);
    EXPECT_EQ(shownFore(), 12632256);
    EXPECT_EQ(shownBack(), 8388608);
    EXPECT_EQ(gutterPoints(), 16) << "the gutter's numbers follow the text font";
    // The substitution list box takes the font and the colours of edit mode.
    {
        const QWidget& list = application.application().feature<app::SubstitutionList>()->box();
        EXPECT_EQ(list.font().family(), q("Liberation Mono"));
        EXPECT_EQ(list.font().pointSize(), 16);
        EXPECT_TRUE(list.font().bold());
        // 8388608 is 0x800000, blue 128, and 12632256 is 0xC0C0C0, grey 192, so the list box took
        // the edit-mode pair.
        EXPECT_EQ(list.palette().color(QPalette::Base), QColor(0, 0, 128));
        EXPECT_EQ(list.palette().color(QPalette::Text), QColor(192, 192, 192));
    }
    EXPECT_FALSE(document.TextChange()) << "a font change leaves the text unchanged";
    EXPECT_EQ(edit.Text(), before) << "the key typed nothing";

    // Written key by key, only what changed.
    EXPECT_EQ(fontKey("Name"), q("Liberation Mono"));
    EXPECT_EQ(fontKey("Size"), q("16"));
    // Bold is written as -1, the value the scheme line used.
    EXPECT_EQ(fontKey("Bold"), q("-1"));
    EXPECT_EQ(fontKey("Color"), q("12632256"));
    EXPECT_EQ(fontKey("BackColor1"), q("8388608"));
    EXPECT_EQ(fontKey("BackColor2"), q("0"));
    EXPECT_EQ(fontKey("Color2"), q("65280"));
    EXPECT_EQ(fontKey("Italic"), QString()) << "unchanged keys are not written";

    // The mode switches between the two colour pairs, without writing anything.
    ASSERT_TRUE(trigger(u"mnu_Edit"));
    // mnu_Edit turned edit mode off; view mode shows the scheme's Color2 on BackColor2, 65280 on
    // 0.
    ASSERT_FALSE(document.state().EditMode);
    EXPECT_EQ(shownFore(), 65280);
    EXPECT_EQ(shownBack(), 0);
    ASSERT_TRUE(trigger(u"mnu_Edit"));
    EXPECT_EQ(shownFore(), 12632256);
    EXPECT_EQ(shownBack(), 8388608);

    // A key beyond the loaded schemes does nothing.
    keys.send(&edit, '0', C | S, "ru");
    // The size is still the second scheme's 16 points after the 0 key.
    EXPECT_EQ(shownSizeTimes100(), 1600);
    // Ctrl+Shift+1 with the US layout switches to the first scheme, 9 points in DejaVu Sans Mono.
    keys.send(&edit, '1', C | S, "us");
    EXPECT_EQ(shownSizeTimes100(), 900);
    EXPECT_EQ(edit.Font().family(), q("DejaVu Sans Mono"));
}

TEST_F(FontSchemesTest, SizeKeysStepAndStopAtOnePoint)
{
    // Only Size=2 is set, so a few steps down reach the lower end.
    start("[Font]\nSize=2\n");
    // Typing marks the document modified, and the size keys must leave that flag as it is.
    edit.SetSelText(editor::SF_TEXT, q("x"));
    ASSERT_TRUE(document.TextChange());

    // Ctrl with keypad plus adds one point; the editor shows it at once and Font/Size is written.
    keypad(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(shownSizeTimes100(), 300);
    EXPECT_EQ(fontKey("Size"), q("3"));
    // Three steps down from 3: to 2, then to 1, and the third, to 0, is refused, which leaves 1.
    keypad(Qt::Key_Minus, Qt::ControlModifier);
    keypad(Qt::Key_Minus, Qt::ControlModifier);
    keypad(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(shownSizeTimes100(), 100) << "a step to 0 points is not applied";
    EXPECT_EQ(fontKey("Size"), q("1"));
    EXPECT_TRUE(document.TextChange()) << "a modified text stays modified";
}

TEST_F(FontSchemesTest, StoredSizeOutOfRangeReadsAsTheDefault)
{
    start("[Font]\nSize=5000\n");
    // Size=5000 is not applied; the editor shows 10 points, 1000 hundredths.
    EXPECT_EQ(shownSizeTimes100(), 1000);
}

TEST_F(FontSchemesTest, EditingTheSchemeList)
{
    start();
    // Each message these commands show must carry this title, as the loop at the end checks.
    const QString title = settings::GetMessage(u"MsgA_3", 5);

    // A name with ";" is refused: it would move every field after it.
    platform.dialogs.inputs.push_back(q("a;b"));
    // The refused name gives one warning and writes no third key.
    ASSERT_TRUE(trigger(u"mnu_SchemeS", 0));
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    EXPECT_EQ(platform.dialogs.shown[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(schemeKey(3), QString());

    // The proposed name is the font and its size.
    ASSERT_TRUE(trigger(u"mnu_bColorM", 2));  // the defaults: Courier New, 10
    // No input is queued for the name prompt, and the scheme is stored under the proposed 'Courier
    // New (10)' as the next free key, 3.
    ASSERT_TRUE(trigger(u"mnu_SchemeS", 0));
    ASSERT_FALSE(platform.dialogs.prompts.empty());
    // The line holds the current font's fields in the same order as the schemes in kIni.
    EXPECT_EQ(schemeKey(3), q("Courier New (10);Courier New;10;0;0;204;-2147483640;-2147483643;-2147483643;-2147483640"));
    EXPECT_EQ(item(u"mnu_FontS", 2).caption, q("Courier New (10)\tCtrl+Shift+3"));
    EXPECT_EQ(item(u"mnu_SchemeDel", 2).caption, q("Courier New (10)\tCtrl+Shift+3"));

    // Rename, delete one (the keys after it move up), delete all.
    platform.dialogs.inputs.push_back(q("Обычный"));
    // Item index 2 is the third scheme, stored under key 3.
    ASSERT_TRUE(trigger(u"mnu_SchemeName", 2));
    EXPECT_TRUE(schemeKey(3).startsWith(q("Обычный;Courier New;10;")));
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    // Deleting index 0 moves the later keys up: 2 becomes 1 and 3 becomes 2. Key 3 is removed and
    // no third font item remains.
    ASSERT_TRUE(trigger(u"mnu_SchemeDel", 0));
    EXPECT_TRUE(schemeKey(1).startsWith(q("Ночь;")));
    EXPECT_TRUE(schemeKey(2).startsWith(q("Обычный;")));
    EXPECT_EQ(schemeKey(3), QString());
    EXPECT_EQ(item(u"mnu_FontS", 0).caption, q("Ночь\tCtrl+Shift+1"));
    EXPECT_EQ(commands.find(u"mnu_FontS", 2), -1);

    // No keeps the list; only Yes empties it.
    platform.dialogs.answers.push_back(platform::MessageAnswer::No);
    ASSERT_TRUE(trigger(u"mnu_SchemeDelAll"));
    EXPECT_TRUE(schemeKey(1).startsWith(q("Ночь;"))) << "No keeps the list";
    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    ASSERT_TRUE(trigger(u"mnu_SchemeDelAll"));
    EXPECT_EQ(schemeKey(1), QString());
    EXPECT_EQ(schemeKey(2), QString());
    // With no schemes left, the first font item shows the empty-list message and is disabled, as
    // is the third mnu_SchemeS item.
    EXPECT_EQ(item(u"mnu_FontS", 0).caption, settings::GetMessage(u"MsgP_0", 2));
    EXPECT_FALSE(item(u"mnu_FontS", 0).enabled);
    EXPECT_FALSE(item(u"mnu_SchemeS", 2).enabled);
    for (const auto& shown : platform.dialogs.shown)
        EXPECT_EQ(shown.title, title);
}

TEST_F(FontSchemesTest, FontDialogTakesFontAndTextColour)
{
    start("[Font]\nName=Courier New\n");
    bool asked = false;
    // The 300 ms timer fires inside the font dialog's modal loop and acts only on the dialog named
    // FontColourDialog. It sets the inner chooser to 14-point italic DejaVu Serif. It then queues
    // a second timer before clicking the colour button, so that timer can answer the colour dialog
    // the click opens.
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != q("FontColourDialog"))
            return;
        asked = true;
        auto* chooser = dialog->findChild<QFontDialog*>(q("FontChooser"));
        ASSERT_NE(chooser, nullptr);
        QFont font(q("DejaVu Serif"));
        font.setPointSize(14);
        font.setItalic(true);
        chooser->setCurrentFont(font);
        QTimer::singleShot(300, [] {
            if (auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                colours->setCurrentColor(QColor(0x11, 0x22, 0x33));
                colours->accept();
            }
        });
        if (auto* button = dialog->findChild<QPushButton*>(q("FontColourButton")))
            button->click();
        dialog->accept();
    });
    ASSERT_TRUE(trigger(u"mnu_Font"));
    runEvents(100);
    ASSERT_TRUE(asked);
    EXPECT_EQ(edit.Font().italic(), true);
    EXPECT_EQ(shownSizeTimes100(), 1400);
    // Red 0x11, green 0x22 and blue 0x33 read back as 0x332211 in Scintilla's byte order.
    EXPECT_EQ(shownFore(), 0x332211);
    EXPECT_EQ(fontKey("Size"), q("14"));
    EXPECT_EQ(fontKey("Italic"), q("-1"));
    EXPECT_EQ(fontKey("Color"), QString::number(0x332211));
    EXPECT_EQ(fontKey("Color2"), QString()) << "the other mode's colour stays";

    // Cancel changes nothing.
    QTimer::singleShot(300, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    ASSERT_TRUE(trigger(u"mnu_Font"));
    EXPECT_EQ(shownSizeTimes100(), 1400);
}

TEST_F(FontSchemesTest, ColourDialogsFollowTheModeAndDefaultsComeBack)
{
    start("[Font]\nSize=12\n");
    // One row per colour command: its name for messages, the mode it needs, the mnu_bColorM index
    // (0 background, 1 text), the colour picked and the Font key it must write.
    struct Step {
        const char* name;
        bool editMode;
        int item;
        QColor colour;
        const char* key;
    };
    const Step steps[] = {
        {"edit background", true, 0, QColor(0xFF, 0xFF, 0xE0), "BackColor1"},
        {"edit text", true, 1, QColor(0x00, 0x00, 0x80), "Color"},
        {"view background", false, 0, QColor(0x20, 0x20, 0x20), "BackColor2"},
        {"view text", false, 1, QColor(0xE0, 0xE0, 0xE0), "Color2"},
    };
    for (const Step& s : steps) {
        // mnu_Edit toggles the mode, so it is triggered only when the current mode differs from
        // the row's.
        if (document.state().EditMode != s.editMode) {
            ASSERT_TRUE(trigger(u"mnu_Edit"));
        }
        // s is captured by reference; the timer fires while this row's colour dialog is open,
        // before the loop moves on.
        QTimer::singleShot(300, [&s] {
            if (auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                colours->setCurrentColor(s.colour);
                colours->accept();
            }
        });
        ASSERT_TRUE(trigger(u"mnu_bColorM", s.item)) << s.name;
        // Packs the colour as Scintilla does, red in the low byte: FF FF E0 becomes 0xE0FFFF.
        const long want = long(s.colour.red() | (s.colour.green() << 8) | (s.colour.blue() << 16));
        EXPECT_EQ(s.item == 0 ? shownBack() : shownFore(), want) << s.name;
        EXPECT_EQ(fontKey(s.key), QString::number(want)) << s.name;
    }
    // After the last row the document is in view mode, so item 0 carries the view-mode caption.
    EXPECT_EQ(item(u"mnu_bColorM", 0).caption, settings::GetMessage(u"Msg_1", 3)) << "view mode's caption";

    // Index 2 restores the defaults: all four colour keys get fixed values, the size goes back
    // from 12 to 10, and the background follows the application palette's Base colour.
    ASSERT_TRUE(trigger(u"mnu_bColorM", 2));
    for (const char* key : {"Color", "Color2"})
        EXPECT_EQ(fontKey(key), q("-2147483640")) << key;
    for (const char* key : {"BackColor1", "BackColor2"})
        EXPECT_EQ(fontKey(key), q("-2147483643")) << key;
    EXPECT_EQ(fontKey("Size"), q("10"));
    const QColor base = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(shownBack(), long(base.red() | (base.green() << 8) | (base.blue() << 16)));
}

}  // namespace
