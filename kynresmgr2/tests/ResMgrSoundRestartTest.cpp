/*
 * Sends message 11031 to a resource manager and checks, by the exact sequence of messages the
 * sound interface receives, that only audio which is both set up and minimal is restarted.
 * StateSound answers the state query with the flags of the case and notes each message in order of
 * arrival. The manager is never started up, as it only has to handle this one message.
 */
#include "ResMgrTestSupport.h"

#include "kynaudio/SoundMsg13000.h"
#include "kynaudio/SoundMsg13002.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrMsg11031.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The sound interface as the restart sees it: a set-up state to answer 13002 with, and every message noted
// ("13000(false)" for a set-up with its minimal flag).
class StateSound : public ResMgrPostRecorder
{
public:
    StateSound() : ResMgrPostRecorder(KYN_INTERFACE_SOUND) {}
    bool iSendMessage(BaseMessage* message) override
    {
        std::string note = std::to_string(message->msgID);
        if (message->msgID == SoundMsg13002::kID)
        {
            auto* state = static_cast<SoundMsg13002*>(message);
            state->isSetUp = setUp;
            state->isMinimal = minimal;
            // Marks the query as answered, so that the two flags above can be told from values
            // nobody filled in.
            state->answer = true;
        }
        else if (message->msgID == SoundMsg13000::kID)
        {
            note += static_cast<SoundMsg13000*>(message)->minimal ? "(true)" : "(false)";
        }
        seen.push_back(note);
        return true;
    }

    bool setUp = false;
    bool minimal = false;
    std::vector<std::string> seen;
};
} // namespace

TEST(ResMgrSoundRestartTest, OnlyAMinimalSetUpIsRestartedInFull)
{
    struct Case
    {
        bool setUp;
        bool minimal;
        std::vector<std::string> expected;
    };
    // The state is asked for in each case. Only the first goes on, with 13001 and then a set-up
    // whose minimal flag is false; a restart in the other order would fail the comparison.
    const Case cases[] = {
        {true, true, {"13002", "13001", "13000(false)"}},
        {true, false, {"13002"}},
        {false, false, {"13002"}},
        // A minimal flag left from an earlier set-up counts for nothing while the audio is down.
        {false, true, {"13002"}},
    };
    for (const Case& c : cases)
    {
        // Names the case in a failure, for instance "1 0" for set up but not minimal.
        SCOPED_TRACE(std::to_string(c.setUp) + " " + std::to_string(c.minimal));
        KYNInterfaceTable table;
        ResMgrTestConfig config;
        StateSound sound;
        sound.setUp = c.setUp;
        sound.minimal = c.minimal;
        table.RegisterInterface(&config);
        table.RegisterInterface(&sound);
        KYNResMgr2Interface::Setup setup;
        setup.table = &table;
        setup.resourceFolder = "fixtures/res";
        KYNResMgr2Interface resmgr(std::move(setup));
        table.RegisterInterface(&resmgr);

        ResMgrMsg11031 restart;
        EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &restart, KYN_MSG_SITE));
        EXPECT_EQ(c.expected, sound.seen);
        // The manager is declared after the table and is destroyed before it, so it is taken out
        // first and the table keeps no pointer to a dead object.
        table.UnregisterInterface(&resmgr);
    }
}
