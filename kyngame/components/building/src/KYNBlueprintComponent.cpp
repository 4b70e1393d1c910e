/*
 * Keeps the metadata record of a blueprint and answers messages about it. The record is filled by
 * two paths: a replica read from the network at construction, or a download that
 * LoadDataFromTemplate requests when the config names an owner. Either one marks the record as
 * loaded and tells that owner's inventory to refresh the item. Until then, queries for the
 * metadata are declined. The component also works out file names for the object's render and
 * physics configuration and remembers when both parts are ready, for showcase models.
 */
#include "kyngame/components/building/KYNBlueprintComponent.h"

#include "ModelComponentMessages.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"

#include "gamemessages/BPModify.h"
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

namespace
{
using C = KYNBlueprintComponent;
// GetConfigData has no handler here because iSendMessage answers it before the registered handlers
// are reached.
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<BPVote>, &C::onAccepted},
    {&MessagePrototype<BPModify>, &C::onAccepted},
    {&MessagePrototype<GetBlueprintMetadata>, &C::onGetBlueprintMetadata},
    {&MessagePrototype<SetBlueprintOptimizedFlag>, &C::onSetBlueprintOptimizedFlag},
    {&MessagePrototype<SetBlueprintModerationStatus>, &C::onSetBlueprintModerationStatus},
    {&MessagePrototype<DownloadBlueprintMetadataResponse>, &C::onDownloadBlueprintMetadataResponse},
    {&MessagePrototype<RenderComponentReady>, &C::onRenderComponentReady},
    {&MessagePrototype<PhysicsSystemLoaded>, &C::onPhysicsSystemLoaded},
    {&MessagePrototype<GetShowcaseModelReady>, &C::onGetShowcaseModelReady},
    {&MessagePrototype<GetConfigData>, nullptr},
};

// The replica's fields in their order, each handed to visit; false at the first visit that fails.
template <typename Record, typename Visit> bool VisitReplica(Record& r, Visit visit)
{
    return visit(r.id) && visit(r.eInstanceType) && visit(r.eCategory) && visit(r.eBuildType) &&
           visit(r.sName) && visit(r.sDescription) && visit(r.CreatorID) && visit(r.CreatorAccountID) &&
           visit(r.dtCreate) && visit(r.PreviousID) && visit(r.OriginatorID) &&
           visit(r.OriginatorAccountID) && visit(r.bModifyForbid) && visit(r.bFrozen) && visit(r.dtPublish) &&
           visit(r.dtPublishEnd) && visit(r.iPublishPrice) && visit(r.eModerationStatus) && visit(r.iVotes) &&
           visit(r.bOptimized) && visit(r.sCreatorName) && visit(r.sOriginatorName) && visit(r.vBoundsMin) &&
           visit(r.vBoundsMax) && visit(r.sBricksInModelByZim) && visit(r.sBehaviorsInModelByZim) &&
           visit(r.bAllBricksConnected) && visit(r.iNumberOfBricksInModel);
}

// The replica's wide strings: a count of 0 is an empty text. A count beyond what the stream still holds
// fails the read before anything is allocated.
bool ReadReplicaField(BitStream& stream, std::u16string& text)
{
    uint32_t count = 0;
    if (!stream.Read(count))
    {
        return false;
    }
    if (count == 0)
    {
        text.clear();
        return true;
    }
    if (!GameMessagePayload::HasRoomFor(stream, count, 16))
    {
        return false;
    }
    std::u16string read(count, u'\0');
    if (!stream.ReadBytes(read.data(), count * 2))
    {
        return false;
    }
    text = std::move(read);
    return true;
}

template <typename T> bool ReadReplicaField(BitStream& stream, T& field)
{
    return GameMessagePayload::Read(stream, field);
}
} // namespace

KYNBlueprintComponent::KYNBlueprintComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
    Activate();
}

KYNInterfaceTable& KYNBlueprintComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

