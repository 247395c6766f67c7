/*
 * Tests the spelling logic that sits above any real dictionary, using ScriptedSpellEngine: a list
 * of known words that counts its checks, records added words and can be told to fail storing them
 * or to have no dictionary. findWords splits text into words. scanText checks each distinct word
 * once and reports error ranges shifted by a base offset. ErrorList steps round those ranges.
 * correctText walks the errors, asks a callback for an Answer on each and applies replacements
 * through a second callback, reporting how many were replaced and how many were left.
 */
#include "settings/Messages.h"
#include "spelling/ScriptedSpellEngine.h"
#include "spelling/SpellCheck.h"

#include <gtest/gtest.h>

using namespace tessaron::spelling;

namespace {

// Turns the ranges findWords returns into the words themselves, so the tables can list expected
// strings.
QStringList wordsOf(const QString& text)
{
    QStringList out;
    for (const WordRange& w : findWords(text))
        out << text.mid(w.start, w.end - w.start);
    return out;
}

}  // namespace

TEST(SpellWords, FindsLettersJoinedByInnerHyphensAndApostrophes)
{
    // A word is a run of letters; hyphens and apostrophes join letters only between them, so
    // leading and trailing ones are dropped. A token containing a digit or an underscore is no
    // word at all, which is why "abc1" and "x_y" give nothing, not even their letters. A combining
    // accent stays inside its word.
    const struct {
        QString text;
        QStringList words;
    } cases[] = {
        {u"Мама мыла раму."_qs, {u"Мама"_qs, u"мыла"_qs, u"раму"_qs}},
        {u"что-то, don't"_qs, {u"что-то"_qs, u"don't"_qs}},
        {u"-край- 'кавычки' - тире"_qs, {u"край"_qs, u"кавычки"_qs, u"тире"_qs}},
        {u"abc1 12 x_y ёж"_qs, {u"ёж"_qs}},
        {u"строка\rвторая\r\rтретья"_qs, {u"строка"_qs, u"вторая"_qs, u"третья"_qs}},
        {u"йо\u0301гурт"_qs, {u"йо\u0301гурт"_qs}},
        {QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wordsOf(c.text), c.words) << c.text.toStdString();
}

TEST(SpellScan, GivesErrorRangesAtTheBaseAndAsksEachWordOnce)
{
    ScriptedSpellEngine engine({u"мама"_qs, u"мыла"_qs});
    const QString text = u"мама мила рому, мила мыла"_qs;
    const ScanResult result = scanText(text, 100, engine);
    // Offsets in the text are мама 0-4, мила 5-9, рому 10-14, мила 16-20 and мыла 21-25; the three
    // unknown words shifted by the base of 100 give these ranges.
    const std::vector<WordRange> expected = {{105, 109}, {110, 114}, {116, 120}};
    EXPECT_EQ(result.errors, expected);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(engine.checks, 4);  // "мила" twice, asked once
}

TEST(SpellScan, StopsWhenTheStepSaysSoKeepingTheErrorsFound)
{
    ScriptedSpellEngine engine({u"да"_qs});
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += (i % 2 ? u"да "_qs : u"нет "_qs);
    int calls = 0;
    // The step callback gets the progress so far and the error count; returning false ends the
    // scan, which keeps the errors already found and sets stopped.
    const ScanResult result = scanText(text, 0, engine, [&](qsizetype done, qsizetype total, int errors) {
        EXPECT_LE(done, total);
        EXPECT_GE(errors, 0);
        // True on the first call, false on the second.
        return ++calls < 2;
    });
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(result.errors.size(), 4096u);  // the "нет" before the second step
}

TEST(SpellScan, WithoutDictionaryFindsNothing)
{
    ScriptedSpellEngine engine({}, false);
    EXPECT_TRUE(scanText(u"абв где"_qs, 0, engine).errors.empty());
}

TEST(SpellErrorList, StepsRoundAndClampsToTheText)
{
    ErrorList list;
    // With no scan result, both directions give nothing.
    EXPECT_FALSE(list.next(100));
    EXPECT_FALSE(list.previous(100));
    // After a scan no range is current, so "previous" starts at the last range and "next" at the
    // first, and stepping past either end wraps round.
    list.setScanResult({{0, 4}, {10, 14}, {20, 24}});
    // Each row: the command, the range it selects.
    const struct {
        bool forward;
        WordRange range;
    } steps[] = {
        {false, {20, 24}},  // right after a scan "back" goes to the last
        {false, {10, 14}}, {false, {0, 4}}, {false, {20, 24}},  // before the first: the last
        {true, {0, 4}},                                         // after the last: the first
        {true, {10, 14}},
    };
    for (const auto& s : steps) {
        const std::optional<WordRange> r = s.forward ? list.next(100) : list.previous(100);
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, s.range);
    }
    // A new scan result resets the position, so next gives the first range again.
    list.setScanResult({{0, 4}, {10, 14}, {20, 24}});
    EXPECT_EQ(*list.next(100), (WordRange{0, 4}));
    // The text shrank after the scan: the stored ranges are clamped to it.
    EXPECT_EQ(*list.previous(12), (WordRange{12, 12}));
    EXPECT_EQ(*list.previous(12), (WordRange{10, 12}));
}

