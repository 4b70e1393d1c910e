/*
 * Runs one slot of a modular build: its two ghost objects, the spinning marker and the texture
 * shown on the initial ghost. Load takes over the slot's data, InitGhosts creates the ghosts, and
 * from then on HandleEvent moves the slot through its states and UpdateVisuals derives ghost
 * visibility and marker from the state alone. Textures arrive later through a static callback,
 * which finds its slot in a shared map by request id. Ghosts and the pending request belong to one
 * slot at a time, so moving a slot hands them over and destroying it gives them up.
 */
#include "kyngame/components/building/PlacementHelper.h"

#include "kynutil/KynNameValue.h"

#include "kyngame/components/building/KYNModularBuildComponent.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTexturingProperty.h"

#include "kyngame/KYNMsg5004.h"

#include "gamemessages/GetFlag.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetPickType.h"

#include <map>
#include <memory>

namespace
{
constexpr const char16_t* kMarkerTexture = u"textures/fx/Large_ground_selected.dds";
// A ghost texture value in the slot data equal to this selects the vehicle texture paths below.
constexpr int32_t kVehicleTextures = 2;
constexpr int32_t kBuildIcon = 65;
constexpr int32_t kTooltipIcon = 400;
constexpr ZIM kTooltipIconTemplate = 3969;
constexpr int32_t kTooltipSeenFlag = 42;
constexpr int32_t kPickable = 8;
constexpr const char* kVehicleOutline = "mesh\\veh\\CarVolumes.dds";
constexpr const char* kVehicleHighlight = "mesh\\veh\\CarVolumesBlue.dds";

// The slot that waits for each texture request: a completion finds its slot here only while the slot
// lives and the request is still its newest.
std::map<int32_t, PlacementHelper*>& PendingTextures()
{
    // Holds plain pointers, so a slot has to remove or repoint its entry before its address stops
    // being valid.
    static std::map<int32_t, PlacementHelper*> pending;
    return pending;
}
} // namespace

PlacementHelper::PlacementHelper(KYNInterfaceTable* table, ProceduralServices* services)
    : mTable(table), mServices(services)
{
}

PlacementHelper::PlacementHelper(PlacementHelper&& other) noexcept : PlacementHelper(other)
{
    // With its ids at zero the source's destructor skips the ghosts, which now belong to this
    // slot. Left set, they would be deleted from under the new owner.
    other.mInitial.id = 0;
    other.mEquip.id = 0;
    TakeTextureRequest(other);
}

PlacementHelper& PlacementHelper::operator=(PlacementHelper&& other) noexcept
{
    // Without this test a self-move would post the deletion of its own ghosts and then forget
    // their ids.
    if (this != &other)
    {
        // Must come before the copy, which overwrites the only record of this slot's own ghosts.
        CleanupGhosts();
        *this = static_cast<const PlacementHelper&>(other);
        other.mInitial.id = 0;
        other.mEquip.id = 0;
        TakeTextureRequest(other);
    }
    return *this;
}

PlacementHelper::~PlacementHelper()
{
    CleanupGhosts();
    // Also drops the map entry, so that a late completion cannot reach the destroyed slot.
    ForgetTextureRequest(true);
}

// Ends this slot's interest in its request; an id of -1 means there is none. With cancel the
// resource manager is told as well. Without it only the entry goes, which suits a request that has
// completed or been replaced.
void PlacementHelper::ForgetTextureRequest(bool cancel)
{
    if (mTextureRequest.id == -1)
    {
        return;
    }
    const auto found = PendingTextures().find(mTextureRequest.id);
    // The entry may already point to another slot that took the request over, and that one must
    // stay.
    if (found != PendingTextures().end() && found->second == this)
    {
        PendingTextures().erase(found);
    }
    if (cancel)
    {
        ResMgrCancelRequestMsg request;
        request.requestID = mTextureRequest.id;
        TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    }
    mTextureRequest.id = -1;
}

// Gives up this slot's own request first, then takes the other's id and repoints the map entry
// here, so the completion arrives at the new address.
void PlacementHelper::TakeTextureRequest(PlacementHelper& other)
{
    ForgetTextureRequest(true);
    mTextureRequest.id = other.mTextureRequest.id;
    other.mTextureRequest.id = -1;
    if (mTextureRequest.id != -1)
    {
        PendingTextures()[mTextureRequest.id] = this;
    }
}

