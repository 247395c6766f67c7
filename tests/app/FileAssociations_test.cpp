/*
 * Checks FileAssociations, the Exec line helpers and ApplicationsForType against a throwaway XDG
 * layout. The fixture puts the config and data homes inside a temporary directory and clears the
 * system config folders and desktop names, so only files the tests write are read. Settings go to
 * an ini file in the same directory. The external tool runner is replaced by a recorder that
 * always succeeds. Each test then compares the bytes of mimeapps.list, the previous defaults kept
 * under [Associations], the generated desktop file, MIME packages, and the tool calls recorded.
 */
#include "app/DesktopEntries.h"
#include "app/FileAssociations.h"

#include "platform/ScriptedServices.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TestFiles.h"

using namespace tessaron;
using namespace tessaron::app;

using tessaron::testing::readFile;
using tessaron::testing::writeFile;

namespace {

// Members are built in declaration order, so `dir` exists before `platform` is given its path.
class AssociationsFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // `dir` is declared first, so its path is already set here.
    platform::ScriptedPlatform platform{dir.path()};
    settings::SettingsStore store;
    XdgFolders folders;
    QStringList toolCalls;

    void SetUp() override
    {
        store.setMainPath(dir.filePath(QStringLiteral("Tessaron.ini")));
        // The environment fills in the other fields; the fields that follow are then pointed at
        // the temporary directory, so the user's real files are never touched.
        folders = XdgFolders::fromEnvironment();
        folders.configHome = dir.filePath(QStringLiteral("config"));
        folders.dataHome = dir.filePath(QStringLiteral("data"));
        // With no system config folders and no desktop names, no other mimeapps lists are
        // consulted.
        folders.configDirs = {};
        folders.desktops = {};
        QDir().mkpath(folders.configHome);
        QDir().mkpath(folders.dataHome + QStringLiteral("/applications"));
    }

    // The program path given here is what ends up in the Exec lines of the generated desktop file.
    FileAssociations associations(const QString& program = QStringLiteral("/opt/tessaron/tessaron"))
    {
        // The runner only records "program args" and reports success, so no real tool runs and
        // each test can count the calls.
        return FileAssociations(folders, program, store, [this](const QString& p, const QStringList& a) {
            toolCalls << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
            return Status::success();
        });
    }

    QString mimeapps() const { return folders.configHome + QStringLiteral("/mimeapps.list"); }
    // The default an association replaced, stored in the main ini under [Associations] with the
    // MIME type as key.
    QString remembered(const QString& type) const
    {
        return store.ReadIniValueFrom(store.mainPath(), QStringLiteral("Associations"), type);
    }
};

}  // namespace

