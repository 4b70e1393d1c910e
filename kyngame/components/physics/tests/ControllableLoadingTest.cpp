/*
 * Checks the two ways a controllable character gets its physics. Row 3 names a file, so the
 * character is requested and stays null until a message brings it; row 1 names none, and the
 * character exists as soon as the component does.
 */
#include "ControllablePhysWorld.h"

#include "kynphysics/PeCharacterBase.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "gamemessages/HKXCharacterLoaded.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class ControllableLoadingTest : public ControllablePhysWorld
{
};

TEST_F(ControllableLoadingTest, ACharacterOfAPhysicsFileIsAskedForAndTakenWhenItArrives)
{
    std::vector<std::string> asked;
    resources.Answer<ResMgrRequestResourceMsg>(
        [&asked](ResMgrRequestResourceMsg& request)
        {
            asked.push_back(request.fileName + " kind " + std::to_string(request.physics.fileKind) + " for " +
                            std::to_string(request.requesterID));
            return true;
        });
    KYNControllablePhysComponent& physics = Character(700, 3, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(asked, (std::vector<std::string>{"physics/walker.hkx kind 0 for 700"}));
    EXPECT_EQ(physics.GetCharacter(), nullptr);

    auto loaded = std::make_unique<PeCharacterBase>(nullptr, 10.0f, 8.0f, 4.0f, 5.0f, 25.0f, 4.4f, 1.0f, 1.0f,
                                                    2, 12u, 700);
    PeCharacterBase* raw = loaded.get();
    GameMsgWrapper<HKXCharacterLoaded> arrived(700);
    arrived.msg.objNode = raw;
    ASSERT_TRUE(Send(arrived));
    // Given up only after the message was accepted. If the check above fails, the unique_ptr still
    // frees the character; once accepted it belongs to the component, and freeing it here as well
    // would be a double delete.
    loaded.release();
    EXPECT_EQ(physics.GetCharacter(), raw);

    // Without a file the character is made at once.
    asked.clear();
    EXPECT_NE(Character(701, 1).GetCharacter(), nullptr);
    EXPECT_TRUE(asked.empty());
}
} // namespace
