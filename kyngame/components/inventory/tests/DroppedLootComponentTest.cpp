// Dropped loot: its flight, landing, rest, blinking and end; its owner's touch, the attraction and the
// hand-over by kind with its refusals; the server's pickup; the icon texture swap; the report.
#include "PhysicsTestWorld.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/components/inventory/InventoryComponentCreators.h"
#include "kyngame/components/inventory/KYNDroppedLootComponent.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PhysicsFindEmptyLocationMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/physics/hkBaseSystem.h"

#include "gamemessages/AddNewItemToInventory.h"
#include "gamemessages/CanPickup.h"
#include "gamemessages/CastSkill.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectIsInRenderPipe.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPickupSkills.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsItemRespond.h"
#include "gamemessages/IsSkillNeeded.h"
#include "gamemessages/PickupCurrency.h"
#include "gamemessages/PickupItem.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RemoveLoot.h"
#include "gamemessages/ServerPickup.h"
#include "gamemessages/SetVisible.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
// Prototypes for Listen; their contents do not matter. The position prototype serves the loot's
// probe as well, in the cases where the loot object answers for itself.
const GetPosition kOwnerPosition;
const CanPickup kOwnerCanPickup;
const PickupCurrency kOwnerPickupCurrency;
const PickupItem kOwnerPickupItem;
const GetPickupSkills kOwnerPickupSkills;
const IsSkillNeeded kOwnerSkillNeeded;
const CastSkill kOwnerCastSkill;
const AddNewItemToInventory kOwnerAddItem;
const IsItemRespond kLootIsItem;
const GetVisible kLootGetVisible;
const SetVisible kLootSetVisible;
const PlayFXEffect kLootEffect;
const GetObjectIsInRenderPipe kLootInPipe;
const GetNode kLootNode;

// Loot in a real physics world, with the ground, the free spot and the owner's answers set by the
// case through the fields below. The owner, the loot's probe, the network, the spot search and the
// posted deletions all write to one list, `trace`, so the expected lists fix the order between
// them.
class DroppedLootTest : public PhysicsTestWorld
{
protected:
    static constexpr KYNOBJID kOwner = 1;
    static constexpr KYNOBJID kOther = 5;
    // The expected lines are written with this id, and Expected() replaces it by the id the case
    // really uses.
    static constexpr KYNOBJID kLoot = 900;
    static constexpr ZIM kCoin = 163;
    static constexpr ZIM kOrb = 177;
    static constexpr ZIM kSword = 3001;

