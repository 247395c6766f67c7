/*
 * Checks the mail preview: decoding of encoded words in headers, and the HTML page built from a
 * raw message. The fixture's page() gives MailPreviewPage a writer callback that records each part
 * it is asked to save and answers with a path numbered by the writes so far. Tests can therefore
 * check both the bytes handed out and how the page refers to them. Broken input must still yield a
 * whole page.
 */
#include "app/MailPreview.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tessaron;
using namespace tessaron::app;

namespace {

TEST(MailHeaders, EncodedWordsDecoded)
{
    // Each raw header is paired with its expected text. The B cases are base64 and the Q cases
    // quoted-printable, where '_' reads as a blank. Charset names match in any letter case.
    struct Case {
        const char* raw;
        const char* decoded;
    } const cases[] = {
        {"plain words", "plain words"},
        {"=?utf-8?B?0J/RgNC40LLQtdGC?=", "Привет"},
        {"=?UTF-8?Q?=D0=9F=D1=80=D0=B8_=D0=B2?=", "При в"},
        {"=?koi8-r?B?8NLJ18XU?=", "Привет"},
        {"=?windows-1251?Q?=CF=F0=E8?= =?windows-1251?Q?=E2=E5=F2?=", "Привет"},  // joined
        {"Re: =?utf-8?B?0J/RgNC4?= all", "Re: При all"},
        {"=?unknown-set?Q?abc?=", "abc"},
        {"=?utf-8?B?broken", "=?utf-8?B?broken"},
    };
    // The two windows-1251 words are separated only by a blank, which is dropped when they are
    // joined. An unknown charset still yields the word's text. An encoded word without its closing
    // ?= is left as it was.
    for (const Case& c : cases)
        EXPECT_EQ(DecodeMailHeader(c.raw).toStdString(), std::string(c.decoded)) << c.raw;
}

// One record per call of the writer callback: the bytes handed over, the suffix asked for and the
// path given back.
struct Written {
    QByteArray bytes;
    QString suffix;
    QString path;
};

class MailPage : public ::testing::Test {
protected:
    std::vector<Written> written;
    // Builds the page for a raw message. The callback numbers paths by the count of earlier
    // writes, so the first write with suffix .png gets /private/zr010001.png.
    QString page(const QByteArray& message)
    {
        return QString::fromUtf8(MailPreviewPage(message, [this](const QByteArray& bytes, const QString& suffix) {
            const QString path = QStringLiteral("/private/zr01%1").arg(written.size() + 1, 4, 10, QLatin1Char('0')) + suffix;
            written.push_back({bytes, suffix, path});
            return Result<QString>::success(path);
        }));
    }
};

TEST_F(MailPage, TextMessageEscaped)
{
    // The Subject holds markup, From holds an encoded name, and the body is koi8-r bytes as
    // declared in Content-Type. Each must reach the page converted and escaped.
    const QString p = page("From: =?utf-8?B?0JjQstCw0L0=?= <ivan@example.org>\r\n"
                           "Subject: <script>alert(1)</script>\r\n"
                           "Content-Type: text/plain; charset=koi8-r\r\n"
                           "Content-Transfer-Encoding: 8bit\r\n\r\n"
                           "\xf0\xd2\xc9\xd7\xc5\xd4 <b>&\r\n");
    EXPECT_TRUE(p.contains(QStringLiteral("<title>&lt;script&gt;alert(1)&lt;/script&gt;</title>")));
    EXPECT_TRUE(p.contains(QStringLiteral("Иван &lt;ivan@example.org&gt;")));
    // The body is converted from koi8-r to the Cyrillic text and then escaped, so & becomes &amp;.
    EXPECT_TRUE(p.contains(QStringLiteral("<pre style=\"white-space:pre-wrap\">Привет &lt;b&gt;&amp;")));
    EXPECT_FALSE(p.contains(QStringLiteral("<script")));
}

TEST_F(MailPage, HtmlPartInAFrameWithoutScriptsAndPartsUnderOurNames)
{
    // Nested multiparts: a quoted-printable HTML part that refers to a picture by cid, the picture
    // with a path-like name, and an application/x-sh attachment whose filename is an encoded word.
    const QString p = page(
        "Subject: =?utf-8?Q?=D0=9E=D1=82=D1=87=D1=91=D1=82?=\n"
        "Content-Type: multipart/mixed; boundary=\"outer\"\n\n"
        "--outer\n"
        "Content-Type: multipart/related; boundary=inner\n\n"
        "--inner\n"
        "Content-Type: text/html; charset=utf-8\n"
        "Content-Transfer-Encoding: quoted-printable\n\n"
        "<p>=D0=A2=D0=B5=D0=BA=D1=81=D1=82</p><img src=3D\"cid:pic1@x\"><script>alert(2)</script>\n"
        "--inner\n"
        "Content-Type: image/png; name=\"../../.bashrc\"\n"
        "Content-ID: <pic1@x>\n"
        "Content-Transfer-Encoding: base64\n\n"
        "iVBORw0K\n"
        "--inner--\n"
        "--outer\n"
        "Content-Type: application/x-sh\n"
        "Content-Disposition: attachment; filename=\"=?utf-8?B?0YHQutGA0LjQv9GCPDE+LnNo?=\"\n"
        "Content-Transfer-Encoding: base64\n\n"
        "ZWNobyBoaQo=\n"
        "--outer--\n");
    EXPECT_TRUE(p.contains(QStringLiteral("<title>Отчёт</title>")));
    // One picture written, under the caller's name, never the part's own.
    ASSERT_EQ(written.size(), 1u);
    // The suffix follows the image/png type, not the name the part declares.
    EXPECT_EQ(written[0].suffix, QStringLiteral(".png"));
    EXPECT_EQ(written[0].bytes, QByteArray::fromBase64("iVBORw0K"));
    EXPECT_FALSE(p.contains(QStringLiteral("bashrc")));
    // The message's page: in a sandboxed frame, its picture pointing at the written file, its
    // script only text of an attribute.
    EXPECT_TRUE(p.contains(QStringLiteral("<iframe sandbox ")));
    // The =3D and =D0 escapes are decoded and cid:pic1@x becomes a file URL of the written path.
    // The whole HTML is then escaped as text of the frame's attribute.
    EXPECT_TRUE(p.contains(QStringLiteral("&lt;p&gt;Текст&lt;/p&gt;&lt;img src=&quot;file:///private/zr010001.png&quot;&gt;")));
    EXPECT_FALSE(p.contains(QStringLiteral("<script")));
    // The attachment is listed, not written, its name decoded and escaped.
    EXPECT_TRUE(p.contains(QStringLiteral("<li>скрипт&lt;1&gt;.sh (application/x-sh, 8 bytes)</li>"))) << p.toStdString();
}

TEST_F(MailPage, BrokenMessagesStillGiveAPage)
{
    // An empty message, one without headers, a multipart without a boundary, and one whose part is
    // never closed.
    for (const char* message : {"", "no headers at all", "Content-Type: multipart/mixed\n\nno boundary",
                                "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n"}) {
        const QString p = page(message);
        EXPECT_TRUE(p.startsWith(QStringLiteral("<!DOCTYPE html>"))) << message;
        EXPECT_TRUE(p.endsWith(QStringLiteral("</body></html>"))) << message;
    }
}

}  // namespace
