/*
 * Casts camera, animation, imagination and modular build behaviours on a small world and compares,
 * as text, what each one sends. The fixture installs the behaviour rows, the objects and a main
 * state machine, and records whatever leaves for the server in toServer. Run casts and then
 * uncasts one behaviour with the fixture's shared args and stream, and drops the module's query
 * messages from the result. A test therefore looks at two outputs: the messages heard in the
 * world, and the ones that also went over the network. Changes to args.isCaster or
 * args.writeStream stay in force for later runs of the same test.
 */
#include "DeferredSkillWorld.h"

#include "client/KYNMainStateMachine.h"
#include "gamemessages/ModuleDropped.h"
#include "kyngame/ModularBuildBehavior.h"
#include "kyngame/NetworkSendGameMessageMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// Expected messages are compared as whole strings, so the spacing and field order here must match
// the printed form exactly.
const std::string kOrigin = "NiPoint3{ x=0; y=0; z=0;  }";
const std::string kPickedUp2 =
    "1 ModulePickedUp{ iPartCode=0; moduleID=2; playerPosition=" + kOrigin + "; templateID=0;  }";

const char* const kWorld = R"(
    1 buildtype 3                                  # builds modules of type 3, holding nothing
    2 buildtype 3                                  # a module to pick up
    3 buildtype 4                                  # a module of another kind
    11 buildtype 3 equip Extra_1=12                # holds a module
    12 buildtype 3 partcode 5 template 4711
    21 buildtype 0
    22 buildtype 0
    23 buildtype 7
    24 buildtype 7
    31 buildtype 1                                 # builds models
    32 buildtype 1
    33 buildtype 1 equip Extra_1=34                # holds a model
    34 buildtype 1
)";

class CasterPresentationTest : public DeferredSkillWorld
{
protected:
    CasterPresentationTest()
    {
        // The key is the behaviour id and the first number of the row its template id, which Run
        // takes as a separate argument: 4801 goes with 48. Row 4802 leaves out most lookat values,
        // so the test also shows that a missing coordinate counts as 0.
        UseTrees({
            {4801, {48, 0, u"", {}}},
            {4802,
             {48,
              0,
              u"",
              {{u"lock_camera", 0.0f},
               {u"pos_x", 1.5f},
               {u"pos_y", 2.0f},
               {u"pos_z", -3.0f},
               {u"lookat_z", 4.0f},
               {u"pos_relative", 0.0f}}}},
            {3601, {36, 0, u"", {{u"anything", 3.0f}}}},
            {4901, {49, 0, u"", {{u"amount", -2.7f}}}},
            {5101, {51, 0, u"", {{u"unused", 1.0f}}}},
        });
        Place(kWorld);
        args.casterID = 1;
        args.originatorID = 1;
        args.isCaster = true;
        args.writeStream = true;
        // The state machine is global, so each test starts with one of its own that has no state
        // pushed yet.
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
        network.onMessage = [this](BaseMessage& message)
        {
            // Other network messages pass through here as well; the cast below is only valid for
            // this id.
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                const auto& sent = static_cast<NetworkSendGameMessageMsg&>(message);
                BitStream bytes;
                sent.message->serialize(bytes);
                // The bytes are copied while the message is at hand, and with an explicit length
                // because they may contain zeros. The first space ends the name, which the tests
                // rely on when they cut it off again.
                toServer.push_back(sent.message->getName() + std::string(" ") +
                                   std::string(reinterpret_cast<const char*>(bytes.GetData()),
                                               bytes.GetNumberOfBytesUsed()));
            }
        };
    }
    // Puts a plain state machine back, so that nothing of this fixture's stays in the global for
    // the next test.
    ~CasterPresentationTest() override { GetKYNMainStateMachine() = std::make_unique<StateMachine>(); }

    // What the behaviour did, without the module's answers to the questions about it.
    Outcome Run(int32_t behaviorID, int32_t templateID, KYNOBJID caster, KYNOBJID target)
    {
        // Only these two ids are set for each run; every other field of args keeps what the
        // constructor or the test gave it.
        args.casterID = caster;
        args.targetID = target;
        Outcome outcome = CastAndUncast(behaviorID, templateID, args, stream);
        const auto answer = [](const std::string& line)
        {
            return line.find(" CheckBuildType{") != std::string::npos ||
                   line.find(" ModuleInfo{") != std::string::npos;
        };
        // Only the cast list is filtered, and the remaining messages keep their order, which the
        // camera test depends on: lock first, then move.
        outcome.cast.erase(std::remove_if(outcome.cast.begin(), outcome.cast.end(), answer),
                           outcome.cast.end());
        return outcome;
    }

    BehaviorArgs args;
    BitStream stream;
    // Each message that left for the server: its name and its wire bytes.
    std::vector<std::string> toServer;
};

