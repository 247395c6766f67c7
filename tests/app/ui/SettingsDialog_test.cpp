// The settings dialog in the window the application composes: opened from its key with either
// keyboard layout, an option changed there is used by the running window at once, "Отмена"
// after "Применить" keeps what was applied, every failed write is listed in one message, and
// the help menu's items show the shipped guide, the readme and the About box.
#include "app/ui/DesktopApplication.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuBuilder.h"
#include "app/ui/SettingsDialog.h"
#include "app/ui/features/SettingsHelp.h"
#include "app/ui/features/WebView.h"
#include "documents/Document.h"
#include "editor/ui/HSRichEdit.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"

#include "app/ui/PhysicalKeys.h"
#include "app/ui/StartedApplication.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace tessaron;

namespace {

using tessaron::testing::waitFor;
using tessaron::testing::writeFile;

class SettingsDialogTest : public tessaron::testing::ComposedWindowTest {
protected:
    app::SettingsHelp& feature() { return *application.application().feature<app::SettingsHelp>(); }
    QString setup(const char* key) { return settings::ReadIniValue(QStringLiteral("Setup"), QString::fromLatin1(key)); }

    // Runs `inDialog` once the modal dialog is open (the command that opened it waits until
    // it is closed); the dialog is closed with Escape afterwards when `inDialog` left it open.
    void whenOpen(std::function<void(app::SettingsDialog&)> inDialog)
    {
        opened_ = false;
        QTimer::singleShot(0, [this, inDialog] {
            app::SettingsDialog* dialog = nullptr;
            waitFor([&] { return (dialog = feature().dialog()) && dialog->isVisible(); }, 5000);
            if (!dialog)
                return;
            opened_ = true;
            inDialog(*dialog);
            if (feature().dialog())
                feature().dialog()->reject();
        });
    }
    bool opened_ = false;

    static void tick(app::SettingsDialog& d, const char* name, bool on)
    {
        auto* box = d.findChild<QCheckBox*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        ASSERT_TRUE(box->isEnabled()) << name;
        if (box->isChecked() != on)
            box->click();
    }
    static void type(app::SettingsDialog& d, const char* name, const QString& text)
    {
        auto* field = d.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        field->setText(text);
    }
    static void press(app::SettingsDialog& d, const char* button)
    {
        d.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
};

// The key with either layout opens the dialog; "Создавать резервную копию" ticked there makes
// the next save of the open document keep a backup, without a restart.
TEST_F(SettingsDialogTest, OptionTickedInTheDialogIsUsedAtOnce)
{
    tessaron::testing::PhysicalKeys keys;
    ASSERT_TRUE(keys.ready());
    writeFile(path("Tessaron.ini"), "[Setup]\nIsSaveBak=0\nIsLoadEdit=-1\n");
    writeFile(path("a.txt"), "первая строка\n");
    ASSERT_TRUE(tessaron::testing::startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));

    for (const char* layout : {"us", "ru"}) {
        SCOPED_TRACE(layout);
        whenOpen([](app::SettingsDialog&) {});
        keys.send(&edit, platform::vk::F1, editor::CtrlKey, layout);
        EXPECT_TRUE(opened_);
    }

    whenOpen([](app::SettingsDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Настройки программы Tessaron"));
        EXPECT_EQ(d.page(), int(app::SettingsDialog::General));
        tick(d, "IsSaveBak", true);
        press(d, "OK");
    });
    ASSERT_TRUE(trigger(u"mnu_Tool"));
    ASSERT_TRUE(opened_);
    EXPECT_EQ(feature().dialog(), nullptr) << "OK closes the dialog";
    EXPECT_EQ(setup("IsSaveBak"), QStringLiteral("-1"));
    EXPECT_TRUE(platform.dialogs.shown.empty());

