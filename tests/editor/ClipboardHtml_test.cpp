// The HTML fragment taken from the clipboard's "text/html": CF_HTML offsets honoured when sound,
// the fragment's comment markers when not, decoding by byte-order mark.
#include "editor/ClipboardHtml.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace tessaron;
using editor::HtmlFragment;

namespace {

// A CF_HTML block as browsers write it: a header of fixed-width byte offsets, then the page
// with the fragment between comment markers. `startShift` and `endShift` spoil the offsets.
QByteArray cfHtml(const QByteArray& fragment, qint64 startShift = 0, qint64 endShift = 0, const QByteArray& prefix = {})
{
    // The fragment sits between these comment markers. The 34 bytes before it count toward
    // StartFragment.
    const QByteArray before = "<html><body>\r\n<!--StartFragment-->";
    const QByteArray after = "<!--EndFragment-->\r\n</body></html>";
    const auto number = [](qint64 n) { return QByteArray::number(n).rightJustified(10, '0'); };
    const QByteArray headerShape = "Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\n"
                                   "StartFragment:0000000000\r\nEndFragment:0000000000\r\n";
    // Offsets count bytes from the start of the array, prefix included. Every number is padded to
    // ten digits, so the header is always 105 bytes; with no prefix StartHTML is 105 and
    // StartFragment 139.
    const qint64 startHtml = prefix.size() + headerShape.size();
    const qint64 startFragment = startHtml + before.size();
    // With the 36-byte test fragment, EndFragment is 175. A startShift of 4 gives 143, the second
    // byte of the first Cyrillic letter; 200 gives 339, past the end; -100 gives 39, inside the
    // header.
    const qint64 endFragment = startFragment + fragment.size();
    const qint64 endHtml = endFragment + after.size();
    return prefix + "Version:0.9\r\nStartHTML:" + number(startHtml) + "\r\nEndHTML:" + number(endHtml)
           + "\r\nStartFragment:" + number(startFragment + startShift) + "\r\nEndFragment:"
           + number(endFragment + endShift) + "\r\n" + before + fragment + after;
}

// The CF_HTML block with the value of `key` replaced by `value`.
QByteArray withField(QByteArray raw, const QByteArray& key, const QByteArray& value)
{
    // Overwrites the ten digits after the first occurrence of key. A value of another length, like
    // the twenty-digit one, also shifts every byte after it.
    const qsizetype at = raw.indexOf(key) + key.size();
    return raw.replace(at, 10, value);
}

// UTF-16LE text behind the FF FE byte-order mark, the mark that selects UTF-16 decoding in these
// cases.
QByteArray utf16le(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(text));
}

}  // namespace

TEST(ClipboardHtml, FragmentFromTheClipboardData)
{
    // Two-byte Cyrillic letters and a three-byte dash make byte offsets differ from character
    // counts, so offsets taken as characters would cut this text in the wrong place.
    const QByteArray fragment = "<b>Привет</b>, мир — ёж";
    const QString fragmentText = QString::fromUtf8(fragment);
    // source tells which way found the text: the header offsets, the comment markers, or the whole
    // data.
    struct Case {
        const char* name;
        QByteArray raw;
        QString expected;
        HtmlFragment::Source source;
    } cases[] = {
        {"sound offsets", cfHtml(fragment), fragmentText, HtmlFragment::Offsets},
        {"offsets counted with a UTF-8 mark in the data", cfHtml(fragment, 0, 0, "\xEF\xBB\xBF"), fragmentText,
         HtmlFragment::Offsets},
        {"data after a NUL is not read", cfHtml(fragment) + QByteArray("\0garbage", 8), fragmentText, HtmlFragment::Offsets},
        {"end past the data: the comment markers", cfHtml(fragment, 0, 5000), fragmentText, HtmlFragment::Markers},
        {"start after the end: the comment markers", cfHtml(fragment, 200, 0), fragmentText, HtmlFragment::Markers},
        {"start inside the header: the comment markers", cfHtml(fragment, -100, 0), fragmentText, HtmlFragment::Markers},
        {"start inside a Cyrillic letter: the comment markers", cfHtml(fragment, 4, 0), fragmentText,
         HtmlFragment::Markers},
        {"offset not a number: the comment markers",
         withField(cfHtml(fragment), "StartFragment:", "x000000000"), fragmentText, HtmlFragment::Markers},
        {"offset with trailing junk: the comment markers",
         QByteArray(cfHtml(fragment)).replace("\r\nEndFragment:", "z\r\nEndFragment:"), fragmentText,
         HtmlFragment::Markers},
        {"huge offset: the comment markers",
         withField(cfHtml(fragment), "EndFragment:", "99999999999999999999"), fragmentText,
         HtmlFragment::Markers},
        {"no sound offsets and no markers: the whole data", "StartFragment:900\r\nEndFragment:1000\r\n<p>да</p>",
         QStringLiteral("StartFragment:900\r\nEndFragment:1000\r\n<p>да</p>"), HtmlFragment::Whole},
        {"no header: the whole HTML", "<p>Съешь</p>", QStringLiteral("<p>Съешь</p>"), HtmlFragment::Whole},
        {"UTF-16 with its mark: decoded whole", utf16le(QStringLiteral("<p>Ёлка</p>")), QStringLiteral("<p>Ёлка</p>"),
         HtmlFragment::Whole},
        {"UTF-16 with a header: its offsets do not apply",
         utf16le(QStringLiteral("StartFragment:0000000002\r\nEndFragment:0000000004\r\n<i>я</i>")),
         QStringLiteral("StartFragment:0000000002\r\nEndFragment:0000000004\r\n<i>я</i>"), HtmlFragment::Whole},
        {"empty data", QByteArray(), QString(), HtmlFragment::Whole},
    };
    // The Markers cases expect exactly the text sound offsets would give, so falling back to
    // intact markers loses nothing.
    for (const auto& c : cases) {
        const HtmlFragment got = editor::htmlFragment(c.raw);
        EXPECT_EQ(got.text, c.expected) << c.name << ": got '" << got.text.toStdString() << "'";
        EXPECT_EQ(got.source, c.source) << c.name;
    }
}
