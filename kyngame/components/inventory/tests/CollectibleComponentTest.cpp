// The collectible: its ids and positional id, when it shows itself, the local character's touch, its replica,
// editor rows, report and creator.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/components/inventory/InventoryComponentCreators.h"
#include "kyngame/components/inventory/KYNCollectibleComponent.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPositionalID.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/MissionUsesObject.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetVisible.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Default-built messages that serve as prototypes: the probes hand them to Listen or Enter to say
// which kinds of message they hear. A handler's last branch casts without looking at the id, so a
// prototype added to a list needs a branch of its own.
const SetVisible kSetVisible;
const ::SetCollisionGroup kSetCollisionGroup;
const PlayFXEffect kPlayFXEffect;
const MissionUsesObject kMissionUsesObject;
const CheckAllPreconditions kCheckAllPreconditions;

// The character, the collectible's probe and the network all write to the one list `seen`, so a
// case checks the order of events across objects as well as the events themselves.
class CollectibleComponentTest : public GameObjWorldTest
{
protected:
    // This id turns up in the expected lines as "uses 700", so the two must change together.
    static constexpr KYNOBJID kCollectible = 700;
    static constexpr KYNOBJID kCharacter = 10;
    static constexpr KYNOBJID kOtherPlayer = 11;

    CollectibleComponentTest()
    {
        // The lambda reads the field when it is asked, not when it is set up, so a case can change
        // or remove the local character halfway through.
        iface.answers[KYNMsg5004::kID] = [this](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = localCharacter;
            return true;
        };
        level.Answer<LevelGetCurrentZoneIDMsg>(
            [this](LevelGetCurrentZoneIDMsg& zone)
            {
                zone.zoneID.mapID = mapID;
                return true;
            });
        // Only game messages wrapped for the server are noted, by the id of the inner message,
        // such as "server 428".
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                seen.push_back("server " +
                               std::to_string(static_cast<NetworkSendGameMessageMsg&>(message).message->messageID));
            }
        };
        EnterCharacter();
    }

    // The local character: its missions use the collectible and its preconditions pass as the case says.
    void EnterCharacter()
    {
        Enter(kCharacter, "character", {&kMissionUsesObject, &kCheckAllPreconditions});
        // The two questions are answered differently: the precondition check through its bPass
        // field with true returned either way, the mission question through the returned value
        // alone.
        components[kCharacter]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == CheckAllPreconditions::kID)
            {
                auto& check = static_cast<CheckAllPreconditions&>(message);
                seen.push_back("check " + WStringToUTF8(check.PreconditionsToCheck));
                check.bPass = preconditionPasses;
                return true;
            }
            // The cast holds because the character listens to just two kinds and the other one has
            // returned above.
            seen.push_back("uses " + std::to_string(static_cast<MissionUsesObject&>(message).objectID));
            return missionUses;
        };
    }

    // The collectible object with a probe noting what reaches it; the component joins before the object enters
    // the world, as the object loader adds it.
    KYNCollectibleComponent& AddCollectible(const std::u16string& precondition = u"",
                                            const KynNameValue& config = KynNameValue())
    {
        auto object = Make(kCollectible);
        object->SetPrecondition(precondition);
        // The probe joins the object before the collectible does, so it is there to hear whatever
        // the collectible sends from its start onwards.
        TestComponent& probe = AddComponent(*object, "collectible");
        for (const GameMessageBase* prototype :
             std::initializer_list<const GameMessageBase*>{&kSetVisible, &kSetCollisionGroup, &kPlayFXEffect})
        {
            probe.Listen(*prototype);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case SetVisible::kID:
            {
                // " faded" is added for any fade time but zero, so an expected plain "show" or
                // "hide" also says that the change is immediate.
                const auto& visible = static_cast<SetVisible&>(message);
                seen.push_back(std::string(visible.visible ? "show" : "hide") +
                               (visible.fadeTime == 0.0f ? "" : " faded"));
                break;
            }
            case ::SetCollisionGroup::kID:
                seen.push_back("group " + std::to_string(static_cast<::SetCollisionGroup&>(message).colGroup));
                break;
            default:
                seen.push_back("effect " + WStringToUTF8(static_cast<PlayFXEffect&>(message).effectType));
                break;
            }
            return true;
        };
        // The reference is taken before the pointer is moved into the object. It stays good as
        // long as the object lives, so a case must not use it after DeleteAllObjects.
        auto owned = std::make_unique<KYNCollectibleComponent>(&table);
        KYNCollectibleComponent& collectible = *owned;
        // The configuration is loaded before the component starts, so its id is settled by the
        // time the object enters the world.
        collectible.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&collectible);
        Enter(std::move(object));
        return collectible;
    }

    // Feeds the component what its first replica carries, a 16-bit id. The bytes are written to
    // one stream and read through a second one over the same buffer, so the first must live until
    // Unserialize returns. The final true marks the construction; a later replica passes false.
    static void Construct(KYNCollectibleComponent& collectible, uint16_t id)
    {
        BitStream stream;
        stream.Write(id);
        BitStream read(stream.GetData(), stream.GetNumberOfBytesUsed(), false);
        collectible.Unserialize(read, true);
    }

    KYNOBJID localCharacter = kCharacter;
    uint16_t mapID = 1;
    bool missionUses = true;
    bool preconditionPasses = true;
    std::vector<std::string> seen;
};

