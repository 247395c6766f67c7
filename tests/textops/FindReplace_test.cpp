/*
 * Tests a find/replace engine against an in-memory StringTarget, with a RecordingHost standing in
 * for the user interface. Each test builds a target from a text and a selection, a host and a
 * FindEngine that expands macros. It then calls run one or more times and checks the selection,
 * the text, engine.state() and what the host recorded: reports, coloured ranges and progress
 * calls. Runs on one engine share state, so later runs depend on earlier ones. The last two tests
 * cover the search history encoding and the mapping between FindOptions and a numeric setup value.
 */
#include "textops/FindReplace.h"
#include "textops/TextMacros.h"

#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::textops;

namespace {

// Only CR is made visible here, as ¶. Every line break in these cases is a lone CR.
std::string show(const QString& s)
{
    QString v = s;
    v.replace(QLatin1Char('\r'), QStringLiteral("¶"));
    return v.toStdString();
}

// Records each host callback for the tests to inspect. progress returns true, asking the engine to
// stop, once progressCalls exceeds interruptAfter. The default of -1 never stops a run.
class RecordingHost final : public FindHost {
public:
    void beginRun() override { ++runs; }
    // The counter goes up before the check, so progressCalls counts every call even when
    // interruptions are off.
    bool progress(const QString&, qint64) override { return ++progressCalls > interruptAfter && interruptAfter >= 0; }
    void colourRange(qint64 start, qint64 end, TraceKind kind) override { colours.push_back({start, end, kind}); }
    // Only the flag from the latest report is kept, while every report text is appended.
    void report(const QString& text, bool wasInterrupted) override
    {
        reports << text;
        interrupted = wasInterrupted;
    }
    // The empty-search message lands in the same list as the other reports, so tests count it
    // among them.
    void emptySearch(const QString& text) override { reports << text; }

    struct Colour {
        qint64 start, end;
        TraceKind kind;
    };
    int runs = 0;
    int progressCalls = 0;
    int interruptAfter = -1;
    bool interrupted = false;
    QStringList reports;
    std::vector<Colour> colours;
};

// The boolean argument is ignored, and every search and replacement text goes through ExpandMacros
// as it stands.
FindEngine::Expander plainExpander()
{
    return [](const QString& text, bool) { return ExpandMacros(text); };
}

// FindOption values serve as indexes into FindOptions. An empty list, like {}, leaves every option
// off.
FindOptions opts(std::initializer_list<FindOption> on)
{
    FindOptions o{};
    for (FindOption option : on)
        o[size_t(option)] = true;
    return o;
}

struct Sel {
    qint64 start, end;
};

// One-occurrence searches: each case runs the searches in turn from a selection and expects the
// selection after each.
struct StepCase {
    const char* name;
    const char16_t* text;
    Sel selection;
    const char16_t* find;
    FindOptions options;
    bool up;
    // Only start < 0 marks a miss. The check then needs the selection start unchanged and exactly
    // one new report.
    std::vector<Sel> expected;  // {-1,-1}: not found (the selection stays)
};

// Each case traces one shared engine. Down from caret 1 in "ab ab ab", the match at 0 is skipped
// because it starts before the caret, giving 3–5 and then 6–8. The next run reports not found, and
// the one after that wraps to 0–2. "e\r\nt" matches the text's lone CR, selecting 2–5. With
// OptAdjacent, "abab" is taken as one match, 2–6.
TEST(FindReplace, OneOccurrenceRunsInEveryDirection)
{
    const StepCase cases[] = {
        {"down from the caret", u"ab ab ab", {1, 1}, u"ab", {}, false, {{3, 5}, {6, 8}, {-1, -1}, {0, 2}}},
        {"up from the caret", u"ab ab ab", {4, 4}, u"ab", {}, true, {{0, 2}, {-1, -1}, {6, 8}}},
        {"up does not find the text after the caret", u"xx ab", {2, 2}, u"ab", {}, true, {{-1, -1}}},
        {"down from the start", u"ab ab", {4, 4}, u"ab", opts({OptFromStart}), false, {{0, 2}, {0, 2}}},
        {"up from the end", u"ab ab", {0, 0}, u"ab", opts({OptFromStart}), true, {{3, 5}, {3, 5}}},
        {"Cyrillic ignoring case: Ё/ё", u"ёлка Ёлка", {0, 0}, u"ЁЛКА", {}, false, {{0, 4}, {5, 9}}},
        {"Cyrillic И/и, matching case", u"Иван иван", {0, 0}, u"иван", opts({OptMatchCase}), false, {{5, 9}, {-1, -1}}},
        {"whole word", u"abc ab abx", {0, 0}, u"ab", opts({OptWholeWord}), false, {{4, 6}, {-1, -1}}},
        {"across a line break", u"one\rtwo", {0, 0}, u"e\r\nt", {}, false, {{2, 5}}},
        {"adjacent run down", u"x abab ab", {0, 0}, u"ab", opts({OptAdjacent}), false, {{2, 6}, {7, 9}}},
        {"adjacent run up", u"ab abab", {7, 7}, u"ab", opts({OptAdjacent}), true, {{3, 7}, {0, 2}}},
    };
    // Each case gets a fresh target and engine. The searches within a case reuse them, because the
    // wrap after a miss depends on the earlier runs.
    for (const StepCase& c : cases) {
        StringTarget target(QString::fromUtf16(c.text), c.selection.start, c.selection.end);
        RecordingHost host;
        FindEngine engine(target, host, plainExpander());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const SelectionRange before = target.selection();
            const int reports = int(host.reports.size());
            // From the calls in these tests: the first flag searches upwards, the second replaces
            // and the third acts on all occurrences.
            engine.run(c.up, false, false, QString::fromUtf16(c.find), {}, c.options);
            const SelectionRange after = target.selection();
            if (c.expected[i].start < 0) {
                EXPECT_EQ(after.start, before.start) << c.name << " search " << i;
                EXPECT_EQ(host.reports.size(), reports + 1) << c.name << " search " << i << ": not-found message";
            } else {
                EXPECT_EQ(after.start, c.expected[i].start) << c.name << " search " << i;
                EXPECT_EQ(after.end, c.expected[i].end) << c.name << " search " << i;
            }
        }
    }
}

