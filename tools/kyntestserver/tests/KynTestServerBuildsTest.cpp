/*
 * Drives the zone play's choice build spot, quick build and modular build station the way a client
 * would. Requests are serialized and passed to Handle, and whatever the play sends back is
 * recorded through callbacks as raw bytes. Take turns the recorded messages into short lines for
 * checking their order, then Answer decodes one of them by its position in that list. Replica
 * constructions and updates are kept apart from the messages and decoded by ReadQuickBuild.
 * Refusals show in GetRefused and accepted steps in GetEvents, so the tests check these as well as
 * the traffic.
 */
#include "kyntestserver/KynTestServerZonePlay.h"

#include "gamemessages/AddItemToInventoryClientSync.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ChoiceBuildSelectionConfirmed.h"
#include "gamemessages/EnableActivity.h"
#include "gamemessages/EnableRebuild.h"
#include "gamemessages/ModularBuildFinish.h"
#include "gamemessages/MoveItemBetweenInventoryTypes.h"
#include "gamemessages/RemoveItemFromInventory.h"
#include "gamemessages/RequestActivityExit.h"
#include "gamemessages/RequestUse.h"
#include "gamemessages/SetBuildMode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kPlayer = 0x1000000000000101ull;
// Never given to OnZoneLoaded, so a pick naming this user comes from someone other than the
// playing one.
constexpr KYNOBJID kSomeoneElse = 0x1000000000000201ull;
using Z = KynTestServerZonePlay;

std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// The building spots' play, with every message, replica construction and replica update kept as it would
// travel.
class BuildsTest : public ::testing::Test
{
public:
    // Holds messages and replica updates alike; an update has no message number and is stored with
    // id 0.
    struct Sent
    {
        KYNOBJID target;
        int32_t id;
        std::vector<uint8_t> payload;
    };

    BuildsTest()
        : play(
              [this](KYNOBJID target, const GameMessageBase& message)
              {
                  BitStream payload;
                  message.serialize(payload);
                  sent.push_back({target, message.messageID, Bytes(payload)});
              })
    {
        play.SetGhostLink([this](const std::vector<uint8_t>& bytes) { constructions.push_back(bytes); },
                          [this](KYNOBJID object, const std::vector<uint8_t>& bytes) {
                              updates.push_back({object, 0, bytes});
                          });
        play.OnZoneLoaded(kPlayer);
        // Loading the zone sends the skill, wallet size and currency. They are dropped here so the
        // first Take of a test holds only its own traffic, but the "player ready" event stays and
        // heads the event lists.
        sent.clear();
    }

    // Returns what Handle returns: true when the message was one for the play to deal with, even
    // if it was then refused, and false when the target is not its concern.
    template <typename Message> bool Client(KYNOBJID target, const Message& message)
    {
        BitStream payload;
        message.serialize(payload);
        BitStream in(payload.GetData(), payload.GetNumberOfBytesUsed(), false);
        return play.Handle(target, message.messageID, in);
    }

    void Use(KYNOBJID object)
    {
        // The request goes to the player, and the object being used travels inside it.
        RequestUse use;
        use.object = object;
        EXPECT_TRUE(Client(kPlayer, use));
    }
    void Pick(uint32_t index, KYNOBJID user)
    {
        // Passing here does not mean the pick was accepted; callers tell that from GetRefused and
        // the constructions.
        ChoiceBuildSelectionConfirmed choice;
        choice.index = index;
        choice.user = user;
        EXPECT_TRUE(Client(Z::kChoiceBuildID, choice));
    }
    void Finish(const std::vector<ZIM>& modules)
    {
        ModularBuildFinish finish;
        finish.vModuleTemplateIDs = modules;
        EXPECT_TRUE(Client(Z::kBuildStationID, finish));
    }

    // The messages since the last look, as "target:message" lines; kept for Answer.
    std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        for (const Sent& s : sent)
        {
            const char* who = s.target == kPlayer              ? "player"
                              : s.target == Z::kChoiceBuildID  ? "spot"
                              : s.target == Z::kQuickBuildID   ? "build"
                              : s.target == Z::kBuildStationID ? "station"
                                                               : "other";
            lines.push_back(std::string(who) + ":" + std::to_string(s.id));
        }
        // A moved-from vector has no guaranteed content, hence the explicit clear. An empty Take
        // also replaces last, so Answer must be called before the next Take.
        last = std::move(sent);
        sent.clear();
        return lines;
    }

    // The index is the position of a line in the latest Take; at() throws if there is none. The
    // message number is not compared with the type asked for, so check the lines first.
    template <typename Message> std::unique_ptr<Message> Answer(size_t index)
    {
        auto message = std::make_unique<Message>();
        BitStream in(last.at(index).payload.data(), static_cast<uint32_t>(last.at(index).payload.size()),
                     false);
        EXPECT_TRUE(message->unserialize(in));
        return message;
    }

    std::vector<Sent> sent;
    std::vector<Sent> last;
    std::vector<std::vector<uint8_t>> constructions;
    std::vector<Sent> updates;
    // Declared last so that the lists its callbacks write to are constructed before it and
    // destroyed after it.
    KynTestServerZonePlay play;
};