TEST_F(CasterPresentationTest, CameraLocksOnlyWhenAskedAndMovesRelativeToTheCaster)
{
    const Outcome defaults = Run(4801, 48, 1, 2);
    EXPECT_EQ(defaults.result, 1);
    EXPECT_EQ(defaults.cast, (std::vector<std::string>{
                                 "1 LockCameraNetworked{ bLock=true;  }",
                                 "1 MoveCameraNetworked{ bLookatRelative=true; bPosRelative=true; lookat=" +
                                     kOrigin + "; objRelative=1; pos=" + kOrigin + ";  }"}));
    EXPECT_EQ(defaults.uncast, std::vector<std::string>{"1 LockCameraNetworked{ bLock=false;  }"});

    // With lock_camera at 0 the cast sends no lock, and the uncast must then send no unlock
    // either. Setting pos_relative to 0 turns off only the position's flag; the lookat stays
    // relative.
    const Outcome unlocked = Run(4802, 48, 1, 2);
    EXPECT_EQ(unlocked.cast,
              std::vector<std::string>{"1 MoveCameraNetworked{ bLookatRelative=true; "
                                       "bPosRelative=false; lookat=NiPoint3{ x=0; y=0; z=4;  }; "
                                       "objRelative=1; pos=NiPoint3{ x=1.5; y=2; z=-3;  };  }"});
    EXPECT_TRUE(unlocked.uncast.empty());
    EXPECT_TRUE(unlocked.castUnmarked.empty());

    // A row with a parameter that means nothing to the behaviour still succeeds, and no message is
    // heard.
    const Outcome animation = Run(3601, 36, 1, 2);
    EXPECT_EQ(animation.result, 1);
    EXPECT_TRUE(animation.cast.empty());
}

// The amount loses its fraction toward zero: -2.7 becomes -2, where rounding down would give -3.
// The result depends on the caster: id 99 is not placed, so the same row answers 0.
TEST_F(CasterPresentationTest, ModifyImaginationTruncatesAndAnswersWhetherTheRequestWasTaken)
{
    const Outcome modified = Run(4901, 49, 1, 2);
    EXPECT_EQ(modified.result, 1);
    EXPECT_EQ(modified.cast, std::vector<std::string>{"1 ModifyImagination{ amount=-2;  }"});
    EXPECT_TRUE(modified.castUnmarked.empty());
    EXPECT_TRUE(toServer.empty());
    // No object to take it.
    EXPECT_EQ(Run(4901, 49, 99, 2).result, 0);
}