// Six runs give four reports. The empty search and the miss on "zz" report. The first two "abc"
// runs only select a match, the third reports completion with the count 2, and the find-all run
// reports its own total.
TEST(FindReplace, NotFoundMessagesNameTheTextAndScope)
{
    StringTarget target(QStringLiteral("abc abc"));
    RecordingHost host;
    FindEngine engine(target, host, plainExpander());
    engine.run(false, false, false, QString(), {}, {});
    engine.run(false, false, false, QStringLiteral("zz"), {}, {});
    engine.run(false, false, false, QStringLiteral("abc"), {}, {});
    engine.run(false, false, false, QStringLiteral("abc"), {}, {});
    engine.run(false, false, false, QStringLiteral("abc"), {}, {});
    engine.run(false, false, true, QStringLiteral("abc"), {}, {});
    // On failure, every report is joined into the message so the unexpected extra or missing one
    // can be seen.
    ASSERT_EQ(host.reports.size(), 4) << host.reports.join(" / ").toStdString();
    EXPECT_EQ(host.reports[0], QStringLiteral("Не указана строка поиска!"));
    EXPECT_EQ(host.reports[1], QStringLiteral("Строка 'zz' в тексте не найдена!"));
    EXPECT_EQ(host.reports[2], QStringLiteral("Поиск вхождений строки 'abc' в тексте завершен (2)!"));
    EXPECT_EQ(host.reports[3], QStringLiteral("Выполнен поиск всех (2) вхождений строки 'abc' в тексте!"));
}

struct ReplaceCase {
    const char* name;
    const char16_t* text;
    Sel selection;
    const char16_t* find;
    const char16_t* replacement;
    FindOptions options;
    const char16_t* expected;
    // The expected engine.state().count, that is, the number of replacements made.
    qint64 count;
};