bool KYNBlueprintComponent::ReadReplica(BitStream& stream, BlueprintMetadata& record)
{
    // The replica is the whole record: it is read into a fresh one (what it does not carry starts empty),
    // which replaces the record only when the read succeeds, so that a cut replica changes nothing.
    BlueprintMetadata fresh;
    if (!VisitReplica(fresh, [&stream](auto& field) { return ReadReplicaField(stream, field); }))
    {
        return false;
    }
    record = std::move(fresh);
    return true;
}

void KYNBlueprintComponent::WriteReplica(BitStream& stream, const BlueprintMetadata& record)
{
    VisitReplica(record,
                 [&stream](const auto& field)
                 {
                     // The visitor has to return true, since the first false would end the chain
                     // and cut the replica short.
                     GameMessagePayload::Write(stream, field);
                     return true;
                 });
}

// Only the construction stream carries the record, so later updates are ignored. A failed read
// leaves both the record and the loaded flag untouched and sends no refresh.
void KYNBlueprintComponent::Unserialize(BitStream& stream, bool construction)
{
    if (!construction || !ReadReplica(stream, mMetadata))
    {
        return;
    }
    mMetadataLoaded = true;
    RefreshOwnerInventory();
}

void KYNBlueprintComponent::Serialize(BitStream& stream, bool construction) const
{
    if (construction)
    {
        WriteReplica(stream, mMetadata);
    }
}

// Hands out the blueprint ID under the same "subkey" key that LoadConfigData reads, so an object
// built from this configuration refers to the same blueprint.
bool KYNBlueprintComponent::iSendMessage(GameMessageBase& message)
{
    if (message.messageID == GetConfigData::kID)
    {
        static_cast<GetConfigData&>(message).configData.SetUInt64(u"subkey", mMetadata.id);
        return true;
    }
    return KYNComponent::iSendMessage(message);
}

// Needs the ID and the owner from LoadConfigData. The request goes out through the owning object,
// and the data comes back later as a DownloadBlueprintMetadataResponse. With no blueprint owner
// nothing is requested.
bool KYNBlueprintComponent::LoadDataFromTemplate(bool)
{
    if (mBlueprintOwner != 0)
    {
        DownloadBlueprintMetadataRequest request;
        request.fromDB = false;
        request.id = mMetadata.id;
        ModelComponentMessages::ToOwner(GetOwner(), request);
    }
    return false;
}

// Adds the model's render and physics file names to a configuration that has a "subkey" but lacks
// them. A name that is already present is kept, and its user-generated flag is then not touched
// either, because flag and name are set as a pair.
void KYNBlueprintComponent::PrepareConfigData(KynNameValue& configData)
{
    if (!configData.HasKey(u"subkey"))
    {
        return;
    }
    KYNGetUserModelFileNamesMsg names;
    names.modelID = configData.GetUInt64(u"subkey");
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &names, KYN_MSG_SITE);
    if (!configData.HasKey(u"nif_name"))
    {
        configData.SetBool(u"renderUserGen", true);
        configData.SetWString(u"nif_name", names.renderFile);
    }
    if (!configData.HasKey(u"hkx_name"))
    {
        configData.SetBool(u"physicsUserGen", true);
        configData.SetWString(u"hkx_name", names.physicsFile);
    }
}

bool KYNBlueprintComponent::LoadConfigData(const KynNameValue& configData)
{
    mMetadata.id = configData.GetUInt64(u"subkey");
    // Without an "owner" key the owner is 0, which turns off both the download and the inventory
    // refresh.
    mBlueprintOwner =
        configData.HasKey(u"owner") ? static_cast<KYNOBJID>(configData.GetInt64(u"owner")) : KYNOBJID(0);
    return false;
}

void KYNBlueprintComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    RegisterMessages(*this, kMessages);
}