    DroppedLootTest()
    {
        LoadGameData("loot.xml");
        // The physics library has to be up before the world is made, and the destructor takes them
        // down in the opposite order.
        hkBaseSystem::init([](uint32_t, const char*) {});
        physicsWorld = std::make_unique<PeGameWorld>();
        physicsWorld->init(0.0f, 10000.0f);
        physicsAnswers.world = physicsWorld.get();
        // Flat ground: the height is the same wherever it is asked for.
        physicsAnswers.ground = [this](const PhysicsGetHeightMsg&, float& height)
        {
            height = ground;
            return true;
        };
        // Notes the search's parameters and answers with the case's spot, or reports a failure if
        // the case has none. The message itself counts as handled in both cases, so the loot has
        // to look at `failed`.
        physics.Answer<PhysicsFindEmptyLocationMsg>(
            [this](PhysicsFindEmptyLocationMsg& find)
            {
                trace.push_back("find " + Number(find.spread) + " " + Number(find.radius) +
                                (find.randomStart ? " random " : " ") + Number(find.heightTolerance));
                find.failed = !emptySpot.has_value();
                if (emptySpot)
                {
                    find.result = *emptySpot;
                }
                return true;
            });
        // The interface table is global. It is emptied before this fixture registers its own
        // members, and again in the destructor, as the table would otherwise keep pointers to
        // members that are gone.
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&physics);
        GetKYNInterfaceTable().RegisterInterface(&iface);
        // A deletion is posted and here just noted, so the loot object is still there right after
        // its "delete" line and a case can go on to look at it.
        iface.onPost = [this](float, const BaseMessage& message)
        {
            if (message.msgID == DeleteObjectMsg::kID)
            {
                trace.push_back("delete " + std::to_string(static_cast<const DeleteObjectMsg&>(message).objectID));
            }
        };
        // The hand-overs go to the server by their routing kind.
        network.onMessage = [this](BaseMessage& message)
        {
            // The lines noted here read the same as those of the owner's probe, so an expected
            // list holds whichever way the hand-over goes. One that went both ways would show up
            // twice.
            if (message.msgID != NetworkSendGameMessageMsg::kID)
            {
                return;
            }
            const GameMessageBase& sent = *static_cast<NetworkSendGameMessageMsg&>(message).message;
            if (sent.messageID == PickupCurrency::kID)
            {
                trace.push_back("owner:PickupCurrency " +
                                std::to_string(static_cast<const PickupCurrency&>(sent).currency));
            }
            else if (sent.messageID == PickupItem::kID)
            {
                trace.push_back("owner:PickupItem " +
                                std::to_string(static_cast<const PickupItem&>(sent).lootObjectID));
            }
        };
        AddOwner();
    }
    ~DroppedLootTest() override
    {
        // The objects go first, while the physics world that holds their phantoms and the
        // interfaces they use still exist. The world goes before the library is shut down.
        DeleteAllObjects();
        GetKYNInterfaceTable().Reset();
        physicsWorld.reset();
        hkBaseSystem::quit();
    }

    // The next case of a table starts afresh: the deletions the last one posted are carried out first.
    // A case of a table starts afresh, its loot under a new id (an id the last case deleted stays taken until
    // the deletion is carried out).
    void NextCase()
    {
        // The trace is emptied after the owner is back, so nothing from the old objects or the new
        // owner gets into the case. The other settings, such as the skills, the room and the
        // loot's start, keep their values and are for the case to set.
        DeleteAllObjects();
        AddOwner();
        TakeTrace();
        ++lootID;
    }

    // The lines of a case with the loot's id where they name loot 900.
    std::vector<std::string> Expected(std::vector<std::string> lines) const
    {
        // Works on a copy of the list, so the table of cases stays as written. With loot id 903,
        // "owner:PickupItem 900" becomes "owner:PickupItem 903". The first 900 in a line is the
        // one replaced.
        for (std::string& line : lines)
        {
            if (const size_t at = line.find("900"); at != std::string::npos)
            {
                line.replace(at, 3, std::to_string(lootID));
            }
        }
        return lines;
    }

    // The owner is an ordinary object whose probe answers the loot's questions. The list must
    // match the branches of AnswerOwner, whose last one takes whatever is left to be
    // AddNewItemToInventory.
    void AddOwner()
    {
        auto object = Make(kOwner, 0, 1);
        TestComponent& probe = AddComponent(*object, "owner");
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kOwnerPosition, &kOwnerCanPickup, &kOwnerPickupCurrency, &kOwnerPickupItem, &kOwnerPickupSkills,
                 &kOwnerSkillNeeded, &kOwnerCastSkill, &kOwnerAddItem})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return AnswerOwner(message); };
        Enter(std::move(object));
    }

    // Position and pickup skills are answered without a line in the trace, so the expected lists
    // hold decisions and hand-overs and not every look at the owner.
    bool AnswerOwner(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = ownerAt;
            return true;
        case CanPickup::kID:
        {
            // Throws on an empty list of items, so a question about nothing fails the test instead
            // of passing unnoticed.
            const ItemReward& item = static_cast<CanPickup&>(message).items.at(0);
            trace.push_back("owner:CanPickup " + std::to_string(item.templateID) + " x" + std::to_string(item.count));
            // Room is told by the returned value itself; the message has no field filled in for it
            // here.
            return room;
        }
        case PickupCurrency::kID:
            trace.push_back("owner:PickupCurrency " + std::to_string(static_cast<PickupCurrency&>(message).currency));
            return true;
        case PickupItem::kID:
            trace.push_back("owner:PickupItem " + std::to_string(static_cast<PickupItem&>(message).lootObjectID));
            return true;
        case GetPickupSkills::kID:
            static_cast<GetPickupSkills&>(message).skills = skills;
            return true;
        case IsSkillNeeded::kID:
        {
            auto& needed = static_cast<IsSkillNeeded&>(message);
            trace.push_back("owner:IsSkillNeeded " + std::to_string(needed.skillID));
            needed.bNeeded = neededSkills.count(needed.skillID) != 0;
            return true;
        }
        case CastSkill::kID:
        {
            auto& cast = static_cast<CastSkill&>(message);
            trace.push_back("owner:CastSkill " + std::to_string(cast.skillID) + " type " +
                            std::to_string(cast.iCastType));
            // The message is always handled; whether the cast worked is told by the field. This
            // lets a case have skills that are tried and fail.
            cast.succeeded = castsSucceed;
            return true;
        }
        default:
        {
            auto& add = static_cast<AddNewItemToInventory&>(message);
            trace.push_back("owner:AddNewItemToInventory " + std::to_string(add.iObjTemplate) + " source " +
                            std::to_string(add.eLootTypeSource) + " " + std::to_string(add.iLootTypeSourceID));
            // As with the cast, a refusal comes in the field and not in the returned value.
            add.wasAdded = added;
            return true;
        }
        }
    }

    // Builds the loot object with its probe and its component, and enters it into the world, which
    // starts the drop. The start, the free spot and the loot's own answer to the position must be
    // set before the call; owner, room and skills can be changed later, as they are read when
    // asked for.
    KYNDroppedLootComponent& AddLoot(ZIM lootTemplate, const KynNameValue& config, bool item = false)
    {
        auto object = Make(lootID, 0, lootTemplate, config);
        TestComponent& probe = AddComponent(*object, "loot");
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kLootIsItem, &kLootGetVisible, &kLootSetVisible, &kLootEffect, &kLootInPipe, &kLootNode})
        {
            probe.Listen(*heard);
        }
        // Unless the case sets a position, the probe does not listen for the question and leaves
        // it to the object's other components.
        if (lootAnswersAt)
        {
            probe.Listen(kOwnerPosition);
        }
        probe.onHandle = [this, item](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case GetPosition::kID:
                // Dereferencing is right only because the probe listens for this message when a
                // position is set. A case must not reset the position while the loot lives.
                static_cast<GetPosition&>(message).pos = *lootAnswersAt;
                return true;
            case IsItemRespond::kID:
                static_cast<IsItemRespond&>(message).isitem = item;
                return true;
            case GetVisible::kID:
                static_cast<GetVisible&>(message).visible = visible;
                return true;
            // What is set here is what GetVisible answers next, so blinking, which goes back and
            // forth, sees its own last change. The time of each change is kept for the intervals.
            case SetVisible::kID:
                visible = static_cast<SetVisible&>(message).visible;
                toggles.push_back(clock.NowMs());
                return true;
            case PlayFXEffect::kID:
                trace.push_back("loot:PlayFXEffect " + WStringToString(static_cast<PlayFXEffect&>(message).effectType));
                return true;
            case GetObjectIsInRenderPipe::kID:
                static_cast<GetObjectIsInRenderPipe&>(message).bIsInRenderPipe = inPipe;
                return true;
            default:
                static_cast<GetNode&>(message).rnode = lootNode;
                return true;
            }
        };
        // 4242 is the loot's source id, which comes back as the last number in the
        // AddNewItemToInventory lines.
        auto owned = std::make_unique<KYNDroppedLootComponent>(lootTemplate, start, 4242, &table);
        KYNDroppedLootComponent& loot = *owned;
        // Owner, currency and lifetime come from the configuration and must be known before the
        // object enters the world.
        loot.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&loot);
        Enter(std::move(object));
        return loot;
    }

    // Without arguments this is loot without currency that belongs to the usual owner.
    static KynNameValue Config(int32_t currency = 0, KYNOBJID owner = kOwner)
    {
        KynNameValue config;
        config.SetInt32(u"currency", currency);
        config.SetInt64(u"owner", owner);
        return config;
    }

    // Frames of a fixed step until the time has passed.
    void RunFor(float seconds, float step = 0.05f)
    {
        // The small allowance keeps rounding in the sum from adding a frame: 0.8 s in steps of
        // 0.05 is 16 frames, not 17. A time that is no multiple of the step runs over by part of a
        // frame.
        for (float t = 0.0f; t < seconds - 1e-4f; t += step)
        {
            RunFrame(step);
        }
    }

    // Sent as the loot's phantom would report it: addressed to the loot, with the toucher's id
    // inside.
    void Touch(KYNOBJID who = kOwner)
    {
        GameMsgWrapper<CollisionPhantom> touch(lootID);
        touch.msg.objectID = who;
        Send(touch);
    }

    // Drops trailing zeros, so 10.0f reads "10" and 0.5f reads "0.5" in the expected lines.
    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }

    // Empties the list as it returns it, so the next look shows just what happened in between.
    // Calling it without using the result clears the trace.
    std::vector<std::string> TakeTrace() { return std::exchange(trace, {}); }

    static uint32_t GroupOf(const KYNDroppedLootComponent& loot)
    {
        // The collision group is in the lowest five bits of the filter info; the rest is masked
        // off.
        return loot.GetPhantom()->GetCollisionFilterInfo() & 0x1Fu;
    }

    std::unique_ptr<PeGameWorld> physicsWorld;
    std::vector<std::string> trace;
    // Clock times in milliseconds of each visibility change. NextCase does not clear them.
    std::vector<uint32_t> toggles;
    float ground = 0.0f;
    // No value makes the search for a free spot fail.
    std::optional<NiPoint3> emptySpot = NiPoint3(4.8f, 0.0f, 2.4f);
    // Where another component of the loot object says the loot is.
    std::optional<NiPoint3> lootAnswersAt;
    NiPoint3 start = NiPoint3(0.0f, 3.0f, 0.0f);
    // Far from the loot's usual start, so that a loot is not within its owner's reach unless the
    // case moves one of them.
    NiPoint3 ownerAt = NiPoint3(100.0f, 0.0f, 100.0f);
    bool room = true;
    bool added = true;
    bool castsSucceed = true;
    TSkillInfoCnt skills;
    std::set<int32_t> neededSkills;
    bool visible = true;
    bool inPipe = false;
    KYNOBJID lootID = kLoot;
    // Null unless the case builds a model; GetNode then answers with that null.
    NiPointer<NiNode> lootNode;
};

