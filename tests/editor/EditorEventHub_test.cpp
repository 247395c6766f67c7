// The editor's event hub: every subscriber gets each event in the order it subscribed, a
// swallowed key goes no further, owner questions are answered yes when any subscriber says yes,
// and a subscriber may leave while an event is being passed on.
#include "editor/EditorEventHub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessaron::editor;

namespace {

class Recorder final : public EditorOwner, public EditorEvents {
public:
    Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    int swallowKey = 0;          // KeyDown of this key code sets it to 0
    bool noLinks = false;
    EditorEventHub* leaveOnChange = nullptr;

    void KeyDown(int& KeyCode, int& Shift) override
    {
        log_.push_back(name_ + ":key" + std::to_string(KeyCode));
        if (KeyCode == swallowKey) {
            KeyCode = 0;
            Shift = 0;
        }
    }
    void Change() override
    {
        log_.push_back(name_ + ":change");
        if (leaveOnChange)
            leaveOnChange->unsubscribe(this);
    }
    void PasteCommand() override { log_.push_back(name_ + ":paste"); }
    bool NoLinkDetection() override
    {
        log_.push_back(name_ + ":no links?");
        return noLinks;
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

}  // namespace

TEST(EditorEventHub, PassesEachEventToEverySubscriberInOrder)
{
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log);
    EditorEventHub hub;
    hub.subscribe(&a);
    hub.subscribe(&b);
    hub.subscribe(&a);  // once is enough
    hub.subscribeOwner(&b);
    hub.subscribeOwner(&a);

    int key = 65, shift = 0;
    hub.KeyDown(key, shift);
    hub.Change();
    hub.PasteCommand();
    EXPECT_EQ(log, (std::vector<std::string>{"a:key65", "b:key65", "a:change", "b:change", "b:paste", "a:paste"}));

    // A swallowed key reaches no later subscriber and comes back as 0.
    log.clear();
    a.swallowKey = 9;
    key = 9;
    shift = 1;
    hub.KeyDown(key, shift);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:key9"}));
}

TEST(EditorEventHub, QuestionsAreYesWhenAnySubscriberSaysYes)
{
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log);
    EditorEventHub hub;
    EXPECT_FALSE(hub.NoLinkDetection()) << "no subscriber: no";
    hub.subscribeOwner(&a);
    hub.subscribeOwner(&b);
    EXPECT_FALSE(hub.NoLinkDetection());
    b.noLinks = true;
    EXPECT_TRUE(hub.NoLinkDetection());
    a.noLinks = true;
    log.clear();
    EXPECT_TRUE(hub.NoLinkDetection());
    EXPECT_EQ(log, std::vector<std::string>{"a:no links?"}) << "the first yes answers";
}

TEST(EditorEventHub, ASubscriberMayLeaveWhileAnEventIsPassedOn)
{
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log);
    EditorEventHub hub;
    hub.subscribe(&a);
    hub.subscribe(&b);
    a.leaveOnChange = &hub;
    hub.Change();
    hub.Change();
    EXPECT_EQ(log, (std::vector<std::string>{"a:change", "b:change", "b:change"}));
    hub.unsubscribe(&b);
    hub.Change();
    EXPECT_EQ(log.size(), 3u);
}