void PlacementHelper::RequestTexture(bool highlight)
{
    // An older request is not cancelled, but its completion no longer finds a slot, so it cannot
    // overwrite the newer texture.
    ForgetTextureRequest(false);
    ResMgrRequestResourceMsg request;
    request.fileName = highlight ? mHighlightTexture : mOutlineTexture;
    request.completion = &PlacementHelper::OnTextureDone;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    // The id is read back from the message after sending, so the slot can be registered only now.
    mTextureRequest.id = request.requestID;
    if (mTextureRequest.id != -1)
    {
        PendingTextures()[mTextureRequest.id] = this;
    }
}

void PlacementHelper::OnTextureDone(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr)
    {
        return;
    }
    const auto found = PendingTextures().find(request->requestID);
    if (found != PendingTextures().end())
    {
        found->second->TextureDone(*request);
    }
}

void PlacementHelper::TextureDone(const ResMgrRequestResourceMsg& request)
{
    // A completion without a texture changes nothing and leaves the request registered.
    if (request.texture == nullptr || request.requestID != mTextureRequest.id)
    {
        return;
    }
    ForgetTextureRequest(false);
    // The node is asked for at completion time, not when the request was made; if the initial
    // ghost has none by then, the texture is dropped.
    GameMsgWrapper<GetNode> node(mInitial.id);
    SendToGameObjects(mTable, node);
    if (node.msg.rnode != nullptr)
    {
        ApplyTexture(node.msg.rnode, request.texture);
    }
}

// Walks the tree below object and replaces the base map of each geometry that already has a
// texturing property. The object itself is never textured, and nothing happens unless it is a
// node.
void PlacementHelper::ApplyTexture(NiAVObject* object, NiTexture* texture)
{
    auto* node = NiDynamicCast<NiNode>(object);
    if (node == nullptr)
    {
        return;
    }
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        NiAVObject* child = node->GetAt(i);
        // Child slots of a NiNode can be empty, hence the null test. A child named "shadow" keeps
        // its own texture, along with anything below it.
        if (child == nullptr || child->GetName() == "shadow")
        {
            continue;
        }
        if (NiDynamicCast<NiGeometry>(child) != nullptr)
        {
            auto* texturing = static_cast<NiTexturingProperty*>(child->GetProperty(NiProperty::TEXTURING));
            if (texturing != nullptr)
            {
                texturing->SetMap(
                    NiTexturingProperty::BASE_INDEX,
                    std::make_unique<NiTexturingProperty::Map>(texture, 0, NiTexturingProperty::WRAP_S_WRAP_T,
                                                               NiTexturingProperty::FILTER_BILERP));
                child->UpdateProperties();
            }
        }
        else if (NiDynamicCast<NiNode>(child) != nullptr && !child->GetAppCulled())
        {
            ApplyTexture(child, texture);
        }
    }
}

// Can be called again: data and owner are replaced, while ghosts and state stay. The texture paths
// are set only for kVehicleTextures, so other values keep the previous path.
void PlacementHelper::Load(const ModularBuildSlotData& data, KYNOBJID ownerID)
{
    mPartCode = data.partCode;
    mInitialGhostTemplate = data.initialGhostTemplate;
    mEquipGhostTemplate = data.equipGhostTemplate;
    mExamplePartTemplate = data.examplePartTemplate;
    mOwnerID = ownerID;
    mPlacedModule = 0;
    if (data.initialGhostTexture == kVehicleTextures)
    {
        mOutlineTexture = kVehicleOutline;
    }
    if (data.equipGhostTexture == kVehicleTextures)
    {
        mHighlightTexture = kVehicleHighlight;
    }
    // Created once and kept across later loads; without services the slot works without a marker.
    if (mMarker == nullptr && mServices != nullptr)
    {
        mMarker = new SpinningDropEffect(mServices, kMarkerTexture);
        mMarker->m_fSpinSpeed = kMarkerSpin;
        mMarker->m_fRadius = kMarkerRadius;
    }
}

