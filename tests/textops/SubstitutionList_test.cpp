/*
 * Tests the substitution list. It covers how typed entries are encoded for the [SubStr] ini
 * section and expanded back, how an entry splits into kind, alias and text, and where a caret
 * marker splits text. It also covers how the word at the caret is found and matched against
 * entries sorted without regard to case, and how a stored box size is parsed. The StoredList
 * fixture redirects both settings paths to a temporary ini and resets the shared `Substitutions()`
 * store before and after each test, so no test sees another's entries, saved size or unsaved
 * edits.
 */
#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"
#include "textops/SubstitutionList.h"
#include "textops/TextMacros.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::textops;

namespace {

// Converts UTF-8 literals, so the Cyrillic cases can be written directly in the source.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `ASSERT_TRUE` inside a void helper returns only from the helper, and the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

// Rules shown by the cases: each line break (CR, LF or CR LF) becomes `#Cr#`, blanks at either end
// become `#32#` or `#Tab#`, and a leading [ becomes `#91#`. A stored line therefore never starts
// or ends with a blank and never starts with [, while | markers and inner [ stay as typed.
TEST(SubstitutionEntryForm, StoredFormKeepsTheTextThroughTheSection)
{
    struct Case {
        const char* name;
        const char* text;
        const char* stored;
    } cases[] = {
        {"plain text stays", "hello", "hello"},
        {"a line break becomes #Cr#", "a\rb", "a#Cr#b"},
        {"CR LF is one break", "a\r\nb\nc", "a#Cr#b#Cr#c"},
        {"a trailing space becomes #32#", "word ", "word#32#"},
        {"blanks at both ends", " \tx y\t ", "#32##Tab#x y#Tab##32#"},
        {"a break and a trailing space", "line\rnext ", "line#Cr#next#32#"},
        {"a leading [ becomes #91#", "[Setup]", "#91#Setup]"},
        {"[ after a leading blank is safe already", " [x", "#32#[x"},
        {"[ inside stays", "a[b]", "a[b]"},
        {"a caret marker stays", "<b>|</b>", "<b>|</b>"},
        {"a doubled bar stays", "a||b", "a||b"},
        {"blanks only", "  ", "#32##32#"},
    };
    for (const Case& c : cases) {
        const QString stored = EncodeSubstitutionEntry(u(c.text));
        EXPECT_EQ(stored, u(c.stored)) << c.name;
        // Written into the section and read back, the entry is the same line.
        const QStringList back = ParseSubstitutionSection(SubstitutionSectionBody({u("first"), stored, u("last")}));
        EXPECT_EQ(back, (QStringList{u("first"), stored, u("last")})) << c.name;
    }
}

// `ExpandMacros` turns the `#32#`, `#Tab#`, `#Cr#` and `#91#` codes back, so encoding and then
// expanding gives back each of these texts unchanged.
TEST(SubstitutionEntryForm, StoredBlanksAndBreaksExpandToTheOriginalText)
{
    const char* texts[] = {"word ", " \tx y\t ", "line\rnext ", "[Setup]", "a\rb"};
    for (const char* text : texts)
        EXPECT_EQ(ExpandMacros(EncodeSubstitutionEntry(u(text))), u(text)) << text;
}

// Each line is trimmed of spaces and tabs, CR LF and LF both end a line, and lines that are empty
// after trimming are dropped.
TEST(SubstitutionEntryForm, SectionLinesLoseBlanksAndEmptyLines)
{
    EXPECT_EQ(ParseSubstitutionSection(u("  sig=Best \t\r\n\r\n\tother\r\n   \n")),
              (QStringList{u("sig=Best"), u("other")}));
}

// The first single = splits the alias from the text. A doubled == before any single = is an
// escaped = in plain text ("x==y" gives "x=y"), while == after the split stays as typed
// ("a=b==c"). An alias ending in _ is a command and one ending in * is a file, with the suffix
// removed. "=text" is an alias entry with an empty alias.
TEST(SubstitutionEntryForm, PartsOfAnEntry)
{
    using K = SubstitutionEntry::Kind;
    struct Case {
        const char* entry;
        K kind;
        const char* alias;
        const char* text;
    } cases[] = {
        {"hello", K::Plain, "", "hello"},
        {"x==y", K::Plain, "", "x=y"},
        {"sig=Best regards|", K::Alias, "sig", "Best regards|"},
        {"a=b=c", K::Alias, "a", "b=c"},
        {"a=b==c", K::Alias, "a", "b==c"},
        {"mc_=mc -e", K::Command, "mc", "mc -e"},
        {"notes*=/home/notes.txt", K::File, "notes", "/home/notes.txt"},
        {"=text", K::Alias, "", "text"},
    };
    for (const Case& c : cases) {
        const SubstitutionEntry e = ParseSubstitutionEntry(u(c.entry));
        EXPECT_EQ(e.kind, c.kind) << c.entry;
        EXPECT_EQ(e.alias, u(c.alias)) << c.entry;
        EXPECT_EQ(e.text, u(c.text)) << c.entry;
    }
}

// The first single | is the marker, and the text on each side is returned. A || before it becomes
// one |, while the text after the marker stays as typed, so "x|y|z" gives after "y|z". With no
// single |, hasMarker is false and the unescaped text is in before.
TEST(SubstitutionEntryForm, CaretMarker)
{
    struct Case {
        const char* text;
        bool marker;
        const char* before;
        const char* after;
    } cases[] = {
        {"no marker", false, "no marker", ""},
        {"<b>|</b>", true, "<b>", "</b>"},
        {"Best regards|", true, "Best regards", ""},
        {"a||b|c", true, "a|b", "c"},
        {"a||b", false, "a|b", ""},
        {"x|y|z", true, "x", "y|z"},
        {"|start", true, "", "start"},
    };
    for (const Case& c : cases) {
        const CaretMarkerSplit s = SplitAtCaretMarker(u(c.text));
        EXPECT_EQ(s.hasMarker, c.marker) << c.text;
        EXPECT_EQ(s.before, u(c.before)) << c.text;
        EXPECT_EQ(s.after, u(c.after)) << c.text;
    }
}

// An alias entry searches as #name#, with its suffix kept ("mc_" gives "#mc_#"). A plain entry,
// including the escaped "x==y", searches as itself. `SearchFieldPrefix` strips the # pair only
// around a non-empty name, so "##" and "#x" stay as they are.
TEST(SubstitutionEntryForm, SearchStringsBothWays)
{
    EXPECT_EQ(SubstitutionSearchString(u("sig=Best")), u("#sig#"));
    EXPECT_EQ(SubstitutionSearchString(u("mc_=mc")), u("#mc_#"));
    EXPECT_EQ(SubstitutionSearchString(u("x==y")), u("x==y"));
    EXPECT_EQ(SubstitutionSearchString(u("plain")), u("plain"));
    EXPECT_EQ(SearchFieldPrefix(u("#sig#")), u("sig"));
    EXPECT_EQ(SearchFieldPrefix(u("##")), u("##"));
    EXPECT_EQ(SearchFieldPrefix(u("#x")), u("#x"));
}

// Worked case: in "say hello there" at caret 6 the range grows both ways to 4..9, the whole word.
// Characters such as '.', ',', '+', '(', tab and '"' end a word, and an empty line gives 0..0.
TEST(SubstitutionMatching, WordAroundTheCaret)
{
    struct Case {
        const char* line;
        int caret;
        int start, end;
    } cases[] = {
        {"say he", 6, 4, 6},
        {"say hello there", 6, 4, 9},
        {"x.he,", 4, 2, 4},
        {"he", 0, 0, 2},
        {"(a+b)", 2, 1, 2},
        {"", 0, 0, 0},
        {"tab\there", 8, 4, 8},
        {"quote\"in", 8, 6, 8},
    };
    for (const Case& c : cases) {
        const WordRange r = WordAroundCaret(u(c.line), c.caret);
        EXPECT_EQ(r.start, c.start) << c.line << " at " << c.caret;
        EXPECT_EQ(r.end, c.end) << c.line << " at " << c.caret;
    }
}

// Sorting ignores case, so after the add the order is apple, Banana, Hello, help, HELP me, ёлка,
// Ель, яблоко. `add` returns the new entry's sorted position (4), `findPrefix` returns the first
// match (2, "Hello"), and `countPrefix` counts all three "hel" entries. "ЕЛ" finds only "Ель" at
// 6, so ё is not matched as е.
TEST(SubstitutionMatching, EntriesSortIgnoringCaseAndMatchByPrefix)
{
    SubstitutionEntries entries;
    entries.assign({u("help"), u("Hello"), u("ёлка"), u("Ель"), u("apple"), u("Banana"), u("яблоко")});
    EXPECT_EQ(entries.entries(),
              (QStringList{u("apple"), u("Banana"), u("Hello"), u("help"), u("ёлка"), u("Ель"), u("яблоко")}));
    EXPECT_EQ(entries.add(u("HELP me")), 4);
    EXPECT_EQ(entries.findPrefix(u("HEL")), 2);
    EXPECT_EQ(entries.countPrefix(u("hel")), 3);
    EXPECT_EQ(entries.findPrefix(u("zz")), -1);
    EXPECT_EQ(entries.findPrefix(u("ЕЛ")), 6);
}

// `select` is the row to highlight and `result` the row to insert, with -1 for none. An entry is
// inserted only when exactly one entry matches, and only if the document from the match start is
// not already that entry, compared with case counting. With no match, the first row is selected
// only when nothing was selected before.
TEST(SubstitutionMatching, FindListItemChoosesASingleEntry)
{
    struct Case {
        const char* name;
        QStringList entries;
        const char* prefix;
        const char* textAtStart;  // the document from the match start
        int selectedBefore;
        int select, result;
    } cases[] = {
        {"a single match is inserted", {u("hello")}, "he", "he", -1, 0, 0},
        {"two matches only select the first", {u("hello"), u("help")}, "he", "he", -1, 0, -1},
        {"a match the text already holds is not inserted", {u("hello")}, "he", "hello world", -1, 0, -1},
        {"case counts for that test", {u("hello")}, "he", "Hello", -1, 0, 0},
        {"no match selects the first", {u("alpha"), u("beta")}, "zz", "zz", -1, 0, -1},
        {"no match keeps a selection", {u("alpha"), u("beta")}, "zz", "zz", 1, -1, -1},
        {"an empty list matches nothing", {}, "he", "he", -1, -1, -1},
        {"matching ignores case", {u("Hello"), u("world")}, "HE", "HE", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SubstitutionEntries entries;
        entries.assign(c.entries);
        const QString doc = u(c.textAtStart);
        const ListMatch m = MatchListPrefix(entries, u(c.prefix), c.selectedBefore,
                                            [&](qsizetype n) { return doc.left(n); });
        EXPECT_EQ(m.select, c.select) << c.name;
        EXPECT_EQ(m.result, c.result) << c.name;
    }
}

// Lookup ignores case and compares the whole name, including any suffix. "sig" finds "Sig=Best"
// and not the plain "sig==x" or the command "sig_=cmd", and "SIG_" finds the command. "sign" is
// not matched by prefix, and an empty alias gives -1.
TEST(SubstitutionMatching, AliasLookup)
{
    SubstitutionEntries entries;
    entries.assign({u("signature"), u("sig==x"), u("Sig=Best"), u("sig_=cmd"), u("s=short")});
    EXPECT_EQ(entries.at(entries.findAlias(u("sig"))), u("Sig=Best"));
    EXPECT_EQ(entries.at(entries.findAlias(u("SIG_"))), u("sig_=cmd"));
    EXPECT_EQ(entries.at(entries.findAlias(u("s"))), u("s=short"));
    EXPECT_EQ(entries.findAlias(u("sign")), -1);
    EXPECT_EQ(entries.findAlias(QString()), -1);
}

// Each side of "width;height" is trimmed and parsed on its own. A missing, non-numeric or
// out-of-range side becomes nullopt without affecting the other side. 0, -5, 40000 and 70000 are
// all rejected, so accepted values lie strictly between 0 and 40000.
TEST(SubstitutionMatching, StoredBoxSize)
{
    struct Case {
        const char* value;
        std::optional<int> width, height;
    } cases[] = {
        {"3000;2000", 3000, 2000},
        {" 3000 ; 2000 ", 3000, 2000},
        {";2000", std::nullopt, 2000},
        {"abc;2000", std::nullopt, 2000},
        {"3000", 3000, std::nullopt},
        {"70000;0", std::nullopt, std::nullopt},
        {"-5;40000", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const StoredListSize s = ParseListSize(u(c.value));
        EXPECT_EQ(s.width, c.width) << c.value;
        EXPECT_EQ(s.height, c.height) << c.value;
    }
}

namespace {

class StoredList : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMain = settings::Settings().mainPath();
        savedActive = settings::Settings().activePath();
        settings::Settings().setMainPath(iniPath);
        settings::Settings().setActivePath(iniPath);
        // Clears the shared store, so the next `ensureLoaded` or macro lookup reads this test's
        // file.
        Substitutions().reset();
    }
    void TearDown() override
    {
        Substitutions().reset();
        settings::Settings().setMainPath(savedMain);
        settings::Settings().setActivePath(savedActive);
    }

    QTemporaryDir dir;
    platform::ScriptedPlatform platform{dir.path()};
    QString iniPath = dir.filePath(QStringLiteral("Tessaron.ini"));
    QString savedMain, savedActive;
};

}  // namespace

TEST_F(StoredList, SavedEntriesComeBackWhole)
{
    // [After] follows [SubStr] to check that saving rewrites only the [SubStr] section and keeps
    // the rest of the file.
    writeBytes(iniPath, "[Setup]\nSubStrSize=3000;2000\n[SubStr]\nold\n[After]\nKey=1\n");
    SubstitutionStore& store = Substitutions();
    store.ensureLoaded();
    EXPECT_EQ(store.entries().entries(), QStringList{u("old")});
    EXPECT_EQ(store.storedSize().width, 3000);
    EXPECT_EQ(store.storedSize().height, 2000);

    const QString typed[] = {u("[Section] looks"), u("tag=<b>|</b>"), u("  padded\t"), u("two\rlines"), u("zz last")};
    for (const QString& t : typed)
        store.entries().add(EncodeSubstitutionEntry(t));
    const QStringList before = store.entries().entries();
    // `save` also stores the new box size. After `reset` and reload from the file, the entries
    // must equal the in-memory list.
    ASSERT_TRUE(store.save(std::pair{2500, 1500}).ok);

    store.reset();
    store.ensureLoaded();
    EXPECT_EQ(store.entries().entries(), before) << readBytes(iniPath).constData();
    EXPECT_EQ(store.storedSize().width, 2500);
    EXPECT_EQ(settings::Settings().ReadIniValue(u("After"), u("Key")), u("1")) << "the next section survives";
    // The text that starts with [ is written as `#91#`, so its line cannot be read as a section
    // header.
    EXPECT_TRUE(readBytes(iniPath).contains("\n#91#Section] looks"));
}

// Once loaded, alias macros resolve from the in-memory store. Edits take effect at once, `#sig#`
// nested in `#more#` expands together with its `#sem#`, and rewriting the file has no effect until
// `reload`, which also drops the unsaved "more" entry.
TEST_F(StoredList, AliasLookupsSeeUnsavedEditsWithoutReadingTheFile)
{
    writeBytes(iniPath, "[SubStr]\nsig=Old\n");
    EXPECT_EQ(ExpandMacros(u("#sig#")), u("Old"));
    SubstitutionEntries& entries = Substitutions().entries();
    entries.removeAt(entries.findAlias(u("sig")));
    entries.add(u("sig=New #sem#"));
    entries.add(u("more=#sig#!"));
    // Another window changing the file does not change this list until it is reloaded.
    writeBytes(iniPath, "[SubStr]\nsig=Other\n");
    EXPECT_EQ(ExpandMacros(u("#more#")), u("New ;!"));
    Substitutions().reload();
    EXPECT_EQ(ExpandMacros(u("#sig#")), u("Other"));
    EXPECT_EQ(ExpandMacros(u("#more#")), u("#more#"));
}