TEST_F(DroppedLootTest, ItFliesToAFreeSpotBouncesAndRestsAboveTheGround)
{
    KYNDroppedLootComponent& loot = AddLoot(kCoin, Config(10));
    // The landing spot is looked for before the drop effect plays, both while the object enters
    // the world.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"find 10 0.5 random 2", "loot:PlayFXEffect drop"}));
    EXPECT_EQ(loot.GetEndPosition(), *emptySpot);
    ASSERT_NE(loot.GetPhantom(), nullptr);
    EXPECT_EQ(loot.GetPhantom()->GetPosition(), start);
    EXPECT_EQ(GroupOf(loot), 10u);

    RunFrame(0.05f);
    // The flight is laid out for 2.4 s, so the horizontal speed is the distance divided by that: 2
    // along x and 1 along z. The upward speed is checked as a range.
    EXPECT_NEAR(loot.GetVelocity().x, 4.8f / 2.4f, 1e-5f);
    EXPECT_NEAR(loot.GetVelocity().z, 2.4f / 2.4f, 1e-5f);
    EXPECT_GE(loot.GetVelocity().y, 23.0f);
    EXPECT_LT(loot.GetVelocity().y, 28.0f);

    // Still in group 10 at 750 ms, group 13 and pickable after it.
    RunFor(0.70f);
    EXPECT_EQ(GroupOf(loot), 10u);
    EXPECT_FALSE(loot.CanBePickedUp());
    // Makes 0.85 s since the drop, past the 750 ms limit.
    RunFor(0.10f);
    EXPECT_EQ(GroupOf(loot), 13u);
    EXPECT_TRUE(loot.CanBePickedUp());

    // Up, down with bounces. The ground is asked where the frame starts: a step may end below the clearance,
    // and the next frame sets the loot onto the clearance and turns it upwards without moving it further
    // (a bounce frame takes no step).
    float highest = 0.0f;
    // The loop has a cap of 60 frames, so a loot that does not come to rest fails the test instead
    // of hanging it.
    int frames = 0;
    int bounces = 0;
    NiPoint3 before = loot.GetPhantom()->GetPosition();
    for (; frames < 60 && !loot.IsAtRest(); ++frames)
    {
        // The speed before the frame is kept because a bounce is recognised by its sign turning
        // from down to up within one frame.
        const float falling = loot.GetVelocity().y;
        RunFrame(0.05f);
        const NiPoint3 at = loot.GetPhantom()->GetPosition();
        highest = std::max(highest, at.y);
        if (falling < 0.0f && loot.GetVelocity().y > 0.0f)
        {
            ++bounces;
            // The loot was already below the 0.35 clearance when the frame began; the frame lifts
            // it to exactly that height and leaves x and z alone.
            EXPECT_LT(before.y, 0.35f);
            EXPECT_EQ(at.y, 0.35f);
            EXPECT_EQ(at.x, before.x);
            EXPECT_EQ(at.z, before.z);
            // A bounce keeps 57.5 percent of the speed: falling at 10 it goes up at 5.75.
            EXPECT_NEAR(loot.GetVelocity().y, falling * -0.575f, 1e-5f);
        }
        before = at;
    }
    EXPECT_TRUE(loot.IsAtRest());
    // 36 frames are 1.8 s, which with the 0.85 s before makes 2.65 s, a little over the planned
    // 2.4 s.
    EXPECT_LE(frames, 36);
    EXPECT_GT(highest, 8.0f);
    EXPECT_GE(bounces, 1);
    const float restY = loot.GetPhantom()->GetPosition().y;
    // Either it was within 0.3 of the ground and was set onto it, or it stays at the height where
    // its time ran out. A height in between would mean that the last step was left out.
    EXPECT_TRUE(restY == 0.0f || restY > 0.3f) << restY;
    // The allowance is needed because bounce frames take no step and the last frame need not end
    // exactly at 2.4 s. One frame covers 0.1 along x.
    EXPECT_NEAR(loot.GetPhantom()->GetPosition().x, 4.8f, 0.5f);
    const NiPoint3 rested = loot.GetPhantom()->GetPosition();
    RunFor(1.0f);
    EXPECT_EQ(loot.GetPhantom()->GetPosition(), rested);
    EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(DroppedLootTest, AShortFlightOrNoFreeSpotEndsAtOnceAndRestsOnTheGround)
{
    // With no free spot the loot's end is its own start, a flight of no length, which is over in
    // the first frame.
    emptySpot.reset();
    start = NiPoint3(2.0f, 0.2f, 2.0f);
    KYNDroppedLootComponent& loot = AddLoot(kCoin, Config(10));
    EXPECT_EQ(loot.GetEndPosition(), start);
    RunFrame(0.05f);
    EXPECT_TRUE(loot.IsAtRest());
    // Within 0.3 of the ground: set onto it.
    EXPECT_NEAR(loot.GetPhantom()->GetPosition().y, 0.0f, 1e-6f);
}

// A flight whose time runs out while the loot is still high in the air ends there: only a loot within 0.3
// of the ground is set onto it.
TEST_F(DroppedLootTest, AFlightEndingByTimeInTheAirRestsWhereItIs)
{
    // From 80 up the fall is not finished when the 2.4 s have passed, so time and not the ground
    // ends the flight. 2.5 s of frames are enough to get past that.
    start = NiPoint3(0.0f, 80.0f, 0.0f);
    emptySpot = NiPoint3(4.8f, 0.0f, 2.4f);
    KYNDroppedLootComponent& loot = AddLoot(kCoin, Config(10));
    RunFor(2.5f);
    ASSERT_TRUE(loot.IsAtRest());
    const NiPoint3 rested = loot.GetPhantom()->GetPosition();
    EXPECT_GT(rested.y, 10.0f);
    RunFor(1.0f);
    EXPECT_EQ(loot.GetPhantom()->GetPosition(), rested);
}

// The lifetime is taken from the configured range only if that is sound; otherwise it is 60 s. A
// minimum of 20 above a maximum of 12 and a minimum of 0 both fall back, while 12 and 12 give
// exactly 12.
TEST_F(DroppedLootTest, ItBlinksThroughItsLastTenSecondsAndThenGoes)
{
    struct Case
    {
        const char* name;
        float minimum;
        float maximum;
        float lifetime;
    };
    const Case cases[] = {
        {"none", -1.0f, -1.0f, 60.0f},
        {"min above max", 20.0f, 12.0f, 60.0f},
        {"zero", 0.0f, 12.0f, 60.0f},
        {"equal", 12.0f, 12.0f, 12.0f},
    };
    for (const Case& c : cases)
    {
        KynNameValue config = Config(10);
        // A negative minimum in the table means that neither key is written.
        if (c.minimum >= 0.0f)
        {
            config.SetFloat(u"deleteTimeMin", c.minimum);
            config.SetFloat(u"deleteTimeMax", c.maximum);
        }
        KYNDroppedLootComponent loot(kCoin, start, 0, &table);
        loot.LoadConfigData(config);
        EXPECT_EQ(loot.GetLifetime(), c.lifetime) << c.name;
    }

    KynNameValue config = Config(10);
    // An equal minimum and maximum take the chance out of the lifetime. At 12 s the last ten
    // seconds begin at 2 s, which is where the first change of visibility is due.
    config.SetFloat(u"deleteTimeMin", 12.0f);
    config.SetFloat(u"deleteTimeMax", 12.0f);
    // Start, free spot and ground coincide, so the flight is out of the way at once.
    start = NiPoint3(0.0f, 0.0f, 0.0f);
    emptySpot = start;
    KYNDroppedLootComponent& loot = AddLoot(kCoin, config);
    TakeTrace();
    // Frames of 10 ms, because a change can be seen no finer than a frame; the allowance of 10 ms
    // on the intervals below comes from that.
    RunFor(2.0f, 0.01f);
    EXPECT_TRUE(toggles.empty());
    RunFor(1.0f, 0.01f);
    // Toggles 300 ms apart and then 4 ms closer each time.
    ASSERT_GE(toggles.size(), 3u);
    const uint32_t first = toggles[1] - toggles[0];
    const uint32_t second = toggles[2] - toggles[1];
    EXPECT_NEAR(static_cast<double>(first), 300.0, 10.0);
    EXPECT_NEAR(static_cast<double>(second), 296.0, 10.0);
    EXPECT_LT(loot.GetBlinkInterval(), 300.0f);
    EXPECT_TRUE(TakeTrace().empty());
    // Brings the loot to 11.9 s, still there; the 0.2 s after it pass the 12 s and the deletion is
    // posted.
    RunFor(8.9f, 0.1f);
    EXPECT_TRUE(TakeTrace().empty());
    RunFor(0.2f, 0.1f);
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"delete 900"});
}

