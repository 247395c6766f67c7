/*
 * Exercises the RTF writer and reader. Documents built run by run with appendRun are written by
 * writeRtf and read back by readRtf. The read text, format runs, paragraph alignments and the
 * isRtf and complete flags are compared with what was written. Other cases feed the reader
 * hand-made RTF, malformed or truncated input, very deep nesting and hyperlink fields, and expect
 * a result every time instead of a failure.
 */
#include "editor/Rtf.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tessaron::editor;

namespace {

// One base format for every run, so runs differ only in the fields a case passes or sets
// afterwards. autoColor defaults to true, and describe shows a colour only once it is turned off.
CharFormat fmt(bool bold = false, OleColor color = 0, bool autoColor = true)
{
    CharFormat f;
    f.face = QStringLiteral("Courier New");
    f.charset = 204;
    f.heightTwips = 200;
    f.bold = bold;
    f.color = color;
    f.autoColor = autoColor;
    return f;
}

// Puts the text and each run's offsets, bold, italic, colour, face and height on one line for
// assertion messages. Underline, strike, charset and link are not shown.
std::string describe(const RtfDocument& d)
{
    std::string s = "text=" + d.text.toStdString() + " runs:";
    for (const auto& r : d.runs)
        s += " [" + std::to_string(r.start) + "+" + std::to_string(r.length) + (r.format.bold ? " b" : "")
             + (r.format.italic ? " i" : "") + (r.format.autoColor ? "" : " c" + std::to_string(r.format.color))
             + " " + r.format.face.toStdString() + "/" + std::to_string(r.format.heightTwips) + "]";
    return s;
}

}  // namespace

TEST(Rtf, RoundTripOfCyrillicBoldAndColours)
{
    RtfDocument doc;
    doc.defaultFormat = fmt();
    appendRun(doc, QStringLiteral("Привет, "), fmt());
    appendRun(doc, QStringLiteral("мир"), fmt(true));
    appendRun(doc, QStringLiteral(" и €, Ω 𝄞\n"), fmt(false, oleRgb(255, 0, 0), false));
    CharFormat italic = fmt();
    italic.italic = true;
    italic.underline = true;
    italic.strike = true;
    italic.heightTwips = 280;
    italic.face = QStringLiteral("Arial");
    // Braces, a backslash and a tab must be escaped in RTF, so this run checks that the writer
    // escapes them and the reader restores them.
    appendRun(doc, QStringLiteral("{скобки} \\ и\tтаб"), italic);
    doc.alignments = {ParagraphAlignment::Left, ParagraphAlignment::Center};

    const QByteArray rtf = writeRtf(doc, 1251);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\fcharset204")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\'cf\\'f0\\'e8")) << "Cyrillic goes as \\'hh in the 1251 font: " << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\u-10188?\\u-8930?")) << "a character outside the code page goes as \\uN: " << rtf.constData();
    // Every byte must be below 0x80, so all non-ASCII text leaves only through escapes.
    for (char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "RTF output is 7-bit";

    const RtfReadResult back = readRtf(rtf);
    ASSERT_TRUE(back.isRtf);
    // complete must hold for a well-formed round trip. The BadInput rows show it false for cut-off
    // input.
    EXPECT_TRUE(back.complete);
    EXPECT_EQ(back.document.text, doc.text);
    ASSERT_EQ(back.document.runs.size(), doc.runs.size()) << describe(back.document) << "\n" << rtf.constData();
    for (size_t i = 0; i < doc.runs.size(); ++i) {
        EXPECT_EQ(back.document.runs[i].start, doc.runs[i].start) << "run " << i;
        EXPECT_EQ(back.document.runs[i].length, doc.runs[i].length) << "run " << i;
        // CharFormat is compared whole with operator==, so every field, including underline,
        // strike, face and height, must survive the round trip.
        EXPECT_TRUE(back.document.runs[i].format == doc.runs[i].format) << "run " << i << " " << describe(back.document);
    }
    // Only the second alignment is checked, and at least two are required: the text has one break,
    // so it has two paragraphs.
    ASSERT_GE(back.document.alignments.size(), 2u);
    EXPECT_EQ(back.document.alignments[1], ParagraphAlignment::Center);
}

