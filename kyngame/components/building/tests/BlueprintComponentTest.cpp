/*
 * Tests a blueprint component in a simulated world: how it reads and writes its replicated
 * metadata, takes the server's answer, completes its configuration and reports readiness. The
 * fixture can place an owner player that records refresh messages and then start the component on
 * a blueprint object. Tests feed it bit streams or messages and read the record back through a
 * GetBlueprintMetadata message. Sample() supplies the reference record and WriteGolden() its
 * serialised form, written without the component's own writer, so a change of field order on
 * either side shows up as a difference.
 */
#include "ModelWorld.h"

#include "kyngame/components/building/KYNBlueprintComponent.h"

#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/NetworkSendGameMessageMsg.h"

#include "gamemessages/BPVote.h"
#include "gamemessages/DownloadBlueprintMetadataRequest.h"
#include "gamemessages/DownloadBlueprintMetadataResponse.h"
#include "gamemessages/GameMessagePayload.h"
#include "gamemessages/GetBlueprintMetadata.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetShowcaseModelReady.h"
#include "gamemessages/InventoryRefreshItemDetails.h"
#include "gamemessages/PhysicsSystemLoaded.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/SetBlueprintModerationStatus.h"
#include "gamemessages/SetBlueprintOptimizedFlag.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr KYNOBJID kBlueprint = 840;
constexpr KYNOBJID kOwnerPlayer = 841;

// A record whose every replicated field differs from its default and from the others.
BlueprintMetadata Sample()
{
    BlueprintMetadata r;
    r.id = 0x1122334455667788ull;
    r.eInstanceType = 2;
    r.eCategory = 3;
    r.eBuildType = 4;
    r.sName = u"Rocket";
    r.sDescription = u"Red one";
    r.CreatorID = 501;
    r.CreatorAccountID = 601;
    r.dtCreate = 1700000000;
    r.PreviousID = 502;
    r.OriginatorID = 503;
    r.OriginatorAccountID = 603;
    r.bModifyForbid = true;
    r.bFrozen = false;
    r.dtPublish = 1700000100;
    r.dtPublishEnd = 1700000200;
    r.iPublishPrice = 77;
    r.eModerationStatus = 5;
    r.iVotes = -3;
    r.bOptimized = true;
    r.sCreatorName = u"Ada";
    r.sOriginatorName = u"Bo";
    r.vBoundsMin = NiPoint3(-1, -2, -3);
    r.vBoundsMax = NiPoint3(1, 2, 3);
    r.sBricksInModelByZim = u"3001:4;";
    r.sBehaviorsInModelByZim = u"9:1;";
    r.bAllBricksConnected = true;
    r.iNumberOfBricksInModel = 4;
    return r;
}

// Writes the count of UTF-16 units as 32 bits and then each unit as 16 bits, with no terminator.
// "Bo" takes 32 + 2 * 16 = 64 bits, and an empty text takes the 32 bits of its count alone.
void WriteWide(BitStream& s, const std::u16string& text)
{
    s.Write(static_cast<uint32_t>(text.size()));
    for (const char16_t unit : text)
    {
        s.Write(static_cast<uint16_t>(unit));
    }
}

// The replica of Sample() written field by field in the layout peers send.
void WriteGolden(BitStream& s)
{
    // The order of these writes is the layout itself: the stream carries no field names or tags,
    // so a field moved here would be read into a different member. Widths follow the declared
    // types of the members.
    const BlueprintMetadata r = Sample();
    s.Write(r.id);
    s.Write(r.eInstanceType);
    s.Write(r.eCategory);
    s.Write(r.eBuildType);
    WriteWide(s, r.sName);
    WriteWide(s, r.sDescription);
    s.Write(r.CreatorID);
    s.Write(r.CreatorAccountID);
    s.Write(r.dtCreate);
    s.Write(r.PreviousID);
    s.Write(r.OriginatorID);
    s.Write(r.OriginatorAccountID);
    s.Write(r.bModifyForbid);
    s.Write(r.bFrozen);
    s.Write(r.dtPublish);
    s.Write(r.dtPublishEnd);
    s.Write(r.iPublishPrice);
    s.Write(r.eModerationStatus);
    s.Write(r.iVotes);
    s.Write(r.bOptimized);
    WriteWide(s, r.sCreatorName);
    WriteWide(s, r.sOriginatorName);
    for (const NiPoint3& p : {r.vBoundsMin, r.vBoundsMax})
    {
        s.Write(p.x);
        s.Write(p.y);
        s.Write(p.z);
    }
    WriteWide(s, r.sBricksInModelByZim);
    WriteWide(s, r.sBehaviorsInModelByZim);
    s.Write(r.bAllBricksConnected);
    s.Write(r.iNumberOfBricksInModel);
}