TEST_F(CasterPresentationTest, ModularBuildDropsWhatIsHeldOrPicksUpTheTargetByBuildType)
{
    // A state of -1 means that none is pushed. The sent list holds what the caster heard, the
    // server list the names that went out. A held object decides before the target does: 11 drops
    // module 12 although 2 could be picked up. Finding nothing to do still answers 1, while a
    // state that forbids the pick-up answers 0. A module pick-up stays off the server, unlike a
    // model's.
    const struct
    {
        const char* label;
        KYNOBJID caster, target;
        int32_t state;
        int32_t result;
        std::vector<std::string> sent;
        std::vector<std::string> server;
    } cases[] = {
        {"pick up a module", 1, 2, -1, 1, {kPickedUp2}, {}},
        {"drop the held module",
         11,
         2,
         -1,
         1,
         {"11 ModuleDropped{ iBuildType=3; iPartCode=5; placedPartID=12; templateID=4711;  }"},
         {"ModuleDropped"}},
        {"no taker", 1, 3, -1, 1, {}, {}},
        {"build type 0", 21, 22, -1, 1, {}, {}},
        {"build type 7", 23, 24, -1, 1, {}, {}},
        {"pick up a model",
         31,
         32,
         -1,
         1,
         {"31 DeleteModelFromClient{ modelID=32;  }"},
         {"DeleteModelFromClient"}},
        {"drop the held model",
         33,
         32,
         -1,
         1,
         {"33 PlacePropertyModel{ modelID=0;  }"},
         {"PlacePropertyModel"}},
        {"no module pick-up in state 11", 1, 2, 11, 0, {}, {}},
        {"a module pick-up in state 10", 1, 2, 10, 1, {kPickedUp2}, {}},
        {"no model pick-up in state 10", 31, 32, 10, 0, {}, {}},
        {"a model pick-up in state 11",
         31,
         32,
         11,
         1,
         {"31 DeleteModelFromClient{ modelID=32;  }"},
         {"DeleteModelFromClient"}},
    };
    for (const auto& c : cases)
    {
        // A new machine for each case keeps a state pushed by one case from deciding the next.
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
        if (c.state >= 0)
        {
            GetKYNMainStateMachine()->PushState(c.state);
        }
        // The handler only appends, so the list has to be emptied before each cast.
        toServer.clear();
        const Outcome outcome = Run(5101, 51, c.caster, c.target);
        EXPECT_EQ(outcome.result, c.result) << c.label;
        EXPECT_EQ(outcome.cast, c.sent) << c.label;
        // The casting client's drops, placements and deletions reach the server, unmarked.
        std::vector<std::string> names;
        for (const std::string& sent : toServer)
        {
            // Only the names are compared here; the wire bytes of a drop are checked in the replay
            // test below.
            names.push_back(sent.substr(0, sent.find(' ')));
        }
        EXPECT_EQ(names, c.server) << c.label;
        EXPECT_TRUE(outcome.uncast.empty()) << c.label;
    }
}

TEST_F(CasterPresentationTest, AReplayedModularBuildKeepsItsDropsAndDeletionsOffTheServer)
{
    // The casting client's drop, on the wire as it always was.
    Run(5101, 51, 11, 2);
    // Built by hand from the values of objects 11 and 12, so the comparison covers the serialized
    // bytes and not just the printed text.
    ModuleDropped expected;
    expected.iBuildType = 3;
    expected.iPartCode = 5;
    expected.placedPartID = 12;
    expected.templateID = 4711;
    BitStream bytes;
    expected.serialize(bytes);
    EXPECT_EQ(toServer, std::vector<std::string>{"ModuleDropped " +
                                                 std::string(reinterpret_cast<const char*>(bytes.GetData()),
                                                             bytes.GetNumberOfBytesUsed())});

    // From here on the casts are those of a client replaying another's skill: it is not the caster
    // and does not write the stream.
    args.isCaster = false;
    args.writeStream = false;
    for (const auto& [caster, target, sent] : std::vector<std::tuple<KYNOBJID, KYNOBJID, std::string>>{
             {11, 2, "11 ModuleDropped{ iBuildType=3; iPartCode=5; placedPartID=12; templateID=4711;  }"},
             {31, 32, "31 DeleteModelFromClient{ modelID=32;  }"},
             {33, 32, "33 PlacePropertyModel{ modelID=0;  }"}})
    {
        toServer.clear();
        const Outcome outcome = Run(5101, 51, caster, target);
        EXPECT_EQ(outcome.result, 1) << sent;
        // Still sent to the caster's own copy, which delivers what it delivers locally.
        EXPECT_EQ(outcome.cast, std::vector<std::string>{sent});
        EXPECT_TRUE(toServer.empty()) << sent;
        // Cuts the name out between the first space and the brace. In "11 ModuleDropped{" they
        // stand at 2 and 16, so 13 characters are taken from position 3.
        const std::string name = sent.substr(sent.find(' ') + 1, sent.find('{') - sent.find(' ') - 1);
        // The unmarked list holds bare names without object ids, hence the cut above. A count of 0
        // means that the message carried the mark that keeps it local.
        EXPECT_EQ(std::count(outcome.castUnmarked.begin(), outcome.castUnmarked.end(), name), 0) << sent;
    }
}

} // namespace
