// The web view in the window as the program composes it: a text document starts no browser; a
// page is shown in place of the editor with its title in the caption and the web toolbar; a
// clicked link to a local text opens it in the window and enters it into the history; a picture
// is shown through a page of our own and fitted from its menu item; Escape in the view closes.
#include "app/CommandRegistry.h"
#include "app/ToolbarLayout.h"
#include "app/ui/DesktopApplication.h"
#include "app/ui/features/History.h"
#include "app/ui/features/Toolbars.h"
#include "app/ui/features/WebView.h"
#include "documents/Document.h"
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