// The next free id is one counter shared by all collectibles. A configured id raises it to one
// past itself if it is not there yet, and a collectible without one takes the counter's value and
// moves it on.
TEST_F(CollectibleComponentTest, IdsComeFromTheConfigurationOrTheNextFreeOne)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> configured; // -1: no "collectible_id"
        std::vector<uint16_t> ids;
        int32_t next;
    };
    // In the first case 5 raises the next id to 6, 3 lies below that and changes nothing, and the
    // third takes 6 and leaves 7. In the last, 70000 - 65536 = 4464, and the counter follows the
    // cut id, not the configured one.
    const Case cases[] = {
        {"ids 5 and 3 raise the next past 5", {5, 3, -1}, {5, 3, 6}, 7},
        {"ids without configuration count up from 1", {-1, -1}, {1, 2}, 3},
        {"an id below the next leaves it", {-1, -1, 1}, {1, 2, 1}, 3},
        {"70000 is cut to 16 bits", {70000}, {4464}, 4465},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The counter outlives the components and the tests, so each case has to set it back to 1
        // first.
        KYNCollectibleComponent::ResetNextCollectibleID();
        for (size_t i = 0; i < c.configured.size(); ++i)
        {
            KynNameValue config;
            // The key is left out altogether for -1; writing -1 would be a configured id.
            if (c.configured[i] >= 0)
            {
                config.SetInt32(u"collectible_id", c.configured[i]);
            }
            KYNCollectibleComponent collectible(&table);
            EXPECT_TRUE(collectible.LoadConfigData(config));
            EXPECT_EQ(collectible.GetCollectibleID(), c.ids[i]);
        }
        EXPECT_EQ(KYNCollectibleComponent::GetNextCollectibleID(), c.next);
    }
    // Raising takes the next id itself, not the last one used: 40 gives 40, not 41. A lower value
    // after it is ignored. The last reset leaves the counter at 1 for whatever test follows.
    KYNCollectibleComponent::ResetNextCollectibleID();
    KYNCollectibleComponent::RaiseNextCollectibleID(40);
    KYNCollectibleComponent::RaiseNextCollectibleID(20);
    EXPECT_EQ(KYNCollectibleComponent::GetNextCollectibleID(), 40);
    KYNCollectibleComponent::ResetNextCollectibleID();
    EXPECT_EQ(KYNCollectibleComponent::GetNextCollectibleID(), 1);
}

// The map id is shifted up by 8 bits and combined with the collectible id by exclusive or, not by
// addition. Map 3 and id 5 give 768 + 5 = 773, but map 1 and id 256 share a bit and give 256 ^ 256
// = 0, where a sum would give 512.
TEST_F(CollectibleComponentTest, ThePositionalIdCombinesTheMapIdAndTheCollectibleId)
{
    KYNCollectibleComponent& collectible = AddCollectible();
    struct Case
    {
        uint16_t map;
        uint16_t id;
        float positional;
    };
    for (const Case& c : {Case{1, 256, 0.0f}, Case{3, 5, 773.0f}, Case{1200, 7, 307207.0f}, Case{0, 65535, 65535.0f}})
    {
        mapID = c.map;
        Construct(collectible, c.id);
        GetPositionalID ask;
        EXPECT_TRUE(FindObject(kCollectible)->iSendMessage(ask) > 0);
        // An exact comparison of floats is right here: two 16-bit ids combined this way stay below
        // 2^24, and a float holds each whole number up to there.
        EXPECT_EQ(ask.PositionalID, c.positional) << c.map << " " << c.id;
    }
}