TEST(Rtf, ReadsWhatARichEditWrites)
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204{\\*\\panose 020b0604020202020204}Arial;}"
        "{\\f1\\fnil\\fcharset0 Courier New;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Riched20 5.50.99.2014;}\\viewkind4\\uc1\\pard\\f0\\fs20\\'cf\\'f0\\'e8\\b\\'e2\\'e5\\'f2\\b0  "
        "\\cf1\\u1071?\\u-4064?\\cf0\\par\r\n"
        "\\pard\\qc\\f1 x\\{y\\}\\tab z\\line w\\par\r\n"
        "{\\*\\unknowndest ignored}\\madeupword12 v\\par\r\n}";
    const RtfReadResult r = readRtf(rtf);
    ASSERT_TRUE(r.isRtf);
    EXPECT_TRUE(r.complete);
    // \par and \line both become '\n', \tab a tab, and \{ and \} plain braces. The starred unknown
    // destination adds no text.
    EXPECT_EQ(r.document.text, QString::fromUtf8("Привет Я\uF020\nx{y}\tz\nw\nv\n"));
    // skippedWords counts control words the reader does not know, such as \madeupword12.
    EXPECT_GE(r.skippedWords, 1) << "the unknown control word was skipped";
    ASSERT_GE(r.document.runs.size(), 3u) << describe(r.document);
    EXPECT_EQ(r.document.runs[0].format.face, QStringLiteral("Arial"));
    EXPECT_FALSE(r.document.runs[0].format.bold);
    EXPECT_TRUE(r.document.runs[1].format.bold);
    // Run boundaries follow \b and \b0 exactly, so the bold run covers just the three characters
    // between them.
    EXPECT_EQ(r.document.text.mid(r.document.runs[1].start, r.document.runs[1].length), QStringLiteral("вет"));
    bool sawBlue = false;
    // sawBlue is reassigned for each blue run, so the last such run decides the result. \cf1 picks
    // entry 1 because the table opens with an empty auto entry.
    for (const auto& run : r.document.runs)
        if (!run.format.autoColor && run.format.color == oleRgb(0, 0, 255))
            sawBlue = r.document.text.mid(run.start, run.length).startsWith(QChar(0x042F));
    EXPECT_TRUE(sawBlue) << describe(r.document);
    ASSERT_GE(r.document.alignments.size(), 2u);
    EXPECT_EQ(r.document.alignments[1], ParagraphAlignment::Center);
}

TEST(Rtf, BadInputNeverFails)
{
    struct Case {
        const char* name;
        QByteArray input;
        bool isRtf;
        bool complete;
        QString text;
    };
    // complete is false for input that ends inside an open group or after a lone backslash. Extra
    // closing braces are tolerated and leave it true. \bin3 takes its three data bytes raw, here
    // "}}}", so the next '}' closes the picture group and b is text.
    const Case cases[] = {
        {"cut off inside a group", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 A;}}\\f0 \\'e0\\'e1", true, false,
         QString::fromUtf8("аб")},
        {"not RTF", "plain text", false, true, QString()},
        {"empty", "", false, true, QString()},
        {"lone backslash at the end", "{\\rtf1 abc\\", true, false, QStringLiteral("abc")},
        {"bad hex", "{\\rtf1 a\\'zzb}", true, true, QStringLiteral("azzb")},
        {"huge numbers", "{\\rtf1\\fs99999999999999999 a\\u99999999999 b\\uc-5 c}", true, true, QString()},
        {"closing more than opened", "{\\rtf1 a}}}}", true, true, QStringLiteral("a")},
        {"\\bin skips its data", "{\\rtf1 a{\\*\\pict\\bin3 }}}}b}", true, true, QStringLiteral("ab")},
    };
    for (const Case& c : cases) {
        const RtfReadResult r = readRtf(c.input);
        EXPECT_EQ(r.isRtf, c.isRtf) << "case " << c.name;
        EXPECT_EQ(r.complete, c.complete) << "case " << c.name;
        // A null QString marks rows whose text is not checked, such as the huge-number row, where
        // only isRtf and complete are required.
        if (!c.text.isNull()) {
            EXPECT_EQ(r.document.text, c.text) << "case " << c.name;
        }
    }
}