std::vector<uint8_t> Bits(const BitStream& s)
{
    // Copies whole bytes, so a partly used last byte is included. The golden test compares the bit
    // counts as well, because streams of different bit lengths can occupy the same number of
    // bytes.
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

class BlueprintComponentTest : public ModelWorld
{
protected:
    // Sets up the scene in a fixed order: the owner player and its handler are in place before the
    // blueprint enters the world, so a refresh sent to the owner is caught from the start. The
    // default configuration is empty and names no owner.
    KYNBlueprintComponent& Blueprint(const KynNameValue& config = KynNameValue())
    {
        // Static because its address is handed on, so the pointer stays valid however long it is
        // kept.
        static const InventoryRefreshItemDetails refresh;
        Enter(kOwnerPlayer, "owner", {&refresh});
        components[kOwnerPlayer]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            refreshed.push_back(static_cast<InventoryRefreshItemDetails&>(message).itemToRefresh);
            return true;
        };
        auto object = Make(kBlueprint, 0, 14);
        auto owned = std::make_unique<KYNBlueprintComponent>(24, &table);
        // The reference is taken before the pointer is moved away. It stays valid because the move
        // transfers ownership to the object without relocating the component.
        KYNBlueprintComponent& blueprint = *owned;
        // The configuration has to be loaded before the component starts: with an owner in it,
        // starting is what sends the request to the server that a later test looks for.
        blueprint.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&blueprint);
        Enter(std::move(object));
        return blueprint;
    }
    const BlueprintMetadata* Metadata()
    {
        GameMsgWrapper<GetBlueprintMetadata> get(kBlueprint);
        // Null stands for both an unhandled message and a component that has no metadata to give.
        // Tests ask again after each change and so do not rely on an older pointer.
        return Send(get) ? get.msg.pMetadata : nullptr;
    }
    static KynNameValue Owned()
    {
        KynNameValue config;
        config.SetUInt64(u"subkey", 99);
        config.SetInt64(u"owner", static_cast<int64_t>(kOwnerPlayer));
        return config;
    }
    std::vector<KYNOBJID> refreshed;
};

TEST_F(BlueprintComponentTest, TheReplicaReadsAndWritesTheGoldenLayout)
{
    KYNBlueprintComponent& blueprint = Blueprint(Owned());
    BitStream golden;
    WriteGolden(golden);
    BitStream unread;
    // The stream is empty and the flag says this is no construction, so the component must end up
    // without a record at all and not with one full of defaults.
    blueprint.Unserialize(unread, false);
    EXPECT_EQ(Metadata(), nullptr) << "nothing is read outside construction";

    // Writing leaves the stream at its end; the read position is put back to the first bit before
    // the component reads it.
    golden.ResetReadPointer();
    blueprint.Unserialize(golden, true);
    const BlueprintMetadata* read = Metadata();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->id, Sample().id);
    EXPECT_EQ(read->sDescription, u"Red one");
    EXPECT_EQ(read->CreatorAccountID, 601);
    EXPECT_EQ(read->OriginatorAccountID, 603);
    EXPECT_EQ(read->sCreatorName, u"Ada");
    EXPECT_EQ(read->sOriginatorName, u"Bo");
    EXPECT_EQ(read->vBoundsMax, NiPoint3(1, 2, 3));
    EXPECT_EQ(read->iNumberOfBricksInModel, 4);
    // One entry: the read outside construction told the owner nothing, and the successful one
    // named the blueprint once.
    EXPECT_EQ(refreshed, (std::vector<KYNOBJID>{kBlueprint}));

    BitStream written;
    blueprint.Serialize(written, true);
    // Reading and writing back must reproduce the stream bit for bit, which also covers the fields
    // not checked by name above.
    EXPECT_EQ(written.GetNumberOfBitsUsed(), golden.GetNumberOfBitsUsed());
    EXPECT_EQ(Bits(written), Bits(golden));
    BitStream none;
    blueprint.Serialize(none, false);
    EXPECT_EQ(none.GetNumberOfBitsUsed(), 0u);
}