// Associating three extensions and then taking them back must leave the list byte for byte as it
// was, and clear what was remembered.
TEST_F(AssociationsFixture, AssociatingAndUndoingGivesThePreviousDefaultsBack)
{
    const QByteArray before = "[Default Applications]\ntext/plain=old-editor.desktop\n\n"
                              "[Added Associations]\nimage/png=viewer.desktop;\n";
    writeFile(mimeapps(), before);
    FileAssociations a = associations();

    // The extension is matched regardless of case.
    ASSERT_EQ(a.mimeTypeOf(QStringLiteral("TXT")), QStringLiteral("text/plain"));
    ASSERT_EQ(a.mimeTypeOf(QStringLiteral("htm")), a.mimeTypeOf(QStringLiteral("html")));
    const QStringList html = a.itemOf(QStringLiteral("html")).extensions;
    EXPECT_TRUE(html.contains(QStringLiteral("htm")) && html.contains(QStringLiteral("html")))
        << "extensions of one type are shown together: " << html.join(QLatin1Char(' ')).toStdString();

    // apply takes the extensions to associate and then those to release; it returns a count of
    // changed MIME types, failures and notes.
    auto outcome = a.apply({QStringLiteral("txt"), QStringLiteral("htm"), QStringLiteral("html")}, {});
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join(QLatin1Char('\n')).toStdString();
    // htm and html share text/html, so three extensions make two changed types.
    EXPECT_EQ(outcome.changed, 2);
    EXPECT_EQ(readFile(mimeapps()), QByteArray("[Default Applications]\ntext/plain=tessaron.desktop;\n"
                                               "text/html=tessaron.desktop;\n\n"
                                               "[Added Associations]\nimage/png=viewer.desktop;\n"));
    // The replaced default of text/plain is kept so that releasing the type can put it back.
    EXPECT_EQ(remembered(QStringLiteral("text/plain")), QStringLiteral("old-editor.desktop"));
    // text/html had no default before, and this value is stored in its place.
    EXPECT_EQ(remembered(QStringLiteral("text/html")), QStringLiteral("New MyExt"));
    EXPECT_TRUE(a.itemOf(QStringLiteral("txt")).ours);

    // The desktop entry opens a file with %f, and its Print action runs the program with /p.
    const QString entry = QString::fromUtf8(readFile(a.desktopFile()));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=/opt/tessaron/tessaron %f\n"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("[Desktop Action Print]\n"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=/opt/tessaron/tessaron /p %f"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=text/plain;text/html;"))) << entry.toStdString();

    // Associating again keeps the first remembered default.
    outcome = a.apply({QStringLiteral("txt")}, {});
    // Both types are already ours, so nothing changes and the first remembered default is not
    // overwritten.
    EXPECT_EQ(outcome.changed, 0);
    EXPECT_EQ(remembered(QStringLiteral("text/plain")), QStringLiteral("old-editor.desktop"));

    // Releasing the three extensions restores the old default of text/plain and drops the
    // text/html line.
    outcome = a.apply({}, {QStringLiteral("txt"), QStringLiteral("htm"), QStringLiteral("html")});
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join(QLatin1Char('\n')).toStdString();
    // The [Added Associations] section and the missing trailing ';' after the old default are kept
    // as they were.
    EXPECT_EQ(readFile(mimeapps()), before) << "every other byte of the list is kept";
    EXPECT_TRUE(remembered(QStringLiteral("text/plain")).isEmpty());
    EXPECT_TRUE(remembered(QStringLiteral("text/html")).isEmpty());
    EXPECT_FALSE(a.itemOf(QStringLiteral("txt")).ours);
    // txt, htm and html already have types, so no MIME package is written and no tool is run.
    EXPECT_TRUE(toolCalls.isEmpty()) << "known types need no MIME package";
}

// An extension with no MIME type gets a package of its own; the package and the database rebuild
// both go away when the extension is released.
TEST_F(AssociationsFixture, AnUnknownExtensionGetsAPackageThatGoesWithItsLastTick)
{
    FileAssociations a = associations();
    const QString ext = QStringLiteral("qzx7");
    ASSERT_TRUE(a.mimeTypeOf(ext).isEmpty());
    // The package is named after the extension and placed in the user's data home.
    const QString package = folders.dataHome + QStringLiteral("/mime/packages/tessaron-qzx7.xml");

    // The package holds a glob pattern for the extension, and the database is rebuilt once.
    auto outcome = a.apply({ext}, {});
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(package));
    EXPECT_TRUE(QString::fromUtf8(readFile(package)).contains(QStringLiteral("<glob pattern=\"*.qzx7\"/>")));
    // The new type name is made from the extension and is known at once after the package is
    // written.
    EXPECT_EQ(a.mimeTypeOf(ext), QStringLiteral("application/x-tessaron-qzx7"));
    EXPECT_EQ(readFile(mimeapps()), QByteArray("[Default Applications]\napplication/x-tessaron-qzx7=tessaron.desktop;\n"));
    ASSERT_EQ(toolCalls.size(), 1);
    // The tool is run with the mime folder of the data home as its only argument.
    EXPECT_EQ(toolCalls[0], QStringLiteral("update-mime-database ") + folders.dataHome + QStringLiteral("/mime"));

    // Releasing the extension removes its package and default line.
    outcome = a.apply({}, {ext});
    EXPECT_TRUE(outcome.failures.isEmpty()) << outcome.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(package));
    // A second rebuild drops the type from the database.
    EXPECT_EQ(toolCalls.size(), 2) << "the database is rebuilt without our package";
    EXPECT_EQ(readFile(mimeapps()), QByteArray("[Default Applications]\n"));
}

