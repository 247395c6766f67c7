#include "encoding/GarbleRepair.h"
#include "platform/ScriptedServices.h"
#include "textops/GarbleRepairCommand.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::textops;

namespace {

const QString kDataDir = QStringLiteral(TESSARON_SOURCE_DATA_DIR);
const std::vector<int> kRussianPages = {1251, 866, 10007, 20866, 28595, 21866};

const encoding::GarbleRepairer& repairer()
{
    static const encoding::GarbleRepairer r(kRussianPages, encoding::loadPlausibilityScorer({kDataDir}));
    return r;
}

const QString kClean = QStringLiteral("Привет, мир!\rВчера вечером мы долго гуляли по набережной и говорили о лете.");
const QString kUtf8AsWin = QStringLiteral(
    "РџСЂРёРІРµС‚, РјРёСЂ!\rР’С‡РµСЂР° РІРµС‡РµСЂРѕРј РјС‹ РґРѕР»РіРѕ РіСѓР»СЏР»Рё РїРѕ РЅР°Р±РµСЂРµР¶РЅРѕР№ Рё "
    "РіРѕРІРѕСЂРёР»Рё Рѕ Р»РµС‚Рµ.");

}  // namespace

// Without a selection the whole text is repaired in one replacement, the line breaks stay
// (the caret keeps its paragraph) and the status text names the readings undone.
TEST(GarbleRepairCommand, WholeTextWhenNothingIsSelected)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform platform(dir.path());
    const qint64 inSecondLine = kUtf8AsWin.indexOf(QLatin1Char('\r')) + 5;
    StringTarget target(kUtf8AsWin, inSecondLine, inSecondLine);
    const GarbleCommandResult result = RepairGarbledText(target, repairer());
    ASSERT_EQ(int(result.outcome), int(encoding::GarbleOutcome::Repaired)) << result.message.toStdString();
    EXPECT_EQ(target.text().toStdString(), kClean.toStdString());
    EXPECT_EQ(target.replaceCount(), 1);
    EXPECT_EQ(target.caret(), kClean.indexOf(QLatin1Char('\r')) + 1) << "the caret goes to its paragraph's start";
    EXPECT_EQ(result.message.toStdString(), "Искаженный текст исправлен: UTF-8, прочитанный как CP1251.");
}

// A selection is repaired alone and stays selected; the text around it is kept even when it
// is garbled too.
TEST(GarbleRepairCommand, OnlyTheSelection)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform platform(dir.path());
    const QString tail = QStringLiteral("\rРџСЂРёРІРµС‚");
    const QString text = kUtf8AsWin + tail;
    StringTarget target(text, 0, kUtf8AsWin.size());
    const GarbleCommandResult result = RepairGarbledText(target, repairer());
    ASSERT_EQ(int(result.outcome), int(encoding::GarbleOutcome::Repaired)) << result.message.toStdString();
    EXPECT_EQ(target.text().toStdString(), (kClean + tail).toStdString());
    EXPECT_EQ(target.anchor(), 0);
    EXPECT_EQ(target.caret(), kClean.size());
}

// Clean texts, an empty text and a garbling that lost characters are left as they are, with
// the message that there was nothing to repair.
TEST(GarbleRepairCommand, NothingToRepair)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform platform(dir.path());
    struct Case {
        const char* name;
        QString text;
        encoding::GarbleOutcome outcome;
    } cases[] = {
        {"Russian", kClean, encoding::GarbleOutcome::Clean},
        {"empty", QString(), encoding::GarbleOutcome::Clean},
        {"Latin-1 letters", QStringLiteral("Café crème, naïve façade: déjà vu.\rEin Bär läuft über die Straße."),
         encoding::GarbleOutcome::Clean},
        {"code", QStringLiteral("if (x != 0) {\r    return y[i] * 2; // done\r}"), encoding::GarbleOutcome::Clean},
    };
    for (const Case& c : cases) {
        StringTarget target(c.text, 0, 0);
        const GarbleCommandResult result = RepairGarbledText(target, repairer());
        EXPECT_EQ(int(result.outcome), int(c.outcome)) << c.name;
        EXPECT_EQ(target.text().toStdString(), c.text.toStdString()) << c.name;
        EXPECT_EQ(target.replaceCount(), 0) << c.name;
        EXPECT_EQ(result.message.toStdString(), "Нечего исправлять: текст не выглядит искаженным.") << c.name;
    }
}

// The check after a load looks at the start of the text only and names the chain it would undo.
TEST(GarbleRepairCommand, CheckAfterLoadIsSampled)
{
    QTemporaryDir dir;
    platform::ScriptedPlatform platform(dir.path());
    StringTarget garbled(kUtf8AsWin);
    const auto chain = CheckLoadedText(garbled, repairer());
    ASSERT_TRUE(chain.has_value());
    EXPECT_EQ(garbleChainInWords(*chain).toStdString(), "UTF-8, прочитанный как CP1251");

    StringTarget clean(kClean);
    EXPECT_FALSE(CheckLoadedText(clean, repairer()).has_value());

    // Garbled text far past the sample does not count.
    QString late = kClean;
    while (late.size() < 2000)
        late += QLatin1Char('\r') + kClean;
    StringTarget lateTarget(late + QLatin1Char('\r') + kUtf8AsWin);
    EXPECT_FALSE(CheckLoadedText(lateTarget, repairer(), 1000).has_value());
}
