// The web view in the window as the program composes it: a text document starts no browser; a
// page is shown in place of the editor with its title in the caption and the web toolbar; a
// clicked link to a local text opens it in the window and enters it into the history; a picture
// is shown through a page of our own and fitted from its menu item; Escape in the view closes.
#include "app/CommandRegistry.h"
#include "app/ToolbarLayout.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/features/EncodingMenus.h"
#include "app/ui/features/History.h"
#include "app/ui/features/Toolbars.h"
#include "app/ui/features/WebView.h"
#include "documents/Document.h"
#include "encoding/EncodingEngine.h"
#include "platform/ui/ScriptedPrinting.h"
#include "settings/SettingsStore.h"

#include "app/ui/PhysicalKeys.h"
#include "app/ui/StartedApplication.h"
#include "platform/LatinKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStackedWidget>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace tessaron;

namespace {

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

using tessaron::testing::waitFor;

class WebViewTest : public tessaron::testing::ComposedWindowTest {
protected:
    app::WebView& web() { return *application.application().feature<app::WebView>(); }
    app::Toolbars& toolbars() { return *application.application().feature<app::Toolbars>(); }
    bool viewShown()
    {
        auto* stack = qobject_cast<QStackedWidget*>(application.window().centralWidget());
        return stack && web().view() && stack->currentWidget() == web().view();
    }
    bool loaded(const QString& fragment)
    {
        return web().view() && web().view()->url().toString().contains(fragment) && !web().view()->title().isEmpty() &&
               !web().view()->title().startsWith(QLatin1String("file:"));
    }
    void runScript(const QString& script)
    {
        web().view()->page()->runJavaScript(script);
    }
};

TEST_F(WebViewTest, ATextDocumentStartsNoBrowser)
{
    writeFile(path("a.txt"), "text\n");
    ASSERT_TRUE(tessaron::testing::startApplication(application, {path("a.txt")}));
    EXPECT_EQ(web().view(), nullptr);
    EXPECT_EQ(application.window().centralWidget(), &edit);
}

TEST_F(WebViewTest, PageShownWithItsTitleAndALinkOpensTheTextHere)
{
    writeFile(path("notes.txt"), "заметки\n");
    writeFile(path("стр.html"), "<html><head><meta charset=\"utf-8\"><title>Заглавие</title></head>"
                                 "<body><a id=\"t\" href=\"notes.txt\">notes</a>"
                                 "<a id=\"w\" href=\"https://example.org/\">web</a>"
                                 "<a id=\"j\" href=\"javascript:document.title='run'\">js</a></body></html>");
    ASSERT_TRUE(tessaron::testing::startApplication(application, {path("стр.html")}));
    ASSERT_TRUE(waitFor([&] { return web().view() && web().view()->title() == QStringLiteral("Заглавие"); }))
        << (web().view() ? web().view()->title().toStdString() : std::string("no view"));
    EXPECT_TRUE(viewShown());
    EXPECT_TRUE(document.state().BrowserShown);
    EXPECT_TRUE(application.window().windowTitle().contains(QStringLiteral("[Заглавие]")))
        << application.window().windowTitle().toStdString();
    EXPECT_EQ(toolbars().kind(), app::DocumentKind::Web);

    // A script's address in the page is refused; a web link goes out of the program.
    runScript(QStringLiteral("document.getElementById('j').click()"));
    runScript(QStringLiteral("document.getElementById('w').click()"));
    ASSERT_TRUE(waitFor([&] { return !platform.launcher.opened.empty(); }, 5000));
    EXPECT_EQ(platform.launcher.opened.front(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(web().view()->title(), QStringLiteral("Заглавие"));

    // The text link: the text in the editor, both documents in the window's history.
    runScript(QStringLiteral("document.getElementById('t').click()"));
    ASSERT_TRUE(waitFor([&] { return document.state().FileName == QStringLiteral("notes.txt"); }, 10000));
    EXPECT_FALSE(document.state().BrowserShown);
    EXPECT_EQ(application.window().centralWidget()->property("currentIndex").toInt(), 0);
    EXPECT_EQ(toolbars().kind(), app::DocumentKind::Text);
    const auto& history = application.application().feature<app::History>()->windowHistory();
    ASSERT_EQ(history.size(), 2);
    EXPECT_TRUE(history.at(0).text.endsWith(QStringLiteral("стр.html")));

    // Back: the page again, in the view.
    ASSERT_TRUE(trigger(u"mnu_FileLast"));
    EXPECT_EQ(platform.timers.fireAll(), 1);  // "Назад" runs after the command's event
    ASSERT_TRUE(waitFor([&] { return document.state().BrowserShown && viewShown(); }, 10000))
        << document.state().FileName.toStdString() << " edit " << document.state().EditMode << " shown "
        << document.state().BrowserShown << " view " << viewShown();
    EXPECT_EQ(document.state().FileName, QStringLiteral("стр.html"));
}

// "Назад" and "Вперед" move the browser through its own history instead of loading the page
// again (which would add a page to it and cut away the pages after it), and a new page loaded
// while the browser shows an older one is loaded after the pages the window history still needs.
TEST_F(WebViewTest, BackAndForwardMoveThroughTheBrowsersOwnHistory)
{
    writeFile(path("a.html"), "<html><head><title>A</title></head><body><a id=\"b\" href=\"b.html\">b</a></body></html>");
    writeFile(path("b.html"), "<html><head><title>B</title></head><body>b</body></html>");
    writeFile(path("d.html"), "<html><head><title>D</title></head><body>d</body></html>");
    writeFile(path("c.txt"), "c\n");
    ASSERT_TRUE(tessaron::testing::startApplication(application, {path("a.html")}));
    ASSERT_TRUE(waitFor([&] { return web().view() && web().view()->title() == QStringLiteral("A"); }));
    const auto& history = application.application().feature<app::History>()->windowHistory();
    auto browser = [&] { return web().view()->history(); };
    auto shows = [&](const char* title, int position) {
        return waitFor([&] {
            return web().view()->title() == QLatin1String(title) && browser()->currentItemIndex() == position
                   && !web().navigationLocked();
        }, 10000);
    };
    auto walk = [&](const char16_t* item, int index = -1) {
        EXPECT_TRUE(trigger(item, index));
        EXPECT_EQ(platform.timers.fireAll(), 1);
    };

    runScript(QStringLiteral("document.getElementById('b').click()"));
    ASSERT_TRUE(waitFor([&] { return document.state().FileName == QStringLiteral("b.html"); }, 10000));
    ASSERT_TRUE(shows("B", 1));
    ASSERT_EQ(history.size(), 2);

    walk(u"mnu_FileLast");
    ASSERT_TRUE(shows("A", 0)) << web().view()->title().toStdString() << " at " << browser()->currentItemIndex();
    EXPECT_EQ(document.state().FileName, QStringLiteral("a.html"));
    EXPECT_EQ(browser()->count(), 2);
    EXPECT_TRUE(viewShown());
    walk(u"mnu_FileNext");
    ASSERT_TRUE(shows("B", 1));
    EXPECT_EQ(document.state().FileName, QStringLiteral("b.html"));
    EXPECT_EQ(browser()->count(), 2);

    // A text after the pages; the first page chosen from the list, then the text again: the
    // browser is left at the first page, and a new page must not cut the second one away.
    ASSERT_TRUE(document.OpenDocument(path("c.txt"), -1));
    ASSERT_EQ(history.size(), 3);
    walk(u"mnu_FileLasted", 0);
    ASSERT_TRUE(shows("A", 0));
    walk(u"mnu_FileLasted", 2);
    ASSERT_TRUE(waitFor([&] { return document.state().FileName == QStringLiteral("c.txt"); }, 10000));
    EXPECT_FALSE(viewShown());
    ASSERT_TRUE(document.OpenDocument(path("d.html"), -1));
    ASSERT_TRUE(shows("D", 2));
    ASSERT_EQ(browser()->count(), 3);
    EXPECT_TRUE(browser()->itemAt(1).url().toLocalFile().endsWith(QStringLiteral("b.html")));

    // Back twice: through the text to the second page, which the browser still holds.
    walk(u"mnu_FileLast");
    ASSERT_TRUE(waitFor([&] { return document.state().FileName == QStringLiteral("c.txt"); }, 10000));
    walk(u"mnu_FileLast");
    ASSERT_TRUE(shows("B", 1));
    EXPECT_EQ(document.state().FileName, QStringLiteral("b.html"));
    EXPECT_EQ(browser()->count(), 3);
}

// "Печать" of a page: the print dialog, then the page on the shared printer once the job has
// ended; the preview draws the page too; no printer and a job that cannot be written are told.
TEST_F(WebViewTest, PagePrintedThroughTheSharedPrinterAndPreviewed)
{
    writeFile(path("стр.html"), "<html><head><meta charset=\"utf-8\"><title>Печать</title></head>"
                                 "<body><h1>Страница для печати</h1></body></html>");
    const QString pdf = path("printed.pdf");
    platform::ScriptedPrinting printing(pdf);
    ASSERT_TRUE(tessaron::testing::startApplication(application, {path("стр.html")}));
    ASSERT_TRUE(waitFor([&] { return web().view() && web().view()->title() == QStringLiteral("Печать"); }));
    EXPECT_TRUE(item(u"mnu_printConfigM", 2).enabled);

    struct Case {
        const char* name;
        const char16_t* command;
        int index;
        const char* shown;     // the scripted dialog shown
        bool noPrinter;
        QString output;        // where the printer writes
        bool written;
        bool errorBox;
    } cases[] = {
        {"print", u"mnu_print", -1, "print", false, pdf, true, false},
        {"preview", u"mnu_printConfigM", 2, "preview", false, pdf, true, false},
        {"no printer", u"mnu_print", -1, "", true, pdf, false, true},
        {"the job cannot be written", u"mnu_print", -1, "print", false, QStringLiteral("/nonexistent-folder/out.pdf"), false, true},
    };
    for (const auto& c : cases) {
        platform::ScriptedPrinting local(c.output);
        local.noPrinter = c.noPrinter;
        QFile::remove(pdf);
        platform.dialogs.shown.clear();
        ASSERT_TRUE(trigger(c.command, c.index)) << c.name;
        EXPECT_EQ(local.shown.join(QLatin1Char(',')), QLatin1String(c.shown)) << c.name;
        EXPECT_EQ(QFile::exists(pdf), c.written) << c.name;
        if (c.written) {
            QFile file(pdf);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_TRUE(file.readAll().startsWith("%PDF")) << c.name;
        }
        ASSERT_EQ(platform.dialogs.shown.size(), c.errorBox ? 1u : 0u) << c.name;
        if (c.errorBox) {
            EXPECT_EQ(platform.dialogs.shown.front().icon, platform::MessageIcon::Error) << c.name;
        }
        EXPECT_TRUE(document.state().Ready) << c.name;
    }
}

// A page is never decoded by us: with detection on, the status line's encoding field shows the
// default encoding (the one a text without detection gets), not a code page 0.
TEST_F(WebViewTest, EncodingFieldOfAPageShowsTheDefaultEncoding)
{
    writeFile(path("Tessaron.ini"), "[Setup]\nScanCode=-1\n");
    writeFile(path("стр.html"), "<html><head><title>T</title></head><body>t</body></html>");
    ASSERT_TRUE(tessaron::testing::startApplication(application, {path("стр.html")}));
    ASSERT_TRUE(waitFor([&] { return web().view() && web().view()->title() == QStringLiteral("T"); }));
    QToolButton* field = application.application().feature<app::EncodingMenus>()->field();
    ASSERT_NE(field, nullptr);
    encoding::EncodingEngine& engine = encoding::Encodings();
    EXPECT_FALSE(field->text().startsWith(QLatin1String("CP-0"))) << field->text().toStdString();
    EXPECT_EQ(field->text(), engine.EncodingLabel(engine.DefaultEncoding(), false));
}

TEST_F(WebViewTest, PictureShownThroughItsPageAndFittedFromTheMenu)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path("кадр 1#.png")));
    ASSERT_TRUE(tessaron::testing::startApplication(application, {path("кадр 1#.png")}));
    ASSERT_TRUE(waitFor([&] { return !web().picturePage().isEmpty(); }));
    EXPECT_TRUE(viewShown());
    EXPECT_TRUE(item(u"mnu_SetupIEPicters").visible);
    EXPECT_FALSE(item(u"mnu_SetupIEPictersHeight").checked);
    const QString first = web().picturePage();