// A pure transition table: an event that does not apply to the state leaves it unchanged. One full
// run is kStartBuild to kEmpty, kPartEquipped to kEmptyCarried, kPlayerNear to kEmptyCarriedNear,
// kPlaced to kFilled. The same kPlaced in kEmptyCarried does nothing, because the player is not
// near.
int32_t PlacementHelper::NextState(int32_t state, int32_t event)
{
    const auto from = [state](std::initializer_list<int32_t> states, int32_t to)
    {
        for (const int32_t s : states)
        {
            if (s == state)
            {
                return to;
            }
        }
        return 0;
    };
    int32_t next = 0;
    switch (event)
    {
    // Start and end of a build apply in any state, so they bypass the lists.
    case kStartBuild:
        return kEmpty;
    case kEndBuild:
        return kOutsideBuild;
    case kPartEquipped:
    case kPickedUpElsewhere:
        // The two lists share no state, so at most one side is non-zero and the bitwise or simply
        // picks it. Adding a state to both would mix two state numbers into a third.
        next = from({kEmpty}, kEmptyCarried) | from({kFilled}, kFilledCarried);
        break;
    case kPartUnequipped:
    case kDroppedElsewhere:
        next = from({kEmptyCarried}, kEmpty) | from({kFilledCarried}, kFilled);
        break;
    case kPlayerNear:
        next = from({kEmptyCarried}, kEmptyCarriedNear) | from({kFilledCarried}, kFilledCarriedNear);
        break;
    case kPlayerFar:
        next = from({kEmptyCarriedNear}, kEmptyCarried) | from({kFilledCarriedNear}, kFilledCarried);
        break;
    case kPlaced:
        next = from({kEmpty, kEmptyCarriedNear, kFilledCarriedNear}, kFilled);
        break;
    case kPickedUp:
        next = from({kFilled}, kEmptyCarried);
        break;
    default:
        break;
    }
    // Zero stands for "no transition", so a target state given to from must not be zero.
    return next != 0 ? next : state;
}

void PlacementHelper::HandleEvent(int32_t event)
{
    // Relies on the event numbers lying between kStartBuild and kEndBuild; a new event outside
    // that range would be ignored.
    if (event < kStartBuild || event > kEndBuild)
    {
        return;
    }
    mState = NextState(mState, event);
    // Tests the resulting state, not the event. Since kPickedUp leads to kEmptyCarried, the placed
    // module is kept at that step and cleared once the slot returns to kEmpty.
    if (mState == kEmpty)
    {
        mPlacedModule = 0;
    }
    UpdateVisuals();
}

void PlacementHelper::UpdateVisuals()
{
    const bool ghostVisible =
        mState == kOutsideBuild || mState == kEmpty || mState == kEmptyCarried || mState == kEmptyCarriedNear;
    // Depends on the numeric order of the states: those from kEmptyCarried to kFilledCarriedNear
    // must be exactly the ones with a carried part.
    mMarkerActive = mState >= kEmptyCarried && mState <= kFilledCarriedNear;
    const bool fast = mState == kEmptyCarriedNear || mState == kFilledCarriedNear;
    // Comes before the marker test, so the ghost follows the state even in a slot without a
    // marker.
    KYNModularBuildComponent::MakeVisible(mTable, mInitial.id, ghostVisible);
    if (mMarker == nullptr)
    {
        return;
    }
    mMarker->SetIntensity(fast ? kNearIntensity : kCarriedIntensity);
    // Comparing with IsShown limits DoShow and DoHide to real changes, since this runs after each
    // accepted event.
    if (mMarkerActive && !mMarker->IsShown())
    {
        mMarker->DoShow();
    }
    else if (!mMarkerActive && mMarker->IsShown())
    {
        mMarker->DoHide();
    }
}

KYNOBJID PlacementHelper::NewObjectID() const
{
    KYNGetNewObjectIDMsg newID;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    return newID.newID;
}

void PlacementHelper::MakeGhost(Ghost& ghost, KYNOBJID id, ZIM templateID, const NiPoint3& position,
                                const NiQuaternion& rotation)
{
    // The id is chosen by the caller and recorded before the load, so the slot can address or
    // delete the ghost by it.
    ghost.id = id;
    ghost.partCode = mPartCode;
    ghost.position = position;
    ghost.templateID = templateID;
    ModularBuild::LoadObject(mTable, id, mOwnerID, templateID, position, rotation, false);
}

