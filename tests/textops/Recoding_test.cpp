#include "codepages/CodePageConverter.h"
#include "platform/ScriptedServices.h"
#include "textops/Recoding.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::textops;

namespace {

const QString kWord = QStringLiteral("Привет");

// What a KOI8-R word looks like read as Windows-1251.
QString koiShownAsWin(const QString& text)
{
    return codepages::decode(1251, codepages::encode(20866, text));
}

}  // namespace

// A KOI8-R text read as Windows-1251 shows the wrong letters; recoding the selection from
// KOI8-R to WIN gives the letters back, and the Windows-1251 bytes of the result are those of
// the word. Only the selection changes, and it stays selected.
TEST(Recoding, SelectionFromOneCodePageToAnother)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform platform(dir.path());
    struct Case {
        const char* name;
        QString shown;
        qint32 from, to;
        QString want;
    } cases[] = {
        {"KOI8-R shown as WIN", koiShownAsWin(kWord), 20866, 1251, kWord},
        {"WIN to KOI8-R and back", kWord, 1251, 20866, koiShownAsWin(kWord)},
        {"DOS shown as WIN", codepages::decode(1251, codepages::encode(866, kWord)), 866, 1251, kWord},
        {"Latin letters stay", QStringLiteral("abc 123"), 866, 10007, QStringLiteral("abc 123")},
    };
    for (const Case& c : cases) {
        StringTarget target(QStringLiteral("<< ") + c.shown + QStringLiteral(" >>"), 3, 3 + c.shown.size());
        std::vector<QString> shownStatus;
        EXPECT_EQ(RecodeSelection(target, c.from, c.to, 1251, [&](const QString& s) { shownStatus.push_back(s); }),
                  RecodeOutcome::Recoded)
            << c.name;
        EXPECT_EQ(target.text(), QStringLiteral("<< ") + c.want + QStringLiteral(" >>")) << c.name;
        const SelectionRange sel = target.selection();
        EXPECT_EQ(target.textInRange(sel.start, sel.end), c.want) << c.name;
        ASSERT_EQ(shownStatus.size(), 2u) << c.name;
        EXPECT_EQ(shownStatus[0], QStringLiteral("Перекодировка текста ...")) << c.name;
        EXPECT_TRUE(shownStatus[1].isEmpty()) << c.name;
    }
    StringTarget target(koiShownAsWin(kWord), 0, kWord.size());
    ASSERT_EQ(RecodeSelection(target, 20866, 1251, 1251), RecodeOutcome::Recoded);
    EXPECT_EQ(codepages::encode(1251, target.text()), codepages::encode(1251, kWord));
}

// No selection: the question; No leaves the text, Yes recodes all of it. Characters without a
// byte in the system code page are never turned into "?".
TEST(Recoding, NoSelectionAndCharactersOutsideTheCodePage)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform platform(dir.path());
    const QString garbled = koiShownAsWin(kWord);
    platform.dialogs.answers.push_back(platform::MessageAnswer::No);
    StringTarget declined(garbled, 2, 2);
    EXPECT_EQ(RecodeSelection(declined, 20866, 1251, 1251), RecodeOutcome::Declined);
    EXPECT_EQ(declined.text(), garbled);

    platform.dialogs.answers.push_back(platform::MessageAnswer::Yes);
    StringTarget whole(garbled, 2, 2);
    EXPECT_EQ(RecodeSelection(whole, 20866, 1251, 1251), RecodeOutcome::Recoded);
    EXPECT_EQ(whole.text(), kWord);

    const QString mixed = garbled + QStringLiteral(" 漢字 €");
    StringTarget foreign(mixed, 0, mixed.size());
    EXPECT_EQ(RecodeSelection(foreign, 20866, 1251, 1251), RecodeOutcome::Unconvertible);
    EXPECT_EQ(foreign.text(), mixed);
    EXPECT_TRUE(recodeUnconvertibleMessage(1251).contains(QStringLiteral("CP-1251")));
}
