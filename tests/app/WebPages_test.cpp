#include "app/WebPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tessaron;
using namespace tessaron::app;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Odd names stay one address and one title: nothing of the name ends the attribute, starts a
// tag or becomes an anchor or a query.
TEST(PicturePage, OddNamesAreEncodedAndEscaped)
{
    struct Case {
        const char* path;
        const char* source;  // the src attribute as written
        const char* title;
    } const cases[] = {
        {"/tmp/a b.png", "file:///tmp/a%20b.png", "/tmp/a b.png"},
        {"/tmp/100%.png", "file:///tmp/100%25.png", "/tmp/100%.png"},
        {"/tmp/#1?.png", "file:///tmp/%231%3F.png", "/tmp/#1?.png"},
        {"/tmp/<b>\"&'.png", "file:///tmp/%3Cb%3E%22&amp;'.png", "/tmp/&lt;b&gt;&quot;&amp;'.png"},
        {"/tmp/Фото.jpg", "file:///tmp/%D0%A4%D0%BE%D1%82%D0%BE.jpg", "/tmp/Фото.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString page = QString::fromUtf8(PicturePageText(QString::fromUtf8(c.path), false, false));
        EXPECT_TRUE(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"") + QString::fromUtf8(c.source) + QStringLiteral("\">")))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("<title>") + QString::fromUtf8(c.title) + QStringLiteral("</title>")))
            << page.toStdString();
    }
}

TEST(PicturePage, FittingAddsTheSizes)
{
    const QByteArray none = PicturePageText(QStringLiteral("/p.png"), false, false);
    const QByteArray width = PicturePageText(QStringLiteral("/p.png"), true, false);
    const QByteArray both = PicturePageText(QStringLiteral("/p.png"), true, true);
    EXPECT_TRUE(none.contains("<img src=\"file:///p.png\">"));
    EXPECT_TRUE(width.contains("<img src=\"file:///p.png\" width=\"100%\">"));
    EXPECT_TRUE(both.contains(" width=\"100%\" height=\"100%\">"));
}

TEST(PrivateFolder, MadePrivateAndRefusedWhenNot)
{
    QTemporaryDir base;
    const Result<QString> made = PrivatePageFolder(base.path());
    ASSERT_TRUE(made) << made.status.message.toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(made.value).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(PrivatePageFolder(base.path()));  // found again

    // Others may enter: refused, not repaired behind the user's back.
    ::chmod(QFile::encodeName(made.value).constData(), 0755);
    EXPECT_FALSE(PrivatePageFolder(base.path()));

    // A symbolic link in its place (to a folder someone else prepared): refused.
    QTemporaryDir other, elsewhere;
    const QString name = QDir(other.path()).filePath(QStringLiteral("tessaron-%1").arg(::getuid()));
    ::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700);
    ASSERT_TRUE(QFile::link(elsewhere.path(), name));
    EXPECT_FALSE(PrivatePageFolder(other.path()));
}

// Two windows never share a slot; a window's pages survive another's start and go with it.
TEST(PageSlots, EachProcessHoldsItsSlot)
{
    QTemporaryDir base;
    const QString folder = PrivatePageFolder(base.path()).value;
    auto first = std::make_unique<PageSlots>(folder);
    PageSlots second(folder);
    const Result<QString> a = first->writePage("a");
    const Result<QString> b = second.writePage("b");
    ASSERT_TRUE(a && b);
    EXPECT_NE(first->slot(), second.slot());
    EXPECT_EQ(QFileInfo(a.value).fileName(), QStringLiteral("zr010001.htm"));
    EXPECT_EQ(QFileInfo(b.value).fileName(), QStringLiteral("zr020001.htm"));
    EXPECT_EQ(readAll(b.value), QByteArray("b"));
    EXPECT_EQ(QFileInfo(a.value).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // A window starting now cleans what nobody holds: the pages of the two running ones stay.
    EXPECT_EQ(PageSlots::CleanStaleSlots(folder), 0);
    EXPECT_TRUE(QFile::exists(a.value) && QFile::exists(b.value));

    // The first one ends: its pages go; its slot is free for the next window.
    first.reset();
    EXPECT_FALSE(QFile::exists(a.value));
    EXPECT_TRUE(QFile::exists(b.value));
    PageSlots third(folder);
    ASSERT_TRUE(third.writePage("c"));
    EXPECT_EQ(third.slot(), 1);
}

TEST(PageSlots, StalePagesOfAnUnheldSlotAreCleaned)
{
    QTemporaryDir base;
    const QString folder = PrivatePageFolder(base.path()).value;
    // Left by a window that died: pages and a lock file nobody holds.
    for (const char* name : {"zr050001.htm", "zr050002.htm", "zr05.lock"}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile other(QDir(folder).filePath(QStringLiteral("notes.htm")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_EQ(PageSlots::CleanStaleSlots(folder), 2);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("zr050001.htm"))));
    EXPECT_TRUE(other.exists());  // not one of our pages
}

TEST(PageSlots, NeverWritesThroughAnExistingName)
{
    QTemporaryDir base, outside;
    const QString folder = PrivatePageFolder(base.path()).value;
    // A link planted where the next page would go: the page takes the name after it.
    const QString target = QDir(outside.path()).filePath(QStringLiteral("victim"));
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    PageSlots pages(folder);
    ASSERT_TRUE(pages.writePage("first"));
    ASSERT_TRUE(QFile::link(target, QDir(folder).filePath(QStringLiteral("zr010002.htm"))));
    const Result<QString> page = pages.writePage("page");
    ASSERT_TRUE(page);
    EXPECT_EQ(QFileInfo(page.value).fileName(), QStringLiteral("zr010003.htm"));
    EXPECT_EQ(readAll(target), QByteArray("keep"));
}

}  // namespace