    edit.SetSelection(0, 0);
    edit.SetSelText(editor::SF_TEXT, QStringLiteral("новая "));
    ASSERT_TRUE(trigger(u"mnu_Save"));
    EXPECT_TRUE(QFile::exists(path("a.txt.bak"))) << "the backup of the save right after OK";
}

// "Применить" applies and stays open; "Отмена" then keeps what was applied. The history size
// accepts only 0 to 16000 (65536 is refused, not taken as 0), with one message; the page shown
// last comes back with the next opening.
TEST_F(SettingsDialogTest, CancelAfterApplyKeepsTheAppliedValues)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nMaxLineAudit=32\nOpenLastPos=0\n");
    ASSERT_TRUE(tessaron::testing::startApplication(application));

    whenOpen([this](app::SettingsDialog& d) {
        d.showPage(app::SettingsDialog::Other);
        type(d, "MaxLineAudit", QStringLiteral("65536"));
        press(d, "Apply");
        EXPECT_EQ(platform.dialogs.shown.size(), 1u) << "one message for the refused number";
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("MaxLineAudit"))->text(), QStringLiteral("32"))
            << "the field shows the value kept";
        type(d, "MaxLineAudit", QStringLiteral("0"));
        d.showPage(app::SettingsDialog::General);
        auto* caret = d.findChild<QCheckBox*>(QStringLiteral("OpenLastPosCaret"));
        EXPECT_FALSE(caret->isEnabled()) << "follows its position tick";
        tick(d, "OpenLastPos", true);
        EXPECT_TRUE(caret->isEnabled());
        tick(d, "OpenLastPosCaret", true);
        press(d, "Apply");
        EXPECT_NE(feature().dialog(), nullptr) << "Apply keeps the dialog open";
        d.showPage(app::SettingsDialog::Other);
        tick(d, "OpenLastPos", false);  // hidden page's tick: changed, then cancelled
        press(d, "Cancel");
    });
    ASSERT_TRUE(trigger(u"mnu_Tool"));
    ASSERT_TRUE(opened_);
    EXPECT_EQ(platform.dialogs.shown.size(), 1u);
    settings::SettingsStore& store = settings::Settings();
    EXPECT_EQ(store.ReadIniValueFrom(store.mainPath(), QStringLiteral("Setup"), QStringLiteral("MaxLineAudit")),
              QStringLiteral("0"));
    EXPECT_EQ(setup("OpenLastPos"), QStringLiteral("3"));

    whenOpen([](app::SettingsDialog& d) {
        EXPECT_EQ(d.page(), int(app::SettingsDialog::Other)) << "the page shown last";
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("MaxLineAudit"))->text(), QStringLiteral("0"));
        EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("OpenLastPos"))->isChecked());
    });
    ASSERT_TRUE(trigger(u"mnu_Tool"));
    ASSERT_TRUE(opened_);

    // "Настройка списка" of the encoding groups opens the encoding page.
    whenOpen([](app::SettingsDialog& d) { EXPECT_EQ(d.page(), int(app::SettingsDialog::Encoding)); });
    ASSERT_TRUE(trigger(u"mnu_CodeLngSL", 1));
    ASSERT_TRUE(opened_);
}

// A language ticked in the list becomes an encoding group of the menu at once.
TEST_F(SettingsDialogTest, LanguageTickedBecomesAnEncodingGroupAtOnce)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nLocales=\n");
    ASSERT_TRUE(tessaron::testing::startApplication(application));
    // The group menu is filled when it opens; fill it as opening it would.
    QMenu* code = application.window().menus()->menu(u"mnu_Code");
    ASSERT_NE(code, nullptr);
    Q_EMIT code->aboutToShow();
    const size_t groupsBefore = commands.arrayElements(u"mnu_CodeLngS").size();

    whenOpen([](app::SettingsDialog& d) {
        d.showPage(app::SettingsDialog::Encoding);
        auto* list = d.findChild<QTreeWidget*>(QStringLiteral("Locales"));
        ASSERT_EQ(list->topLevelItemCount(), 0) << "only the chosen languages until all are asked for";
        tick(d, "AllLanguages", true);
        QTreeWidgetItem* ukrainian = nullptr;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(1) == QStringLiteral("1058"))
                ukrainian = list->topLevelItem(i);
        }
        ASSERT_NE(ukrainian, nullptr) << "Ukrainian is among the installed languages";
        ukrainian->setCheckState(0, Qt::Checked);
        tick(d, "AllLanguages", false);
        EXPECT_EQ(list->topLevelItemCount(), 1) << "the tick survives the rebuilt list";
        press(d, "OK");
    });
    ASSERT_TRUE(trigger(u"mnu_Tool"));
    ASSERT_TRUE(opened_);
    EXPECT_EQ(setup("Locales"), QStringLiteral("1058"));
    Q_EMIT code->aboutToShow();
    EXPECT_EQ(commands.arrayElements(u"mnu_CodeLngS").size(), groupsBefore + 1);
}