// One bad extension fails without stopping the others, and a default in a desktop-specific list is
// reported as a note.
TEST_F(AssociationsFixture, FailuresAreCollectedAndNotesTellOfDesktopLists)
{
    // A desktop name makes the kde-mimeapps.list beside the main list count as well.
    folders.desktops = {QStringLiteral("kde")};
    writeFile(folders.configHome + QStringLiteral("/kde-mimeapps.list"),
              "[Default Applications]\ntext/plain=org.kde.kate.desktop\n");
    FileAssociations a = associations(QStringLiteral("/opt/my apps/tessaron"));
    // The '/' makes "bad/ext" fail, while txt is still associated.
    auto outcome = a.apply({QStringLiteral("txt"), QStringLiteral("bad/ext")}, {});
    ASSERT_EQ(outcome.failures.size(), 1) << outcome.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(outcome.failures[0].contains(QStringLiteral("bad/ext")));
    ASSERT_EQ(outcome.notes.size(), 1);
    // The note names the application that the desktop-specific list sets as default for
    // text/plain.
    EXPECT_TRUE(outcome.notes[0].contains(QStringLiteral("org.kde.kate.desktop")));
    const QString entry = QString::fromUtf8(readFile(a.desktopFile()));
    // The blank in the program path makes the program word quoted.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/my apps/tessaron\" %f\n"))) << entry.toStdString();

    // A list that cannot be written is reported, and nothing is said to be done.
    QFile::remove(mimeapps());
    // A directory at the list's path makes the write fail, so nothing counts as changed and the
    // failure names the path.
    ASSERT_TRUE(QDir().mkpath(mimeapps()));
    outcome = a.apply({QStringLiteral("htm")}, {});
    EXPECT_EQ(outcome.changed, 0);
    ASSERT_EQ(outcome.failures.size(), 1);
    EXPECT_TRUE(outcome.failures[0].contains(mimeapps())) << outcome.failures[0].toStdString();
}

TEST(ExecLine, ProgramWordIsQuotedOnlyForReservedCharacters)
{
    // Each row pairs a program path with the word expected in the Exec line.
    const struct {
        const char* path;
        const char* word;
    } cases[] = {
        {"/usr/bin/tessaron", "/usr/bin/tessaron"},
        {"/opt/my apps/tessaron", "\"/opt/my apps/tessaron\""},
        {"/opt/a$b/te\"s`t\\x", "\"/opt/a\\$b/te\\\"s\\`t\\\\x\""},
        {"/home/юзер/tessaron", "/home/юзер/tessaron"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExecProgramWord(QString::fromUtf8(c.path)), QString::fromUtf8(c.word)) << c.path;
}

// ExpandExec splits an Exec line into an argument list itself, without a shell, and expands the
// field codes from the files and the entry.
TEST(ExecLine, ExpandsFieldCodesWithoutAShell)
{
    DesktopEntry entry;
    entry.name = QStringLiteral("Редактор");
    entry.icon = QStringLiteral("ed");
    entry.path = QStringLiteral("/usr/share/applications/ed.desktop");
    const QStringList one{QStringLiteral("/home/u/a b.txt")};
    const QStringList two{QStringLiteral("/a"), QStringLiteral("/b")};
    const struct {
        const char* name;
        const char* exec;
        QStringList files;
        // %u percent-encodes the blank; %i gives two arguments; %d and %m are dropped. A file name
        // with shell characters stays a single argument.
        QStringList expected;  // empty: refused
    } cases[] = {
        {"%f is the path as one argument", "ed %f", one, {"ed", "/home/u/a b.txt"}},
        {"%u is a file URL", "ed %u", one, {"ed", "file:///home/u/a%20b.txt"}},
        {"%F gives every file", "ed --x %F", two, {"ed", "--x", "/a", "/b"}},
        {"%U gives every URL", "ed %U", two, {"ed", "file:///a", "file:///b"}},
        {"%i gives --icon and the icon", "ed %i %f", {"/a"}, {"ed", "--icon", "ed", "/a"}},
        {"%c and %k inside an argument", "ed --title=%c --from=%k", {}, {"ed", "--title=Редактор",
                                                                        "--from=/usr/share/applications/ed.desktop"}},
        {"%% is a percent sign, deprecated codes go", "ed 100%% %d %m %f", {"/a"}, {"ed", "100%", "/a"}},
        {"quotes keep blanks and escapes", "\"/opt/my ed/ed\" \"a \\\"q\\\" \\$x\" %f", {"/a"},
         {"/opt/my ed/ed", "a \"q\" $x", "/a"}},
        {"shell text stays text", "sh -c \"echo $0\" %f", {"/a;rm -rf ~"}, {"sh", "-c", "echo $0", "/a;rm -rf ~"}},
        {"no file code: the file is appended", "ed --new", {"/a"}, {"ed", "--new", "/a"}},
        {"no files: %f vanishes", "ed %f", {}, {"ed"}},
        {"an unclosed quote is refused", "ed \"%f", {"/a"}, {}},
    };
    // An empty expected list means the line must be refused; otherwise expansion must succeed and
    // match exactly.
    for (const auto& c : cases) {
        const auto got = ExpandExec(QString::fromUtf8(c.exec), c.files, entry);
        // Refused rows only check that expansion fails.
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(got.ok()) << c.name;
            continue;
        }
        // On a failure the status message is printed, so the reason for the refusal is visible.
        ASSERT_TRUE(got.ok()) << c.name << ": " << got.status.message.toStdString();
        EXPECT_EQ(got.value, c.expected) << c.name << ": " << got.value.join(QLatin1Char('|')).toStdString();
    }
}