// What the owner is asked depends on the kind of loot: nothing for currency, room for an item,
// skills for the rest. The owner stands 1 away, within reach, so the touch leads straight to the
// hand-over and the whole trace comes from one call.
TEST_F(DroppedLootTest, TheOwnerDrawsItInAndTakesItByKind)
{
    struct Case
    {
        const char* name;
        ZIM lootTemplate;
        int32_t currency;
        bool item;
        bool room;
        TSkillInfoCnt skills;
        std::set<int32_t> needed;
        std::vector<std::string> trace;
        bool given;
    };
    // The item's room is asked about twice, at the touch and again at the hand-over. The power-up
    // is taken though its skill is not needed, and its second skill is not asked about. For
    // template 3003 the needed skill 32 is reached after 31 was turned down. With no skills there
    // is nothing to ask and the loot stays.
    const Case cases[] = {
        {"currency", kCoin, 25, false, true, {}, {}, {"owner:PickupCurrency 25", "loot:PlayFXEffect pickup", "delete 900"}, true},
        {"an item with room", kSword, 0, true, true, {}, {},
         {"owner:CanPickup 3001 x1", "owner:CanPickup 3001 x1", "owner:PickupItem 900", "loot:PlayFXEffect pickup", "delete 900"},
         true},
        {"a power-up takes its first skill", kOrb, 0, false, true, {{31, 0, 0}, {32, 0, 0}}, {},
         {"owner:IsSkillNeeded 31", "owner:PickupItem 900", "loot:PlayFXEffect pickup", "delete 900"}, true},
        {"a needed skill", 3003, 0, false, true, {{31, 0, 0}, {32, 0, 0}}, {32},
         {"owner:IsSkillNeeded 31", "owner:IsSkillNeeded 31", "owner:IsSkillNeeded 32", "owner:PickupItem 900",
          "loot:PlayFXEffect pickup", "delete 900"},
         true},
        {"no skills at all", 3003, 0, false, true, {}, {}, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NextCase();
        room = c.room;
        skills = c.skills;
        neededSkills = c.needed;
        ownerAt = NiPoint3(1.0f, 0.0f, 0.0f);
        start = NiPoint3(0.0f, 0.0f, 0.0f);
        emptySpot = start;
        KYNDroppedLootComponent& loot = AddLoot(c.lootTemplate, Config(c.currency), c.item);
        // 0.8 s is past the 750 ms before which a loot cannot be picked up.
        RunFor(0.8f);
        TakeTrace();
        // Another player's touch does nothing.
        Touch(kOther);
        EXPECT_FALSE(loot.IsAttracting());
        Touch();
        EXPECT_EQ(TakeTrace(), Expected(c.trace));
        // A loot that was not given must stay usable: neither on its way to the owner nor switched
        // off.
        if (!c.given)
        {
            EXPECT_FALSE(loot.IsAttracting());
            EXPECT_TRUE(loot.IsActive());
        }
    }
}

// The owner's touch asks the loot object where the loot is, so that another component placing the loot
// decides whether the owner is within reach.
TEST_F(DroppedLootTest, TheTouchAsksTheLootObjectWhereItIs)
{
    start = NiPoint3(0.0f, 0.0f, 0.0f);
    emptySpot = start;
    ownerAt = NiPoint3(10.0f, 0.0f, 0.0f);
    // Has to be set before AddLoot, which decides then whether the probe listens. By its phantom
    // the loot is 10 from the owner and out of reach; by this answer it is 1 away and is handed
    // over.
    lootAnswersAt = NiPoint3(9.0f, 0.0f, 0.0f);
    KYNDroppedLootComponent& loot = AddLoot(kCoin, Config(5));
    RunFor(0.8f);
    TakeTrace();
    Touch();
    EXPECT_EQ(TakeTrace(),
              (std::vector<std::string>{"owner:PickupCurrency 5", "loot:PlayFXEffect pickup", "delete 900"}));
    EXPECT_FALSE(loot.IsActive());
}

TEST_F(DroppedLootTest, AttractionSpeedsUpNearTheOwnerAndNeverOvershoots)
{
    // 14 is beyond reach but within the 15 over which the loot moves, so the touch begins an
    // attraction and hands nothing over yet.
    ownerAt = NiPoint3(14.0f, 0.0f, 0.0f);
    start = NiPoint3(0.0f, 0.0f, 0.0f);
    emptySpot = start;
    KYNDroppedLootComponent& loot = AddLoot(kCoin, Config(5));
    RunFor(0.8f);
    Touch();
    ASSERT_TRUE(loot.IsAttracting());
    TakeTrace();
    // 14 away: 20 + 25 (1 - 12/13) per second.
    RunFrame(0.1f);
    // Comes to about 21.92 per second, so 2.19 in this frame. The nearer the owner, the smaller
    // the fraction taken off and the faster the loot.
    const float expected = (20.0f + 25.0f * (1.0f - 12.0f / 13.0f)) * 0.1f;
    EXPECT_NEAR(loot.GetPhantom()->GetPosition().x, expected, 1e-4f);
    // A long frame close to the owner lands on the owner, not past it.
    ownerAt = NiPoint3(loot.GetPhantom()->GetPosition().x + 3.0f, 0.0f, 0.0f);
    // At 20 per second or more this frame would cover at least 10, and the owner is 3 away, so the
    // step has to be cut to the distance left.
    RunFrame(0.5f);
    EXPECT_NEAR(loot.GetPhantom()->GetPosition().x, ownerAt.x, 1e-4f);
    // The hand-over comes in the frame after the loot has arrived.
    RunFrame(0.05f);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"owner:PickupCurrency 5", "loot:PlayFXEffect pickup", "delete 900"}));

    // Beyond 15 nothing moves, until 3 s of attraction force the hand-over.
    NextCase();
    // At 40 the touch still starts the attraction, but the loot stays in place. 2.9 s are just
    // short of the 3 s limit, and the 0.2 s after them pass it.
    ownerAt = NiPoint3(40.0f, 0.0f, 0.0f);
    KYNDroppedLootComponent& far = AddLoot(kCoin, Config(5));
    RunFor(0.8f);
    Touch();
    TakeTrace();
    RunFor(2.9f, 0.1f);
    EXPECT_EQ(far.GetPhantom()->GetPosition(), start);
    EXPECT_TRUE(TakeTrace().empty());
    RunFor(0.2f, 0.1f);
    EXPECT_EQ(TakeTrace(), Expected({"owner:PickupCurrency 5", "loot:PlayFXEffect pickup", "delete 900"}));
}

