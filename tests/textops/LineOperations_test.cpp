/*
 * Tests whole-line operations at two levels. transformLines and sortLines work on plain text with
 * a flag for a final break. RunLineOperation applies an operation to the lines touched by a
 * StringTarget's selection and sets the selection afterwards. RunLinePrompt asks for a text
 * through a ScriptedPlatform dialog, stores it in a PromptValues store in an encoded form and
 * expands it before running. Other tests cover interruption by Escape, status messages, paragraph
 * selection and the menu layout.
 */
#include "platform/ScriptedServices.h"
#include "textops/LineOperations.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace tessaron;
using namespace tessaron::textops;

namespace {

// Shows CR as "¶" so that a failing case reads at a glance.
std::string show(const QString& s)
{
    // Unlike the find tests, LF and tab are also made visible, since these cases mix CR LF, LF and
    // tabs.
    QString v = s;
    v.replace(QLatin1Char('\r'), QStringLiteral("¶"));
    v.replace(QLatin1Char('\n'), QStringLiteral("↓"));
    v.replace(QLatin1Char('\t'), QStringLiteral("→"));
    return v.toStdString();
}

// endsWithBreak tells transformLines whether the last line ends with a break, and given holds the
// text that insert and delete operations use.
struct TransformCase {
    const char* name;
    LineOp code;
    const char16_t* input;
    bool endsWithBreak;
    const char16_t* given;
    const char16_t* expected;
};

// The expected outputs show every break rewritten as CR, including those in CR LF and LF input.
// They also show that an empty range produces one line only without a final break: "" with
// InsertAtEnd gives "x" without the break flag and "" with it.
const TransformCase kTransformCases[] = {
    {"increase indent: none, tab, space", LineOp::IncreaseIndent, u"x\r\tx\r x", false, u"", u" x\r\t\tx\r  x"},
    {"indent with the other character", LineOp::IndentOther, u"x\r\tx\r x", false, u"", u"\tx\r\t x\r \tx"},
    {"decrease indent: none and tab+space", LineOp::DecreaseIndent, u"x\r\t x", false, u"", u"x\r\tx"},
    {"capitalise keeps the indent", LineOp::Capitalise, u"  пРИВЕТ мир", false, u"", u"  Привет мир"},
    {"capitalise empty and blank lines", LineOp::Capitalise, u"\r  \rа", false, u"", u"\r  \rА"},
    {"delete empty lines drops blank-only ones", LineOp::DeleteEmptyLines, u"a\r \t\r\rb\r", true, u"", u"a\rb\r"},
    {"delete lines of a range with a break", LineOp::DeleteLines, u"a\rb\r", true, u"", u""},
    {"delete text at the beginning ignores case", LineOp::DeleteAtBegin, u"  ABc\rxab", false, u"ab", u"  c\rxab"},
    {"delete text at the end drops trailing blanks", LineOp::DeleteAtEnd, u"abXY \t\rabc ", false, u"xy", u"ab\rabc "},
    {"insert at the beginning of CR LF lines", LineOp::InsertAtBegin, u"a\r\nb\r\n", true, u">", u">a\r>b\r"},
    {"insert at the beginning of LF lines", LineOp::InsertAtBegin, u"a\nb", false, u">", u">a\r>b"},
    {"insert at the end, last line without break", LineOp::InsertAtEnd, u"a\rb", false, u";", u"a;\rb;"},
    {"insert at the beginning of empty lines", LineOp::InsertAtBegin, u"a\r\rb", false, u"-", u"-a\r-\r-b"},
    {"remove indent", LineOp::RemoveIndent, u" \ta b\r\t\tc", false, u"", u"a b\rc"},
    {"trim trailing blanks and tabs", LineOp::TrimTrailing, u"a \t\r\t b\t", false, u"", u"a\r\t b"},
    {"one empty line without break", LineOp::InsertAtEnd, u"", false, u"x", u"x"},
    {"empty range ending with a break", LineOp::InsertAtEnd, u"", true, u"x", u""},
    {"text sort keeps the empty line in place", LineOp::SortText, u"b\r\ra", false, u"", u"a\r\rb"},
    {"exact sort without duplicates", LineOp::SortExactUnique, u"a b\rab\rc", false, u"", u"a b\rc"},
    {"text sort ignores case, earlier first", LineOp::SortText, u"б\rА\rа\rБ", false, u"", u"А\rа\rб\rБ"},
    {"text sort without duplicates keeps the earlier", LineOp::SortTextUnique, u"Б\rа\rб\rА", false, u"", u"а\rБ"},
    {"text sort ignores punctuation", LineOp::SortText, u"-b\r(a\r[c]", false, u"", u"(a\r-b\r[c]"},
    {"exact sort by character codes", LineOp::SortExact, u"b\rB\ra", false, u"", u"B\ra\rb"},
    {"sort keeps the final break", LineOp::SortText, u"b\ra\r", true, u"", u"a\rb\r"},
    {"sort of CR LF lines", LineOp::SortExact, u"b\r\na\r\n", true, u"", u"a\rb\r"},
    {"unique keeps lines after a blank one", LineOp::SortExactUnique, u"a\r\ra\ra", false, u"", u"a\r\ra"},
};

}  // namespace