TEST(Rtf, DeepNestingIsBounded)
{
    // Puts 200000 opening braces around one character and then as many closers. The reader must
    // still yield x and find every group closed while its nesting stays bounded.
    QByteArray rtf = "{\\rtf1 ";
    rtf += QByteArray(200000, '{');
    rtf += "x";
    rtf += QByteArray(200000, '}');
    rtf += "}";
    const RtfReadResult r = readRtf(rtf);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.document.text, QStringLiteral("x"));
}

TEST(Rtf, LinksRoundTrip)
{
    RtfDocument doc;
    doc.defaultFormat = fmt();
    appendRun(doc, QStringLiteral("see "), fmt());
    CharFormat link = fmt();
    link.link = true;
    appendRun(doc, QStringLiteral("http://example.org/"), link);
    appendRun(doc, QStringLiteral(" now"), fmt(true));
    const RtfReadResult r = readRtf(writeRtf(doc));
    EXPECT_EQ(r.document.text, doc.text);
    ASSERT_EQ(r.document.runs.size(), 3u) << describe(r.document);
    EXPECT_FALSE(r.document.runs[0].format.link) << describe(r.document);
    EXPECT_TRUE(r.document.runs[1].format.link) << describe(r.document);
    EXPECT_EQ(r.document.runs[1].start, 4) << describe(r.document);
    EXPECT_EQ(r.document.runs[1].length, 19) << describe(r.document);
    EXPECT_TRUE(r.document.runs[2].format.bold) << describe(r.document);
    EXPECT_FALSE(r.document.runs[2].format.link) << describe(r.document);

    // A break inside link text (as \u10 can make) stays outside the field group, and the
    // text after it keeps its font: every character read back has the face, charset and link
    // mark it was written with (the break itself is no link).
    RtfDocument withBreak;
    withBreak.defaultFormat = fmt();
    CharFormat latin = fmt();
    latin.charset = 0;
    latin.face = QStringLiteral("Arial");
    appendRun(withBreak, QStringLiteral("x"), latin);
    appendRun(withBreak, QString::fromUtf8("ab\nмир"), link);
    const QByteArray written = writeRtf(withBreak);
    const RtfReadResult back = readRtf(written);
    ASSERT_EQ(back.document.text, withBreak.text) << written.constData();
    // Searches the runs in order for the one holding pos. A null result means the reader left a
    // gap in its runs.
    auto formatAt = [](const RtfDocument& d, int64_t pos) -> const CharFormat* {
        for (const FormatRun& run : d.runs) {
            if (pos >= run.start && pos < run.start + run.length)
                return &run.format;
        }
        return nullptr;
    };
    for (int64_t pos = 0; pos < withBreak.text.size(); ++pos) {
        const CharFormat* want = formatAt(withBreak, pos);
        const CharFormat* got = formatAt(back.document, pos);
        ASSERT_NE(want, nullptr);
        ASSERT_NE(got, nullptr) << "no run at " << pos << ": " << describe(back.document);
        EXPECT_EQ(got->face, want->face) << "at " << pos << ": " << describe(back.document) << "\n" << written.constData();
        EXPECT_EQ(got->charset, want->charset) << "at " << pos << ": " << written.constData();
        // The break is exempt because it is written outside the field group, so it need not carry
        // the link mark.
        if (withBreak.text[pos] != QLatin1Char('\n'))
            EXPECT_EQ(got->link, want->link) << "at " << pos << ": " << written.constData();
    }
}
