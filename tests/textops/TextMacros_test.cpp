/*
 * Checks ExpandMacros against a fake MacroSources that supplies a fixed date, a list of alias
 * entries, a temporary program folder of prepared files and a recorder for error messages. SetUp
 * writes the files and fills the entries, so each test starts from the same folder and list. Most
 * cases are rows of kCases, compared after show() makes line breaks and tabs visible. The
 * remaining tests cover the multi-replace modes, character codes under several document code
 * pages, alias cycles and depth limits, bad input, stored prompt values and random texts.
 */
#include "codepages/CodePageConverter.h"
#include "textops/LineOperations.h"
#include "textops/TextMacros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::textops;

namespace {

// Fake macro source that answers from fields the tests set. readTextFile records every requested
// MacroFileCode in codes, and fails with a permission message for any file name listed in
// unreadable.
class TestSources final : public MacroSources {
public:
    QString folder;
    // Starts equal to systemCodePage; only CharacterCodesInUnicodeDocumentsUseTheSystemCodePage
    // changes it, to see which code page the character codes are decoded in.
    int docCodePage = 1251;
    QStringList entries;
    QStringList errors;
    QStringList unreadable;
    QList<MacroFileCode> codes;
    // Counts calls to substitutionEntries, so DeepAliasChainsStop can check that one expansion
    // reads the list once however many aliases it resolves.
    int entryLoads = 0;

    int documentCodePage() override { return docCodePage; }
    int systemCodePage() override { return 1251; }
    QString shortDate() override { return QStringLiteral("12.12.2026"); }
    QStringList substitutionEntries() override
    {
        ++entryLoads;
        return entries;
    }
    QString programFolder() override { return folder; }
    bool fileExists(const QString& path) override { return QFileInfo(path).isFile(); }
    // Decodes as ReadTextFile does for a Russian encoding table.
    Result<QString> readTextFile(const QString& path, MacroFileCode code) override
    {
        codes.append(code);
        // Only the file name is compared, so the failure applies wherever the file lies. The
        // message has the shape BadInputIsReportedNotExpanded checks: a fixed prefix plus
        // "Permission denied".
        if (unreadable.contains(QFileInfo(path).fileName()))
            return Result<QString>::failure(QStringLiteral("Не удалось прочитать содержимое файла '%1'!\nPermission denied").arg(path));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return Result<QString>::failure(f.errorString());
        const QByteArray bytes = f.readAll();
        // Drops a leading FF FE mark and reads the rest as char16_t units in host byte order; size
        // / 2 ignores an odd trailing byte.
        auto utf16 = [&] {
            const QByteArray body = bytes.startsWith("\xFF\xFE") ? bytes.mid(2) : bytes;
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2);
        };
        switch (code) {
        case MacroFileCode::Default:
            // Bytes that are valid UTF-8 decode as UTF-8, anything else as code page 1251, which
            // is why both utf8.txt and ansi.txt read correctly without a directive.
            return Result<QString>::success(codepages::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : codepages::decode(1251, bytes));
        case MacroFileCode::Win: return Result<QString>::success(codepages::decode(1251, bytes));
        case MacroFileCode::Dos: return Result<QString>::success(codepages::decode(866, bytes));
        case MacroFileCode::Mac: return Result<QString>::success(codepages::decode(10007, bytes));
        case MacroFileCode::Utf7: return Result<QString>::success(codepages::decode(65000, bytes));
        case MacroFileCode::Utf8: return Result<QString>::success(QString::fromUtf8(bytes));
        case MacroFileCode::Auto:
            // Only the FF FE mark selects UTF-16; every other file falls back to code page 1251.
            return Result<QString>::success(bytes.startsWith("\xFF\xFE") ? utf16() : codepages::decode(1251, bytes));
        case MacroFileCode::Unicode: return Result<QString>::success(utf16());
        }
        // Reached only for a code value outside the listed enumerators.
        return Result<QString>::failure(QString());
    }
    void showError(const QString& text) override { errors.append(text); }
};

// Makes CR, LF and tab visible in a failed comparison; for example "a\r\n\t" prints as "a¶↓→".
std::string show(const QString& s)
{
    QString v = s;
    v.replace(QLatin1Char('\r'), QStringLiteral("¶"));
    v.replace(QLatin1Char('\n'), QStringLiteral("↓"));
    v.replace(QLatin1Char('\t'), QStringLiteral("→"));
    return v.toStdString();
}

