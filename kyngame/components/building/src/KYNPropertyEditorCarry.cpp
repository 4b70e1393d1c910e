// The property editor's carrying, placing and removing of models, and what it looks at around the player: the
// property's bounds, the ground markers and the camera distance for a carried model.
#include "kyngame/components/building/KYNModularBuildComponent.h"
#include "kyngame/components/building/KYNPropertyEditorComponent.h"
#include "kyngame/components/rendering/RenderPipeProceduralServices.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "client/KYNTranslator.h"

#include "kyncamera/CameraMsg3018.h"
#include "kyncamera/CameraMsg3026.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3057.h"
#include "kyncamera/CameraMsg3058.h"
#include "kyncamera/CameraMsg3059.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PhysicsCreatePhantomFromSystemMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWorldUtils.h"

#include "gamemessages/AnimationComplete.h"
#include "gamemessages/AttachItem.h"
#include "gamemessages/BlueprintMetadata.h"
#include "gamemessages/CheckBuildType.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/CreateModelFromClient.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/EquipInventory.h"
#include "gamemessages/GetBlueprintMetadata.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetItemEquipTransform.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectIsInRenderPipe.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/HandleUGCEquipPostDeleteBasedOnEditMode.h"
#include "gamemessages/HandleUGCEquipPreCreateBasedOnEditMode.h"
#include "gamemessages/IsModelWithinPropertyBounds.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/PlaceModelResponse.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PropertyEditorBegin.h"
#include "gamemessages/RemoveItemFromInventory.h"
#include "gamemessages/ResyncEquipment.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetItemEquipTransform.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/ToggleBBB.h"
#include "kynruzadezoreru/BBBUseInventoryItemMsg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace
{
using C = KYNPropertyEditorComponent;

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = kPi * 2.0f;
const NiPoint3 kPlayerHalfExtents(1.0f, 5.0f, 1.0f);
constexpr float kNearestStart = 1000000.0f;
constexpr const char16_t* kPlayerMarkerTexture = u"textures/fx/Small_ground_selected.dds";
constexpr const char16_t* kModelMarkerTexture = u"textures/fx/Large_ground_selected.dds";
constexpr float kPlayerMarkerSpin = 2.5132742f;
constexpr float kPlayerMarkerRadius = 4.0f;
constexpr float kModelMarkerSpin = 1.2566371f;
constexpr float kModelMarkerRadius = 10.0f;

// The tooltip key of each PlaceModelResponse; 13 and 14 and every other code have none.
struct ResponseKey
{
    int32_t response;
    const char16_t* key;
};
constexpr ResponseKey kResponseKeys[] = {
    {1, u"UGG_PROPEDIT_Missing_Player"},
    {2, u"UGG_PROPEDIT_Player_Not_Allowed"},
    {3, u"UGG_PROPEDIT_Cant_Find_Prop"},
    {5, u"UGG_PROPEDIT_Cant_Save_Prop"},
    {6, u"UGG_PROPEDIT_Model_Is_Corrupted"},
    {7, u"UGG_PROPEDIT_Model_Too_Wide"},
    {8, u"UGG_PROPEDIT_Model_Too_Tall"},
    {9, u"UGG_PROPEDIT_Model_Too_Long"},
    {10, u"UGG_PROPEDIT_Model_Too_Large"},
    {11, u"UGG_PROPEDIT_Model_Placement_Bounds"},
    {12, u"UGG_PROPEDIT_Model_Placement_Collision"},
    {16, u"UGG_PROPEDIT_NO_PROPERTY_THERE"},
    {17, u"UGG_PROPEDIT_NOT_YOUR_PROPERTY"},
};
constexpr int32_t kResponsePropertyFound = 13;

const NiColorA kFootprintColours[] = {NiColorA(0.0f, 1.0f, 0.0f, 0.67f), NiColorA(1.0f, 1.0f, 0.0f, 0.67f),
                                      NiColorA(1.0f, 0.0f, 0.0f, 0.67f)};

bool IsIdentity(const NiQuaternion& q)
{
    return q == NiQuaternion::IDENTITY;
}

NiMatrix3 MatrixOf(const NiQuaternion& q)
{
    NiMatrix3 m;
    q.ToRotation(m);
    return m;
}

// Rounds to the nearest multiple of the step, halves away from zero.
float RoundToStep(float value, float step)
{
    return std::round(value / step) * step;
}
} // namespace