TEST_F(BlueprintComponentTest, ACutOrOverlongReplicaChangesNothing)
{
    KYNBlueprintComponent& blueprint = Blueprint(Owned());
    BitStream golden;
    WriteGolden(golden);
    golden.ResetReadPointer();
    blueprint.Unserialize(golden, true);
    // Drops the refresh caused by the good replica, so the final check sees only what the two bad
    // streams cause.
    refreshed.clear();

    BitStream lying;
    lying.Write(uint64_t{7});
    lying.Write(int32_t{1});
    lying.Write(int32_t{1});
    lying.Write(int32_t{1});
    // The name's count claims 2147483647 units while a single one follows. The read has to fail on
    // the missing data and must not take the count at its word.
    lying.Write(uint32_t{0x7FFFFFFF});
    lying.Write(uint16_t{u'x'});
    BitStream cut;
    WriteGolden(cut);
    // The last 40 bits are removed, so almost the whole record reads well before the failure. This
    // catches a reader that fills the live record as it goes and does not apply it only when
    // complete.
    cut.SetWriteOffset(cut.GetNumberOfBitsUsed() - 40);
    for (BitStream* stream : {&lying, &cut})
    {
        stream->ResetReadPointer();
        blueprint.Unserialize(*stream, true);
        ASSERT_NE(Metadata(), nullptr);
        EXPECT_EQ(Metadata()->id, Sample().id) << "a failed read applies nothing";
        EXPECT_EQ(Metadata()->sName, u"Rocket");
    }
    EXPECT_TRUE(refreshed.empty());
}

// A later replica replaces the whole record: a wide string sent with the count 0 empties its text.
TEST_F(BlueprintComponentTest, AnEmptyWideStringOfTheReplicaEmptiesTheText)
{
    KYNBlueprintComponent& blueprint = Blueprint(Owned());
    BitStream golden;
    WriteGolden(golden);
    golden.ResetReadPointer();
    blueprint.Unserialize(golden, true);

    BlueprintMetadata next = Sample();
    next.sName.clear();
    next.sDescription = u"Blue one";
    next.sBehaviorsInModelByZim.clear();
    next.iVotes = 12;
    BitStream stream;
    KYNBlueprintComponent::WriteReplica(stream, next);
    // Works out the expected size difference: "Rocket" loses 6 units and "9:1;" loses 4, while
    // "Blue one" is one unit longer than "Red one". That leaves 9 units, or 144 bits; the changed
    // vote count has a fixed width and adds nothing.
    BitStream counts;
    KYNBlueprintComponent::WriteReplica(counts, Sample());
    // The two empty texts went out as their counts alone: ten units fewer, and one more in the description.
    EXPECT_EQ(counts.GetNumberOfBitsUsed() - stream.GetNumberOfBitsUsed(), 16u * (10 - 1));
    stream.ResetReadPointer();
    blueprint.Unserialize(stream, true);
    ASSERT_NE(Metadata(), nullptr);
    EXPECT_EQ(Metadata()->sName, u"");
    EXPECT_EQ(Metadata()->sBehaviorsInModelByZim, u"");
    EXPECT_EQ(Metadata()->sDescription, u"Blue one");
    EXPECT_EQ(Metadata()->iVotes, 12);
}

