/*
 * Runs the Hunspell-based engine against dictionaries found in the system folders, so these tests
 * need installed dictionaries. The dictionary is chosen by each word's script: a word mixing
 * scripts is rejected, and a word in a script with no dictionary is accepted and gets no
 * suggestions. A personal word file, given as the second constructor argument, is loaded at start
 * and extended by addWord with one UTF-8 word per line, so a new engine sees the added words.
 */
#include "spelling/SpellCheck.h"
#include "spelling/hunspell/HunspellEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron::spelling;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(HunspellEngine, ChoosesTheDictionaryByTheWordsScript)
{
    HunspellEngine engine(HunspellEngine::systemFolders(), {});
    ASSERT_TRUE(engine.hasDictionary());
    const struct {
        QString word;
        bool right;
    } cases[] = {
        {u"молоко"_qs, true},   {u"малако"_qs, false}, {u"Москва"_qs, true}, {u"что-то"_qs, true},
        {u"house"_qs, true},    {u"hause"_qs, false},
        {u"мoлoкo"_qs, false},  // Latin "o" in a Russian word
        {u"καλημέρα"_qs, true},  // no Greek dictionary: not checked
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine.check(c.word), c.right) << c.word.toStdString();
    EXPECT_TRUE(engine.suggest(u"французких"_qs).contains(u"французских"_qs));
    EXPECT_TRUE(engine.suggest(u"хлеп"_qs).contains(u"хлеб"_qs));
    EXPECT_TRUE(engine.suggest(u"hause"_qs).contains(u"house"_qs));
    EXPECT_TRUE(engine.suggest(u"καλημέρα"_qs).isEmpty());
}

TEST(HunspellEngine, WithoutDictionariesSaysSoAndChecksNothing)
{
    QTemporaryDir empty;
    // With no dictionary the engine accepts every word and suggests nothing, so a missing install
    // never marks text as wrong.
    HunspellEngine engine({empty.path()}, {});
    EXPECT_FALSE(engine.hasDictionary());
    EXPECT_TRUE(engine.check(u"малако"_qs));
    EXPECT_TRUE(engine.suggest(u"малако"_qs).isEmpty());
}

TEST(HunspellEngine, AddedWordsAreKeptInThePersonalDictionary)
{
    QTemporaryDir dir;
    const QString path = HunspellEngine::userWordsFile(dir.path());
    {
        // A file edited by hand, its last line without a break.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // No line end is written after the word.
        f.write(QStringLiteral("Тессарон").toUtf8());
    }
    {
        HunspellEngine engine(HunspellEngine::systemFolders(), path);
        EXPECT_TRUE(engine.check(u"Тессарон"_qs));
        EXPECT_FALSE(engine.check(u"кракозябрик"_qs));
        EXPECT_TRUE(engine.addWord(u"кракозябрик"_qs));
        EXPECT_TRUE(engine.check(u"кракозябрик"_qs));
        EXPECT_TRUE(engine.addWord(u"qwertyz"_qs));
        // Text with a line break is refused, since the word file holds one word per line.
        EXPECT_FALSE(engine.addWord(u"два\nслова"_qs));
    }
    // addWord put a line end after the hand-edited last word before appending, and each added word
    // ends with its own line end.
    EXPECT_EQ(readAll(path), QStringLiteral("Тессарон\nкракозябрик\nqwertyz\n").toUtf8());
    // A fresh engine reads the file again, which shows the words were stored and not only kept in
    // memory.
    HunspellEngine again(HunspellEngine::systemFolders(), path);
    EXPECT_TRUE(again.check(u"кракозябрик"_qs));
    EXPECT_TRUE(again.check(u"qwertyz"_qs));
}

TEST(HunspellEngine, AWordThatCannotBeStoredIsStillAcceptedForNow)
{
    QTemporaryDir dir;
    // The folder in this path does not exist, so storing the word must fail.
    HunspellEngine engine(HunspellEngine::systemFolders(), dir.filePath(u"missing/folder/Tessaron.dic"_qs));
    EXPECT_FALSE(engine.addWord(u"кракозябрик"_qs));
    EXPECT_TRUE(engine.check(u"кракозябрик"_qs));
}

TEST(HunspellEngine, ScanFindsTheMisspelledWordsOfARussianText)
{
    HunspellEngine engine(HunspellEngine::systemFolders(), {});
    const QString text = u"Съешь же ещё этих мягких французких булок,\rда випей чаю. The quick brown fox jumpd."_qs;
    // Base 0 makes the error ranges plain offsets into text; the lone CR between the lines
    // separates words like a space.
    const ScanResult result = scanText(text, 0, engine);
    QStringList found;
    for (const WordRange& r : result.errors)
        found << text.mid(r.start, r.end - r.start);
    EXPECT_EQ(found, (QStringList{u"французких"_qs, u"випей"_qs, u"jumpd"_qs}));
}
