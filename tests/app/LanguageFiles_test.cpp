/*
 * Tests that keep the shipped language files consistent with the built-in texts, and that keep
 * translatable text out of ordinary source files. builtInLanguageFile renders the message
 * catalogue, the translatable menu captions and the fixed captions in language-file format; the
 * golden test compares data/Russian.lng with that rendering. The coverage test parses every
 * shipped file back with the same section readers the program uses, and checks item counts, %1–%4
 * placeholders and menu keys. Further tests load English and scan its texts for Cyrillic. A small
 * literal scanner then checks source files outside an allow-list for Cyrillic string literals.
 */
#include "app/CommandRegistry.h"

#include "platform/ScriptedServices.h"
#include "settings/IniText.h"
#include "settings/LanguageFile.h"
#include "settings/Messages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <map>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::settings;

namespace {

// TESSARON_SOURCE_DATA_DIR is a build-time macro, so the tests read the data folder of the source
// tree and not an installed copy.
QString dataPath(const char* name)
{
    return QStringLiteral(TESSARON_SOURCE_DATA_DIR "/") + QString::fromLatin1(name);
}

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A value that keeps its blanks: the settings reader drops blanks around a value unless it is
// quoted.
QString iniQuoted(const QString& value)
{
    // A value is quoted only when trimming would change it. A caption such as "Save      F2" keeps
    // its padding, while ordinary values stay bare.
    if (value != value.trimmed())
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

// The menu items a language file translates: every named item with a caption of its own.
std::vector<const app::MenuItem*> translatableMenuItems(const app::CommandRegistry& registry)
{
    std::vector<const app::MenuItem*> items;
    // allInMenuOrder matters: builtInLanguageFile starts a new section whenever languageSection
    // changes, so the items of one section have to come out next to each other.
    for (int id : registry.allInMenuOrder()) {
        const app::MenuItem* it = registry.item(id);
        // A negative languageSection marks an item that no language file translates, and it is
        // left out here as separators and unnamed or captionless items are.
        if (!it->separator && !it->name.isEmpty() && !it->caption.isEmpty() && it->languageSection >= 0)
            items.push_back(it);
    }
    return items;
}

// The built-in texts as a language file: the template for translators.
QString builtInLanguageFile()
{
    // The header lines are ';' comments, so the settings reader ignores them when the file is
    // loaded.
    QString out = QStringLiteral(
        "; Tessaron language file: the built-in Russian texts, a template for translations.\n"
        "; Message sections: the items of a list separated by \"&\", on one line; \"|\" is a line\n"
        "; break where the program says so. Menu sections: name=caption, \"|\" before the key text.\n"
        "; Save as UTF-8 (or in the system code page) under the name chosen by FileLng + \".lng\".\n");
    for (const BuiltInMessageList& list : builtInMessageLists()) {
        QStringList items;
        for (const char* item : list.items)
            items << QString::fromUtf8(item);
        // Each message list becomes one section with its items joined by '&' on a single line,
        // matching how splitMessageList reads them back.
        out += QStringLiteral("\n[%1]\n%2\n").arg(QString::fromLatin1(list.key), items.join(QLatin1Char('&')));
    }
    const app::CommandRegistry registry;
    int section = -1;
    for (const app::MenuItem* it : translatableMenuItems(registry)) {
        if (it->languageSection != section) {
            section = it->languageSection;
            out += QStringLiteral("\n[Menu_%1]\n").arg(section);
        }
        QString caption = it->caption;
        // A tab cannot be written in an INI value line, so it is stored as '|'. The English test
        // later expects "Redo\tCtrl+Shift+Z", which shows that loading turns '|' back into a tab.
        caption.replace(QLatin1Char('\t'), QLatin1Char('|'));
        out += it->languageKey() + QLatin1Char('=') + iniQuoted(caption) + QLatin1Char('\n');
    }
    out += QStringLiteral("\n[%1]\n").arg(QString::fromLatin1(kFixedCaptionSection));
    for (const FixedCaption& c : builtInFixedCaptions())
        out += QString::fromLatin1(c.key) + QLatin1Char('=') + iniQuoted(QString::fromUtf8(c.text)) + QLatin1Char('\n');
    return out;
}

QSet<QString> placeholders(const QString& text)
{
    QSet<QString> found;
    // Collecting into a set makes the check ignore order and repeats: "%2 of %1" and "%1 … %2 …
    // %1" carry the same placeholders.
    static const QRegularExpression re(QStringLiteral("%[1-4]"));
    auto it = re.globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured());
    return found;
}

}  // namespace