// The pure rules.

NiPoint3 KYNPropertyEditorComponent::GetCarrySnapOffset(const AxisAlignedBox& box)
{
    const NiPoint3 e = box.maxPoint - box.minPoint;
    const float rx = std::fmod(e.x + kCarrySnapEpsilon, kCarrySnapPitch) - kCarrySnapEpsilon;
    const float rz = std::fmod(e.z + kCarrySnapEpsilon, kCarrySnapPitch) - kCarrySnapEpsilon;
    return NiPoint3(-rx / 2.0f, -0.0f, -rz / 2.0f);
}

void KYNPropertyEditorComponent::SnapFootprintTransform(NiPoint3& point, NiMatrix3& rotation)
{
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    rotation.ToEulerAnglesYXZ(yaw, pitch, roll);
    while (yaw < 0.0f)
    {
        yaw += kTwoPi;
    }
    // Half a quarter turn rounds up.
    yaw = std::floor(yaw / kQuarterTurn + 0.5f) * kQuarterTurn;
    rotation.FromEulerAnglesYXZ(yaw, pitch, roll);
    point.x = RoundToStep(point.x, kGroundGrid);
    point.z = RoundToStep(point.z, kGroundGrid);
}

AxisAlignedBox KYNPropertyEditorComponent::TransformBoxToWorld(const AxisAlignedBox& box,
                                                               const NiPoint3& position,
                                                               const NiQuaternion& rotation)
{
    const NiMatrix3 r = MatrixOf(rotation);
    AxisAlignedBox out = AxisAlignedBox::Empty();
    out.Extend(position + r * box.minPoint);
    out.Extend(position + r * box.maxPoint);
    return out;
}

float KYNPropertyEditorComponent::CameraZoomFor(const AxisAlignedBox& box, float fieldOfView,
                                                float aspectRatio)
{
    const NiPoint3 e = box.maxPoint - box.minPoint;
    const float hw = 0.5f * e.x;
    const float hh = 0.5f * std::max(e.y, e.z);
    const float a = fieldOfView * kPi / 180.0f * 0.5f * kViewShare;
    const float b = aspectRatio > kSmallest ? a / aspectRatio : a;
    const float d1 = a > kSmallest ? hw / std::tan(a) : 0.0f;
    const float d2 = b > kSmallest ? hh / std::tan(b) : 0.0f;
    return std::max(d1, d2);
}

bool KYNPropertyEditorComponent::FetchBestWorldBounds(KYNInterfaceTable& table, KYNOBJID modelID,
                                                      AxisAlignedBox& box, const NiPoint3& position,
                                                      const NiQuaternion& rotation)
{
    GameMsgWrapper<GetBlueprintMetadata> metadata(modelID);
    if (table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &metadata, KYN_MSG_SITE) &&
        metadata.msg.pMetadata != nullptr)
    {
        box = TransformBoxToWorld(AxisAlignedBox::FromMinMax(metadata.msg.pMetadata->vBoundsMin,
                                                             metadata.msg.pMetadata->vBoundsMax),
                                  position, rotation);
        return true;
    }
    GameMsgWrapper<GetBoundingInfo> info(modelID);
    info.msg.bGetCorners = true;
    if (table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &info, KYN_MSG_SITE))
    {
        box = TransformBoxToWorld(AxisAlignedBox::FromMinMax(info.msg.botCorner, info.msg.topCorner),
                                  position, rotation);
        return true;
    }
    return false;
}

// Carrying.

KYNOBJID KYNPropertyEditorComponent::BlueprintUnderMouse()
{
    KYNOBJID hit = 0;
    if (!KynWorldUtils::RaycastFromMouse(nullptr, nullptr, &hit, kModelPickFilter) || hit == 0)
    {
        return 0;
    }
    CheckBuildType check;
    check.buildType = kBuildType;
    return ToObject(hit, check) ? hit : 0;
}

