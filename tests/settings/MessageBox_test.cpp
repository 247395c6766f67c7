/*
 * Tests the message box helpers against a scripted platform that records each box shown and takes
 * answers from a list. The tests cover the title, icon, buttons and default answer of each kind of
 * box. They also cover the one-time swallowing of an Escape still held when a box closes, focus
 * capture and restore around a box, and how a system reason is joined to a text.
 */
#include "settings/MessageBox.h"

#include "platform/ScriptedServices.h"

#include <gtest/gtest.h>

using namespace tessaron;
using namespace tessaron::settings;

TEST(MessageBox, ShowsTitleIconAndButtonsOfEachKind)
{
    platform::ScriptedPlatform p;
    ShowError(QStringLiteral("e"));
    ShowWarning(QStringLiteral("w"), QStringLiteral("Мульти-замена"));
    ShowInformation(QStringLiteral("i"));
    // With no answer queued AskYesNo returns false; the false argument shows up below as a default
    // answer of No.
    EXPECT_FALSE(AskYesNo(QStringLiteral("q"), false));
    ASSERT_EQ(p.dialogs.shown.size(), 4u);
    struct Expect {
        const char* title;
        MessageIcon icon;
        MessageButtons buttons;
        MessageAnswer defaultAnswer;
    };
    const Expect expected[] = {
        {"Tessaron", MessageIcon::Error, MessageButtons::Ok, MessageAnswer::Ok},
        {"Мульти-замена", MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok},
        {"Tessaron", MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok},
        {"Tessaron", MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& shown = p.dialogs.shown[i];
        EXPECT_EQ(shown.title, QString::fromUtf8(expected[i].title)) << "box " << i;
        EXPECT_EQ(shown.icon, expected[i].icon) << "box " << i;
        EXPECT_EQ(shown.buttons, expected[i].buttons) << "box " << i;
        EXPECT_EQ(shown.defaultAnswer, expected[i].defaultAnswer) << "box " << i;
    }
    // A queued Yes is what the next box answers.
    p.dialogs.answers.push_back(MessageAnswer::Yes);
    EXPECT_TRUE(AskYesNo(QStringLiteral("q")));
}

TEST(MessageBox, EscapeStillHeldAfterTheBoxIsSwallowedOnce)
{
    platform::ScriptedPlatform p;
    // Called first so that a pending swallow left from before cannot affect the checks.
    consumeSwallowedEscape();
    ShowInformation(QStringLiteral("no key held"));
    EXPECT_FALSE(escapeSwallowPending());
    // Escape is down while the box is shown, so one swallow stays pending after the key is
    // released; the first consume returns true, the second false.
    p.keys.down.insert(platform::vk::Escape);
    ShowInformation(QStringLiteral("closed with Escape"));
    p.keys.down.clear();
    EXPECT_TRUE(consumeSwallowedEscape());
    EXPECT_FALSE(consumeSwallowedEscape());
}

TEST(MessageBox, FocusGoesBackToWhereItWas)
{
    platform::ScriptedPlatform p;
    std::vector<std::string> log;
    // The keeper runs before the box and returns the function that puts focus back after it; the
    // log shows the order.
    setFocusKeeper([&] {
        log.push_back("capture");
        return [&] { log.push_back("restore"); };
    });
    ShowWarning(QStringLiteral("x"));
    // Cleared so that later tests run without a keeper.
    setFocusKeeper({});
    EXPECT_EQ(log, (std::vector<std::string>{"capture", "restore"}));
}

TEST(MessageBox, SystemReasonFollowsOnItsOwnLine)
{
    EXPECT_EQ(WithSystemReason(QStringLiteral("Ошибка"), QStringLiteral("Permission denied")),
              QStringLiteral("Ошибка\nPermission denied"));
    EXPECT_EQ(WithSystemReason(QStringLiteral("Ошибка"), QString()), QStringLiteral("Ошибка"));
}