// The precondition comes first and is asked only if the object has one. If it fails, the mission
// is not asked at all, which is why the last case has no "uses 700" although the mission would say
// yes. Shown goes with collision group 1, hidden with group 25.
TEST_F(CollectibleComponentTest, ItShowsItselfOnlyWhileAMissionUsesItAndItsPreconditionPasses)
{
    struct Case
    {
        const char* name;
        std::u16string precondition;
        bool passes;
        bool uses;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"used", u"", true, true, {"uses 700", "show", "group 1"}},
        {"not used", u"", true, false, {"uses 700", "hide", "group 25"}},
        {"used, precondition passes", u"12|13", true, true, {"check 12|13", "uses 700", "show", "group 1"}},
        {"used, precondition fails", u"12", false, true, {"check 12", "hide", "group 25"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Deleting everything takes the character away too, so it is entered anew before the
        // collectible that asks it.
        DeleteAllObjects();
        EnterCharacter();
        preconditionPasses = c.passes;
        missionUses = c.uses;
        KYNCollectibleComponent& collectible = AddCollectible(c.precondition);
        // Drops what adding the object noted, so that the list holds just the check made by the
        // construction.
        seen.clear();
        Construct(collectible, 4);
        EXPECT_EQ(seen, c.seen);
    }
}

TEST_F(CollectibleComponentTest, ChecksRunEachSecondInScopeWithALocalCharacterOnly)
{
    KYNCollectibleComponent& collectible = AddCollectible();
    // Not in scope yet: neither a frame nor render readiness checks.
    RunFrame(1.5f);
    RenderComponentReady ready;
    FindObject(kCollectible)->iSendMessage(ready);
    EXPECT_TRUE(seen.empty());

    // The construction makes a check of its own, which is cleared away so that the count below
    // covers the timer alone.
    Construct(collectible, 4);
    seen.clear();
    // With 0.5 s carried over the timer reads 0.9, 1.3 (a check, 0.3 left), 0.7, 1.1 (a check, 0.1
    // left) and 0.5, so the checks fall in the second and the fourth of these steps.
    for (int frame = 0; frame < 6; ++frame)
    {
        RunFrame(0.4f);
    }
    // The timer ran on out of scope (0.5 s left of the 1.5 s); 2.4 s more pass two whole seconds.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "uses 700"), 2);

    seen.clear();
    // Render readiness checks at once in scope, without waiting for the timer.
    FindObject(kCollectible)->iSendMessage(ready);
    EXPECT_EQ(seen, (std::vector<std::string>{"uses 700", "show", "group 1"}));

    // Without a local character nothing is asked and the collectible keeps its state.
    localCharacter = 0;
    seen.clear();
    RunFrame(1.0f);
    FindObject(kCollectible)->iSendMessage(ready);
    EXPECT_TRUE(seen.empty());

    // Leaving scope stops the checks until it is constructed again.
    localCharacter = kCharacter;
    collectible.OnLeaveScope();
    RunFrame(1.0f);
    EXPECT_TRUE(seen.empty());
}

// The touch takes effect on the client straight away: hidden and out of the way first, then the
// server is told, then the effect plays. Neither the mission nor the precondition is asked again
// at the touch.
TEST_F(CollectibleComponentTest, OnlyTheLocalCharactersTouchCollectsIt)
{
    KYNCollectibleComponent& collectible = AddCollectible();
    Construct(collectible, 4);
    seen.clear();

    // The wrapper is addressed to the collectible, while objectID in the message names the one who
    // touched it.
    GameMsgWrapper<CollisionPhantom> other(kCollectible);
    other.msg.objectID = kOtherPlayer;
    Send(other);
    EXPECT_TRUE(seen.empty());

    GameMsgWrapper<CollisionPhantom> touch(kCollectible);
    touch.msg.objectID = kCharacter;
    Send(touch);
    EXPECT_EQ(seen, (std::vector<std::string>{"hide", "group 25", "server 428", "effect pickup"}));
    EXPECT_FALSE(collectible.IsActive());

    // Collected: no more checks.
    seen.clear();
    RunFrame(2.0f);
    EXPECT_TRUE(seen.empty());
    // Entering scope again wakes it.
    collectible.OnEnterScope();
    // One whole second after waking gives exactly one check.
    RunFrame(1.0f);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "uses 700"), 1);
}

TEST_F(CollectibleComponentTest, AShortOrLaterReplicaChangesNothing)
{
    // A configured id of 9 gives the component a known value to keep, so that a wrongly accepted
    // replica would show.
    KYNCollectibleComponent& collectible = AddCollectible(u"", [] {
        KynNameValue config;
        config.SetInt32(u"collectible_id", 9);
        return config;
    }());
    KynLogCapture::Get().Clear();
    // One byte is half of the 16-bit id. The read fails, and the component must then neither take
    // a partial id nor enter scope nor check anything.
    const uint8_t oneByte[] = {0x12};
    BitStream shortBlock(oneByte, 1, false);
    collectible.Unserialize(shortBlock, true);
    EXPECT_EQ(collectible.GetCollectibleID(), 9);
    EXPECT_FALSE(collectible.IsInScope());
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"without its id", 3));

    // Read as an id these bytes give 33 or 8448 depending on the byte order, in no case 9.
    const uint8_t twoBytes[] = {0x00, 0x21};
    BitStream later(twoBytes, 2, false);
    collectible.Unserialize(later, false);
    EXPECT_EQ(collectible.GetCollectibleID(), 9);
    // The stream is not even read, so the data stays in place for whoever reads it next.
    EXPECT_EQ(later.GetReadOffset(), 0u);
}