// Asks the blueprint owner's object, not this component's own, to refresh the item. The item is
// named by the ID of the object that holds this component.
void KYNBlueprintComponent::RefreshOwnerInventory()
{
    if (mBlueprintOwner == 0)
    {
        return;
    }
    InventoryRefreshItemDetails refresh;
    refresh.itemToRefresh = ModelComponentMessages::OwnerID(GetOwner());
    ModelComponentMessages::ToObject(Table(), mBlueprintOwner, refresh);
}

bool KYNBlueprintComponent::onGetBlueprintMetadata(GameMessageBase& message)
{
    if (!mMetadataLoaded)
    {
        return false;
    }
    // The caller gets a pointer to the component's own record, not a copy: later changes show
    // through it, and it must not be kept beyond the component's life.
    static_cast<GetBlueprintMetadata&>(message).pMetadata = &mMetadata;
    return true;
}

// This and the moderation handler change one field and do not mark the record as loaded. A replica
// or a download that arrives later overwrites both values.
bool KYNBlueprintComponent::onSetBlueprintOptimizedFlag(GameMessageBase& message)
{
    mMetadata.bOptimized = static_cast<SetBlueprintOptimizedFlag&>(message).bIsOptimized;
    return true;
}

bool KYNBlueprintComponent::onSetBlueprintModerationStatus(GameMessageBase& message)
{
    mMetadata.eModerationStatus = static_cast<SetBlueprintModerationStatus&>(message).newStatus;
    return true;
}

bool KYNBlueprintComponent::onDownloadBlueprintMetadataResponse(GameMessageBase& message)
{
    const auto& r = static_cast<DownloadBlueprintMetadataResponse&>(message);
    // A failed download still counts as handled, but changes nothing: a record loaded earlier
    // stays available.
    if (!r.success)
    {
        return true;
    }
    mMetadataLoaded = true;
    BlueprintMetadata& m = mMetadata;
    // The account ids and the creator's, originator's and previous owner's names stay as they were.
    m.id = r.id;
    m.eInstanceType = r.eInstanceType;
    m.eCategory = r.eCategory;
    m.eBuildType = r.eBuildType;
    m.sName = r.sName;
    m.sDescription = r.sDescription;
    m.CreatorID = r.CreatorID;
    m.dtCreate = r.dtCreate;
    m.PreviousID = r.PreviousID;
    m.OriginatorID = r.OriginatorID;
    m.bModifyForbid = r.bModifyForbid;
    m.bFrozen = r.bFrozen;
    m.dtPublish = r.dtPublish;
    m.dtPublishEnd = r.dtPublishEnd;
    m.iPublishPrice = r.iPublishPrice;
    m.eModerationStatus = r.eModerationStatus;
    m.iVotes = r.iVotes;
    m.vBoundsMin = r.vBoundsMin;
    m.vBoundsMax = r.vBoundsMax;
    m.bOptimized = r.bOptimized;
    m.sBricksInModelByZim = r.sBricksInModelByZim;
    m.sBehaviorsInModelByZim = r.sBehaviorsInModelByZim;
    m.bAllBricksConnected = r.bAllBricksConnected;
    m.iNumberOfBricksInModel = r.iNumberOfBricksInModel;
    // The refresh follows the copy, so an inventory that asks for the metadata in answer already
    // gets the new values.
    RefreshOwnerInventory();
    return true;
}

// This flag and the physics one are only ever set, so the order in which the two parts become
// ready does not matter.
bool KYNBlueprintComponent::onRenderComponentReady(GameMessageBase&)
{
    mRenderReady = true;
    return true;
}

bool KYNBlueprintComponent::onPhysicsSystemLoaded(GameMessageBase&)
{
    mPhysicsReady = true;
    return true;
}

bool KYNBlueprintComponent::onGetShowcaseModelReady(GameMessageBase& message)
{
    auto& ready = static_cast<GetShowcaseModelReady&>(message);
    ready.isRenderInit = mRenderReady;
    ready.isPhysicsInit = mPhysicsReady;
    return true;
}