// What the quick build's replica says, read in the order the client's components read it: render effects,
// simple physics, the activity's users, the rebuild block.
struct QuickBuildReplica
{
    KYNOBJID id = 0;
    ZIM templateID = -1;
    NiPoint3 position;
    std::vector<KYNOBJID> users;
    int32_t state = -1;
    // Starts at 1 because the expected value is 0: a field that was never read cannot pass for a
    // right one.
    KYNOBJID activator = 1;
    float elapsed = -1.0f;
    bool choice = false;
    NiPoint3 activatorPosition;
    // Set only when reading reached the end and the fixed fields checked on the way had their
    // expected values; an early return leaves it false.
    bool whole = false;
};

// With initial set, the bytes are a construction: a header, the transform and the build's fixed
// settings surround the changing state. Without it they are an update, which begins at the physics
// flags and leaves those parts out. Fields must be read in exactly this order, as the stream
// carries nothing to tell them apart.
QuickBuildReplica ReadQuickBuild(const std::vector<uint8_t>& bytes, bool initial)
{
    QuickBuildReplica replica;
    BitStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    uint32_t nameLength = 1, effects = 1;
    int32_t climbType = 0;
    bool possessor = true, climbable = true, motion = true, velocities = true, transform = false;
    if (initial && !(in.Read(replica.id) && in.Read(replica.templateID) && in.Read(nameLength) &&
                     nameLength == 0 && in.Read(possessor) && !possessor && in.Read(effects) &&
                     effects == 0 && in.Read(climbable) && !climbable && in.Read(climbType)))
    {
        return replica;
    }
    float rotation[4] = {};
    // The transform flag has to match initial: a construction carries position and rotation, an
    // update neither.
    if (!in.Read(motion) || motion || !in.Read(velocities) || velocities || !in.Read(transform) ||
        transform != initial ||
        (initial &&
         !(in.Read(replica.position.x) && in.Read(replica.position.y) && in.Read(replica.position.z) &&
           in.Read(rotation[0]) && in.Read(rotation[1]) && in.Read(rotation[2]) && in.Read(rotation[3]))))
    {
        return replica;
    }
    bool usersChanged = false;
    if (!in.Read(usersChanged))
    {
        return replica;
    }
    // The user list is present only when its flag is set, so an update without it goes straight on
    // to the rebuild block.
    if (usersChanged)
    {
        uint32_t count = 0;
        in.Read(count);
        for (uint32_t user = 0; user < count; ++user)
        {
            KYNOBJID id = 0;
            float value = 0.0f;
            in.Read(id);
            // The ten values after each user are not checked, but must be read past or the fields
            // that follow would be misaligned.
            for (int index = 0; index < 10; ++index)
            {
                in.Read(value);
            }
            replica.users.push_back(id);
        }
    }
    bool present = false, warning = true, single = true, delay = true;
    float incomplete = -1.0f, reset = 0.0f, scale = 0.0f;
    if (!in.Read(present) || !present || !in.Read(replica.state) || !in.Read(warning) || warning ||
        !in.Read(replica.activator) || !in.Read(replica.elapsed) || !in.Read(incomplete))
    {
        return replica;
    }
    if (initial && !(in.Read(replica.choice) && replica.choice && in.Read(reset) && in.Read(scale) &&
                     in.Read(single) && !single && in.Read(replica.activatorPosition.x) &&
                     in.Read(replica.activatorPosition.y) && in.Read(replica.activatorPosition.z)))
    {
        return replica;
    }
    // The last rotation component is 1 for an unturned build. It is tested only for a
    // construction, because an update leaves the array at zero.
    replica.whole = in.Read(delay) && !delay && !in.GetReadError() && (!initial || rotation[3] == 1.0f);
    return replica;
}