TEST_F(BlueprintComponentTest, TheResponseCopiesItsListAndLeavesTheRest)
{
    KYNBlueprintComponent& blueprint = Blueprint(Owned());
    EXPECT_EQ(network.sentToServer, (std::vector<KYNOBJID>{kBlueprint})) << "the owner asks the server";
    BitStream golden;
    WriteGolden(golden);
    golden.ResetReadPointer();
    blueprint.Unserialize(golden, true);

    GameMsgWrapper<DownloadBlueprintMetadataResponse> failed(kBlueprint);
    // A failed answer must be dropped as a whole, even though it carries a name.
    failed.msg.success = false;
    failed.msg.sName = u"Ignored";
    Send(failed);
    EXPECT_EQ(Metadata()->sName, u"Rocket");

    // Every field of the answer differs from the replica's; the ones it may not copy included.
    BlueprintMetadata sent;
    // Two records are kept apart from here on: this one holds what the component should take over,
    // and the message below adds values it should not.
    sent.id = 5;
    sent.eInstanceType = 6;
    sent.eCategory = 7;
    sent.eBuildType = 8;
    sent.eModerationStatus = 9;
    sent.sName = u"Car";
    sent.sDescription = u"Blue";
    sent.CreatorID = 10;
    sent.dtCreate = 11;
    sent.PreviousID = 12;
    sent.OriginatorID = 13;
    sent.bFrozen = true;
    sent.dtPublish = 14;
    sent.dtPublishEnd = 15;
    sent.iPublishPrice = 16;
    sent.iVotes = 17;
    sent.vBoundsMin = NiPoint3(5, 5, 5);
    sent.vBoundsMax = NiPoint3(6, 6, 6);
    sent.sBricksInModelByZim = u"b";
    sent.sBehaviorsInModelByZim = u"c";
    sent.iNumberOfBricksInModel = 18;
    GameMsgWrapper<DownloadBlueprintMetadataResponse> response(kBlueprint);
    auto& r = response.msg;
    r.success = true;
    r.id = sent.id;
    // The message holds these five fields in one byte each, while the record's are written without
    // a cast; the small values chosen survive the narrowing unchanged.
    r.eInstanceType = static_cast<uint8_t>(sent.eInstanceType);
    r.eCategory = static_cast<uint8_t>(sent.eCategory);
    r.eBuildType = static_cast<uint8_t>(sent.eBuildType);
    r.eModerationStatus = static_cast<uint8_t>(sent.eModerationStatus);
    r.sName = sent.sName;
    r.sDescription = sent.sDescription;
    r.CreatorID = sent.CreatorID;
    r.dtCreate = sent.dtCreate;
    r.PreviousID = sent.PreviousID;
    r.OriginatorID = sent.OriginatorID;
    r.bModifyForbid = sent.bModifyForbid;
    r.bFrozen = sent.bFrozen;
    r.dtPublish = sent.dtPublish;
    r.dtPublishEnd = sent.dtPublishEnd;
    r.iPublishPrice = sent.iPublishPrice;
    r.iVotes = sent.iVotes;
    r.vBoundsMin = sent.vBoundsMin;
    r.vBoundsMax = sent.vBoundsMax;
    r.bOptimized = sent.bOptimized;
    r.sBricksInModelByZim = sent.sBricksInModelByZim;
    r.sBehaviorsInModelByZim = sent.sBehaviorsInModelByZim;
    r.bAllBricksConnected = sent.bAllBricksConnected;
    r.iNumberOfBricksInModel = sent.iNumberOfBricksInModel;
    // These values must not reach the record. They differ from the replica's 601, 603, "Ada" and
    // "Bo", so copying one of them by mistake would change the written stream.
    r.CreatorAccountID = 1000;
    r.OriginatorAccountID = 1001;
    r.sCreatorName = u"Nobody";
    r.sOriginatorName = u"Nobody";
    r.sPreviousName = u"Nobody";
    Send(response);
    // The account ids and the names stay the replica's.
    BlueprintMetadata expected = sent;
    expected.CreatorAccountID = 601;
    expected.OriginatorAccountID = 603;
    expected.sCreatorName = u"Ada";
    expected.sOriginatorName = u"Bo";
    BitStream want;
    BitStream got;
    // Both sides go through the same writer, so this compares the contents of the two records; the
    // layout itself is covered by the golden test.
    KYNBlueprintComponent::WriteReplica(want, expected);
    blueprint.Serialize(got, true);
    EXPECT_EQ(Bits(got), Bits(want));
    // One refresh came from the replica and one from the successful answer; the failed answer
    // added none.
    EXPECT_EQ(refreshed, (std::vector<KYNOBJID>{kBlueprint, kBlueprint}));

    GameMsgWrapper<SetBlueprintModerationStatus> status(kBlueprint);
    status.msg.newStatus = 2;
    Send(status);
    EXPECT_EQ(Metadata()->eModerationStatus, 2);
    // The flag is set and then cleared, because a handler that could only switch it on would pass
    // with the first value alone.
    for (const bool optimized : {true, false})
    {
        GameMsgWrapper<SetBlueprintOptimizedFlag> flag(kBlueprint);
        flag.msg.bIsOptimized = optimized;
        Send(flag);
        EXPECT_EQ(Metadata()->bOptimized, optimized);
    }
    GameMsgWrapper<BPVote> vote(kBlueprint);
    EXPECT_TRUE(Send(vote)) << "taken and left alone";
    EXPECT_EQ(Metadata()->eModerationStatus, 2);
}