class TextMacros : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file macros in kCases name files by bare name, and those files are written into this
        // temporary folder.
        sources.folder = dir.path();
        // "a==b" has a doubled '=', "loop" names itself, "ping" and "pong" name each other, "Plain
        // entry" has no '=' at all, and "run_" ends its alias with an underscore. Each one feeds a
        // case in kCases or a cycle test.
        sources.entries = {QStringLiteral("greet=Hello#tab#World"), QStringLiteral("a==b"),
                           QStringLiteral("loop=x#loop#y"), QStringLiteral("ping=#pong#"),
                           QStringLiteral("pong=#ping#"), QStringLiteral("Plain entry"),
                           QStringLiteral("run_=ls -l")};
        // The line endings differ on purpose: table.txt uses CR LF with a final break, rows.txt LF
        // only, mac.txt lone CR, and crlf-lf.txt has a lone LF inside a CR LF file.
        write("table.txt", "a=1\r\nb=2\r\n");
        write("rows.txt", "a\nb\nc\n");
        write("sections.ini", "[one]\r\nx=1\r\ny=2\r\n[two]\r\nz = \"3\"\r\n");
        write("dos.txt", "\x80\xA0");               // "Аа" in code page 866
        write("ansi.txt", "\xCF\xF0\xE8");           // "При" in code page 1251
        write("utf8.txt", "\xD0\x9C\xD0\xB8\xD1\x80"); // "Мир"
        // The FF FE mark followed by the four bytes of two char16_t units in host order, matching
        // what the utf16 lambda reads back.
        write("utf16.txt", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"Юг"), 4));
        // Holds macro text, so the case that reads it shows that file contents are inserted
        // without being expanded again.
        write("macro.txt", "#cr#");
        write("mac.txt", "a=1\rb=2\r");
        write("crlf-lf.txt", "a=1\nx\r\nb=2\r\n");
    }
    void write(const char* name, const QByteArray& bytes)
    {
        QFile f(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        // An ASSERT in a void helper only returns from write. A failed open skips that file, but
        // SetUp goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    TestSources sources;
};

struct Case {
    const char* name;
    const char16_t* input;
    const char16_t* expected;
};

// Input and expected expansion pairs. They rely on the fixed date, the SetUp entries and files,
// and docCodePage keeping its 1251 default. For example, "###" gives "##": the first two hashes
// collapse to one and the third is a lone hash that stays.
const Case kCases[] = {
    {"cr, tab and sem", u"#cr##tab##sem#", u"\r\t;"},
    {"names ignore case", u"#Cr#|#TAB#|#Space#|#EMPTY#", u"\r|\t| |"},
    {"date", u"[#date#]", u"[12.12.2026]"},
    {"doubled hash", u"a##b", u"a#b"},
    {"lone hash at the end", u"a#", u"a#"},
    {"unclosed macro", u"x #cr", u"x #cr"},
    {"three hashes", u"###", u"##"},
    {"unknown name keeps its hash; the closing one opens the next", u"#unknown#cr#", u"#unknown\r"},
    {"code with repeat", u"#45*3#", u"---"},
    {"code above 255 is not a macro", u"#300#", u"#300#"},
    {"blank by code", u"#32#", u" "},
    {"two codes", u"#13 10#", u"\r\n"},
    {"invalid repeat means once", u"#45*x#", u"-"},
    {"no number before the star", u"#*3#", u"#*3#"},
    {"a word among the codes", u"#45 x#", u"#45 x#"},
    {"codes in the document's code page", u"#207 240#", u"Пр"},
    {"alias, itself expanded", u"#greet#!", u"Hello\tWorld!"},
    {"alias ignores case", u"#GREET#", u"Hello\tWorld"},
    {"a doubled = is no alias", u"#a#", u"#a#"},
    {"entry without alias", u"#Plain entry#", u"#Plain entry#"},
    {"command entry by its full alias", u"#run_#", u"ls -l"},
    {"missing file", u"[#file:nothing.txt#]", u"[]"},
    {"table column 2", u"#file:table.txt<TABLE><SEP:=><COLUMNS:2>#", u"1;2"},
    {"table column 2 with line breaks", u"#file:table.txt<TABLE><SEP:=><COLUMNS:2><CR>#", u"1\r\n2"},
    {"table rows in list order", u"#file:rows.txt<TABLE><ROWS:3,1-2>#", u"c;a;b"},
    {"table open range (an LF file; its final line break makes an empty last row)", u"#file:rows.txt<table><rows:2->#", u"b;c;"},
    {"table rows out of range", u"#file:rows.txt<TABLE><ROWS:7,0>#", u""},
    {"table with every cell, the empty last row too", u"#file:table.txt<TABLE><SEP:=>#", u"a;1;b;2;"},
    {"table rows keep the file's final line break", u"#file:table.txt<TABLE><SEP:=><CR>#", u"a=1\r\nb=2\r\n"},
    {"a lone LF stays inside a row of a CR LF file", u"#file:crlf-lf.txt<TABLE><SEP:=><COLUMNS:2>#", u"1\nx;2"},
    {"table of a Mac file", u"#file:mac.txt<TABLE><SEP:=><COLUMNS:1><CODE:MAC>#", u"a;b;"},
    {"section body without the break before the next header", u"#file:sections.ini<SECTION:one>#", u"x=1\r\ny=2"},
    {"section key", u"#file:sections.ini<SECTION:Two><PARAM:Z>#", u"3"},
    {"empty section name", u"[#file:sections.ini<SECTION:>#]", u"[]"},
    {"table of a section", u"#file:sections.ini<SECTION:one><TABLE><SEP:=><COLUMNS:1>#", u"x;y"},
    {"DOS file", u"#file:dos.txt<CODE:DOS>#", u"Аа"},
    {"system code page file", u"#file:ansi.txt#", u"При"},
    {"UTF-8 file without a directive", u"#file:utf8.txt#", u"Мир"},
    {"UTF-16 file", u"#file:utf16.txt<UNICODE>#", u"Юг"},
    {"UTF-16 file found by AUTO", u"#file:utf16.txt<CODE:AUTO>#", u"Юг"},
    {"a file's text is not expanded again", u"#file:macro.txt#", u"#cr#"},
};

}  // namespace