// Which applications are listed for a type: the default from mimeapps.list comes first, and hidden
// entries, entries whose program is missing, and entries listed under [Removed Associations] are
// left out.
TEST_F(AssociationsFixture, ApplicationsForATypeListTheDefaultFirstAndSkipHiddenOrMissing)
{
    const QString apps = folders.dataHome + QStringLiteral("/applications/");
    // Writes one desktop file into the user's applications folder, adding the header every entry
    // needs.
    auto entry = [&](const char* file, const char* body) {
        writeFile(apps + QString::fromLatin1(file), QByteArray("[Desktop Entry]\nType=Application\n") + body);
    };
    entry("first.desktop", "Name=First\nName[ru]=Первый\nExec=/bin/true %f\nMimeType=text/plain;\n");
    entry("chosen.desktop", "Name=Chosen\nExec=true %U\nMimeType=text/html;\n");
    entry("hidden.desktop", "Name=Hidden\nExec=/bin/true %f\nHidden=true\nMimeType=text/plain;\n");
    // /no/such/program does not exist, so this entry must not be listed.
    entry("gone.desktop", "Name=Gone\nExec=/no/such/program %f\nMimeType=text/plain;\n");
    entry("removed.desktop", "Name=Removed\nExec=/bin/true %f\nMimeType=text/plain;\n");
    // chosen.desktop lists only text/html, yet as the default for text/plain it is still listed,
    // and listed first.
    writeFile(folders.configHome + QStringLiteral("/mimeapps.list"),
              "[Default Applications]\ntext/plain=chosen.desktop\n[Removed Associations]\ntext/plain=removed.desktop;\n");
    // With no other data folders, only the applications written here are searched.
    folders.dataDirs = {};
    // "ru" chooses the localised Name[ru] where an entry has one.
    const auto found = ApplicationsForType(folders, QStringLiteral("text/plain"), QStringLiteral("ru"));
    QStringList ids;
    for (const DesktopEntry& e : found)
        ids << e.id;
    // Of the five entries only the default and first.desktop remain, in that order.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("chosen.desktop"), QStringLiteral("first.desktop")}));
    ASSERT_EQ(found.size(), 2u);
    // first.desktop has a Name[ru], so that name is the one shown.
    EXPECT_EQ(found[1].name, QStringLiteral("Первый"));
}