// Past its lifetime an attracting loot stops where it is: not moved, not deleted, not forced on its owner
// by the attraction limit. Only its owner's touch within reach still hands it over.
TEST_F(DroppedLootTest, ALifetimeEndingDuringTheAttractionStopsTheLootUntilItsOwnerTouchesIt)
{
    ownerAt = NiPoint3(14.0f, 0.0f, 0.0f);
    start = NiPoint3(0.0f, 0.0f, 0.0f);
    emptySpot = start;
    KynNameValue config = Config(5);
    // The lifetime of 1 s ends 0.2 s after the touch, in the middle of the attraction.
    config.SetFloat(u"deleteTimeMin", 1.0f);
    config.SetFloat(u"deleteTimeMax", 1.0f);
    KYNDroppedLootComponent& loot = AddLoot(kCoin, config);
    RunFor(0.8f);
    Touch();
    ASSERT_TRUE(loot.IsAttracting());
    TakeTrace();
    RunFor(0.3f);
    const NiPoint3 stopped = loot.GetPhantom()->GetPosition();
    // It did move before it stopped, so the lifetime ended an attraction that was under way.
    EXPECT_GT(stopped.x, 0.0f);
    // Four more seconds pass the 3 s limit of the attraction too, and it must not force a
    // hand-over now.
    RunFor(4.0f, 0.1f);
    EXPECT_EQ(loot.GetPhantom()->GetPosition(), stopped);
    // The loot still counts as attracting and active, though it no longer moves.
    EXPECT_TRUE(loot.IsAttracting());
    EXPECT_TRUE(loot.IsActive());
    EXPECT_TRUE(TakeTrace().empty());
    // A touch from afar keeps it there; one within reach hands it over.
    Touch();
    EXPECT_TRUE(TakeTrace().empty());
    // Moving the owner next to it is not enough by itself; it takes the touch that follows.
    ownerAt = stopped + NiPoint3(1.0f, 0.0f, 0.0f);
    Touch();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"owner:PickupCurrency 5", "loot:PlayFXEffect pickup", "delete 900"}));
}