// Writes that fail are all listed in one message after "Применить"; nothing else is said.
TEST_F(SettingsDialogTest, FailedWritesAreListedInOneMessage)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nIsSaveBak=0\n");
    ASSERT_TRUE(tessaron::testing::startApplication(application));
    // The settings file turns into a folder: no write can succeed.
    ASSERT_TRUE(QFile::remove(path("Tessaron.ini")));
    ASSERT_TRUE(QDir().mkpath(path("Tessaron.ini")));

    whenOpen([](app::SettingsDialog& d) {
        tick(d, "IsSaveBak", true);
        tick(d, "IsAlwaysSave", true);
        d.showPage(app::SettingsDialog::Other);
        type(d, "MaxLineAudit", QStringLiteral("100"));
        press(d, "Apply");
    });
    ASSERT_TRUE(trigger(u"mnu_Tool"));
    ASSERT_TRUE(opened_);
    ASSERT_EQ(platform.dialogs.shown.size(), 1u);
    const QString text = platform.dialogs.shown.front().text;
    for (const char* key : {"IsSaveBak", "IsAlwaysSave", "MaxLineAudit"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(key))) << key << ": " << text.toStdString();
}

// "Справка" shows the guide in the language of the language file in the web view; "Readme"
// the readme; "О программе" the About box.
TEST_F(SettingsDialogTest, HelpMenuShowsTheGuideTheReadmeAndTheAboutBox)
{
    writeFile(path("a.txt"), "текст\n");
    ASSERT_TRUE(tessaron::testing::startApplication(application, {QStringLiteral("/edit"), path("a.txt")}));
    auto& web = *application.application().feature<app::WebView>();

    ASSERT_TRUE(trigger(u"mnu_Help", 0));
    ASSERT_TRUE(waitFor([&] { return web.view() && web.view()->title().contains(QStringLiteral("руководство")); }))
        << (web.view() ? web.view()->title().toStdString() : std::string("no view"));
    EXPECT_TRUE(document.state().BrowserShown);
    EXPECT_EQ(document.state().FileName, QStringLiteral("guide-ru.html"));

    // With the English language file, the English guide.
    ASSERT_TRUE(settings::LoadLanguage(QStringLiteral("English")));
    EXPECT_TRUE(app::SettingsHelp::guidePath().endsWith(QStringLiteral("help/guide-en.html")));
    settings::unloadLanguage();

    ASSERT_TRUE(trigger(u"mnu_Help", 1));
    EXPECT_EQ(document.state().FileName, QStringLiteral("Readme.txt"));
    EXPECT_FALSE(document.state().BrowserShown);
    EXPECT_FALSE(document.state().EditMode) << "a shipped file is shown, not edited";
    EXPECT_TRUE(edit.TextInRange(0, 8).startsWith(QStringLiteral("Tessaron")));

    bool aboutShown = false;
    QTimer::singleShot(0, [&] {
        QWidget* about = nullptr;
        waitFor([&] { return (about = QApplication::activeModalWidget()) != nullptr; }, 5000);
        if (!about)
            return;
        aboutShown = about->objectName() == QStringLiteral("AboutBox");
        EXPECT_EQ(about->windowTitle(), QStringLiteral("О программе Tessaron"));
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(about, &space);
    });
    ASSERT_TRUE(trigger(u"mnu_Help", 3));
    EXPECT_TRUE(aboutShown);
}

}  // namespace