TEST(SpellErrorList, ResultSaysWhetherAScanRanAndWhatItFound)
{
    using tessaron::settings::GetMessage;
    ErrorList list;
    // resultMessage chooses one of three Msg_5 texts: one before any scan, one for a scan that
    // found nothing, and one with the error count inserted by FormatMessage.
    EXPECT_EQ(resultMessage(list), GetMessage(u"Msg_5", 6));
    list.setScanResult({});
    EXPECT_EQ(resultMessage(list), GetMessage(u"Msg_5", 7));
    list.setScanResult({{1, 2}, {3, 4}});
    EXPECT_EQ(resultMessage(list), tessaron::settings::FormatMessage(GetMessage(u"Msg_5", 8), u"2"_qs));
    EXPECT_TRUE(resultMessage(list).contains(u'2'));
    // clear takes the list back to the state it had before any scan.
    list.clear();
    EXPECT_EQ(list.state(), ErrorList::State::NotRun);
}

namespace {

// The document the corrections go to: a string at `base` in a longer text.
struct Corrected {
    // The whole prefix-plus-text string that the replace callback edits.
    QString document;
    CorrectionOutcome outcome;
    // Each word the ask callback was shown, in order.
    QStringList asked;
};

// Runs correctText on text placed after prefix, with prefix.size() as the base, so replacement
// offsets land in the document. The answers are handed out in order, and Cancel is given once they
// run out.
Corrected runCorrection(const QString& prefix, const QString& text, ScriptedSpellEngine& engine,
                        std::vector<Answer> answers)
{
    Corrected c;
    c.document = prefix + text;
    size_t next = 0;
    c.outcome = correctText(
        text, prefix.size(), engine,
        [&](QStringView now, WordRange word, const QStringList&) {
            c.asked << now.mid(word.start, word.end - word.start).toString();
            // The text shown to the user is the document's part as it is now.
            EXPECT_EQ(now.toString(), c.document.mid(prefix.size()));
            return next < answers.size() ? answers[next++] : Answer{Choice::Cancel, {}};
        },
        [&](qsizetype start, qsizetype end, const QString& replacement) {
            // The offsets already include the base, so the document can be spliced directly.
            c.document.replace(start, end - start, replacement);
        });
    return c;
}

}  // namespace

