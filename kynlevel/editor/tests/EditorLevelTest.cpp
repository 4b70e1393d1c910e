// The real editor root behind the level interface's seam, as the client makes it.
#include "EditorTestSupport.h"

#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/KYNLevelInterface.h"
#include "kynlevel/LevelGetQMManagerMsg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::Contains;

namespace
{
TEST(EditorWithLevel, TheLevelInterfaceSwitchesTheRootOnAndOff)
{
    EditorWorld world;
    // The world's recording level is taken off first, so that the real level interface can answer
    // as interface 8.
    GetKYNInterfaceTable().UnregisterInterface(&world.level);
    KYNLevelInterface level(GetKYNInterfaceTable(), MakeQMEditorFactory(EditorWorld::NoDatabase()));
    GetKYNInterfaceTable().RegisterInterface(&level);

    // A posted message waits in the level's queue, so the editor is made in the Run below and not
    // here.
    GetKYNInterfaceTable().PostInterfaceMessage(8, 1.0f, std::make_unique<BaseMessage>(7034), KYN_MSG_SITE);
    level.Run(0, 0.1f);
    LevelGetQMManagerMsg ask;
    ASSERT_TRUE(GetKYNInterfaceTable().SendInterfaceMessage(8, &ask, KYN_MSG_SITE));
    auto* root = dynamic_cast<QMEditorRoot*>(ask.editor);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetEditorMode(), QMEditorRoot::kModeObjects);
    EXPECT_THAT(world.journal, Contains("send 10 8009"));

    // Cleared so that the 8009 found below must come from switching off, not from the start.
    world.journal.clear();
    auto off = std::make_unique<DeactivateQMMsg>();
    // Not quitting, so the server is still told that the editor went off.
    off->quitting = false;
    GetKYNInterfaceTable().PostInterfaceMessage(8, 1.0f, std::move(off), KYN_MSG_SITE);
    level.Run(0, 0.1f);
    EXPECT_FALSE(GetKYNInterfaceTable().SendInterfaceMessage(8, &ask, KYN_MSG_SITE));
    EXPECT_THAT(world.journal, Contains("send 10 8009"));
    // The level is a local object and must leave the table before it is destroyed.
    GetKYNInterfaceTable().UnregisterInterface(&level);
}
} // namespace