bool KYNPropertyEditorComponent::onAttachItem(GameMessageBase& message)
{
    const KYNOBJID item = static_cast<AttachItem&>(message).itemToAttach;
    CheckBuildType check;
    check.buildType = kBuildType;
    if (!ToObject(item, check))
    {
        return true;
    }
    SwitchMode(kModeCarrying, true);
    mCarriedModel = item;
    RequestHKX();
    mCollisionEntries.clear();
    mFootprintState = 0;
    if (!mCarryAnimationPending)
    {
        SetAnimationSet(u"carry", true);
    }
    ShowMarkers(false);
    mBudgetUpdatePending = true;
    return true;
}

namespace
{
// A physics file asked for a carry: whom it is for, while that component lives.
struct PendingHKX
{
    KYNPropertyEditorComponent* editor;
    std::weak_ptr<const void> life;
    KYNOBJID model;
};
// Requests complete on the main thread only.
std::map<uintptr_t, PendingHKX>& PendingHKXRequests()
{
    static std::map<uintptr_t, PendingHKX> pending;
    return pending;
}
} // namespace

void KYNPropertyEditorComponent::RequestHKX()
{
    GetBlueprintMetadata metadata;
    if (!ToObject(mCarriedModel, metadata) || metadata.pMetadata == nullptr)
    {
        return;
    }
    KYNGetUserModelFileNamesMsg names;
    names.modelID = metadata.pMetadata->id;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &names, KYN_MSG_SITE);
    if (names.physicsFile.empty())
    {
        return;
    }
    static uintptr_t lastTicket = 0;
    const uintptr_t ticket = ++lastTicket;
    PendingHKXRequests()[ticket] = {this, mCarryLife.Token(), mCarriedModel};
    ResMgrRequestResourceMsg request;
    request.fileName = WStringToUTF8(names.physicsFile);
    request.requesterID = OwnID();
    request.completion = &C::ModelHKXCallback;
    request.completionContext = reinterpret_cast<void*>(ticket);
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE))
    {
        PendingHKXRequests().erase(ticket);
    }
}

void KYNPropertyEditorComponent::ModelHKXCallback(ResMgrRequestResourceMsg* request)
{
    const auto found = PendingHKXRequests().find(reinterpret_cast<uintptr_t>(request->completionContext));
    if (found == PendingHKXRequests().end())
    {
        return;
    }
    const PendingHKX pending = found->second;
    PendingHKXRequests().erase(found);
    // A carry that ended, or moved on to another model, takes no phantom.
    if (pending.life.expired() || pending.editor->mCarriedModel != pending.model)
    {
        return;
    }
    pending.editor->MakeCarriedModelPhantom(request->fileName);
}

void KYNPropertyEditorComponent::MakeCarriedModelPhantom(const std::string& physicsFile)
{
    auto phantom = std::make_unique<PePhantomBase>(OwnID(), false);
    PhysicsCreatePhantomFromSystemMsg create;
    create.path = UTF8ToWString(physicsFile);
    create.phantom = phantom.get();
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &create, KYN_MSG_SITE))
    {
        return;
    }
    DestroyPhantom();
    mPhantom = std::move(phantom);
    mPhantom->AddOverlapListener(true, false);
}

void KYNPropertyEditorComponent::CarryUpdate(float frameTime)
{
    if (mPlacementPending)
    {
        return;
    }
    if (mFootprint != nullptr)
    {
        GlideCarriedModel(frameTime);
        UpdateCollisionState();
        UpdateModelFootprint();
        return;
    }
    if (mAwaitingHKX)
    {
        return;
    }
    GetNode node;
    if (!ToObject(mCarriedModel, node) || node.rnode == nullptr)
    {
        return;
    }
    GetObjectIsInRenderPipe inPipe;
    ToObject(mCarriedModel, inPipe);
    if (!inPipe.bIsInRenderPipe)
    {
        return;
    }
    // The model's bounds are whole only from its second frame in the render pipe.
    if (mRenderPipeFrames++ == 0)
    {
        return;
    }
    mRenderPipeFrames = 0;
    if (FetchBestWorldBounds(Table(), mCarriedModel, mCarriedModelBox, NiPoint3::ZERO,
                             NiQuaternion::IDENTITY))
    {
        SetCarryTransform(NiPoint3::ZERO, NiQuaternion::IDENTITY, true);
        RebuildFootprint(node.rnode);
        AdjustCameraForAttachedModel();
        return;
    }
    RequestNotification(mCarriedModel, HKXLoaded::kID, &C::onModelHKXLoaded);
    mAwaitingHKX = true;
}