// data/Russian.lng is the built-in texts, byte for byte. After changing the catalogue or the
// menu tree, regenerate it with TESSARON_UPDATE_GOLDEN=1 and review the difference.
TEST(LanguageFiles, RussianFileIsTheBuiltInTexts)
{
    // The rendering is compared as whole text, so even a change in ordering or quoting is caught.
    const QString expected = builtInLanguageFile();
    // With the variable set, the file is rewritten before the comparison, so that run passes and
    // the real check is the review of the resulting difference.
    if (qEnvironmentVariableIsSet("TESSARON_UPDATE_GOLDEN")) {
        QFile out(dataPath("Russian.lng"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(expected.toUtf8());
    }
    EXPECT_TRUE(readText(dataPath("Russian.lng")) == expected) << "data/Russian.lng is out of date";
}

TEST(LanguageFiles, EveryFileCoversEveryListItemPlaceholderAndMenuKey)
{
    const app::CommandRegistry registry;
    for (const char* file : {"Russian.lng", "English.lng"}) {
        // Line ends are normalised first, so a file saved with CRLF parses the same as one with
        // LF.
        const QString text = normalizeLineEnds(readText(dataPath(file)));
        ASSERT_FALSE(text.isEmpty()) << file;
        for (const BuiltInMessageList& list : builtInMessageLists()) {
            const QString body = listSectionBody(text, QString::fromLatin1(list.key));
            ASSERT_FALSE(body.isEmpty()) << file << ": no section " << list.key;
            // lineBreaks comes from the built-in list, so '|' is read as a break only where the
            // program allows it.
            const QStringList items = splitMessageList(body, list.lineBreaks);
            EXPECT_EQ(items.size(), static_cast<qsizetype>(list.items.size()))
                << file << ": " << list.key << " has " << items.size() << " items";
            // Only the common prefix is compared, so a count mismatch, already reported above,
            // cannot index past either list.
            for (qsizetype i = 0; i < std::min<qsizetype>(items.size(), list.items.size()); ++i) {
                const QString builtIn = QString::fromUtf8(list.items[static_cast<size_t>(i)]);
                // A translation may reword an item but must keep the same %n set, since the
                // program fills these by number.
                EXPECT_EQ(placeholders(items[i]), placeholders(builtIn))
                    << file << ": " << list.key << " item " << i << ": " << items[i].toStdString();
                // An item empty in the built-in list must stay empty in the translation, and the
                // other way round.
                EXPECT_EQ(items[i].isEmpty(), builtIn.isEmpty()) << file << ": " << list.key << " item " << i;
            }
        }
        for (const app::MenuItem* it : translatableMenuItems(registry)) {
            // A menu key that is missing or empty fails the test.
            const auto value = iniValue(text, QStringLiteral("Menu_%1").arg(it->languageSection), it->languageKey());
            EXPECT_TRUE(value && !value->isEmpty())
                << file << ": Menu_" << it->languageSection << " lacks " << it->languageKey().toStdString();
        }
        for (const FixedCaption& c : builtInFixedCaptions()) {
            const auto value = iniValue(text, QString::fromLatin1(kFixedCaptionSection), QString::fromLatin1(c.key));
            // ASSERT is used so that *value below is never read from an empty optional.
            ASSERT_TRUE(value.has_value()) << file << ": no fixed caption " << c.key;
            EXPECT_EQ(placeholders(*value), placeholders(QString::fromUtf8(c.text))) << file << ": " << c.key;
        }
    }
}

// Choosing English shows an English program: no message item and no menu caption keeps a
// Russian text (the multi-replace help keeps its Cyrillic example on purpose).
TEST(LanguageFiles, EnglishLeavesNoRussianText)
{
    // ScriptedPlatform's data folders point at the shipped files, so LoadLanguage finds
    // English.lng there.
    platform::ScriptedPlatform p;  // the data folders hold the shipped language files
    ASSERT_TRUE(LoadLanguage(QStringLiteral("English")));
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    for (const BuiltInMessageList& list : builtInMessageLists()) {
        const QString key = QString::fromLatin1(list.key);
        const QStringList items = messageItems(key);
        for (qsizetype i = 0; i < items.size(); ++i) {
            // This one item is skipped because, as noted above the test, the multi-replace help
            // keeps a Cyrillic example in every language.
            if (key == QLatin1String("MsgA_2") && i == 4)
                continue;
            EXPECT_FALSE(items[i].contains(cyrillic)) << list.key << " item " << i << ": " << items[i].toStdString();
        }
    }
    app::CommandRegistry registry;
    // ApplyMenuLanguage must return more than 200, so a translation that applied to almost no
    // captions fails even when the few captions checked below happen to pass.
    EXPECT_GT(app::ApplyMenuLanguage(registry), 200);
    for (const app::MenuItem* it : translatableMenuItems(registry))
        EXPECT_FALSE(it->caption.contains(cyrillic)) << it->languageKey().toStdString() << ": " << it->caption.toStdString();
    // The padded caption must come through unchanged, which depends on the quoting written by
    // iniQuoted.
    EXPECT_EQ(registry.item(registry.find(u"mnu_Save"))->caption, QStringLiteral("Save      F2"));
    EXPECT_EQ(registry.item(registry.find(u"mnu_Redo"))->caption, QStringLiteral("Redo\tCtrl+Shift+Z"));
    EXPECT_EQ(GetFixedCaption(u"DefaultLanguage"), QStringLiteral("English"));
    // Unloading returns the process to the built-in texts, so later tests are not affected.
    unloadLanguage();
}

namespace {

// The string literals of a C++ source with their line numbers, comments left out.
std::vector<std::pair<int, QString>> stringLiterals(const QString& source)
{
    std::vector<std::pair<int, QString>> found;
    // Line numbers start at 1 and advance on every newline, including those inside block comments,
    // so a report points at the right source line.
    int line = 1;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == QLatin1Char('\n')) {
            ++line;
        } else if (c == QLatin1Char('/') && i + 1 < source.size() && source[i + 1] == QLatin1Char('/')) {
            // A line comment is skipped up to, but not past, its newline, so the newline is still
            // counted on the next pass.
            while (i + 1 < source.size() && source[i + 1] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < source.size() && source[i + 1] == QLatin1Char('*')) {
            // An unterminated block comment runs to the end of the source.
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? source.size() : end + 1;
            line += int(source.mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop;
        } else if (c == QLatin1Char('\'')) {
            // Character literals are skipped so that '"' does not open a string. A backslash skips
            // the character after it, as in '\''.
            for (++i; i < source.size() && source[i] != QLatin1Char('\'') && source[i] != QLatin1Char('\n'); ++i) {
                if (source[i] == QLatin1Char('\\'))
                    ++i;
            }
        } else if (c == QLatin1Char('"')) {
            const qsizetype start = i;
            // A string ends at its closing quote or at the end of the line. An escaped quote (\")
            // is skipped, so it does not end the literal.
            for (++i; i < source.size() && source[i] != QLatin1Char('"') && source[i] != QLatin1Char('\n'); ++i) {
                if (source[i] == QLatin1Char('\\'))
                    ++i;
            }
            // The literal is stored with its quotes. For "ab", start points at the first quote and
            // i at the second, so i - start + 1 = 4 characters are taken.
            found.emplace_back(line, source.mid(start, i - start + 1));
        }
    }
    return found;
}

}  // namespace

// A text the user sees comes from the catalogue, so that a language file translates it: no
// source outside the catalogue and the menu table holds a Russian string literal. The files
// listed keep theirs for the reason given.
TEST(LanguageFiles, NoRussianTextOutsideTheCatalogue)
{
    // The keys are paths relative to src, matching relativeFilePath below, and each value records
    // why that file may keep Cyrillic literals.
    const std::map<QString, const char*> allowed = {
        {QStringLiteral("settings/MessageCatalogue.cpp"), "the catalogue itself"},
        {QStringLiteral("app/CommandRegistryTable.cpp"), "the menu tree, translated through the menu sections"},
        {QStringLiteral("textops/LineOperations.cpp"), "the line tools' menu rows, captions of the menu tree"},
        {QStringLiteral("textops/TextTransformCommands.cpp"), "the case menu rows, captions of the menu tree"},
    };
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    // src is found next to the data folder in the source tree.
    const QDir sources(QStringLiteral(TESSARON_SOURCE_DATA_DIR "/../src"));
    ASSERT_TRUE(sources.exists()) << sources.path().toStdString();
    QDirIterator it(sources.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // Relative names make the allow-list lookup the same on every checkout location.
        const QString name = sources.relativeFilePath(path);
        ++files;
        // Allowed files are counted before they are skipped, so they still count toward the total
        // checked below.
        if (allowed.count(name))
            continue;
        for (const auto& [line, literal] : stringLiterals(readText(path)))
            EXPECT_FALSE(literal.contains(cyrillic)) << name.toStdString() << ":" << line << ": " << literal.toStdString();
    }
    // A floor on the file count catches a scan that quietly found no sources and so passed with
    // nothing checked.
    EXPECT_GT(files, 50);
}

// Texts of our own reach the user through the catalogue: with English chosen they are English.
TEST(LanguageFiles, OwnTextsFollowTheLanguage)
{
    platform::ScriptedPlatform p;
    ASSERT_TRUE(LoadLanguage(QStringLiteral("English")));
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    for (const FixedCaption& c : builtInFixedCaptions()) {
        const QString text = GetFixedCaption(QString::fromLatin1(c.key));
        EXPECT_FALSE(text.contains(cyrillic)) << c.key << ": " << text.toStdString();
    }
    // languageCode is expected to follow the loaded file, and the failure message ties it to the
    // language of Qt's own texts.
    EXPECT_EQ(languageCode(), QStringLiteral("en")) << "the language Qt's own texts follow";
    // After unloading, the code falls back to the built-in language's "ru".
    unloadLanguage();
    EXPECT_EQ(languageCode(), QStringLiteral("ru"));
}
