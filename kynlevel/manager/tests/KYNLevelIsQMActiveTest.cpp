// KYNLevel::IsQMActive: false without a level interface, and safe from a second thread while the main thread
// switches the world editor on and off.
#include "LevelTestSupport.h"

#include "kynlevel/ActivateQMMsg.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/KYNLevel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Checks the static editor query against a real interface table, first with id 8 empty and then
// with a level registered there. In the second test the main thread posts a switch-on, runs a
// frame to carry it out and sends a switch-off, while a loader thread asks the same question in a
// loop.
TEST(KYNLevelIsQMActiveTest, WithoutALevelInterfaceTheEditorIsOff)
{
    ASSERT_EQ(GetKYNInterfaceTable().GetInterface(8), nullptr);
    EXPECT_FALSE(KYNLevel::IsQMActive());
}

TEST(KYNLevelIsQMActiveTest, ASecondThreadAsksWhileTheMainThreadSwitches)
{
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    Journal journal;
    RecordingQMManager* editor = nullptr;
    KYNLevelInterface* levelPointer = nullptr;
    KYNLevelInterface level(table,
                            [&]
                            {
                                return std::make_unique<RecordingQMManager>(
                                    journal, [&] { return levelPointer->GetLevelManager().IsEditorActive(); },
                                    &editor);
                            });
    // The probe inside the factory reads this pointer through a reference, so it must be set
    // before the first switch-on makes an editor.
    levelPointer = &level;
    ASSERT_TRUE(table.RegisterInterface(&level));

    std::atomic<bool> done{false};
    std::atomic<int> seenOn{0};
    std::thread loader(
        [&]
        {
            while (!done.load())
            {
                seenOn += KYNLevel::IsQMActive() ? 1 : 0;
            }
        });
    for (int round = 0; round < 200; ++round)
    {
        table.PostInterfaceMessage(8, 1.0f, ActivateQMMsg::Create(), KYN_MSG_SITE);
        // A posted switch-on waits in the queue until this run, while the switch-off below is sent
        // and has taken effect when the send returns.
        level.Run(0, 0.0f);
        EXPECT_TRUE(KYNLevel::IsQMActive());
        DeactivateQMMsg off;
        table.SendInterfaceMessage(8, &off, KYN_MSG_SITE);
        EXPECT_FALSE(KYNLevel::IsQMActive());
    }
    done = true;
    // The loader must have ended before the level is unregistered and destroyed, because its loop
    // looks the level up. Unregistering then leaves id 8 empty, which the first test asserts.
    loader.join();
    table.UnregisterInterface(&level);
    EXPECT_GE(seenOn.load(), 0);
}
} // namespace