TEST(SpellCorrection, EachAnswerActsOnItsOwnRange)
{
    const QStringList known = {u"мама"_qs, u"мыла"_qs, u"раму"_qs, u"и"_qs, u"папу"_qs};
    const QString text = u"мама мила рму и мила папу, ррраму"_qs;
    // Four errors are found: мила, рму, the second мила and ррраму. ReplaceAll answers the second
    // мила without asking. A SkipAll'd or added word is not counted in left, while a Skip is.
    // After Cancel the unanswered errors, including the one shown, all count as left. A
    // replacement that yields two words is stepped over, not checked again.
    const struct {
        const char* name;
        std::vector<Answer> answers;
        QString document;
        QStringList asked;
        int replaced;
        int left;
    } cases[] = {
        {"replace each, longer and shorter",
         {{Choice::Replace, u"мыла"_qs}, {Choice::Replace, u"раму"_qs}, {Choice::Replace, u"мыла"_qs}, {Choice::Replace, u"раму"_qs}},
         u"<< мама мыла раму и мыла папу, раму"_qs,
         {u"мила"_qs, u"рму"_qs, u"мила"_qs, u"ррраму"_qs}, 4, 0},
        {"replace all answers the later ones",
         {{Choice::ReplaceAll, u"мыла"_qs}, {Choice::Skip, {}}, {Choice::Skip, {}}},
         u"<< мама мыла рму и мыла папу, ррраму"_qs,
         {u"мила"_qs, u"рму"_qs, u"ррраму"_qs}, 2, 2},
        {"skip all and add",
         {{Choice::SkipAll, {}}, {Choice::AddWord, {}}, {Choice::Skip, {}}},
         u"<< мама мила рму и мила папу, ррраму"_qs,
         {u"мила"_qs, u"рму"_qs, u"ррраму"_qs}, 0, 1},
        {"cancel keeps what was done and counts the rest",
         {{Choice::Replace, u"мыла"_qs}, {Choice::Cancel, {}}},
         u"<< мама мыла рму и мила папу, ррраму"_qs,
         {u"мила"_qs, u"рму"_qs}, 1, 3},
        {"a replacement of two words is not asked about again",
         {{Choice::Replace, u"мы ла"_qs}, {Choice::Cancel, {}}},
         u"<< мама мы ла рму и мила папу, ррраму"_qs,
         {u"мила"_qs, u"рму"_qs}, 1, 3},
    };
    for (const auto& c : cases) {
        ScriptedSpellEngine engine(known);
        const Corrected r = runCorrection(u"<< "_qs, text, engine, c.answers);
        EXPECT_EQ(r.document, c.document) << c.name;
        EXPECT_EQ(r.asked, c.asked) << c.name;
        EXPECT_EQ(r.outcome.replaced, c.replaced) << c.name;
        EXPECT_EQ(r.outcome.left, c.left) << c.name;
    }
}

TEST(SpellCorrection, AddedWordsGoToTheEngineAndAFailedStoreIsReported)
{
    ScriptedSpellEngine engine({u"и"_qs});
    engine.storeFails = true;
    // Once added, the word is accepted for the rest of the run even though storing it failed, so
    // the second "слово" is not asked and nothing is left; storeFailed passes the failure on to
    // the caller.
    const Corrected r = runCorrection({}, u"слово и слово"_qs, engine, {{Choice::AddWord, {}}});
    EXPECT_EQ(engine.added, QStringList{u"слово"_qs});
    EXPECT_EQ(r.asked, QStringList{u"слово"_qs});
    EXPECT_TRUE(r.outcome.storeFailed);
    EXPECT_EQ(r.outcome.left, 0);
}

TEST(SpellCorrection, TextWithoutErrorsAsksNothingAndChangesNothing)
{
    ScriptedSpellEngine engine({u"всё"_qs, u"верно"_qs});
    const Corrected r = runCorrection({}, u"всё верно"_qs, engine, {});
    EXPECT_TRUE(r.asked.isEmpty());
    EXPECT_EQ(r.document, u"всё верно"_qs);
    EXPECT_EQ(r.outcome.replaced, 0);
    EXPECT_EQ(r.outcome.left, 0);
}

TEST(SpellRunningCheck, FlagIsOnWhileACheckRuns)
{
    EXPECT_FALSE(checkRunning());
    {
        // RunningCheck raises the flag while it lives and the flag is down again once it is
        // destroyed, so it follows this inner scope.
        RunningCheck running;
        EXPECT_TRUE(checkRunning());
    }
    EXPECT_FALSE(checkRunning());
}