bool KYNPropertyEditorComponent::onModelHKXLoaded(KYNOBJID senderID, GameMessageBase&)
{
    if (senderID == mCarriedModel && !mPlacementPending)
    {
        GetNode node;
        if (FetchBestWorldBounds(Table(), mCarriedModel, mCarriedModelBox, NiPoint3::ZERO,
                                 NiQuaternion::IDENTITY) &&
            ToObject(mCarriedModel, node) && node.rnode != nullptr)
        {
            RebuildFootprint(node.rnode);
            AdjustCameraForAttachedModel();
        }
    }
    mAwaitingHKX = false;
    CancelNotification(senderID, HKXLoaded::kID, &C::onModelHKXLoaded);
    return true;
}

void KYNPropertyEditorComponent::SetCarryTransform(const NiPoint3& translation, const NiQuaternion& rotation,
                                                   bool apply)
{
    NiPoint3 position = NiPoint3::ZERO;
    NiQuaternion turn = NiQuaternion::IDENTITY;
    if (IsIdentity(rotation) && translation != NiPoint3::ZERO)
    {
        turn = mTargetCarryRotation;
        position = mTargetCarryPosition + translation;
    }
    else
    {
        // A turn (or neither, which re-anchors the model on its box): the box turns in place and the model
        // hangs from its holder by the box's front bottom edge, its studs on the holder's grid.
        turn = rotation * mTargetCarryRotation;
        mCarriedModelBox.RotateAboutCenter(MatrixOf(rotation));
        const AxisAlignedBox& box = mCarriedModelBox;
        position = NiPoint3(0.0f, 0.0f, kCarryAnchorZ) +
                   NiPoint3((box.minPoint.x + box.maxPoint.x) * 0.5f, box.minPoint.y, box.maxPoint.z) +
                   GetCarrySnapOffset(box);
    }
    const NiPoint3 oldPosition = mTargetCarryPosition;
    const NiQuaternion oldRotation = mTargetCarryRotation;
    mTargetCarryPosition = position;
    mTargetCarryRotation = turn;
    if (apply)
    {
        mCurrentCarryPosition = position;
        mCurrentCarryRotation = turn;
        DoUpdateModel(position, turn);
    }
    else
    {
        mCurrentCarryPosition = oldPosition;
        mCurrentCarryRotation = oldRotation;
    }
    SetItemEquipTransform equip;
    equip.modelID = mCarriedModel;
    equip.position = position;
    equip.rotation = turn;
    ToObject(OwnID(), equip);
}

void KYNPropertyEditorComponent::DoUpdateModel(const NiPoint3& position, const NiQuaternion& rotation)
{
    SetPosition move;
    move.pos = position;
    ToObject(mCarriedModel, move);
    SetRotation turn;
    turn.w = rotation.GetW();
    turn.x = rotation.GetX();
    turn.y = rotation.GetY();
    turn.z = rotation.GetZ();
    ToObject(mCarriedModel, turn);
}

void KYNPropertyEditorComponent::GlideCarriedModel(float frameTime)
{
    const float t = std::min(frameTime / kGlideTime, 1.0f);
    bool changed = false;
    if (mCurrentCarryPosition != mTargetCarryPosition)
    {
        NiPoint3 next;
        LerpVec3(next, mCurrentCarryPosition, mTargetCarryPosition, t);
        mCurrentCarryPosition = next;
        changed = true;
    }
    if (mCurrentCarryRotation != mTargetCarryRotation)
    {
        NiQuaternion next;
        KynWorldUtils::Slerp(next, mCurrentCarryRotation, mTargetCarryRotation, t);
        mCurrentCarryRotation = next;
        changed = true;
    }
    if (changed)
    {
        DoUpdateModel(mCurrentCarryPosition, mCurrentCarryRotation);
    }
}