// The component stands alone here, without an object, and its handlers are called directly.
TEST_F(CollectibleComponentTest, EditorRowsKeepCopiesFreeOfTheId)
{
    KYNCollectibleComponent collectible(&table);
    QMAttributesPush push;
    push.attributes.SetInt32(u"collectible_id", 77);
    EXPECT_TRUE(collectible.msgQMAttributesPush(push));
    EXPECT_EQ(collectible.GetCollectibleID(), 77);

    // Saving and the editor's own view get the id; a copy does not. Loaded without the key, the
    // copy takes the next free id instead of sharing this one.
    for (const QMPullType type : {QMPullType::SAVE, QMPullType::COPY, QMPullType::UI})
    {
        QMAttributesPull pull;
        pull.pullType = type;
        EXPECT_TRUE(collectible.msgQMAttributesPull(pull));
        EXPECT_EQ(pull.attributes.HasKey(u"collectible_id"), type != QMPullType::COPY);
        if (type != QMPullType::COPY)
        {
            EXPECT_EQ(pull.attributes.GetInt32(u"collectible_id"), 77);
        }
    }

    QMControlManager controls;
    QMControlsPull rows;
    rows.controls = &controls;
    EXPECT_TRUE(collectible.msgQMControlsPull(rows));
    EXPECT_TRUE(rows.wantsSpawned);
    EXPECT_TRUE(controls.HasControlGroup(u"Collectible"));
    ASSERT_EQ(controls.GetGroups().at(u"Collectible").size(), 1u);
    // A second pull into the same manager must not add the row again.
    collectible.msgQMControlsPull(rows);
    EXPECT_EQ(controls.GetGroups().at(u"Collectible").size(), 1u);
    // With no control manager set there is nowhere to put rows, but the message is still answered.
    QMControlsPull none;
    EXPECT_TRUE(collectible.msgQMControlsPull(none));
    EXPECT_TRUE(none.wantsSpawned);
}

TEST_F(CollectibleComponentTest, TheReportAndTheComponentTypeAnswer)
{
    KYNCollectibleComponent& collectible = AddCollectible();
    Construct(collectible, 31);
    HasComponentType has;
    has.iComponent = 23;
    FindObject(kCollectible)->iSendMessage(has);
    EXPECT_TRUE(has.bHasComponent);
    HasComponentType other;
    other.iComponent = 22;
    FindObject(kCollectible)->iSendMessage(other);
    EXPECT_FALSE(other.bHasComponent);

    // "Has been collected" is worked out when the report is asked for, as the opposite of the
    // mission's answer, so it follows missionUses without a new construction.
    for (const bool uses : {true, false})
    {
        missionUses = uses;
        GFxValue info;
        GetObjectReportInfo report;
        report.info = &info;
        collectible.msgGetObjectReportInfo(report);
        GFxValue& rows = info.GetOrCreateMember("Collectible");
        EXPECT_EQ(rows.GetOrCreateMember("Component ID").GetNumber(), 23.0);
        EXPECT_EQ(rows.GetOrCreateMember("Has been collected").GetBool(), !uses);
        EXPECT_EQ(rows.GetOrCreateMember("Collectible ID").GetNumber(), 31.0);
    }
    // Without a local character there is no mission to ask, and the report says not collected
    // instead of taking the silence for a no.
    localCharacter = 0;
    GFxValue info;
    GetObjectReportInfo report;
    report.info = &info;
    collectible.msgGetObjectReportInfo(report);
    EXPECT_FALSE(info.GetOrCreateMember("Collectible").GetOrCreateMember("Has been collected").GetBool());
}

TEST_F(CollectibleComponentTest, TheObjectLoaderMakesOneForType23)
{
    ObjectComponentRegistry registry;
    InventoryComponentCreators::Register(registry, &table);
    auto object = Make(kCollectible);
    ResMgrLoadObjectMsg request;
    const ObjectComponentRegistry::Context context{*object, request, 301};
    // Has to stop the test here, as the next step dereferences the result.
    ASSERT_NE(registry.Find(KYNCollectibleComponent::kComponentType), nullptr);
    // `made` keeps ownership, and the cast pointer below is good only while it lives.
    std::unique_ptr<KYNComponent> made = registry.Find(KYNCollectibleComponent::kComponentType)->front()(context);
    auto* collectible = dynamic_cast<KYNCollectibleComponent*>(made.get());
    ASSERT_NE(collectible, nullptr);
    // The 301 in the context is not taken over as the component's id, which stays -1.
    EXPECT_EQ(collectible->GetComponentID(), -1);
    EXPECT_TRUE(collectible->IsActive());
}
} // namespace