    ASSERT_TRUE(trigger(u"mnu_SetupIEPictersHeight"));
    EXPECT_TRUE(item(u"mnu_SetupIEPictersHeight").checked);
    EXPECT_NE(web().picturePage(), first);
    QFile page(web().picturePage());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("%D0%BA%D0%B0%D0%B4%D1%80%201%23.png\" height=\"100%\">"));
    EXPECT_EQ(settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("IEtoHeight")), QStringLiteral("$;png"));

    ASSERT_TRUE(trigger(u"mnu_SetupIEPictersHeight"));
    EXPECT_FALSE(item(u"mnu_SetupIEPictersHeight").checked);
    EXPECT_EQ(settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("IEtoHeight")), QStringLiteral("$"));

    // Key 2 in the view with the Russian layout active: the same command, once a press.
    platform::resetLatinLayout();
    tessaron::testing::PhysicalKeys keys;
    ASSERT_TRUE(keys.ready());
    ASSERT_TRUE(waitFor([&] { return web().view()->focusProxy() != nullptr; }));
    tessaron::testing::runEvents(100);  // the view's part that takes the keys is watched once it is there
    QWidget* proxy = web().view()->focusProxy();
    QKeyEvent two = keys.press('2', 0, "ru");
    QApplication::sendEvent(proxy, &two);
    EXPECT_TRUE(item(u"mnu_SetupIEPictersHeight").checked);
    QKeyEvent repeated(QEvent::KeyPress, two.key(), two.modifiers(), two.nativeScanCode(), two.nativeVirtualKey(),
                       two.nativeModifiers(), two.text(), true);
    QApplication::sendEvent(proxy, &repeated);
    EXPECT_TRUE(item(u"mnu_SetupIEPictersHeight").checked);  // autorepeat runs nothing
    QKeyEvent one = keys.press('1', 0, "ru");
    QApplication::sendEvent(proxy, &one);
    EXPECT_EQ(settings::ReadIniValue(QStringLiteral("Setup"), QStringLiteral("IEtoWidth")), QStringLiteral("$;jpg;png"));

    // A text document after it: the fitting menu goes away with the picture.
    writeFile(path("b.txt"), "b\n");
    ASSERT_TRUE(document.OpenDocument(path("b.txt"), -1));
    EXPECT_FALSE(item(u"mnu_SetupIEPicters").visible);
    EXPECT_FALSE(viewShown());
}

// A message is shown through our page: its subject as the title, its picture under a name of
// ours in the private folder, never under the name the message gives it.
TEST_F(WebViewTest, MessageShownThroughItsPreviewPage)
{
    writeFile(path("письмо.eml"), "Subject: =?utf-8?B?0J/RgNC40LLQtdGC?=\r\n"
                                    "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
                                    "--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nтекст\r\n"
                                    "--b\r\nContent-Type: image/png; name=\"../evil.png\"\r\n"
                                    "Content-Transfer-Encoding: base64\r\n\r\niVBORw0K\r\n--b--\r\n");
    ASSERT_TRUE(tessaron::testing::startApplication(application, {path("письмо.eml")}));
    ASSERT_TRUE(waitFor([&] { return web().view() && web().view()->title() == QStringLiteral("Привет"); }))
        << (web().view() ? web().view()->title().toStdString() : std::string("no view"));
    EXPECT_TRUE(viewShown());
    EXPECT_TRUE(application.window().windowTitle().contains(QStringLiteral("[Привет]")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("evil.png"))));
    const QString folder = QFileInfo(web().view()->url().toLocalFile()).absolutePath();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("zr*.png")}, QDir::Files).size(), 1);
}

}  // namespace