void KYNPropertyEditorComponent::RebuildFootprint(NiAVObject* node)
{
    NiAVObjectPtr modelNode = node;
    if (mFootprint != nullptr)
    {
        if (modelNode == nullptr)
        {
            modelNode = mFootprint->GetModelNode();
        }
        ReleaseFootprint();
    }
    AxisAlignedBox turned = mCarriedModelBox;
    GetItemEquipTransform equip;
    equip.modelID = mCarriedModel;
    ToObject(OwnID(), equip);
    if (!IsIdentity(equip.rotation) && equip.rotation != NiQuaternion(0.0f, 0.0f, 0.0f, 0.0f))
    {
        turned.RotateAboutCenter(MatrixOf(equip.rotation));
    }
    const NiColorA& colour = kFootprintColours[std::clamp(mFootprintState, 0, 2)];
    mFootprint = new ModelFootprint(mServices.get(), modelNode, turned.minPoint, turned.maxPoint, colour);
    mFootprint->SetParent(mFootprintNode);
    if (!mFootprint->IsShown())
    {
        mFootprint->DoShow();
    }
    UpdateModelFootprint();
}

void KYNPropertyEditorComponent::ReleaseFootprint()
{
    if (mFootprint == nullptr)
    {
        return;
    }
    mFootprint->DoHide();
    mFootprint->SetParent(nullptr);
    mFootprint = nullptr;
}

void KYNPropertyEditorComponent::UpdateModelFootprint()
{
    if (mFootprint == nullptr)
    {
        return;
    }
    NiPoint3 p;
    PositionOf(OwnID(), p);
    GetRotation ownRotation;
    ToObject(OwnID(), ownRotation);
    const NiMatrix3 r = MatrixOf(NiQuaternion(ownRotation.w, ownRotation.x, ownRotation.y, ownRotation.z));
    GetItemEquipTransform equip;
    equip.modelID = mCarriedModel;
    ToObject(OwnID(), equip);
    const NiQuaternion q =
        equip.rotation == NiQuaternion(0.0f, 0.0f, 0.0f, 0.0f) ? NiQuaternion::IDENTITY : equip.rotation;
    NiPoint3 w = p + r * NiPoint3(0.0f, 0.0f, -kCarryAnchorZ);
    NiMatrix3 world = r * MatrixOf(q);
    SnapFootprintTransform(w, world);
    NiMatrix3 snappedOwn = r;
    NiPoint3 unused = NiPoint3::ZERO;
    SnapFootprintTransform(unused, snappedOwn);
    w = w + snappedOwn * equip.position;
    LevelMsg7108 height;
    height.x = w.x;
    height.z = w.z;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &height, KYN_MSG_SITE);
    const float y = height.height + kFootprintLift;
    mFootprintNode->SetRotate(world);
    mFootprintNode->SetTranslate(NiPoint3(w.x, y, w.z));
    mFootprintNode->Update(0.0f);
    if (mPhantom != nullptr)
    {
        NiQuaternion phantomRotation;
        phantomRotation.FromRotation(world);
        mPhantom->SetPosition(NiPoint3(w.x, y + mCarriedModelBox.minPoint.y / 2.0f, w.z));
        mPhantom->SetRotation(phantomRotation);
    }
}

bool KYNPropertyEditorComponent::onCollisionPhantom(GameMessageBase& message)
{
    mCollisionEntries[static_cast<CollisionPhantom&>(message).senderID] = 2;
    return true;
}

bool KYNPropertyEditorComponent::onOffCollisionPhantom(GameMessageBase& message)
{
    mCollisionEntries[static_cast<OffCollisionPhantom&>(message).senderID] = 0;
    return true;
}

void KYNPropertyEditorComponent::UpdateCollisionState()
{
    if (mFootprint == nullptr)
    {
        return;
    }
    int32_t state = 0;
    for (const auto& [id, value] : mCollisionEntries)
    {
        state = std::max(state, value);
    }
    // A model may sink into its neighbour by half a stud before it counts as colliding.
    float depth = std::numeric_limits<float>::max();
    if (mContactDistance)
    {
        depth = mContactDistance();
    }
    else if (mPhantom != nullptr)
    {
        depth = mPhantom->GetClosestPointDistance();
    }
    if (state != 0 && depth > -kToleratedPenetration)
    {
        state = 0;
    }
    if (state != mFootprintState)
    {
        mFootprintState = state;
        RebuildFootprint(nullptr);
    }
}