// The hand-over forced by the attraction limit ends the frame: going on towards an owner within reach
// would ask for the same loot a second time.
TEST_F(DroppedLootTest, TheForcedHandOverAsksTheOwnerOnce)
{
    struct Case
    {
        const char* name;
        ZIM lootTemplate;
        int32_t currency;
        bool room;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {"currency", kCoin, 5, true, {"owner:PickupCurrency 5", "loot:PlayFXEffect pickup", "delete 900"}},
        {"an item with room",
         kSword,
         0,
         true,
         {"owner:CanPickup 3001 x1", "owner:PickupItem 900", "loot:PlayFXEffect pickup", "delete 900"}},
        {"a refused item", kSword, 0, false, {"owner:CanPickup 3001 x1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NextCase();
        // There must be room at the touch, or the item would be refused there and no attraction
        // would start. The case's own value is set just before the limit.
        room = true;
        ownerAt = NiPoint3(40.0f, 0.0f, 0.0f);
        start = NiPoint3(0.0f, 0.0f, 0.0f);
        emptySpot = start;
        // Cases without currency are items, so the one number selects the kind as well.
        KYNDroppedLootComponent& loot = AddLoot(c.lootTemplate, Config(c.currency), c.currency == 0);
        RunFor(0.8f);
        Touch();
        ASSERT_TRUE(loot.IsAttracting());
        RunFor(2.9f, 0.1f);
        // Drops the question the touch asked, so a single CanPickup below is the one from the
        // forced hand-over.
        TakeTrace();
        // The owner steps next to it just as the limit is reached.
        room = c.room;
        ownerAt = loot.GetPhantom()->GetPosition();
        // 2.9 + 0.15 = 3.05 s passes the limit with the owner in reach, so both reasons to hand
        // over hold in the same frame and only one may act.
        RunFrame(0.15f);
        EXPECT_EQ(TakeTrace(), Expected(c.trace));
    }
}

TEST_F(DroppedLootTest, ARefusedItemIsThrownOutAgainFromWhereItIs)
{
    ownerAt = NiPoint3(1.0f, 0.0f, 0.0f);
    start = NiPoint3(0.0f, 0.0f, 0.0f);
    emptySpot = NiPoint3(2.4f, 0.0f, 0.0f);
    KYNDroppedLootComponent& loot = AddLoot(kSword, Config(), true);
    // Longer than a whole flight, so the loot is at rest and the new flight can be told from the
    // old one.
    RunFor(3.0f);
    ASSERT_TRUE(loot.IsAtRest());
    room = false;
    TakeTrace();
    const NiPoint3 restedAt = loot.GetPhantom()->GetPosition();
    Touch();
    // Not refused yet: it comes, then is refused at the owner and flies off again.
    EXPECT_TRUE(loot.WasRefused());
    EXPECT_FALSE(loot.IsAttracting());
    EXPECT_FALSE(loot.IsAtRest());
    EXPECT_EQ(loot.GetStartPosition(), restedAt);
    // The new end is the first flight's displacement added to the resting place. The search would
    // answer (2.4, 0, 0) again, but the loot, resting near 2.4, heads for about 4.8.
    EXPECT_EQ(loot.GetEndPosition(), restedAt + NiPoint3(2.4f, 0.0f, 0.0f));
    // Back in the group of a flying loot, as at the first drop.
    EXPECT_EQ(GroupOf(loot), 10u);
    EXPECT_TRUE(loot.IsActive());
    // Refused and still no room: a touch restarts it and shows it.
    RunFor(3.0f);
    TakeTrace();
    Touch();
    EXPECT_FALSE(loot.IsAttracting());
    // One question and no more: a loot refused before is turned down at the touch, without an
    // attraction first.
    EXPECT_EQ(TakeTrace(), std::vector<std::string>{"owner:CanPickup 3001 x1"});
    // With room again it comes.
    room = true;
    ownerAt = loot.GetPhantom()->GetPosition();
    Touch();
    // Looks at the last line alone, the deletion that ends a completed hand-over.
    EXPECT_EQ(TakeTrace().back(), "delete 900");
}

// The server's pickup counts for the owner and after 750 ms, otherwise nothing happens. An item or
// a skill must also be accepted: a refusal leaves the loot in place with no deletion.
TEST_F(DroppedLootTest, TheServersPickupRemovalAndAMissingOwner)
{
    struct Case
    {
        const char* name;
        KYNOBJID player;
        float after;
        bool item;
        bool added;
        bool castsSucceed;
        TSkillInfoCnt skills;
        std::vector<std::string> trace;
    };
    // Skill 31 is cast with its own cast type 2. Its success ends the list, so 32 is not cast. If
    // it fails and no other is left, the loot stays.
    const Case cases[] = {
        {"the owner after 750 ms", kOwner, 0.8f, false, true, true, {}, {"delete 900"}},
        {"before 750 ms", kOwner, 0.65f, false, true, true, {}, {}},
        {"another player", kOther, 0.8f, false, true, true, {}, {}},
        {"an item added", kOwner, 0.8f, true, true, true, {}, {"owner:AddNewItemToInventory 3001 source 1 4242", "delete 900"}},
        {"an item not added", kOwner, 0.8f, true, false, true, {}, {"owner:AddNewItemToInventory 3001 source 1 4242"}},
        {"pickup skills cast", kOwner, 0.8f, false, true, true, {{31, 2, 0}, {32, 0, 0}},
         {"owner:CastSkill 31 type 2", "delete 900"}},
        {"every pickup skill failing", kOwner, 0.8f, false, true, false, {{31, 2, 0}}, {"owner:CastSkill 31 type 2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NextCase();
        added = c.added;
        castsSucceed = c.castsSucceed;
        skills = c.skills;
        AddLoot(c.item ? kSword : kCoin, Config(c.item ? 0 : 3), c.item);
        // One extra frame puts the cases at 0.85 and 0.70 s, clearly on either side of the limit.
        RunFor(c.after + 0.05f);
        TakeTrace();
        GameMsgWrapper<ServerPickup> pickup(lootID);
        pickup.msg.playerID = c.player;
        Send(pickup);
        EXPECT_EQ(TakeTrace(), Expected(c.trace));
    }

    NextCase();
    KYNDroppedLootComponent& removed = AddLoot(kCoin, Config(3));
    RunFor(0.8f);
    TakeTrace();
    GameMsgWrapper<RemoveLoot> remove(lootID);
    Send(remove);
    EXPECT_EQ(TakeTrace(), Expected({"delete 900"}));
    // The deletion has just been posted and the object still exists, so the loot itself has to
    // turn down a pickup from here on.
    EXPECT_FALSE(removed.CanBePickedUp());

    // Without an owner an attempted hand-over deletes it silently.
    NextCase();
    AddLoot(kCoin, Config(3, 0));
    RunFor(0.8f);
    TakeTrace();
    // The configured owner is 0, so a touch by 0 counts as the owner's touch. No object answers to
    // that id, and the loot goes without a hand-over or a pickup effect.
    Touch(0);
    RunFrame(0.05f);
    EXPECT_EQ(TakeTrace(), Expected({"delete 900"}));
}

TEST_F(DroppedLootTest, TheIconTextureSwapTakesTheItemsIconOnce)
{
    std::vector<std::string> requested;
    std::vector<ResMgrRequestResourceMsg> requests;
    int32_t nextID = 40;
    resources.Answer<ResMgrRequestResourceMsg>(
        [&](ResMgrRequestResourceMsg& request)
        {
            // Keeps a copy of each request, which the second half turns into answers. The ids
            // count up from 40, so a lower number belongs to no request.
            requested.push_back(request.fileName);
            request.requestID = nextID++;
            requests.push_back(request);
            return true;
        });
    struct Case
    {
        ZIM lootTemplate;
        int32_t currency;
        const char* path;
    };
    // The sword asks for its own icon. 3002 and 3003 get the icon for unknown ones, while the orb
    // and the currency ask for nothing.
    for (const Case& c : {Case{kSword, 0, "textures/ui/inventory/sword.dds"}, Case{3002, 0, "textures/ui/inventory/unknown.dds"},
                          Case{3003, 0, "textures/ui/inventory/unknown.dds"}, Case{kOrb, 0, nullptr},
                          Case{kCoin, 5, nullptr}})
    {
        SCOPED_TRACE(c.lootTemplate);
        NextCase();
        requested.clear();
        lootNode = new NiNode;
        NiPointer<NiNode> swap = new NiNode;
        // The node to change is found by this name, and it needs a texturing property to take the
        // new map.
        swap->SetName("LOOT_TEXTURE_SWAP");
        swap->AttachProperty(new NiTexturingProperty);
        lootNode->AttachChild(swap);
        // Outside the render pipe there must be no request yet, even with the model already there.
        inPipe = false;
        AddLoot(c.lootTemplate, Config(c.currency), true);
        RunFrame(0.05f);
        EXPECT_TRUE(requested.empty());
        inPipe = true;
        // Four frames and still at most one path in the list: the request is made once and not
        // repeated while it is open.
        RunFor(0.2f);
        EXPECT_EQ(requested, c.path == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.path});
    }

    // A stale answer changes nothing; the current one swaps the base map.
    NextCase();
    lootNode = new NiNode;
    NiPointer<NiNode> swap = new NiNode;
    swap->SetName("LOOT_TEXTURE_SWAP");
    // The plain pointer stays good because the node holds the property and `swap` holds the node
    // until the test ends, even after the loot is gone.
    auto* texturing = new NiTexturingProperty;
    swap->AttachProperty(texturing);
    lootNode->AttachChild(swap);
    requests.clear();
    KYNDroppedLootComponent& loot = AddLoot(kSword, Config(), true);
    // One frame is enough, as the last case of the table left inPipe true.
    RunFrame(0.05f);
    ASSERT_EQ(requests.size(), 1u);
    ResMgrRequestResourceMsg stale = requests[0];
    // Everything but the id fits, so it is the id that makes the loot turn the answer away.
    stale.requestID = 7;
    stale.texture = NiSourceTexture::Create(new NiPixelData(1, 1));
    KYNDroppedLootComponent::OnTextureLoaded(&stale);
    EXPECT_EQ(texturing->GetBaseTexture(), nullptr);
    ResMgrRequestResourceMsg done = requests[0];
    done.texture = NiSourceTexture::Create(new NiPixelData(1, 1));
    KYNDroppedLootComponent::OnTextureLoaded(&done);
    EXPECT_EQ(texturing->GetBaseTexture(), done.texture);
    // The request is closed after its answer.
    EXPECT_EQ(loot.GetTextureRequest(), -1);

    // An answer arriving after its loot has gone finds nobody.
    requests.clear();
    NextCase();
    AddLoot(kSword, Config(), true);
    RunFrame(0.05f);
    ASSERT_EQ(requests.size(), 1u);
    // The loot goes while its request is open, so the handler must look for it and cope with
    // finding none. The texture on the node stays the one swapped in before.
    DeleteAllObjects();
    ResMgrRequestResourceMsg late = requests[0];
    late.texture = NiSourceTexture::Create(new NiPixelData(1, 1));
    KYNDroppedLootComponent::OnTextureLoaded(&late);
    EXPECT_EQ(texturing->GetBaseTexture(), done.texture);
}

TEST_F(DroppedLootTest, TheReportAndTheComponentType)
{
    // Not attached to an object and so without a phantom; the report then gives a text in the
    // place of the physics rows.
    KYNDroppedLootComponent unplaced(kCoin, start, 0, &table);
    GFxValue none;
    GetObjectReportInfo ask;
    ask.info = &none;
    unplaced.msgGetObjectReportInfo(ask);
    EXPECT_STREQ(none.FindMember("Dropped Loot")->FindMember("Physics Info")->GetString(),
                 "Has no phantom initialized yet.");

    KYNDroppedLootComponent& loot = AddLoot(kCoin, Config(12));
    RunFor(0.85f);
    GFxValue info;
    ask.info = &info;
    loot.msgGetObjectReportInfo(ask);
    const GFxValue* rows = info.FindMember("Dropped Loot");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->FindMember("Component ID")->GetNumber(), 70.0);
    // The owner's id is given as text. Report numbers are doubles, which are exact for whole
    // numbers only up to 2^53, while the id is 64 bits wide.
    EXPECT_STREQ(rows->FindMember("Owner ID")->GetString(), "1");
    EXPECT_EQ(rows->FindMember("Currency Value")->GetNumber(), 12.0);
    EXPECT_EQ(rows->FindMember("Physics Info")->FindMember("Collision Group Info")->FindMember("Group ID")->GetNumber(),
              13.0);
    EXPECT_TRUE(rows->FindMember("Can Pickup")->GetBool());

    HasComponentType has;
    has.iComponent = 70;
    loot.iSendMessage(has);
    EXPECT_TRUE(has.bHasComponent);
    HasComponentType other;
    other.iComponent = 7;
    loot.iSendMessage(other);
    EXPECT_FALSE(other.bHasComponent);

    // A loot whose phantom never came deletes itself with a line.
    KynLogCapture::Get().Clear();
    // This object is started but not entered into the world, so no phantom is made. The component
    // is switched on and run by hand to reach the check.
    auto object = Make(901);
    auto owned = std::make_unique<KYNDroppedLootComponent>(kCoin, start, 0, &table);
    KYNDroppedLootComponent& broken = *owned;
    object->AddComponent(std::move(owned));
    object->StartComponent(&broken);
    broken.Activate();
    TakeTrace();
    broken.Run(100, 0.05f);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Dropped loot object failed to load physics properly.", 3));
    EXPECT_FALSE(broken.IsActive());
}
// The loader's creators run for objects of any template, and the loot one makes a component for a
// drop that has no effect of its own. Template 8121 takes its loot template from the
// configuration, 0 if that has none; others use their own.
TEST_F(DroppedLootTest, TheLoaderGivesLootDropsTheirFlightUnlessAnEffectTakesThem)
{
    ObjectComponentRegistry registry;
    InventoryComponentCreators::Register(registry, &table);
    struct Case
    {
        const char* name;
        bool lootDrop;
        ZIM objectTemplate;
        bool dropEffect;
        int32_t dropped; // -1: no "droppedLootTemplateID"
        ZIM lootTemplate; // -2: no component
    };
    const Case cases[] = {
        {"not a drop", false, kCoin, false, -1, -2},
        {"a drop", true, kCoin, false, -1, kCoin},
        {"a drop with its effect", true, kCoin, true, -1, -2},
        {"the generic loot template", true, 8121, false, kSword, kSword},
        {"the generic one without its template", true, 8121, false, -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KynNameValue config;
        config.SetInt32(u"config_zim_spawnerID", 77);
        if (c.dropEffect)
        {
            config.SetWString(u"dropeffect", u"sparkle");
        }
        if (c.dropped >= 0)
        {
            config.SetInt32(u"droppedLootTemplateID", c.dropped);
        }
        auto object = Make(950, 0, c.objectTemplate, config);
        ResMgrLoadObjectMsg request;
        request.isLootDrop = c.lootDrop;
        request.position = NiPoint3(1.0f, 2.0f, 3.0f);
        const ObjectComponentRegistry::Context context{*object, request, -1};
        std::vector<std::unique_ptr<KYNComponent>> made;
        for (const auto& creator : registry.GetEveryObjectCreators())
        {
            // A creator answers null for an object it does not concern, so only real components
            // are kept.
            if (auto component = creator(context))
            {
                made.push_back(std::move(component));
            }
        }
        KYNDroppedLootComponent* loot = nullptr;
        for (const auto& component : made)
        {
            // Keeps the first match and does not look further.
            loot = loot != nullptr ? loot : dynamic_cast<KYNDroppedLootComponent*>(component.get());
        }
        if (c.lootTemplate == -2)
        {
            EXPECT_EQ(loot, nullptr);
            continue;
        }
        ASSERT_NE(loot, nullptr);
        EXPECT_EQ(loot->GetLootTemplate(), c.lootTemplate);
        // The flight starts at the position in the load request.
        EXPECT_EQ(loot->GetStartPosition(), NiPoint3(1.0f, 2.0f, 3.0f));
    }
}
} // namespace