// Replace-all cases, each run both in one pass and step by step: the results must agree.
const ReplaceCase kReplaceAll[] = {
    {"simple", u"a-a-a", {0, 0}, u"a", u"bb", opts({OptFromStart}), u"bb-bb-bb", 3},
    {"replacement holds the search text", u"aa", {0, 0}, u"a", u"aa", opts({OptFromStart}), u"aaaa", 2},
    {"empty replacement leaves nothing behind", u"aaaa", {0, 0}, u"a", u"", opts({OptFromStart}), u"", 4},
    {"empty replacement: overlapping matches", u"aaaaa", {0, 0}, u"aa", u"", opts({OptFromStart}), u"a", 2},
    {"Cyrillic ignoring case", u"Ёж ёж ЁЖ", {0, 0}, u"ёж", u"еж", opts({OptFromStart}), u"еж еж еж", 3},
    {"whole words", u"ab abc ab", {0, 0}, u"ab", u"x", opts({OptFromStart, OptWholeWord}), u"x abc x", 2},
    {"adjacent runs become one", u"abab-ab", {0, 0}, u"ab", u"X", opts({OptFromStart, OptAdjacent}), u"X-X", 2},
    {"fragment only", u"a a a a", {2, 5}, u"a", u"bb", opts({OptFragment}), u"a bb bb a", 2},
    {"fragment with adjacent stops at its end", u"aaaaa", {1, 3}, u"a", u"b",
     opts({OptFragment, OptAdjacent}), u"abaa", 1},
    {"match crossing the fragment's end is left", u"xab ab", {0, 2}, u"ab", u"Z", opts({OptFragment}), u"xab ab", 0},
    {"line breaks", u"a\rb\rc", {0, 0}, u"\r", u", ", opts({OptFromStart}), u"a, b, c", 2},
    {"down from the caret", u"a a a", {2, 2}, u"a", u"b", {}, u"a b b", 2},
    {"lists with an empty element", u"abc", {0, 0}, u"a;;c", u"1;2;3", opts({OptFromStart, OptLists}), u"1b3", 2},
};

// Each case runs once with one-pass replacement and once step by step, and both must give the same
// text and count. From the table: "aaaaa" with "aa" removed leaves "a" with count 2, so matches do
// not overlap. "aa" with "a"→"aa" gives "aaaa", because the search resumes after the inserted
// text. "a;;c" has three elements, but its empty one makes no change, hence two buffer changes.
TEST(FindReplace, ReplaceAllInOnePassAndStepByStep)
{
    for (const ReplaceCase& c : kReplaceAll) {
        for (bool onePass : {true, false}) {
            StringTarget target(QString::fromUtf16(c.text), c.selection.start, c.selection.end);
            target.setOnePassReplace(onePass);
            RecordingHost host;
            FindEngine engine(target, host, plainExpander());
            // The fragment option alone is not enough, so the engine is also switched into
            // fragment mode here.
            if (c.options[OptFragment])
                engine.setFragment(true);
            engine.run(false, true, true, QString::fromUtf16(c.find), QString::fromUtf16(c.replacement),
                       c.options);
            const char* mode = onePass ? " (one pass)" : " (steps)";
            EXPECT_EQ(show(target.text()), show(QString::fromUtf16(c.expected))) << c.name << mode;
            EXPECT_EQ(engine.state().count, c.count) << c.name << mode;
            // One buffer change per list element.
            EXPECT_EQ(target.replaceAllCount(), onePass && c.count > 0 ? (c.options[OptLists] ? 2 : 1) : 0) << c.name << mode;
        }
    }
}

// With the caret at 3 in "a a a", an upward replace-all covers only the text before the caret. The
// occurrences at 0 and 2 become "b", the one at 4 stays, and a single report gives the total.
TEST(FindReplace, ReplaceAllUpwardsStopsAtTheCaret)
{
    StringTarget target(QStringLiteral("a a a"), 3, 3);
    RecordingHost host;
    FindEngine engine(target, host, plainExpander());
    engine.run(true, true, true, QStringLiteral("a"), QStringLiteral("b"), {});
    EXPECT_EQ(show(target.text()), "b b a");
    EXPECT_EQ(engine.state().count, 2);
    ASSERT_EQ(host.reports.size(), 1);
    EXPECT_EQ(host.reports[0], QStringLiteral("Выполнена замена всех (2) вхождений строки 'a' на 'b' в тексте!"));
}

