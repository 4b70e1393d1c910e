// Showing and hiding an object at once, as ghosts and carried models are.
#include "kyngame/components/building/KYNModularBuildComponent.h"
#include "kyngame/testing/GameObjWorldFixture.h"

#include "gamemessages/SetVisible.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
class ModularBuildVisibilityTest : public GameObjWorldTest
{
};

TEST_F(ModularBuildVisibilityTest, SendsTheFlagWithNoFadeAndNothingForAnEmptyId)
{
    auto object = Make(77);
    TestComponent& heard = AddComponent(*object, "ghost");
    std::vector<std::pair<bool, float>> got;
    heard.onHandle = [&got](TestComponent&, GameMessageBase& message)
    {
        if (message.messageID == SetVisible::kID)
        {
            const auto& set = static_cast<SetVisible&>(message);
            got.emplace_back(set.visible, set.fadeTime);
        }
        return true;
    };
    // The component listens for SetVisible alone, so the lambda above collects the flag and fade
    // time as object 77 hears them.
    heard.Listen(SetVisible());
    Enter(std::move(object));
    std::vector<uint32_t> sent;
    // Hooked up after the object has entered, so nothing sent on entry is counted. Unlike got,
    // this list takes every game message passed to the interface, whatever its kind or target.
    iface.onGameMessage = [&sent](GameMsgWrapperBase& wrapper)
    { sent.push_back(wrapper.GetGameMessage().messageID); };

    KYNModularBuildComponent::MakeVisible(&table, 77, false);
    KYNModularBuildComponent::MakeVisible(&table, 77, true);
    // Id 0 must add to neither list: got stays at two pairs and sent at two entries.
    KYNModularBuildComponent::MakeVisible(&table, 0, false);
    EXPECT_EQ(got, (std::vector<std::pair<bool, float>>{{false, 0.0f}, {true, 0.0f}}));
    EXPECT_EQ(sent.size(), 2u);
}
} // namespace