TEST(LineOperations, TransformTable)
{
    platform::ScriptedPlatform platform;
    for (const auto& c : kTransformCases) {
        // transformLines returns a result with ok() and value, and every case in the table must
        // succeed.
        const auto result = transformLines(c.code, QString::fromUtf16(c.input), c.endsWithBreak, QString::fromUtf16(c.given));
        ASSERT_TRUE(result.ok()) << "case " << c.name;
        EXPECT_EQ(show(result.value), show(QString::fromUtf16(c.expected))) << "case " << c.name;
    }
}

namespace {

// expectStart and expectEnd give the selection after the run: the changed lines including the last
// line's break, or an empty selection where the lines were deleted.
struct RunCase {
    const char* name;
    const char16_t* text;
    qint64 selStart, selEnd;
    LineOp code;
    const char16_t* given;
    const char16_t* expected;
    qint64 expectStart, expectEnd;  // selection afterwards
};

const RunCase kRunCases[] = {
    {"caret in a middle line", u"one\rtwo\rthree", 5, 5, LineOp::InsertAtBegin, u">", u"one\r>two\rthree", 4, 9},
    {"caret in the last line without break", u"a\rb", 3, 3, LineOp::InsertAtEnd, u";", u"a\rb;", 2, 4},
    {"selection ending at a line start", u"a\rb\rc", 0, 2, LineOp::DeleteLines, u"", u"b\rc", 0, 0},
    {"selection to the text end", u"a\rb", 0, 3, LineOp::DeleteLines, u"", u"", 0, 0},
    {"selection inside two lines", u"ab\rcd\ref", 1, 4, LineOp::InsertAtBegin, u"#", u"#ab\r#cd\ref", 0, 8},
    {"caret on the empty last line", u"a\r", 2, 2, LineOp::InsertAtBegin, u">", u"a\r>", 2, 3},
    {"whole text ending with a break", u"b\ra\r", 0, 4, LineOp::SortText, u"", u"a\rb\r", 0, 4},
    {"sort that changes nothing", u"a\rb", 0, 3, LineOp::SortText, u"", u"a\rb", 0, 3},
    {"sort of an empty text", u"", 0, 0, LineOp::SortText, u"", u"", 0, 0},
    {"tab with the whole line selected", u"ab\rcd", 0, 2, LineOp::IncreaseIndent, u"", u" ab\rcd", 0, 4},
    {"tab over two lines", u"ab\rcd", 1, 4, LineOp::IncreaseIndent, u"", u" ab\r cd", 0, 7},
    {"trim in a CR LF text", u"a  \r\nb \r\n", 0, 0, LineOp::TrimTrailing, u"", u"a\rb \r", 0, 2},
};

}  // namespace

TEST(LineOperations, RunOnTarget)
{
    platform::ScriptedPlatform platform;
    for (const auto& c : kRunCases) {
        StringTarget target(QString::fromUtf16(c.text), c.selStart, c.selEnd);
        // The last argument here is an empty interrupt check, so nothing can stop the run.
        const auto outcome = RunLineOperation(target, c.code, QString::fromUtf16(c.given), {});
        EXPECT_EQ(outcome, LineOpOutcome::Done) << "case " << c.name;
        EXPECT_EQ(show(target.text()), show(QString::fromUtf16(c.expected))) << "case " << c.name;
        const auto sel = target.selection();
        EXPECT_EQ(sel.start, c.expectStart) << "case " << c.name;
        EXPECT_EQ(sel.end, c.expectEnd) << "case " << c.name;
        // At most one replacement per run: the new lines go in as a single change, and a sort that
        // changes nothing may make none.
        EXPECT_LE(target.replaceCount(), 1) << "case " << c.name << ": one change per operation";
    }
}