TEST_F(BuildsTest, TheChoiceBuildOpensAndItsPickIsBuiltInPlaceUntilCompleted)
{
    Use(Z::kChoiceBuildID);
    ASSERT_EQ(Take(), (std::vector<std::string>{"spot:345"}));
    EXPECT_TRUE(Answer<EnableActivity>(0)->bEnable);
    // The client names no user for a spot it has no replica of: the sender builds.
    Pick(1, 0);
    // The pick is answered by a start message to the build itself, while its replica goes out
    // through the construction callback and so is absent from these lines.
    ASSERT_EQ(Take(), (std::vector<std::string>{"build:187"}));
    const auto start = Answer<EnableRebuild>(0);
    EXPECT_TRUE(start->bEnable);
    EXPECT_EQ(start->user, kPlayer);
    EXPECT_FLOAT_EQ(start->fDuration, Z::kQuickBuildSeconds);
    ASSERT_EQ(constructions.size(), 1u);
    const QuickBuildReplica built = ReadQuickBuild(constructions[0], true);
    EXPECT_TRUE(built.whole);
    EXPECT_EQ(built.id, Z::kQuickBuildID);
    EXPECT_EQ(built.templateID, Z::kQuickBuildTemplates[1]);
    EXPECT_EQ(built.users, (std::vector<KYNOBJID>{kPlayer}));
    EXPECT_EQ(built.state, Z::kRebuildBuilding);
    EXPECT_EQ(built.activator, 0u);
    EXPECT_TRUE(built.choice);
    // On the spot, on the ground there, where its activator stands too.
    EXPECT_FLOAT_EQ(built.position.x, 20.0f);
    EXPECT_FLOAT_EQ(built.position.z, 26.0f);
    EXPECT_FLOAT_EQ(built.activatorPosition.y, built.position.y);

    // Completed once its seconds are up, and not before.
    play.Advance(Z::kQuickBuildSeconds - 0.5f);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(updates.empty());
    // Together the two steps pass the end by 0.5 seconds, yet the update below reports exactly
    // kQuickBuildSeconds: the elapsed time stops at the full duration.
    play.Advance(1.0f);
    ASSERT_EQ(Take(), (std::vector<std::string>{"build:187"}));
    const auto done = Answer<EnableRebuild>(0);
    EXPECT_FALSE(done->bEnable);
    EXPECT_TRUE(done->bSuccess);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].target, Z::kQuickBuildID);
    const QuickBuildReplica completed = ReadQuickBuild(updates[0].payload, false);
    EXPECT_TRUE(completed.whole);
    EXPECT_EQ(completed.state, Z::kRebuildCompleted);
    EXPECT_FLOAT_EQ(completed.elapsed, Z::kQuickBuildSeconds);
    EXPECT_EQ(play.GetQuickBuildState(), Z::kRebuildCompleted);

    // One build stands at a time: the spot opens no more, and time passing sends nothing.
    Use(Z::kChoiceBuildID);
    play.Advance(10.0f);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(play.GetEvents(),
              (std::vector<std::string>{"player ready", "choice build opened", "choice build picked: 2",
                                        "quick build started", "quick build completed"}));
    // Using the spot while a build stands is ignored without counting as a refusal.
    EXPECT_EQ(play.GetRefused(), 0u);
}

TEST_F(BuildsTest, PicksThatCannotBeBuiltAreRefused)
{
    // Index 2 is just past the two choices, the largest index would be -1 if taken as signed, and
    // the last row has a valid index but a foreign user. User 0 stands for the sender, so the
    // second row fails on its index alone.
    const struct
    {
        uint32_t index;
        KYNOBJID user;
    } refused[] = {{2, kPlayer}, {0xFFFFFFFFu, 0}, {0, kSomeoneElse}};
    for (const auto& pick : refused)
    {
        Pick(pick.index, pick.user);
    }
    EXPECT_EQ(play.GetRefused(), std::size(refused));
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(constructions.empty());
    // A second pick while the first is being built builds nothing more.
    Pick(0, kPlayer);
    Pick(1, kPlayer);
    EXPECT_EQ(constructions.size(), 1u);
    // Three bad picks and the one made during building give 4; the pick of index 0 is accepted.
    EXPECT_EQ(play.GetRefused(), std::size(refused) + 1);
}

TEST_F(BuildsTest, LeavingTheChoiceIsHeardAndShortMessagesAreRefused)
{
    RequestActivityExit exit;
    exit.userID = kPlayer;
    EXPECT_TRUE(Client(Z::kChoiceBuildID, exit));
    EXPECT_EQ(play.GetEvents(), (std::vector<std::string>{"player ready", "choice build left"}));
    for (const int32_t id : {ChoiceBuildSelectionConfirmed::kID, RequestActivityExit::kID})
    {
        BitStream empty;
        // An empty payload still counts as handled, so Handle returns true and the refusal appears
        // only in the counter.
        EXPECT_TRUE(play.Handle(Z::kChoiceBuildID, id, empty)) << id;
    }
    BitStream empty;
    EXPECT_TRUE(play.Handle(Z::kBuildStationID, ModularBuildFinish::kID, empty));
    // Two refusals come from the loop and one from the station; the well-formed exit before them
    // added none.
    EXPECT_EQ(play.GetRefused(), 3u);
    // The same messages to other objects are not the spots' to answer.
    EXPECT_FALSE(Client(Z::kAdaID, exit));
    EXPECT_FALSE(Client(Z::kAdaID, ModularBuildFinish()));
}