// The fragment 3–6 holds "a a". Each "a"→"bbb" adds two characters, so rangeEnd goes 6 → 8 → 10.
// The "a" at the end of the text lies outside the fragment and is never touched.
TEST(FindReplace, FragmentEndMovesWithEveryReplacement)
{
    StringTarget target(QStringLiteral("xx a a xx a"), 3, 6);
    target.setOnePassReplace(false);
    RecordingHost host;
    FindEngine engine(target, host, plainExpander());
    engine.setFragment(true);
    engine.run(false, true, true, QStringLiteral("a"), QStringLiteral("bbb"), opts({OptFragment}));
    EXPECT_EQ(show(target.text()), "xx bbb bbb xx a");
    EXPECT_EQ(engine.state().rangeEnd, 10);
    // A second pass over the grown fragment finds nothing more to replace.
    engine.run(false, true, true, QStringLiteral("a"), QStringLiteral("bbb"), opts({OptFragment}));
    EXPECT_EQ(show(target.text()), "xx bbb bbb xx a");
    EXPECT_EQ(host.reports.back(), QStringLiteral("Не найдено вхождений строки 'a' в выделенном фрагменте текста для замены!"));
}

// Replace-one puts the replacement where the match was and selects it, here 0–1. The four runs
// make all three replacements but produce only one report, which carries the total.
TEST(FindReplace, ReplaceOneReplacesTheSelectedOccurrenceThenTheNext)
{
    StringTarget target(QStringLiteral("ab ab ab"), 0, 0);
    RecordingHost host;
    FindEngine engine(target, host, plainExpander());
    engine.run(false, true, false, QStringLiteral("ab"), QStringLiteral("X"), {});
    EXPECT_EQ(show(target.text()), "X ab ab");
    EXPECT_EQ(target.selection().start, 0);
    EXPECT_EQ(target.selection().end, 1);
    engine.run(false, true, false, QStringLiteral("ab"), QStringLiteral("X"), {});
    engine.run(false, true, false, QStringLiteral("ab"), QStringLiteral("X"), {});
    engine.run(false, true, false, QStringLiteral("ab"), QStringLiteral("X"), {});
    EXPECT_EQ(show(target.text()), "X X X");
    ASSERT_EQ(host.reports.size(), 1);
    EXPECT_EQ(host.reports[0], QStringLiteral("Замена вхождений строки 'ab' в тексте на строку 'X' завершена (3)!"));
}

// The list "a;b" counts both "b" at 0 and "a" at 2, because every element is searched from the
// caret at 0.
TEST(FindReplace, ListsFindEachElementFromTheStartingSelection)
{
    StringTarget target(QStringLiteral("b a"), 0, 0);
    RecordingHost host;
    FindEngine engine(target, host, plainExpander());
    engine.run(false, false, true, QStringLiteral("a;b"), {}, opts({OptLists}));
    EXPECT_EQ(engine.state().count, 2);
}

// Colours use positions in the text as it stands after each replacement. The second "a" moves from
// 4 to 5 once the first one has become "cc", so its Replaced range is 5–7.
TEST(FindReplace, TraceColoursFoundAndReplacedRanges)
{
    StringTarget target(QStringLiteral("a b a"), 0, 0);
    RecordingHost host;
    FindEngine engine(target, host, plainExpander());
    engine.run(false, false, true, QStringLiteral("a"), {}, opts({OptTrace, OptFromStart}));
    ASSERT_EQ(host.colours.size(), 2u);
    EXPECT_EQ(host.colours[1].start, 4);
    EXPECT_EQ(host.colours[1].kind, TraceKind::Found);
    host.colours.clear();
    engine.run(false, true, true, QStringLiteral("a"), QStringLiteral("cc"), opts({OptTrace, OptFromStart}));
    EXPECT_EQ(show(target.text()), "cc b cc");
    ASSERT_EQ(host.colours.size(), 2u);
    EXPECT_EQ(host.colours[1].start, 5);
    EXPECT_EQ(host.colours[1].end, 7);
    EXPECT_EQ(host.colours[1].kind, TraceKind::Replaced);
}