// Indenting needs a selection that covers at least one whole line or spans a break. An empty
// selection or one within a single line, as tested here, is refused with the text untouched.
TEST(LineOperations, IndentRuleRefusesWithoutWholeLine)
{
    struct Case {
        const char* name;
        qint64 start, end;
    } cases[] = {{"empty selection", 1, 1}, {"part of one line", 0, 1}, {"middle of one line", 1, 2}};
    for (const auto& c : cases) {
        StringTarget target(QStringLiteral("abc\rd"), c.start, c.end);
        EXPECT_EQ(RunLineOperation(target, LineOp::IncreaseIndent, {}, {}), LineOpOutcome::Refused) << "case " << c.name;
        EXPECT_EQ(target.text(), QStringLiteral("abc\rd")) << "case " << c.name;
    }
}

// The indent run shows no status. Trimming shows its message and then an empty string, which
// clears it.
TEST(LineOperations, StatusTextForLongOperationsOnly)
{
    std::vector<QString> shown;
    auto status = [&](const QString& s) { shown.push_back(s); };
    StringTarget indent(QStringLiteral("a"), 0, 1);
    RunLineOperation(indent, LineOp::IncreaseIndent, {}, {}, status);
    EXPECT_TRUE(shown.empty());
    StringTarget trim(QStringLiteral("a "), 0, 0);
    RunLineOperation(trim, LineOp::TrimTrailing, {}, {}, status);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], QStringLiteral("Выполнение операции над строками ..."));
    EXPECT_TRUE(shown[1].isEmpty());
}

// Down from inside "bb" selects "bb" with its break, 3–6, with the caret at the start. Each
// further step moves one paragraph, and going up from the first one keeps it selected. An empty
// text leaves the caret at 0.
TEST(LineOperations, SelectParagraphWalksUpAndDown)
{
    StringTarget target(QStringLiteral("aa\rbb\rcc"), 4, 4);
    SelectParagraph(target, true);
    EXPECT_EQ(target.anchor(), 6);
    EXPECT_EQ(target.caret(), 3);
    SelectParagraph(target, true);
    EXPECT_EQ(target.anchor(), 8);
    EXPECT_EQ(target.caret(), 6);
    SelectParagraph(target, false);  // from the start of "cc" up to "bb"
    EXPECT_EQ(target.anchor(), 6);
    EXPECT_EQ(target.caret(), 3);
    SelectParagraph(target, false);
    EXPECT_EQ(target.anchor(), 3);
    EXPECT_EQ(target.caret(), 0);
    SelectParagraph(target, false);  // the first paragraph stays selected
    EXPECT_EQ(target.anchor(), 3);
    EXPECT_EQ(target.caret(), 0);

    StringTarget empty(QString(), 0, 0);
    SelectParagraph(empty, true);
    EXPECT_EQ(empty.anchor(), 0);
    EXPECT_EQ(empty.caret(), 0);
}

