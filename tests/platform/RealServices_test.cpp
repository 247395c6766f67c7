/*
 * Tests two environment readers. programFolderFor picks the folder the program writes to from the
 * executable's path, TESSARON_HOME, XDG_CONFIG_HOME and the home folder. localeFromEnvironment
 * takes a locale name from LC_ALL, LC_CTYPE and LANG.
 */
#include "platform/RealServices.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron::platform;

TEST(ProgramFolder, ChoosesWhereTheProgramWrites)
{
    // A fresh temporary folder is writable, so an executable named inside it counts as a build
    // tree; the executable file itself is never created.
    QTemporaryDir build;
    const QString exe = build.filePath(QStringLiteral("tessaron"));
    struct Case {
        const char* name;
        QString executable, home, xdg;
        QString expected;
    } cases[] = {
        {"TESSARON_HOME wins", exe, QStringLiteral("/tmp/th"), QString(), QStringLiteral("/tmp/th")},
        {"writable build tree", exe, QString(), QString(), build.path()},
        {"system prefix", QStringLiteral("/usr/bin/tessaron"), QString(), QString(), QStringLiteral("/home/u/.config/tessaron")},
        {"opt prefix with XDG_CONFIG_HOME", QStringLiteral("/opt/t/tessaron"), QString(), QStringLiteral("/cfg"), QStringLiteral("/cfg/tessaron")},
        {"missing or unwritable folder", QStringLiteral("/no/such/folder/tessaron"), QString(), QString(), QStringLiteral("/home/u/.config/tessaron")},
    };
    // The fourth argument is the home folder, which is why the fallback cases expect
    // /home/u/.config/tessaron.
    for (const auto& c : cases)
        EXPECT_EQ(programFolderFor(c.executable, c.home, c.xdg, QStringLiteral("/home/u")), c.expected) << c.name;
}

TEST(LocaleFromEnvironment, ReadsTheUsualVariablesInOrder)
{
    struct Case {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"ru_RU.UTF-8", "en_US.UTF-8", "de_DE", "ru_RU"},
        {"", "uk_UA.KOI8-U", "de_DE", "uk_UA"},
        {"", "", "sr_RS@latin", "sr_RS"},
        {"", "", "C", "ru_RU"},
        {"", "", "", "ru_RU"},
        {"", "en_US.UTF-8", "", "en_US"},
    };
    // The loop overwrites the process environment, so the three values are saved first and put
    // back after it; EXPECT failures do not return early, so the restore runs.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_CTYPE"), qgetenv("LANG")};
    // The first non-empty variable wins and loses its encoding and @ part; "C" or nothing at all
    // gives ru_RU.
    for (const auto& c : cases) {
        qputenv("LC_ALL", c.lcAll);
        qputenv("LC_CTYPE", c.lcCtype);
        qputenv("LANG", c.lang);
        EXPECT_EQ(localeFromEnvironment().toStdString(), std::string(c.expected)) << c.lcAll << "|" << c.lcCtype << "|" << c.lang;
    }
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_CTYPE", saved[1]);
    qputenv("LANG", saved[2]);
}