void KYNPropertyEditorComponent::DestroyPhantom()
{
    if (mPhantom != nullptr)
    {
        mPhantom->RemoveOverlapListener();
        mPhantom.reset();
    }
}

void KYNPropertyEditorComponent::ShowTooltip(const std::u16string& text)
{
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("strDialogText").SetStringW(text.c_str());
    args.GetOrCreateMember("iTime").SetNumber(5000);
    args.GetOrCreateMember("bShow").SetBoolean(true);
    SendUI("ToggleTooltip", std::move(args));
}

bool KYNPropertyEditorComponent::onPlacePropertyModel(GameMessageBase&)
{
    if (mFootprintState != 0)
    {
        HandlePlaceResponse(12, 0);
        return true;
    }
    if (mPlacementPending)
    {
        return true;
    }
    if (!mWithinBudget)
    {
        ShowTooltip(Translator().Translate(u"UGG_PROPEDIT_Placement_Over_Budget"));
        return true;
    }
    mPlacementPending = true;
    CreateModelFromClient create;
    create.inventoryModelID = mCarriedModel;
    if (mFootprint != nullptr)
    {
        create.position = mFootprintNode->GetTranslate();
        NiQuaternion rotation;
        rotation.FromRotation(mFootprintNode->GetRotate());
        create.rotation = rotation;
    }
    ToObject(OwnID(), create);
    return true;
}

bool KYNPropertyEditorComponent::onPlaceModelResponse(GameMessageBase& message)
{
    const auto& response = static_cast<PlaceModelResponse&>(message);
    HandlePlaceResponse(response.response, response.propertyPlaqueID);
    return true;
}

void KYNPropertyEditorComponent::HandlePlaceResponse(int32_t response, KYNOBJID plaqueID)
{
    std::u16string text;
    for (const ResponseKey& row : kResponseKeys)
    {
        if (row.response == response)
        {
            text = Translator().Translate(row.key);
        }
    }
    if (response == kResponsePropertyFound)
    {
        mPropertyID = plaqueID;
    }
    if (!text.empty())
    {
        ShowTooltip(text);
        mPlacementPending = false;
    }
    if (response == kResponsePropertyFound && mEditMode == kModeNoProperty)
    {
        PropertyEditorBegin begin;
        begin.propertyObjectID = mPropertyID;
        ToObject(OwnID(), begin);
    }
}

void KYNPropertyEditorComponent::PlayCarryAnimation(const char16_t* animation)
{
    PlayAnimation play;
    play.animationID = animation;
    play.fPriority = kAnimationPriority;
    play.bTriggerOnCompleteMsg = true;
    ToObject(OwnID(), play);
    RequestNotification(OwnID(), AnimationComplete::kID, &C::notifyAnimationComplete);
    mCarryAnimationPending = true;
}

void KYNPropertyEditorComponent::SetAnimationSet(const char16_t* set, bool push)
{
    ::SetAnimationSet message;
    message.strSet = set;
    message.bPush = push;
    ToObject(OwnID(), message);
}

bool KYNPropertyEditorComponent::onHandlePreCreate(GameMessageBase& message)
{
    if (mEditMode != kModeCarrying)
    {
        return true;
    }
    PlayCarryAnimation(u"oldsetdown-carry");
    ReleaseFootprint();
    RemoveItemFromInventory remove;
    remove.iObjID = static_cast<HandleUGCEquipPreCreateBasedOnEditMode&>(message).modelID;
    remove.bDeleteItem = true;
    remove.bConfirmed = true;
    remove.forceDeletion = false;
    ToObject(OwnID(), remove);
    return true;
}