// Spaces at either end become "#32#" and a blank-only value is encoded throughout. Tabs become
// "#Tab#" and a CR LF pair becomes one "#Cr#", while inner spaces stay as they are.
TEST(LineOperations, StoredPromptForm)
{
    struct Case {
        const char16_t* value;
        const char16_t* stored;
    } cases[] = {
        {u" a b\t", u"#32#a b#Tab#"},
        {u"  ", u"#32##32#"},
        {u"\t ", u"#Tab##32#"},
        {u"a\r\nb", u"a#Cr#b"},
        {u"x ", u"x#32#"},
        {u"plain", u"plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toStoredPromptForm(QString::fromUtf16(c.value)), QString::fromUtf16(c.stored)) << show(QString::fromUtf16(c.value));
}

namespace {
// Reading a missing key through operator[] inserts it with an empty value. writes counts only
// explicit stores.
class MemoryPromptValues final : public PromptValues {
public:
    std::map<QString, QString> values;
    int writes = 0;
    QString read(const QString& key) override { return values[key]; }
    void write(const QString& key, const QString& value) override
    {
        values[key] = value;
        ++writes;
    }
};
}  // namespace

// The answer "; " is stored as ";#32#", replacing "old". The expander receives that stored form,
// not the raw answer, and turns it back into a space. Because the selection 0–3 covers both lines,
// each line ends with "; ".
TEST(LineOperations, PromptStoresExpandsAndRuns)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform platform(dir.path());
    MemoryPromptValues store;
    store.values[QStringLiteral("StrToEnd")] = QStringLiteral("old");
    platform.dialogs.inputs.push_back(QStringLiteral("; "));
    StringTarget target(QStringLiteral("a\rb"), 0, 3);
    QString expandedFrom;
    auto expand = [&](const QString& s) {
        expandedFrom = s;
        QString v = s;
        return v.replace(QStringLiteral("#32#"), QStringLiteral(" "));
    };
    const auto outcome = RunLinePrompt(target, LinePrompt::InsertAtEnd, QStringLiteral("Вставить текст в конец"), store,
                                       expand, {});
    EXPECT_EQ(outcome, LineOpOutcome::Done);
    EXPECT_EQ(store.values[QStringLiteral("StrToEnd")], QStringLiteral(";#32#"));
    EXPECT_EQ(expandedFrom, QStringLiteral(";#32#"));
    EXPECT_EQ(target.text(), QStringLiteral("a; \rb; "));
    ASSERT_EQ(platform.dialogs.prompts.size(), 1u);
    EXPECT_TRUE(platform.dialogs.prompts[0].startsWith(QStringLiteral("Добавить указанный текст в конец")));

    // Cancel and an empty answer change nothing.
    platform.dialogs.inputs.push_back(std::nullopt);
    platform.dialogs.inputs.push_back(QString());
    for (int i = 0; i < 2; ++i) {
        RunLinePrompt(target, LinePrompt::DeleteAtBegin, QStringLiteral("Удалить текст в начале\tAlt+4"), store, expand, {});
        EXPECT_EQ(target.text(), QStringLiteral("a; \rb; ")) << "answer " << i;
    }
    EXPECT_EQ(store.writes, 1);
}

// With 200000 lines, the work polls for Escape, and the scripted key arrives after two polls. An
// interrupted run must leave the text as it was and make no replacement at all.
TEST(LineOperations, EscapeInterruptsLongWorkAndKeepsText)
{
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += QString::number(200000 - i) + QLatin1Char('\r');
    for (LineOp code : {LineOp::SortText, LineOp::SortExact, LineOp::TrimTrailing}) {
        QTemporaryDir dir;
        platform::ScriptedPlatform platform(dir.path());
        platform.keys.escapeAfterPolls = 2;
        StringTarget target(text, 0, text.size());
        EXPECT_EQ(RunLineOperation(target, code, {}, escapeInterrupt()), LineOpOutcome::Interrupted) << int(code);
        EXPECT_EQ(target.text(), text) << int(code);
        EXPECT_EQ(target.replaceCount(), 0) << int(code);
    }
}

TEST(LineOperations, BadInputStaysCheap)
{
    // A million empty lines: every operation runs in one pass, sorting leaves them alone.
    const QString empties(1000000, QLatin1Char('\r'));
    // A million lone CRs: deleting empty lines leaves nothing, and sorting or capitalising keeps
    // every line.
    for (LineOp code : {LineOp::SortTextUnique, LineOp::DeleteEmptyLines, LineOp::Capitalise}) {
        const auto result = transformLines(code, empties, true);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value.size(), code == LineOp::DeleteEmptyLines ? 0 : empties.size()) << int(code);
    }
    // One very long line sorts to itself without building keys for it.
    const QString longLine(50 * 1000 * 1000, QChar(0x0436));
    const auto sorted = sortLines(longLine, false, true);
    ASSERT_TRUE(sorted.ok());
    EXPECT_EQ(sorted.value.size(), longLine.size());
}

TEST(LineOperations, MenuHasEveryItem)
{
    int count = 0;
    // The menu has 23 items, each item's index matches its position, and the separators, marked by
    // operation -1, sit at positions 2, 5, 11, 16 and 18.
    const LineMenuItem* items = lineMenuItems(&count);
    ASSERT_EQ(count, 23);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(items[i].index, i);
        const bool separator = i == 2 || i == 5 || i == 11 || i == 16 || i == 18;
        EXPECT_EQ(items[i].operation == -1, separator) << "item " << i;
    }
}