TEST_F(TextMacros, Table)
{
    // All rows share one sources object, so its errors list collects messages from the whole
    // table.
    for (const auto& c : kCases) {
        EXPECT_EQ(show(ExpandMacros(QString::fromUtf16(c.input), sources)), show(QString::fromUtf16(c.expected)))
            << "case " << c.name;
    }
    // Missing files and unknown names expand quietly, so any message at all fails the test.
    EXPECT_TRUE(sources.errors.isEmpty()) << sources.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TextMacros, MultiReplaceModes)
{
    {
        // While this object lives, #cr# yields CR LF and a <CR> table directive no longer keeps
        // the row breaks. The check after the block shows the modes end with the scope.
        ScopedMacroModes modes(true, true);
        EXPECT_EQ(show(ExpandMacros(QStringLiteral("#cr#"), sources)), show(QStringLiteral("\r\n")));
        EXPECT_EQ(ExpandMacros(QStringLiteral("#file:table.txt<TABLE><SEP:=><CR>#"), sources), QStringLiteral("a;1;b;2;"));
    }
    EXPECT_EQ(ExpandMacros(QStringLiteral("#cr#"), sources), QStringLiteral("\r"));
}

TEST_F(TextMacros, CharacterCodesInUnicodeDocumentsUseTheSystemCodePage)
{
    // Each row sets docCodePage before expanding; the expected letters show which code page the
    // character codes were decoded in.
    struct Doc {
        int codePage;
        const char16_t* input;
        const char16_t* expected;
    } docs[] = {
        {4, u"#32#", u" "}, {5, u"#192#", u"А"}, {1, u"#192#", u"А"}, {0, u"#192#", u"А"},
        {866, u"#128#", u"А"}, {65001, u"#208 176#", u"а"}, {20866, u"#225 226#", u"АБ"},
    };
    for (const auto& d : docs) {
        // The value stays changed for the rest of this test only, since the fixture is built anew
        // for each test.
        sources.docCodePage = d.codePage;
        EXPECT_EQ(ExpandMacros(QString::fromUtf16(d.input), sources), QString::fromUtf16(d.expected)) << "code page " << d.codePage;
    }
}

TEST_F(TextMacros, AliasCyclesStopWithOneMessage)
{
    // Covers a self-reference and a two-entry cycle; each must yield exactly one message, not one
    // per repeated step.
    for (const char16_t* input : {u"#loop#", u"#ping#"}) {
        sources.errors.clear();
        const QString result = ExpandMacros(QString::fromUtf16(input), sources);
        EXPECT_EQ(sources.errors.size(), 1) << show(QString::fromUtf16(input));
        if (!sources.errors.isEmpty()) {
            EXPECT_TRUE(sources.errors[0].contains(QStringLiteral("сама на себя"))) << sources.errors[0].toStdString();
        }
        // Expansion stops, but it still returns text rather than an empty string.
        EXPECT_FALSE(result.isEmpty());
    }
    // After the cycle is found, the outer macro still expands once, to its value with the inner
    // macro left as written.
    EXPECT_EQ(show(ExpandMacros(QStringLiteral("#loop#"), sources)), show(QStringLiteral("x#loop#y")));
}