bool KYNPropertyEditorComponent::onHandlePostDelete(GameMessageBase& message)
{
    const KYNOBJID model = static_cast<HandleUGCEquipPostDeleteBasedOnEditMode&>(message).modelID;
    if (mEditMode == kModeEditInBuild && mPickUpArmed)
    {
        EnterBuildInWorld();
        auto use = std::make_unique<BBBUseInventoryItemMsg>();
        use->itemID = model;
        use->inventoryType = 5;
        use->afterAutosave = false;
        Table().PostInterfaceMessage(KYN_INTERFACE_BBB, 0.0f, std::move(use), KYN_MSG_SITE);
        mPickUpArmed = false;
    }
    else if (mEditMode == kModeSelect || mEditMode == kModeCarrying)
    {
        PlayCarryAnimation(u"pickup-carry");
        EquipInventory equip;
        equip.itemtoequip = model;
        ToObject(OwnID(), equip);
    }
    return true;
}

bool KYNPropertyEditorComponent::notifyAnimationComplete(KYNOBJID senderID, GameMessageBase& message)
{
    CancelNotification(OwnID(), AnimationComplete::kID, &C::notifyAnimationComplete);
    mCarryAnimationPending = false;
    if (senderID != OwnID())
    {
        return true;
    }
    const std::u16string& animation = static_cast<AnimationComplete&>(message).animationID;
    if (animation == u"pickup-carry")
    {
        SetAnimationSet(u"carry", true);
    }
    else if (animation == u"oldsetdown-carry")
    {
        SetAnimationSet(u"", false);
    }
    return true;
}

bool KYNPropertyEditorComponent::onDetachItem(GameMessageBase& message)
{
    const KYNOBJID item = static_cast<DetachItem&>(message).itemToDetach;
    GetNode node;
    if (!ToObject(item, node) || node.rnode == nullptr)
    {
        ResyncEquipment resync;
        ToObject(LocalCharacter(), resync);
        return true;
    }
    CancelNotification(item, HKXLoaded::kID, &C::onModelHKXLoaded);
    if (item != mCarriedModel || mEditMode != kModeCarrying)
    {
        return true;
    }
    KYNModularBuildComponent::MakeVisible(&Table(), item, false);
    ReleaseFootprint();
    SetCarryTransform(NiPoint3::ZERO, NiQuaternion::IDENTITY, true);
    if (mAwaitingHKX)
    {
        CancelNotification(item, HKXLoaded::kID, &C::onModelHKXLoaded);
        mAwaitingHKX = false;
    }
    mCarriedModel = 0;
    mCarriedModelBox = AxisAlignedBox::FromMinMax(NiPoint3::ZERO, NiPoint3::ZERO);
    SwitchMode(kModePrevious, true);
    mPlacementPending = false;
    DestroyPhantom();
    if (!mCarryAnimationPending)
    {
        SetAnimationSet(u"", false);
    }
    if (mSavedZoom > 0.0f)
    {
        CameraMsg3057 zoom;
        zoom.cameraIndex = -1;
        zoom.zoom = mSavedZoom;
        Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &zoom, KYN_MSG_SITE);
    }
    if (mSavedMaxZoom > 0.0f)
    {
        CameraMsg3058 maxZoom;
        maxZoom.cameraIndex = -1;
        maxZoom.maxZoom = mSavedMaxZoom;
        Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &maxZoom, KYN_MSG_SITE);
    }
    mSavedZoom = 0.0f;
    mSavedMaxZoom = 0.0f;
    mPlayerMarkerShown = mPlayerMarker != nullptr;
    mModelMarkerShown = mModelMarker != nullptr;
    mBudgetUpdatePending = true;
    return true;
}

// Bounds, markers and camera.

bool KYNPropertyEditorComponent::KeepPlayerInBounds()
{
    if (mPropertyID == 0)
    {
        return true;
    }
    NiPoint3 p;
    PositionOf(OwnID(), p);
    IsModelWithinPropertyBounds inside;
    inside.modelBoxMins = p - kPlayerHalfExtents;
    inside.modelBoxMaxs = p + kPlayerHalfExtents;
    if (ToObject(mPropertyID, inside) && inside.result)
    {
        mLastValidPosition = p;
        PhysicsGetHeightMsg ground;
        ground.x = p.x;
        ground.y = p.y;
        ground.z = p.z;
        ground.useRay = true;
        Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ground, KYN_MSG_SITE);
        // A jump at the border must not be stored: a reset puts the player back on the ground.
        mLastValidPosition.y = std::min(p.y, ground.y + kGroundClearance);
        return true;
    }
    SetPosition back;
    back.pos = mLastValidPosition;
    ToObject(OwnID(), back);
    return false;
}