TEST_F(BlueprintComponentTest, ConfigurationSwitchesToThePlayerMadeFilesOnlyWhereNeeded)
{
    int asked = 0;
    // Stands in for whatever supplies the file names of a player-made model, and counts the
    // requests so that needless ones are noticed.
    iface.answers[KYNGetUserModelFileNamesMsg::kID] = [&](BaseMessage& message)
    {
        auto& names = static_cast<KYNGetUserModelFileNamesMsg&>(message);
        EXPECT_EQ(names.modelID, 99u);
        names.renderFile = u"user/99.nif";
        names.physicsFile = u"user/99.hkx";
        ++asked;
        return true;
    };
    struct Case
    {
        // A null nif or hkx leaves that key out of the configuration altogether, which is
        // different from setting it to an empty text.
        bool subkey;
        const char16_t* nif;
        const char16_t* hkx;
        bool renderUserGen;
        bool physicsUserGen;
        std::u16string nifAfter;
        std::u16string hkxAfter;
    };
    // Without a subkey nothing is added. With one, each file the configuration does not name is
    // filled in and its flag set, while a file already named is kept and gets no flag.
    const Case cases[] = {
        {false, nullptr, nullptr, false, false, u"", u""},
        {true, nullptr, nullptr, true, true, u"user/99.nif", u"user/99.hkx"},
        {true, u"mine.nif", nullptr, false, true, u"mine.nif", u"user/99.hkx"},
        {true, nullptr, u"mine.hkx", true, false, u"user/99.nif", u"mine.hkx"},
    };
    // The component belongs to no object here, so preparing the configuration must work without an
    // owner. One instance serves all cases, and each case brings a fresh configuration.
    KYNBlueprintComponent blueprint(24, &table);
    for (const Case& c : cases)
    {
        KynNameValue config;
        if (c.subkey)
        {
            config.SetUInt64(u"subkey", 99);
        }
        if (c.nif != nullptr)
        {
            config.SetWString(u"nif_name", c.nif);
        }
        if (c.hkx != nullptr)
        {
            config.SetWString(u"hkx_name", c.hkx);
        }
        blueprint.PrepareConfigData(config);
        // Only the presence of the flag keys is compared, not the value stored under them.
        EXPECT_EQ(config.HasKey(u"renderUserGen"), c.renderUserGen);
        EXPECT_EQ(config.HasKey(u"physicsUserGen"), c.physicsUserGen);
        EXPECT_EQ(config.GetWString(u"nif_name"), c.nifAfter);
        EXPECT_EQ(config.GetWString(u"hkx_name"), c.hkxAfter);
    }
    // The three cases with a subkey ask once each, even when a single file is needed; the case
    // without a subkey does not ask.
    EXPECT_EQ(asked, 3);
}

TEST_F(BlueprintComponentTest, ConfigDataCarriesTheModelIdAndReadinessLatches)
{
    Blueprint();
    GameMsgWrapper<GetConfigData> config(kBlueprint);
    Send(config);
    // The id is reported even when the configuration gave none, as 0, so presence and value are
    // checked separately.
    EXPECT_TRUE(config.msg.configData.HasKey(u"subkey"));
    EXPECT_EQ(config.msg.configData.GetUInt64(u"subkey"), 0u);
    EXPECT_TRUE(network.sentToServer.empty()) << "without an owner nobody asks the server";

    GameMsgWrapper<GetShowcaseModelReady> ready(kBlueprint);
    // Both answers are preset to true, so the checks below pass only if the component really
    // writes false into them.
    ready.msg.isRenderInit = ready.msg.isPhysicsInit = true;
    Send(ready);
    EXPECT_FALSE(ready.msg.isRenderInit);
    EXPECT_FALSE(ready.msg.isPhysicsInit);
    GameMsgWrapper<RenderComponentReady> render(kBlueprint);
    Send(render);
    // The same message is sent again without a reset: the component has to overwrite the earlier
    // answers, and render readiness must not carry physics readiness with it.
    Send(ready);
    EXPECT_TRUE(ready.msg.isRenderInit);
    EXPECT_FALSE(ready.msg.isPhysicsInit);
    GameMsgWrapper<PhysicsSystemLoaded> physics(kBlueprint);
    Send(physics);
    Send(ready);
    EXPECT_TRUE(ready.msg.isPhysicsInit);
}
} // namespace