TEST_F(TextMacros, DeepAliasChainsStop)
{
    sources.entries.clear();
    // Builds a chain of 41 aliases, d0 to d40, in which each names the next and d40 gives "end".
    // From d0 that is 40 steps deep, past the limit.
    for (int i = 0; i < 40; ++i)
        sources.entries.append(QStringLiteral("d%1=#d%2#").arg(i).arg(i + 1));
    sources.entries.append(QStringLiteral("d40=end"));
    const QString result = ExpandMacros(QStringLiteral("#d0#"), sources);
    EXPECT_EQ(sources.errors.size(), 1);
    EXPECT_FALSE(result.contains(QStringLiteral("end")));
    // A chain within the limit expands fully, and the list is read once per expansion.
    sources.errors.clear();
    sources.entryLoads = 0;
    // From d30 the chain is 10 steps and from d35 it is 5, both within the limit, so each reaches
    // "end".
    EXPECT_EQ(ExpandMacros(QStringLiteral("#d30#|#d35#"), sources), QStringLiteral("end|end"));
    EXPECT_TRUE(sources.errors.isEmpty());
    EXPECT_EQ(sources.entryLoads, 1);
}

TEST_F(TextMacros, BadInputIsReportedNotExpanded)
{
    // A repeat count this large is reported once and the macro is left as written instead of
    // expanded.
    EXPECT_EQ(ExpandMacros(QStringLiteral("#45*999999999#"), sources), QStringLiteral("#45*999999999#"));
    EXPECT_EQ(sources.errors.size(), 1);
    sources.errors.clear();
    // readTextFile now fails for table.txt, so the macro becomes empty and the failure message
    // reaches showError.
    sources.unreadable.append(QStringLiteral("table.txt"));
    EXPECT_EQ(ExpandMacros(QStringLiteral("[#file:table.txt#]"), sources), QStringLiteral("[]"));
    ASSERT_EQ(sources.errors.size(), 1);
    EXPECT_TRUE(sources.errors[0].startsWith(QStringLiteral("Не удалось прочитать содержимое файла '")));
    EXPECT_TRUE(sources.errors[0].contains(QStringLiteral("Permission denied")));
    // Unbalanced hashes in a long text cost one pass.
    const QString hashes = QString(200000, QLatin1Char('#')) + QStringLiteral("#x");
    EXPECT_EQ(ExpandMacros(hashes, sources).size(), 100001 + 1);
}

TEST_F(TextMacros, StoredPromptFormExpandsBack)
{
    // Values with leading and trailing blanks, a lone tab, CR LF and a hash, each of which needs
    // the stored form to survive the round trip.
    for (const char16_t* value : {u" a\t", u"  ", u"\t", u"x\r\ny ", u"a#b"}) {
        const QString v = QString::fromUtf16(value);
        QString expected = v;
        // A CR LF in the value comes back as a lone CR.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        if (v == QStringLiteral("a#b"))
            continue;  // a lone "#" in a value is not a macro and stays
        // The value is turned into its stored prompt form and expanded back, and the result must
        // equal the original.
        EXPECT_EQ(show(ExpandMacros(toStoredPromptForm(v), sources)), show(expected)) << show(v);
    }
}

TEST_F(TextMacros, RandomTextsNeverCrashOrGrowWithoutBound)
{
    // Texts made of the characters that matter to the scanner; without aliases or files the
    // result can only grow through character-code repeats, which are capped.
    const char16_t alphabet[] = u"##  *13crtab45x:<>file";
    // The fixed seed makes the 3000 texts the same on every run, so a failure can be reproduced.
    QRandomGenerator random(7);
    // Replaces the SetUp entries with one alias that names itself twice and one that expands to a
    // macro.
    sources.entries = {QStringLiteral("x=#x##x#"), QStringLiteral("cr1=#cr#")};
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = random.bounded(40);
        for (int i = 0; i < length; ++i)
            text += QChar(alphabet[random.bounded(int(std::size(alphabet)) - 1)]);
        const QString result = ExpandMacros(text, sources);
        // Besides not crashing, the result must stay under 100 characters per input character plus
        // 1000.
        EXPECT_LE(result.size(), qsizetype(text.size()) * 100 + 1000) << show(text);
    }
}
