/*
 * Checks DecideNavigation, which chooses whether a navigation in the web view is cancelled,
 * allowed, opened in this window, opened in a new window, or handed out to the desktop. It also
 * checks the helpers that feed it: ClassifyAddress sorts addresses by scheme, and
 * InspectLocalTarget reads a local target's facts from the disk. The table test builds each
 * NavigationRequest and LocalTarget by hand from a row, so DecideNavigation is tested apart from
 * the disk. Each row also gives the address DecideNavigation must return.
 */
#include "app/WebNavigation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>

using namespace tessaron;
using namespace tessaron::app;

namespace {

using A = NavigationAction;

// What a case says of the request and of its local target, in a few letters:
// modifiers "S", "C", "A", "-" for none; frame "main"/"sub"; "hover" when it is the link
// clicked; "new" when it came as a request for a new window ("mid" with the middle button).
struct Case {
    // Read as a gtest parameter name only after testName has replaced its spaces.
    const char* name;
    const char* address;
    const char* modifiers;
    bool hovered;
    bool subFrame;
    bool newWindow;
    bool middle;
    // These three fill the LocalTarget directly; they are never read from the disk in the table
    // test.
    bool exists;
    bool opensHere;
    bool executable;
    A action;
    const char* result;  // the address handed out or opened; "" when none
};

const Case kCases[] = {
    // The page's own addresses and the program's.
    {"empty address cancelled", "", "-", true, false, false, false, false, false, false, A::Cancel, ""},
    {"res root cancelled", "res://", "-", true, false, false, false, false, false, false, A::Cancel, ""},
    {"empty http host cancelled", "http:///", "-", true, false, false, false, false, false, false, A::Cancel, ""},
    // Web and mail: never inside the view; the clicked link goes out.
    {"web link clicked goes out", "https://example.org/a", "-", true, false, false, false, false, false, false, A::HandOut, "https://example.org/a"},
    {"web address by script cancelled", "https://example.org/a", "-", false, false, false, false, false, false, false, A::Cancel, ""},
    {"www text goes out as http", "www.example.org", "-", true, false, false, false, false, false, false, A::HandOut, "http://www.example.org"},
    {"mail link goes out", "mailto:a@b.c", "-", true, false, false, false, false, false, false, A::HandOut, "mailto:a@b.c"},
    {"web in a sub frame cancelled", "http://example.org/", "-", false, true, false, false, false, false, false, A::Cancel, ""},
    // Unknown schemes: a page never goes there; its frames may.
    {"javascript in the page cancelled", "javascript:alert(1)", "-", true, false, false, false, false, false, false, A::Cancel, ""},
    {"data in the page cancelled", "data:text/html,<b>x</b>", "-", true, false, false, false, false, false, false, A::Cancel, ""},
    {"data in a sub frame allowed", "data:text/html,x", "-", false, true, false, false, false, false, false, A::Allow, ""},
    {"javascript never handed out", "javascript:x", "S", true, false, true, false, false, false, false, A::Cancel, ""},
    // Local pages and texts of this window.
    {"text link opens here", "file:///d/notes.txt", "-", true, false, false, false, true, true, false, A::OpenHere, "/d/notes.txt"},
    {"page link opens here with anchor", "file:///d/b.html#part", "-", true, false, false, false, true, true, false, A::OpenHere, "/d/b.html#part"},
    {"missing page cancelled", "file:///d/gone.html", "-", true, false, false, false, false, true, false, A::Cancel, ""},
    {"page by script allowed in the view", "file:///d/b.html", "-", false, false, false, false, true, true, false, A::Allow, ""},
    {"jump inside the page shown", "file:///d/a.html#top", "-", true, false, false, false, true, true, false, A::Allow, ""},
    {"sub frame without keys allowed", "file:///d/frame.html", "-", true, true, false, false, true, true, false, A::Allow, ""},
    {"sub frame with shift decided like the page", "file:///d/frame.html", "S", true, true, false, false, true, true, false, A::OpenHere, "/d/frame.html"},
    // Other local types go out, unless they would run.
    {"pdf clicked goes out", "file:///d/book.pdf", "-", true, false, false, false, true, false, false, A::HandOut, "/d/book.pdf"},
    {"pdf by script cancelled", "file:///d/book.pdf", "-", false, false, false, false, true, false, false, A::Cancel, ""},
    {"missing pdf cancelled", "file:///d/none.pdf", "-", true, false, false, false, false, false, false, A::Cancel, ""},
    {"program never handed out", "file:///d/run.sh", "-", true, false, false, false, true, false, true, A::Cancel, ""},
    {"ctrl click on a page goes out", "file:///d/b.html", "C", true, false, false, false, true, true, false, A::HandOut, "/d/b.html"},
    {"ctrl click on a desktop entry cancelled", "file:///d/x.desktop", "C", true, false, false, false, true, false, true, A::Cancel, ""},
    // Requests of new windows: Shift-, Ctrl- and middle clicks.
    {"shift click opens a new window", "file:///d/b.html", "S", true, false, true, false, true, true, false, A::OpenNewWindow, "/d/b.html"},
    {"middle click opens a new window", "file:///d/b.html#x", "-", true, false, true, true, true, true, false, A::OpenNewWindow, "/d/b.html#x"},
    {"ctrl click asks a new window", "file:///d/b.txt", "C", true, false, true, false, true, true, false, A::OpenNewWindow, "/d/b.txt"},
    {"new window for a missing file cancelled", "file:///d/gone.html", "S", true, false, true, false, false, true, false, A::Cancel, ""},
    {"window opened by the page cancelled", "file:///d/b.html", "-", false, false, true, false, true, true, false, A::Cancel, ""},
    {"target blank without keys cancelled", "file:///d/b.html", "-", true, false, true, false, true, true, false, A::Cancel, ""},
    {"shift click on web goes out", "https://example.org/", "S", true, false, true, false, false, false, false, A::HandOut, "https://example.org/"},
    {"script window with shift held cancelled", "https://example.org/", "S", false, false, true, false, false, false, false, A::Cancel, ""},
};

// Same rule as the toolbar tests: every character that is not a letter or digit becomes '_'.
std::string testName(const char* sentence)
{
    std::string name;
    for (const char* p = sentence; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class Decision : public ::testing::TestWithParam<Case> {};

TEST_P(Decision, FollowsTheTable)
{
    const Case& c = GetParam();
    NavigationRequest r;
    r.address = QString::fromUtf8(c.address);
    // Any of the letters S, C and A in the string sets its key; "-" sets none.
    const std::string m = c.modifiers;
    r.shift = m.find('S') != std::string::npos;
    r.ctrl = m.find('C') != std::string::npos;
    r.alt = m.find('A') != std::string::npos;
    r.hoveredLink = c.hovered;
    r.subFrame = c.subFrame;
    r.newWindow = c.newWindow;
    r.middleButton = c.middle;
    // The page shown is /d/a.html, so "#top" on that page is a jump inside it and is allowed,
    // while an anchor on b.html opens that page here.
    r.currentPage = QStringLiteral("/d/a.html");
    LocalTarget t;
    if (r.address.startsWith(QLatin1String("file:"))) {
        const QString rest = r.address.mid(7);
        const qsizetype hash = rest.indexOf(QLatin1Char('#'));
        t.path = hash < 0 ? rest : rest.left(hash);
        t.anchor = hash < 0 ? QString() : rest.mid(hash);
    }
    t.exists = c.exists;
    t.opensHere = c.opensHere;
    t.executable = c.executable;
    const NavigationDecision d = DecideNavigation(r, t);
    // The enum is compared as int so a failure prints plain numbers.
    EXPECT_EQ(int(d.action), int(c.action));
    EXPECT_EQ(d.address.toStdString(), std::string(c.result));
}

INSTANTIATE_TEST_SUITE_P(Cases, Decision, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return testName(info.param.name); });

// Both checks use an address that a page would have cancelled, so Allow can only come from the
// flag set.
TEST(Decision, TheProgramsOwnNavigationsAndHistoryStepsAreLeftAlone)
{
    NavigationRequest r;
    r.address = QStringLiteral("javascript:x");  // would be cancelled from a page
    r.programNavigation = true;
    // An empty LocalTarget is enough, since these flags decide before any fact of the target is
    // needed.
    EXPECT_EQ(DecideNavigation(r, {}).action, A::Allow);
    r.programNavigation = false;
    r.locked = true;
    EXPECT_EQ(DecideNavigation(r, {}).action, A::Allow);
}

TEST(AddressKinds, ByScheme)
{
    EXPECT_EQ(ClassifyAddress(QStringLiteral("/home/u/a.html")), AddressKind::Local);
    EXPECT_EQ(ClassifyAddress(QStringLiteral("/home/u/a:b.html")), AddressKind::Local);
    EXPECT_EQ(ClassifyAddress(QStringLiteral("FILE:///a")), AddressKind::Local);
    EXPECT_EQ(ClassifyAddress(QStringLiteral("www.example.org")), AddressKind::Web);
    EXPECT_EQ(ClassifyAddress(QStringLiteral("HTTPS://x")), AddressKind::Web);
    EXPECT_EQ(ClassifyAddress(QStringLiteral("ftp://x")), AddressKind::Web);
    EXPECT_EQ(ClassifyAddress(QStringLiteral("mailto:a@b")), AddressKind::Mail);
    EXPECT_EQ(ClassifyAddress(QStringLiteral("javascript:void(0)")), AddressKind::Unknown);
    EXPECT_EQ(ClassifyAddress(QStringLiteral("data:,x")), AddressKind::Unknown);
    EXPECT_EQ(ClassifyAddress(QStringLiteral("vbscript:x")), AddressKind::Unknown);
}

// The facts come from the disk: a regular file, its type, whether it would run.
TEST(LocalTargets, ReadFromTheDisk)
{
    QTemporaryDir dir;
    // The QFile is closed when the lambda returns, so each file is complete before it is
    // inspected.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The name holds Cyrillic letters, spaces and a '#', to test how names and anchors are told
    // apart.
    const QString page = write("стр # 1.html", "<html></html>");
    const QString script = write("run.sh", "#!/bin/sh\necho\n");
    // Only the script gets the owner's execute bit; the desktop entry below is still reported as
    // executable without it.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString entry = write("app.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
    const QString pdf = write("book.pdf", "%PDF-1.4\n");
    // Default extension lists decide which types open here; by the checks below that covers .html
    // but not .pdf.
    const documents::ExtensionLists lists;

    // Fully encoded, the '#' of the name becomes %23, so only the "#x" added after it is read as
    // the anchor.
    const LocalTarget p = InspectLocalTarget(QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded) + QStringLiteral("#x"), lists);
    EXPECT_EQ(p.path, page);
    EXPECT_EQ(p.anchor, QStringLiteral("#x"));
    EXPECT_TRUE(p.exists && p.opensHere && !p.executable);

    const LocalTarget plain = InspectLocalTarget(page, lists);  // "#" of the name is no anchor
    EXPECT_EQ(plain.path, page);
    EXPECT_TRUE(plain.anchor.isEmpty());
    EXPECT_TRUE(plain.exists);

    EXPECT_TRUE(InspectLocalTarget(script, lists).executable);
    EXPECT_TRUE(InspectLocalTarget(entry, lists).executable);
    const LocalTarget book = InspectLocalTarget(pdf, lists);
    EXPECT_TRUE(book.exists && !book.opensHere && !book.executable);
    // A folder is reported as not existing, so navigations to it find no file to open.
    EXPECT_FALSE(InspectLocalTarget(dir.path(), lists).exists);  // a folder is no file
    EXPECT_FALSE(InspectLocalTarget(dir.filePath(QStringLiteral("gone.txt")), lists).exists);
}

}  // namespace