TEST_F(BuildsTest, TheStationStartsItsBuildModeWithItsModulesAndEndsItWithTheRocket)
{
    Use(Z::kBuildStationID);
    ASSERT_EQ(Take(), (std::vector<std::string>{"player:199", "player:199", "player:199", "station:948"}));
    // Answers 0 to 2 are the modules, in template order with consecutive object ids; the build
    // mode message follows as answer 3.
    for (size_t module = 0; module < std::size(Z::kModuleTemplates); ++module)
    {
        const auto add = Answer<AddItemToInventoryClientSync>(module);
        EXPECT_EQ(add->iObjTemplate, Z::kModuleTemplates[module]);
        EXPECT_EQ(add->invType, 5);
        EXPECT_EQ(add->newObjID, Z::kFirstModuleID + module);
    }
    const auto on = Answer<SetBuildMode>(3);
    EXPECT_TRUE(on->bStart);
    EXPECT_EQ(on->playerID, kPlayer);
    EXPECT_TRUE(play.IsModularBuildOn());
    // Used again while it is on: nothing more.
    Use(Z::kBuildStationID);
    EXPECT_TRUE(Take().empty());

    // A module placed moves from the player's module bag to the station's, and back when it is replaced.
    const auto move = [this](ZIM module, int32_t from, int32_t to)
    {
        MoveItemBetweenInventoryTypes between;
        between.templateID = module;
        between.inventoryTypeA = from;
        between.inventoryTypeB = to;
        EXPECT_TRUE(Client(kPlayer, between));
    };
    // Type 5 is the player's module bag and 6 the station's. A move is sent as a removal from the
    // first followed by an addition to the second.
    move(7002, 5, 6);
    ASSERT_EQ(Take(), (std::vector<std::string>{"player:202", "player:199"}));
    const auto removed = Answer<RemoveItemFromInventory>(0);
    EXPECT_EQ(removed->eInvType, 5);
    // 7002 is the second module, so its object id is kFirstModuleID + 1.
    EXPECT_EQ(removed->iObjID, Z::kFirstModuleID + 1);
    EXPECT_EQ(Answer<AddItemToInventoryClientSync>(1)->invType, 6);
    move(7002, 6, 5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:202", "player:199"}));
    // Not a module, not where it lies, or to another bag: refused.
    const struct
    {
        ZIM module;
        int32_t from, to;
    } refusedMoves[] = {{7010, 5, 6}, {7001, 6, 5}, {7001, 5, 0}, {7001, 5, 5}};
    // With 7002 taken back, the modules all lie in bag 5 again, which is why moving 7001 from 6
    // fails.
    for (const auto& refused : refusedMoves)
    {
        move(refused.module, refused.from, refused.to);
    }
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(play.GetRefused(), std::size(refusedMoves));

    // Only the three modules in their slots' order make the rocket.
    const std::vector<std::vector<ZIM>> wrong = {
        {}, {7001, 7002}, {7003, 7002, 7001}, {7001, 7002, 7003, 7001}};
    // The lists are empty, one short, reversed, and right but for an extra fourth module. Each
    // adds one refusal, taking the total from 4 to 8.
    for (const std::vector<ZIM>& modules : wrong)
    {
        Finish(modules);
    }
    EXPECT_EQ(play.GetRefused(), std::size(refusedMoves) + wrong.size());
    EXPECT_TRUE(Take().empty());
    // No module lies in the station's bag now; the finish is judged by the list it carries. The
    // rocket is given before the mode is switched off.
    Finish({7001, 7002, 7003});
    ASSERT_EQ(Take(), (std::vector<std::string>{"player:199", "station:948"}));
    EXPECT_EQ(Answer<AddItemToInventoryClientSync>(0)->iObjTemplate, Z::kRocketTemplate);
    EXPECT_FALSE(Answer<SetBuildMode>(1)->bStart);
    EXPECT_FALSE(play.IsModularBuildOn());
    // Finished, a finish is refused; used again, the mode starts without a second set of modules.
    Finish({7001, 7002, 7003});
    EXPECT_EQ(play.GetRefused(), std::size(refusedMoves) + wrong.size() + 1);
    Use(Z::kBuildStationID);
    EXPECT_EQ(Take(), (std::vector<std::string>{"station:948"}));
    // The refused moves and finishes leave no trace among the events.
    EXPECT_EQ(play.GetEvents(),
              (std::vector<std::string>{"player ready", "modular build started", "module 7002 placed",
                                        "module 7002 taken back", "modular build completed",
                                        "modular build started"}));
}
} // namespace