void PlacementHelper::InitGhosts(const NiPoint3& position, const NiQuaternion& rotation)
{
    const KYNOBJID id = NewObjectID();
    // An existing initial ghost is reused: the slot restarts at kEmpty, and the new position and
    // rotation are not applied to it. A first call creates the ghost and leaves the state alone.
    if (mInitial.id != 0)
    {
        HandleEvent(kStartBuild);
        UpdateVisuals();
    }
    else
    {
        MakeGhost(mInitial, id, mInitialGhostTemplate, position, rotation);
    }
    if (mEquip.id == 0)
    {
        MakeGhost(mEquip, NewObjectID(), mEquipGhostTemplate, position, rotation);
    }
}

// Posts a delayed deletion for each existing ghost. The ids are not reset here, which is why the
// move operations overwrite or zero them.
void PlacementHelper::CleanupGhosts()
{
    for (const KYNOBJID ghost : {mInitial.id, mEquip.id})
    {
        if (ghost == 0)
        {
            continue;
        }
        auto remove = std::make_unique<DeleteObjectMsg>();
        remove->objectID = ghost;
        TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove),
                                                    KYN_MSG_SITE);
    }
}

void PlacementHelper::ToggleIcon(bool show)
{
    GameMsgWrapper<SetIconAboveHead> icon(mInitial.id);
    icon.msg.iconType = kBuildIcon;
    // The message carries the opposite sense: show true means bIconOff false.
    icon.msg.bIconOff = !show;
    SendToGameObjects(mTable, icon);
}

void PlacementHelper::ToggleClickable(bool on)
{
    GameMsgWrapper<SetPickType> pick(mInitial.id);
    pick.msg.ePickType = on ? kPickable : -1;
    SendToGameObjects(mTable, pick);
}

void PlacementHelper::ToggleTooltipIndicatorIcon(bool show)
{
    GameMsgWrapper<SetIconAboveHead> icon(mEquip.id);
    if (show)
    {
        KYNMsg5004 local;
        TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
        GameMsgWrapper<GetFlag> flag(local.localCharacterID);
        flag.msg.iFlagID = kTooltipSeenFlag;
        SendToGameObjects(mTable, flag);
        // Once the local character has this flag, no message goes out and the icon stays as it is.
        if (flag.msg.bFlag)
        {
            return;
        }
        icon.msg.iconType = kTooltipIcon;
        icon.msg.bIconOff = true;
        icon.msg.overrideIconZIM = kTooltipIconTemplate;
        icon.msg.overrideIsClickable = false;
    }
    SendToGameObjects(mTable, icon);
}

void PlacementHelper::RunMarker(float frameTime)
{
    // Advances the marker only while a part is carried, as UpdateVisuals last decided.
    if (mMarker != nullptr && mMarkerActive)
    {
        mMarker->Run(frameTime, static_cast<uint64_t>(mInitial.id));
    }
}

namespace ModularBuild
{
void LoadObject(KYNInterfaceTable* table, KYNOBJID objectID, KYNOBJID spawnerID, ZIM templateID,
                const NiPoint3& position, const NiQuaternion& rotation, bool flag,
                const KynNameValue* configData)
{
    ResMgrLoadObjectMsg load;
    load.objectID = objectID;
    load.spawnerID = spawnerID;
    load.templateID = templateID;
    load.flag1 = flag ? 1 : 0;
    load.position = position;
    // The message wants x, y, z, w, so the components are assigned by name and w goes last.
    load.rotation[0] = rotation.m_fX;
    load.rotation[1] = rotation.m_fY;
    load.rotation[2] = rotation.m_fZ;
    load.rotation[3] = rotation.m_fW;
    // Given settings replace the three defaults below completely; a caller that wants one of them
    // must include it.
    if (configData != nullptr)
    {
        configData->CopyInto(load.configData);
    }
    else
    {
        load.configData.SetBool(u"equipImmed", true);
        load.configData.SetInt32(u"objectWorldState", 0);
        load.configData.SetFloat(u"renderLoadFadeTime", 0.0f);
    }
    TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}
} // namespace ModularBuild