TEST(FindReplace, InterruptedRunKeepsWhatWasReplacedAndSaysSo)
{
    StringTarget target(QStringLiteral("a a a a"), 0, 0);
    target.setOnePassReplace(false);
    RecordingHost host;
    // The third progress call returns true, so three of the four "a" are replaced before the run
    // stops.
    host.interruptAfter = 2;
    FindEngine engine(target, host, plainExpander());
    engine.run(false, true, true, QStringLiteral("a"), QStringLiteral("b"), opts({OptFromStart}));
    EXPECT_EQ(show(target.text()), "b b b a");
    EXPECT_TRUE(host.interrupted);
    ASSERT_EQ(host.reports.size(), 1);
    EXPECT_TRUE(host.reports[0].endsWith(QStringLiteral("\n\nДалее нажмите на любую кнопку!"))) << host.reports[0].toStdString();
    // Once run returns, the engine has cleared its interrupted flag and is no longer busy; only
    // the host's report says it was interrupted.
    EXPECT_FALSE(engine.state().interrupted);
    EXPECT_FALSE(engine.busy());
}

// Entries holding the separator '|' or a backslash must decode back exactly, so encoding has to
// escape both.
TEST(FindReplace, HistoryReadsBackEveryEntryAsTyped)
{
    const QStringList cases[] = {
        {QStringLiteral("a|"), QStringLiteral("b")},
        {QStringLiteral("a"), QStringLiteral("|b")},
        {QStringLiteral("|"), QStringLiteral("||"), QStringLiteral("x\\|y"), QStringLiteral("\\")},
        {QStringLiteral("Ёлка"), QStringLiteral("#Space#x")},
    };
    for (const QStringList& entries : cases)
        EXPECT_EQ(decodeHistory(encodeHistory(entries)), entries) << encodeHistory(entries).toStdString();
    // Moving '|' from one entry to the next must change the encoding, or these two lists would
    // decode the same.
    EXPECT_NE(encodeHistory({QStringLiteral("a|"), QStringLiteral("b")}), encodeHistory({QStringLiteral("a"), QStringLiteral("|b")}));
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many << QString::number(i);
    // Twelve entries come back as kHistoryLimit entries, so the round trip caps the list length.
    EXPECT_EQ(decodeHistory(encodeHistory(many)).size(), kHistoryLimit);
}

// Ten options fit into 255, with OptHistory as 1 and OptLists as 128. Decoding with false does not
// restore OptReplace, OptFragment or OptFromStart even from 255, while decoding 32 with true does
// set OptReplace. rememberedForm turns an empty text into "#Empty#" only when its flag is set, and
// writes spaces at either end as "#Space#".
TEST(FindReplace, FindSetupBitsAndRememberedForms)
{
    const FindOptions all = opts({OptReplace, OptFromStart, OptAll, OptTrace, OptLists, OptFragment, OptMatchCase,
                                  OptWholeWord, OptAdjacent, OptHistory});
    EXPECT_EQ(findSetupFromOptions(all), 255);
    EXPECT_EQ(findSetupFromOptions(opts({OptHistory})), 1);
    EXPECT_EQ(findSetupFromOptions(opts({OptLists})), 128);
    const FindOptions view = optionsFromFindSetup(255, false);
    EXPECT_FALSE(view[OptReplace]);
    EXPECT_FALSE(view[OptFragment]);
    EXPECT_FALSE(view[OptFromStart]);
    EXPECT_TRUE(view[OptAdjacent]);
    EXPECT_TRUE(optionsFromFindSetup(32, true)[OptReplace]);
    EXPECT_EQ(rememberedForm(QString(), true), QStringLiteral("#Empty#"));
    EXPECT_EQ(rememberedForm(QString(), false), QString());
    EXPECT_EQ(rememberedForm(QStringLiteral(" ab "), false), QStringLiteral("#Space#ab#Space#"));
}

}  // namespace
