/*
 * Drives an ImmunityEffect against object 7, whose component hands out a render node for GetNode
 * and notes the value of each SetImmunity. One case checks the glow messages that begin and end
 * post to the renderer, the other the immunity messages that apply and unapply send. The handler
 * reads the fixture's node and answer when a message arrives, so a case can change them after
 * construction.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/ImmunityEffect.h"
#include "kynrender/RenderNodeEffectMsg.h"

#include "gamemessages/GetNode.h"
#include "gamemessages/SetImmunity.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// An object whose component answers GetNode with a node and notes each immunity it is told to take; the
// answer to SetImmunity is the case's.
class ImmunityEffectWorldTest : public GameObjWorldTest
{
protected:
    ImmunityEffectWorldTest()
    {
        // Static, so that the addresses given to Enter stay valid after the constructor returns.
        static const GetNode asked;
        static const SetImmunity immunity;
        Enter(7, "target", {&asked, &immunity});
        components[7]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetNode::kID)
            {
                static_cast<GetNode&>(message).rnode = node;
                return true;
            }
            // Object 7 is entered with just two messages, so what is not GetNode is cast to
            // SetImmunity unchecked. A third message in that list would need its own branch here.
            immunities.push_back(static_cast<SetImmunity&>(message).immunity);
            return handled;
        };
    }

    std::vector<RenderNodeEffectMsg*> Effects() const { return render.Posted<RenderNodeEffectMsg>(); }

    NiNodePtr node = NiNodePtr(new NiNode());
    std::vector<bool> immunities;
    bool handled = true;
};

TEST_F(ImmunityEffectWorldTest, TheGlowIsWhiteAndEveryOtherFieldKeepsItsDefault)
{
    ImmunityEffect immunity(7, 3.0f, &table);
    immunity.begin();
    ASSERT_EQ(Effects().size(), 1u);
    const RenderNodeEffectMsg& glow = *Effects()[0];
    EXPECT_EQ(glow.node, node);
    EXPECT_EQ(glow.effectType, 4);
    EXPECT_FALSE(glow.remove);
    EXPECT_EQ(glow.effectTime, 1.0f / 7.0f);
    EXPECT_EQ(glow.fadeStart, 0.0f);
    EXPECT_EQ(glow.fadeEnd, 0.5f);
    EXPECT_EQ(glow.color, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    // Compared with a fresh message rather than with literals, so the case still holds if a
    // default changes.
    const RenderNodeEffectMsg defaults;
    EXPECT_EQ(glow.delayTime, defaults.delayTime);
    EXPECT_EQ(glow.alpha, defaults.alpha);
    EXPECT_EQ(glow.shaderID, defaults.shaderID);
    EXPECT_EQ(glow.trailOrColorCycleID, defaults.trailOrColorCycleID);
    EXPECT_EQ(render.PostPriorities(), (std::vector<float>{0.65f}));

    immunity.end(false);
    // Effects() returns what was posted since the case began, so the stop message is the second
    // entry.
    ASSERT_EQ(Effects().size(), 2u);
    const RenderNodeEffectMsg& stop = *Effects()[1];
    EXPECT_EQ(stop.node, node);
    EXPECT_EQ(stop.effectType, 4);
    EXPECT_TRUE(stop.remove);
    EXPECT_EQ(stop.color, defaults.color);
}

// Applying switches the immunity on and withdrawing it off, each as often as the status effects ask, and
// each answers what the object answered.
TEST_F(ImmunityEffectWorldTest, ApplyAndUnapplySwitchTheImmunityAndAnswerTheObjectsAnswer)
{
    ImmunityEffect immunity(7, 3.0f, &table);
    EXPECT_TRUE(immunity.apply());
    EXPECT_TRUE(immunity.unapply());
    EXPECT_TRUE(immunity.apply());
    EXPECT_EQ(immunities, (std::vector<bool>{true, false, true}));

    // The handler notes the value before it answers, so refused messages are listed too and the
    // list grows from three to five.
    handled = false;
    EXPECT_FALSE(immunity.apply());
    EXPECT_FALSE(immunity.unapply());
    EXPECT_EQ(immunities, (std::vector<bool>{true, false, true, true, false}));
    EXPECT_TRUE(Effects().empty());
}
} // namespace
