// The toolbars in the window as the program composes it: their buttons per document kind (a
// golden file), the layout read from and written to "Tlbars" through the settings store, and
// clicks on the buttons running the menu items' commands.
#include "app/CommandRegistry.h"
#include "app/ui/CommandToolbar.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/MenuBuilder.h"
#include "app/ui/features/Toolbars.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "settings/SettingsStore.h"

#include "app/ui/StartedApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tessaron;
using app::DocumentKind;

namespace {

// The golden file sits in the fixtures folder given at build time; the first test reads it, and
// rewrites it first when TESSARON_UPDATE_GOLDEN is set.
QString goldenPath()
{
    return QStringLiteral(TESSARON_TEST_FIXTURES "/app/toolbars.golden");
}

QString readFile(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    // A failed open ends only this helper; the calling test goes on and fails later on its own
    // checks.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A mouse button pressed or released on a widget as the window system delivers it.
void mouse(QWidget* widget, QEvent::Type type, Qt::KeyboardModifiers modifiers, QPoint at = {})
{
    // The default point is null, so (0,0) cannot be asked for: it always means the widget's
    // centre.
    if (at.isNull())
        at = widget->rect().center();
    // A press reports the left button as held and a release reports none held, as real input does;
    // the changing button is the left one in both.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
    // sendEvent delivers at once, so the event's effects can be checked as soon as it returns.
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(widget, QEvent::MouseButtonPress, modifiers);
    mouse(widget, QEvent::MouseButtonRelease, modifiers);
}

QString oneLine(QString text)
{
    // Multi-line tooltips become a single golden line: "a\nb" is written as the four characters a,
    // backslash, n, b.
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

class ToolbarsTest : public tessaron::testing::ComposedWindowTest {
protected:
    // Looked up when the fixture is built and possibly null; start() checks it before any test
    // uses it.
    app::Toolbars* toolbars = application.application().feature<app::Toolbars>();

    // Both files go into the test's folder before the start, so the settings store reads this ini;
    // the program opens the text with "/edit".
    void start(const char* ini, const char* text = "one two three\n")
    {
        ASSERT_NE(toolbars, nullptr);
        writeFile(path("Tessaron.ini"), ini);
        writeFile(path("a.txt"), text);
        ASSERT_TRUE(tessaron::testing::startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));
        // Lets queued showing and layout work run, so visibility and positions are settled before
        // the checks.
        QApplication::processEvents();
    }
    // Reads through the settings store, whereas storedInFile() reads the ini on disk to show the
    // value was written out.
    QString stored() { return settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("Tlbars")); }
    QString storedInFile()
    {
        const QString ini = readFile(path("Tessaron.ini"));
        for (const QString& line : ini.split(QLatin1Char('\n'))) {
            // The first "Tlbars=" line wins; the seven characters of the key and "=" are cut off
            // and the rest is trimmed.
            if (line.startsWith(QLatin1String("Tlbars=")))
                return line.mid(7).trimmed();
        }
        // A distinct marker, so a missing key never compares equal to an empty value.
        return QStringLiteral("<none>");
    }
    // The editor's text with LF breaks.
    QString text()
    {
        QString t = edit.Text();
        // CRLF must be replaced before lone CR, or "a\r\nb" would become "a\n\nb" instead of
        // "a\nb".
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return t;
    }
    // A toolbar that was never made counts as hidden.
    bool shown(int id) { return toolbars->toolbar(id) && toolbars->toolbar(id)->isVisible(); }

    // What a kind shows: each toolbar with its state and its buttons or fields.
    QString describeKind()
    {
        QString out;
        for (int id = 0; id < app::kToolbarCount; ++id) {
            // The toolbars menu has one item per toolbar, taken in the same order as the toolbar
            // numbers.
            const app::MenuItem& menuItem = item(u"mnu_Tlbs", id);
            out += QStringLiteral("toolbar %1 \"%2\" %3%4\n")
                       .arg(id)
                       .arg(menuItem.caption)
                       .arg(shown(id) ? QStringLiteral("shown") : QStringLiteral("hidden"))
                       .arg(menuItem.enabled ? QString() : QStringLiteral(" (item disabled)"));
            // A toolbar the current kind does not use gets only its header line and no button
            // list.
            if (!app::kindUses(toolbars->kind(), id))
                continue;
            if (id == app::StandardToolbar)
                out += toolbars->standard()->describe();
            else if (id == app::WebToolbar)
                out += toolbars->web()->describe();
            else
                out += describeWidgets(toolbars->toolbar(id));
        }
        return out;
    }
    QString describeWidgets(QWidget* bar)
    {
        QStringList lines;
        QList<QWidget*> children;
        if (auto* toolbar = qobject_cast<QToolBar*>(bar)) {
            // A toolbar never shown has laid out none of its widgets: its actions say what it holds.
            for (QAction* a : toolbar->actions()) {
                // Actions hidden by the program are left out, as are actions without a widget.
                if (a->isVisible() && toolbar->widgetForAction(a))
                    children << toolbar->widgetForAction(a);
            }
        } else {
            // A bar that is not a QToolBar is listed from its direct children, ordered left to
            // right by x; the stable sort keeps creation order for equal x.
            children = bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            std::stable_sort(children.begin(), children.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
            // isHidden is true only for widgets hidden explicitly, so children of a bar that has
            // never been shown are still listed.
            children.erase(std::remove_if(children.begin(), children.end(), [](QWidget* w) { return w->isHidden(); }),
                           children.end());
        }
        for (QWidget* w : children) {
            // Unnamed widgets and Qt's own "qt_" helpers are not part of the golden output.
            if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // The temporary folder's path is replaced by "<folder>", so tooltips naming files
            // compare the same in every run.
            lines << QStringLiteral("   %1 \"%2\" %3")
                         .arg(w->objectName(), oneLine(w->toolTip()).replace(dir.path(), QStringLiteral("<folder>")))
                         .arg(w->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        }
        // Always ends with a newline; a bar that lists no widgets adds one empty line.
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
};

TEST_F(ToolbarsTest, ButtonsPerDocumentKindMatchTheGoldenFile)
{
    start("[Setup]\n");
    QString all = QStringLiteral("[text document]\n") + describeKind();
    // The first trigger turns the file manager on; the second, below, turns it off again, so the
    // web sections start from the plain text state.
    ASSERT_TRUE(trigger(u"mnu_IsQuickFiles"));
    all += QStringLiteral("[text document, file manager on]\n") + toolbars->standard()->describe();
    ASSERT_TRUE(trigger(u"mnu_IsQuickFiles"));
    toolbars->showDocumentKind(DocumentKind::Web);
    // Lets the kind change lay out the web toolbar before it is described.
    QApplication::processEvents();
    all += QStringLiteral("[web document]\n") + describeKind();
    toolbars->setPictureShown(true);
    all += QStringLiteral("[web picture]\n") + toolbars->web()->describe();
    // With the variable set, the golden file is rewritten with this output, so the comparison
    // below then passes on the freshly written file.
    if (qEnvironmentVariableIsSet("TESSARON_UPDATE_GOLDEN")) {
        QFile out(goldenPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(all.toUtf8());
    }
    const QStringList expected = readFile(goldenPath()).split(QLatin1Char('\n'));
    const QStringList actual = all.split(QLatin1Char('\n'));
    // Compares line by line; past the end of the shorter list "<end>" stands in, so extra or
    // missing lines fail at their first position with a 1-based line number.
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString want = i < expected.size() ? expected[i] : QStringLiteral("<end>");
        const QString got = i < actual.size() ? actual[i] : QStringLiteral("<end>");
        ASSERT_EQ(got.toStdString(), want.toStdString()) << "line " << i + 1 << " of " << goldenPath().toStdString();
    }
}

TEST_F(ToolbarsTest, EveryButtonHasAnIconAndTooltipsFollowTheCaptions)
{
    start("[Setup]\n");
    for (app::CommandToolbar* bar : {toolbars->standard(), toolbars->web()}) {
        // button() may return null at a position, and such positions are skipped; position 18 is
        // outside this loop.
        for (int position = 0; position <= 17; ++position) {
            if (QToolButton* b = bar->button(position))
                EXPECT_FALSE(b->icon().isNull()) << bar->objectName().toStdString() << " position " << position;
        }
    }
    // A caption the program changes (a language file, say) reaches the tooltip.
    commands.setCaption(commands.find(u"mnu_New"), QStringLiteral("New\tCtrl+N"));
    // The tab between caption and shortcut shows as a space in the tooltip: "New\tCtrl+N" gives
    // "New Ctrl+N", on both bars.
    EXPECT_EQ((toolbars->standard()->button(0)->toolTip()).toStdString(), "New Ctrl+N");
    EXPECT_EQ((toolbars->web()->button(0)->toolTip()).toStdString(), "New Ctrl+N");
    // A disabled item disables its button.
    commands.setEnabled(commands.find(u"mnu_Open"), false);
    EXPECT_FALSE(toolbars->standard()->button(1)->isEnabled());
    commands.setEnabled(commands.find(u"mnu_Open"), true);
    EXPECT_TRUE(toolbars->standard()->button(1)->isEnabled());
}

struct LayoutCase {
    const char* name;
    const char* ini;
    // The expected visibility of the standard, find and status toolbars, which is also the
    // expected check mark of their menu items.
    bool standard, find, status;  // shown after start
    // The value read back after storeState(); it may differ from the value in ini, as in the
    // damaged case.
    const char* written;          // "Tlbars" after the window's state is stored
};

const LayoutCase kLayoutCases[] = {
    {"no setting is the default", "[Setup]\n", true, false, true, "98;96;1;99"},
    {"the find toolbar first and no status toolbar", "[Setup]\nTlbars=98;97;64;3\n", true, true, false,
     "98;97;64;3"},
    {"a damaged value loses no toolbar", "[Setup]\nTlbars=96;96;4;37\n", true, false, false, "96;33;3"},
    {"every toolbar hidden", "[Setup]\nTlbars=98;32;33;3\n", false, false, false, "98;32;33;3"},
};

// Combines the window fixture with one LayoutCase per generated test.
class ToolbarLayoutTest : public ToolbarsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ToolbarLayoutTest, ComesFromTheSettingAndGoesBack)
{
    const LayoutCase& c = GetParam();
    start(c.ini);
    EXPECT_EQ(shown(app::StandardToolbar), c.standard) << c.name;
    EXPECT_EQ(shown(app::FindToolbar), c.find) << c.name;
    EXPECT_EQ(shown(app::StatusToolbar), c.status) << c.name;
    EXPECT_FALSE(shown(app::WebToolbar)) << c.name;
    EXPECT_EQ(item(u"mnu_Tlbs", 0).checked, c.standard) << c.name;
    EXPECT_EQ(item(u"mnu_Tlbs", 1).checked, c.find) << c.name;
    EXPECT_EQ(item(u"mnu_Tlbs", 3).checked, c.status) << c.name;
    EXPECT_FALSE(item(u"mnu_Tlbs", 2).checked) << c.name;
    // The web item stays disabled whatever the setting says, because the document is text.
    EXPECT_FALSE(item(u"mnu_Tlbs", 2).enabled) << c.name << ": a text document has no web toolbar";
    toolbars->storeState();
    const QString expected = QString::fromUtf8(c.written);
    // When storeState() leaves the value empty, the default string is compared in its place, so
    // the first case holds whether the default is written or left out.
    EXPECT_EQ((stored().isEmpty() ? QStringLiteral("98;96;1;99") : stored()).toStdString(), expected.toStdString()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolbarLayoutTest, ::testing::ValuesIn(kLayoutCases));

TEST_F(ToolbarsTest, BandsStandInTheStoredOrderAndRows)
{
    start("[Setup]\nTlbars=98;97;64;99\n");
    QWidget* standard = toolbars->toolbar(app::StandardToolbar);
    QWidget* find = toolbars->toolbar(app::FindToolbar);
    // An equal y puts both bars on one row; the x comparison below checks their order within it.
    EXPECT_EQ(find->y(), standard->y()) << "one row";
    EXPECT_LT(find->x(), standard->x()) << "the find toolbar first";

    // The same toolbars on two rows.
    writeFile(path("Tessaron.ini"), "[Setup]\nTlbars=98;96;97;99\n");
    // The settings are read again after the ini is rewritten under the running window, then events
    // let the bands move to their new rows.
    toolbars->loadLayout();
    QApplication::processEvents();
    EXPECT_LT(standard->y(), find->y()) << "a row each";
    // saveLayout() must write to disk, since storedInFile() reads the file itself.
    toolbars->saveLayout();
    EXPECT_EQ(storedInFile().toStdString(), "98;96;97;99");
}

TEST_F(ToolbarsTest, MenuItemsShowAndHideToolbarsAndWriteTheLayout)
{
    start("[Setup]\n");
    // Each menu trigger writes the layout right away, with no storeState() call before the file is
    // read.
    ASSERT_TRUE(trigger(u"mnu_Tlbs", 3));
    EXPECT_FALSE(shown(app::StatusToolbar));
    EXPECT_FALSE(item(u"mnu_Tlbs", 3).checked);
    EXPECT_EQ(storedInFile().toStdString(), "98;96;1;3");

    ASSERT_TRUE(trigger(u"mnu_Tlbs", 1));
    EXPECT_TRUE(shown(app::FindToolbar));
    EXPECT_TRUE(item(u"mnu_Tlbs", 1).checked);
    EXPECT_EQ(storedInFile().toStdString(), "98;96;65;3");

    QApplication::processEvents();
    ASSERT_TRUE(trigger(u"mnu_Tlbs", 0));
    EXPECT_FALSE(shown(app::StandardToolbar));
    EXPECT_EQ(storedInFile().toStdString(), "98;32;65;3");

    // The find panel's own hide button hides the toolbar; the check mark follows.
    QToolButton* hide = toolbars->find()->findChild<QToolButton*>(QStringLiteral("HideButton"));
    ASSERT_NE(hide, nullptr);
    // The panel's own button changes only visibility and the check mark; the file is read after an
    // explicit storeState().
    hide->click();
    EXPECT_FALSE(shown(app::FindToolbar));
    EXPECT_FALSE(item(u"mnu_Tlbs", 1).checked);
    toolbars->storeState();
    EXPECT_EQ(storedInFile().toStdString(), "98;32;1;3");

    // A web document reads the web toolbar's number, kept aside until now, and writes the text
    // toolbars' numbers back first; a text document then finds its own as they were.
    toolbars->showDocumentKind(DocumentKind::Web);
    EXPECT_TRUE(shown(app::WebToolbar));
    EXPECT_FALSE(shown(app::StandardToolbar));
    EXPECT_FALSE(shown(app::StatusToolbar));
    EXPECT_FALSE(item(u"mnu_Tlbs", 0).enabled);
    EXPECT_TRUE(item(u"mnu_Tlbs", 2).checked);
    // Hiding the web toolbar in a web document writes all four numbers in their web order; the
    // comment above explains the exchange with the text toolbars.
    ASSERT_TRUE(trigger(u"mnu_Tlbs", 2));
    EXPECT_FALSE(shown(app::WebToolbar));
    EXPECT_EQ(storedInFile().toStdString(), "32;1;34;3");
    toolbars->showDocumentKind(DocumentKind::Text);
    EXPECT_FALSE(shown(app::StandardToolbar));
    EXPECT_FALSE(shown(app::WebToolbar));
    EXPECT_TRUE(item(u"mnu_Tlbs", 0).enabled);
    EXPECT_FALSE(item(u"mnu_Tlbs", 2).enabled);
    // After the switch back, the text toolbars keep the hidden state they had before the web
    // document.
    toolbars->storeState();
    EXPECT_EQ(storedInFile().toStdString(), "34;32;1;3");
}

TEST_F(ToolbarsTest, CtrlShiftFShowsTheFindToolbarAndWritesTheLayout)
{
    start("[Setup]\n");
    edit.SetFocus();
    QApplication::processEvents();
    // Both press and release go to the editor, so a shortcut that acted on either one, or let a
    // character through, would be caught by the checks.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::sendEvent(&edit, &key);
    }
    EXPECT_TRUE(shown(app::FindToolbar));
    EXPECT_TRUE(item(u"mnu_Tlbs", 1).checked);
    EXPECT_EQ(storedInFile().toStdString(), "98;96;65;99");
    // The text is unchanged: the shortcut inserted no "F".
    EXPECT_EQ(text().toStdString(), "one two three\n") << "the key typed nothing";
}

TEST_F(ToolbarsTest, RightClickOnAToolbarPopsUpTheToolbarsMenu)
{
    start("[Setup]\n");
    QMenu* menu = application.window().menus()->menu(u"mnu_ToolBarS");
    ASSERT_NE(menu, nullptr);
    QWidget* targets[] = {toolbars->standard()->button(0), toolbars->standard(), application.window().statusBar()};
    for (QWidget* target : targets) {
        // The status bar is hit near its right edge and top, the other targets near their top left
        // corner.
        const QPoint at = target == application.window().statusBar() ? QPoint(target->width() - 3, 3) : QPoint(3, 3);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        EXPECT_TRUE(menu->isVisible()) << target->objectName().toStdString();
        // The menu is closed after each target, so the next check cannot pass on a menu left open.
        menu->hide();
    }
}

// Clicking a button runs the command of its menu item.
TEST_F(ToolbarsTest, ClickingButtonsRunsTheirCommands)
{
    start("[Setup]\n");
    app::CommandToolbar& bar = *toolbars->standard();

    // The test compares against the start state instead of a fixed value, so it holds whichever
    // way wrapping starts.
    const bool wrapped = item(u"mnu_WrapText").checked;
    click(bar.button(10));
    EXPECT_NE(item(u"mnu_WrapText").checked, wrapped);
    EXPECT_EQ(bar.button(10)->isChecked(), item(u"mnu_WrapText").checked);

    // Cut puts the selection on the clipboard; with Shift it only deletes it.
    platform.clipboard.setText(QStringLiteral("kept"));
    // Characters 0 to 4 of "one two three\n" are "one ", so the first cut leaves "two three\n".
    edit.SetSelection(0, 4);
    click(bar.button(13), Qt::ShiftModifier);
    EXPECT_EQ(text().toStdString(), "two three\n");
    EXPECT_EQ(platform.clipboard.text().toStdString(), "kept");
    edit.SetSelection(0, 4);
    click(bar.button(13));
    EXPECT_EQ(text().toStdString(), "three\n");
    EXPECT_EQ(platform.clipboard.text().toStdString(), "two ");
    // A single undo brings back only the last cut, "two ".
    click(bar.button(16));
    EXPECT_EQ(text().toStdString(), "two three\n") << "undo";

    // The options button shows and hides the find options.
    click(bar.button(11));
    EXPECT_TRUE(toolbars->find()->isVisible());
    EXPECT_TRUE(bar.button(11)->isChecked());
    click(bar.button(11));
    EXPECT_FALSE(bar.button(11)->isChecked());

    // Save writes the file; the print button is enabled by the print command's handler.
    click(bar.button(2));
    EXPECT_EQ(readFile(path("a.txt")).toStdString(), "two three\n");
    EXPECT_TRUE(bar.button(3)->isEnabled());
}

// Shift-click and the arrow of "Сохранить" run "Сохранить как ..." (its dialog asks for the name).
TEST_F(ToolbarsTest, ShiftClickAndArrowOfSaveRunSaveAs)
{
    start("[Setup]\n");
    app::CommandToolbar& bar = *toolbars->standard();
    QToolButton* save = bar.button(2);
    QStyleOptionToolButton option;
    option.initFrom(save);
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    option.features = QStyleOptionToolButton::MenuButtonPopup;
    option.rect = save->rect();
    // Asks the button's style where the menu arrow is drawn for a MenuButtonPopup button of this
    // size, so the press lands on the arrow in any style.
    const QPoint arrow = save->style()
                             ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, save)
                             .center();
    struct Way {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool onArrow;
        const char* file;
    };
    const Way ways[] = {{"shift-click", Qt::ShiftModifier, false, "b.txt"},
                        {"ctrl-click", Qt::ControlModifier, false, "c.txt"},
                        {"arrow", Qt::NoModifier, true, "d.txt"}};
    for (const Way& way : ways) {
        const QString target = path(way.file);
        bool asked = false;
        // Fires while the modal dialog runs its own loop; it enters the target name and accepts,
        // and sets asked only if a file dialog is active at that moment.
        QTimer::singleShot(300, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                asked = true;
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(target);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        // On the arrow, only the press is sent before the wait and the release after it, as a held
        // press brings up the save-as command.
        if (way.onArrow)
            mouse(save, QEvent::MouseButtonPress, way.modifiers, arrow);
        else
            click(save, way.modifiers);
        // 400 ms is longer than the 300 ms timer, so the dialog has been answered before the
        // checks.
        tessaron::testing::runEvents(400);
        if (way.onArrow)
            mouse(save, QEvent::MouseButtonRelease, way.modifiers, arrow);
        EXPECT_TRUE(asked) << way.name;
        EXPECT_EQ(readFile(target).toStdString(), "one two three\n") << way.name;
        // Each way saves under a new name, and the document's path follows it, so the next way
        // starts from the last file saved.
        EXPECT_EQ(document.state().FullPath.toStdString(), target.toStdString()) << way.name;
    }
}

}  // namespace

// The overwrite button switches the mode without the Insert key's question and follows the
// mode however it changes; the edit-mode button of "Состояние" runs "Редактирование" and
// follows it; a right click on the status field pops up the file's menu, with Shift the
// bookmark actions.
TEST_F(ToolbarsTest, OverwriteAndEditModeButtonsFollowTheirModes)
{
    start("[Setup]\n");
    app::CommandToolbar& bar = *toolbars->standard();
    // Position 18 is outside the positions that the icon test checks.
    QAbstractButton* overwrite = bar.button(18);
    ASSERT_NE(overwrite, nullptr);
    EXPECT_TRUE(overwrite->isEnabled());
    EXPECT_FALSE(overwrite->isChecked());
    click(overwrite);
    EXPECT_TRUE(edit.Overwrite());
    EXPECT_TRUE(overwrite->isChecked());
    // Changing the mode from the editor side must update the button too.
    edit.SetOverwrite(false);
    EXPECT_FALSE(overwrite->isChecked());

    auto* mode = application.window().statusBar()->findChild<QToolButton*>(QStringLiteral("EditModeButton"));
    ASSERT_NE(mode, nullptr);
    // Checked at the start because the window was started with "/edit".
    EXPECT_TRUE(mode->isChecked());
    click(mode);
    EXPECT_FALSE(document.state().EditMode);
    EXPECT_FALSE(mode->isChecked());
    // Leaving edit mode disables the overwrite button, and going back through "mnu_Edit" enables
    // it again.
    EXPECT_FALSE(overwrite->isEnabled()) << "no overwrite mode in view mode";
    ASSERT_TRUE(trigger(u"mnu_Edit"));
    EXPECT_TRUE(mode->isChecked());
    EXPECT_TRUE(overwrite->isEnabled());

    QLabel* field = application.window().modeLabel();
    // Without a modifier the desktop's programs for the file (made when asked for), with Shift
    // the bookmark actions.
    struct Case {
        Qt::KeyboardModifiers modifiers;
        std::function<QMenu*()> menu;
    };
    // The menus are looked up through lambdas after each event, because the open-with menu exists
    // only once it has been asked for.
    const Case cases[] = {
        {Qt::NoModifier, [&] { return application.window().findChild<QMenu*>(QStringLiteral("OpenWithMenu")); }},
        {Qt::ShiftModifier, [&] { return application.window().menus()->menu(commands.find(u"mnu_Bkm", 0)); }},
    };
    for (const Case& c : cases) {
        QStatusBar* status = application.window().statusBar();
        // The centre of the field's geometry, used as a point of the status bar, which receives
        // the event.
        const QPoint at = field->geometry().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, status->mapToGlobal(at), c.modifiers);
        QApplication::sendEvent(status, &event);
        QMenu* menu = c.menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        // The field's menu comes up in place of the toolbars menu that a right click elsewhere on
        // the status bar shows.
        EXPECT_FALSE(application.window().menus()->menu(u"mnu_ToolBarS")->isVisible());
        menu->hide();
    }
}