void KYNPropertyEditorComponent::CheckForNearestModel()
{
    NiPoint3 p;
    PositionOf(OwnID(), p);
    float best = kNearestStart;
    for (const KYNOBJID id : mPropertyModels)
    {
        // A model that does not answer yet counts where an unanswered position puts it.
        NiPoint3 m;
        PositionOf(id, m);
        const NiPoint3 d = m - p;
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        if (squared < best)
        {
            best = squared;
            mNearestModel = id;
        }
    }
    ShowMarkers(best < kMarkerDistanceSquared);
}

void KYNPropertyEditorComponent::RunMarkers(float frameTime)
{
    if (mPlayerMarker != nullptr && mPlayerMarkerShown)
    {
        mPlayerMarker->Run(frameTime, static_cast<uint64_t>(OwnID()));
    }
    if (mModelMarker != nullptr && mModelMarkerShown)
    {
        mModelMarker->Run(frameTime, static_cast<uint64_t>(mNearestModel));
    }
}

void KYNPropertyEditorComponent::CreateGroundMarkers()
{
    if (mPlayerMarker == nullptr)
    {
        mPlayerMarker = new SpinningDropEffect(mServices.get(), kPlayerMarkerTexture);
        mPlayerMarker->m_fSpinSpeed = kPlayerMarkerSpin;
        mPlayerMarker->m_fRadius = kPlayerMarkerRadius;
    }
    if (mModelMarker == nullptr)
    {
        mModelMarker = new SpinningDropEffect(mServices.get(), kModelMarkerTexture);
        mModelMarker->m_fSpinSpeed = kModelMarkerSpin;
        mModelMarker->m_fRadius = kModelMarkerRadius;
    }
}

void KYNPropertyEditorComponent::ShowMarkers(bool show)
{
    const auto apply = [show](SpinningDropEffect* marker, bool& shown)
    {
        if (marker == nullptr)
        {
            return;
        }
        if (show)
        {
            marker->DoShow();
            shown = true;
        }
        else if (shown)
        {
            marker->DoHide();
            shown = false;
        }
    };
    apply(mPlayerMarker, mPlayerMarkerShown);
    apply(mModelMarker, mModelMarkerShown);
}

void KYNPropertyEditorComponent::AdjustCameraForAttachedModel()
{
    CameraMsg3026 zoom;
    zoom.cameraIndex = -1;
    zoom.zoom = 0.0f;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &zoom, KYN_MSG_SITE);
    CameraMsg3059 maxZoom;
    maxZoom.cameraIndex = -1;
    maxZoom.maxZoom = kDefaultMaxZoom;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &maxZoom, KYN_MSG_SITE);
    mSavedZoom = zoom.zoom;
    mSavedMaxZoom = maxZoom.maxZoom;
    const float z = DetermineCameraZoom(mCarriedModelBox);
    CameraMsg3058 setMax;
    setMax.cameraIndex = -1;
    setMax.maxZoom = std::max(mSavedMaxZoom, kMaxZoomFactor * z);
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &setMax, KYN_MSG_SITE);
    CameraMsg3057 setZoom;
    setZoom.cameraIndex = -1;
    setZoom.zoom = std::max(mSavedZoom, z);
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &setZoom, KYN_MSG_SITE);
}

float KYNPropertyEditorComponent::DetermineCameraZoom(const AxisAlignedBox& box)
{
    CameraMsg3030 fieldOfView;
    fieldOfView.cameraIndex = -1;
    fieldOfView.fieldOfView = 0.0f;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &fieldOfView, KYN_MSG_SITE);
    CameraMsg3018 aspect;
    aspect.cameraIndex = -1;
    aspect.aspectRatio = 0.0f;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &aspect, KYN_MSG_SITE);
    return CameraZoomFor(box, fieldOfView.fieldOfView, aspect.aspectRatio);
}
