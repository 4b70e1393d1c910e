/*
 * Runs the station side of modular building: it reads the station's database row, turns the layout
 * text into a border and a set of slots, and connects messages to their handlers. Startup sets the
 * order: the common base takes the owner and loads the template, then the derived class registers
 * its handlers, one set for play and another for the world editor. Later moves and turns of the
 * station are passed on to the border and, where it stands alone, to the fade-out volume. The
 * cinematic settings reach the component through config data or editor messages, under the same
 * keys.
 */
#include "kyngame/components/building/KYNModularBuildComponent.h"
#include "kyngame/components/building/KYNPropertyComponent.h"

#include "ModelComponentMessages.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/components/rendering/RenderPipeProceduralServices.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"

#include "gamemessages/ClientUse.h"
#include "gamemessages/ClientUseModuleOn.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetBuildMode.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TimerDone.h"
#include "gamemessages/UnEquipInventory.h"
#include "gamemessages/UseItemOnClient.h"

namespace
{
constexpr const char16_t* kStationTable = u"ModularBuildComponent";
constexpr const char16_t* kModuleLocation = u"Extra_1";
// This key and the next serve the config data, the editor's attributes and its controls alike, so
// a value edited in a control comes back to ReadCinematic under the name it looks for.
constexpr const char16_t* kCinematicKey = u"modular_build_cinematic";
constexpr const char16_t* kCinematicLeadInKey = u"modular_build_cinematic_lead_in";
constexpr const char16_t* kEditorGroup = u"Modular Build";
const NiColorA kBorderColour(0.0667f, 0.4902f, 0.95686f, 1.0f);
constexpr uint32_t kCinematicNameLength = 64;
constexpr float kMaxLeadIn = 30.0f;

using Build = KYNModularBuildComponent;
// Registered in play and in the editor alike, because the border has to follow the station in
// both.
const MessageRegistration<Build> kPlaceMessages[] = {
    {&MessagePrototype<SetPosition>, &Build::msgSetPosition},
    {&MessagePrototype<SetRotation>, &Build::msgSetRotation},
};
// Registered only while the editor is inactive, so a station being edited does not react to use,
// timers or mode switches.
const MessageRegistration<Build> kBuildMessages[] = {
    {&MessagePrototype<SetBuildMode>, &Build::msgSetBuildMode},
    {&MessagePrototype<ClientUse>, &Build::msgClientUse},
    {&MessagePrototype<ClientUseModuleOn>, &Build::msgClientUseModuleOn},
    {&MessagePrototype<TimerDone>, &Build::msgTimerDone},
    {&MessagePrototype<UseItemOnClient>, &Build::onUseItemOnClient},
};
const MessageRegistration<Build> kEditorMessages[] = {
    {&MessagePrototype<QMAttributesPush>, &Build::msgQMAttributesPush},
    {&MessagePrototype<QMAttributesPull>, &Build::msgQMAttributesPull},
    {&MessagePrototype<QMControlsPull>, &Build::msgQMControlsPull},
};
} // namespace

// The services start with object ID 0 because no owner is known yet; Startup gives them the real
// one. Making them here means the slots can be handed a plain pointer to them at load time.
KYNModularBuildComponentCommon::KYNModularBuildComponentCommon(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table),
      mServices(std::make_unique<RenderPipeProceduralServices>(table, 0))
{
}

// The slots go before the services that draw their markers.
KYNModularBuildComponentCommon::~KYNModularBuildComponentCommon()
{
    mPlacements.clear();
}

KYNInterfaceTable& KYNModularBuildComponentCommon::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

void KYNModularBuildComponentCommon::Startup(KYNGameObject* owner)
{
    // The owner must be set first, since the ID, the template load and the position queries all go
    // through it. The services need their object ID before the load, which may already draw the
    // border with them.
    KYNComponent::Startup(owner);
    mServices->SetObjectID(ModelComponentMessages::OwnerID(owner));
    LoadDataFromTemplate(false);
}

// The pointer is borrowed: the component keeps ownership, so whatever is drawn with it must be
// gone before the component is.
ProceduralServices* KYNModularBuildComponentCommon::Services() const
{
    return mServices.get();
}

NiPoint3 KYNModularBuildComponentCommon::OwnerPosition() const
{
    GetPosition position;
    ModelComponentMessages::ToOwner(GetOwner(), position);
    return position.pos;
}

// Falls back to no rotation when the owner does not answer, so callers can use the result without
// a check. The quaternion's constructor takes w first.
NiQuaternion KYNModularBuildComponentCommon::OwnerRotation() const
{
    GetRotation rotation;
    if (!ModelComponentMessages::ToOwner(GetOwner(), rotation))
    {
        return NiQuaternion::IDENTITY;
    }
    return NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z);
}

// A missing row is logged but does not stop the load: the layout is then parsed from empty text,
// the build type is still normalized and the result is true as usual.
bool KYNModularBuildComponentCommon::LoadDataFromTemplate(bool reload)
{
    KYNMsg5001 query;
    query.tableName = kStationTable;
    query.key = GetComponentID();
    query.reload = reload;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    std::string text;
    if (query.row == nullptr)
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find (Modular Build) %s %d in database\n",
                            ModelComponentMessages::OwnerTemplate(GetOwner()), kStationTable,
                            GetComponentID());
    }
    else
    {
        GetDBValueInt32(query.row, kStationTable, u"buildType", mBuildType);
        GetDBValueString(query.row, kStationTable, u"xml", text);
        GetDBValueInt32(query.row, kStationTable, u"createdZIM", mCreatedModelTemplate);
    }
    mBuildType = ModularBuild::NormalizeBuildType(mBuildType);
    mLayout = ModularBuild::ParseLayout(text);
    // With the station at (100, 0, 50), unturned, and a border centroid of (10, 0, 5), the stored
    // centroid is (110, 0, 55). A border without points has no centroid, so the station's own
    // position stands in.
    const NiPoint3 position = OwnerPosition();
    const NiQuaternion rotation = OwnerRotation();
    // The border's points are in the station's frame; its centroid is wanted where the station stands.
    mBorderCentroid = mLayout.border.GetPoints().empty()
                          ? position
                          : position + rotation.Rotate(mLayout.border.Centroid(NiPoint3::ZERO));
    // Only the world editor draws the build area's outline.
    if (KYNLevel::IsQMActive())
    {
        mLayout.border.BuildRibbon(mServices.get(), KYNPropertyComponent::kStripTexture, kBorderColour,
                                   position, rotation);
    }
    // Clearing first makes a repeated load replace the slots instead of adding to them.
    mPlacements.clear();
    // With the room reserved, no emplace_back below reallocates, so a slot that has been loaded is
    // not moved in memory by the ones after it.
    mPlacements.reserve(mLayout.slots.size());
    for (const ModularBuildSlotData& slot : mLayout.slots)
    {
        mPlacements.emplace_back(mTable, mServices.get());
        mPlacements.back().Load(slot, ModelComponentMessages::OwnerID(GetOwner()));
    }
    return true;
}

// Looks up what the player wears at the module location and takes it off by its item ID. With
// nothing worn there, no message is sent.
void KYNModularBuildComponentCommon::UnequipModule(KYNOBJID playerID)
{
    GetEquippedItems equipped;
    ModelComponentMessages::ToObject(Table(), playerID, equipped);
    const auto worn = equipped.equippedList.find(kModuleLocation);
    if (worn == equipped.equippedList.end())
    {
        return;
    }
    UnEquipInventory unequip;
    unequip.itemtounequip = worn->second.id;
    ModelComponentMessages::ToObject(Table(), playerID, unequip);
}


// A key that is absent leaves its setting as it was, so config data or an editor push may carry
// just one of the two.
void KYNModularBuildComponent::ReadCinematic(const KynNameValue& values)
{
    if (values.HasKey(kCinematicKey))
    {
        mCinematic = values.GetWString(kCinematicKey);
    }
    if (values.HasKey(kCinematicLeadInKey))
    {
        mCinematicLeadIn = values.GetFloat(kCinematicLeadInKey);
    }
}

bool KYNModularBuildComponent::LoadConfigData(const KynNameValue& configData)
{
    ReadCinematic(configData);
    return KYNModularBuildComponentCommon::LoadConfigData(configData);
}

// The base loads the layout before any handler is registered, so a position or rotation message
// finds the border already built.
void KYNModularBuildComponent::Startup(KYNGameObject* owner)
{
    KYNModularBuildComponentCommon::Startup(owner);
    RegisterMessages(*this, kPlaceMessages);
    // In the editor the station takes its placement and editor messages and is then deactivated;
    // the build messages are left out by the early return.
    if (KYNLevel::IsQMActive())
    {
        RegisterMessages(*this, kEditorMessages);
        Deactivate();
        return;
    }
    RegisterMessages(*this, kBuildMessages);
    Activate();
}

// The ribbon's border takes the new position itself. StandaloneVolumeNode answers null for a
// volume that hangs under the ribbon, which keeps it from being moved twice.
bool KYNModularBuildComponent::msgSetPosition(GameMessageBase& message)
{
    const NiPoint3& position = static_cast<SetPosition&>(message).pos;
    GetBorder().SetPosition(position);
    if (NiNode* node = StandaloneVolumeNode())
    {
        node->SetTranslate(position);
        // A changed translation reaches the node's world transform only with an update, so the
        // volume would be drawn at its old place without this.
        node->Update(0.0f);
    }
    return true;
}

bool KYNModularBuildComponent::msgSetRotation(GameMessageBase& message)
{
    const auto& turn = static_cast<SetRotation&>(message);
    const NiQuaternion rotation(turn.w, turn.x, turn.y, turn.z);
    GetBorder().SetRotation(rotation);
    if (NiNode* node = StandaloneVolumeNode())
    {
        node->SetRotate(rotation);
        node->Update(0.0f);
    }
    return true;
}

// A volume hung under the border's ribbon moves with it; one standing by itself is moved here.
NiNode* KYNModularBuildComponent::StandaloneVolumeNode() const
{
    if (mVolume == nullptr || mVolumeOnRibbon)
    {
        return nullptr;
    }
    return mVolume->GetNode();
}

bool KYNModularBuildComponent::msgQMAttributesPush(GameMessageBase& message)
{
    ReadCinematic(static_cast<QMAttributesPush&>(message).attributes);
    return true;
}

// The counterpart of the push handler: it writes both settings under the keys that ReadCinematic
// reads.
bool KYNModularBuildComponent::msgQMAttributesPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMAttributesPull&>(message);
    pull.wantsSpawned = true;
    pull.attributes.SetWString(kCinematicKey, mCinematic);
    pull.attributes.SetFloat(kCinematicLeadInKey, mCinematicLeadIn);
    return true;
}

bool KYNModularBuildComponent::msgQMControlsPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMControlsPull&>(message);
    pull.wantsSpawned = true;
    // The group is added once; a second pull into the same control manager would otherwise add the
    // two controls again. Without a manager there is nothing to add, yet the message still counts
    // as handled.
    if (pull.controls == nullptr || pull.controls->HasControlGroup(kEditorGroup))
    {
        return true;
    }
    pull.controls->AddStringControl(kEditorGroup, kCinematicKey, u"Cinematic Name", kCinematicNameLength);
    pull.controls->AddFloatControl(kEditorGroup, kCinematicLeadInKey, u"Cinematic Lead-in", true, 0.0f, true,
                                   kMaxLeadIn);
    return true;
}

// Works from the station's present position and rotation, so a caller that keeps the result holds
// a snapshot that does not follow later moves.
std::vector<ModulePlacement> KYNModularBuildComponent::ComputeModulePlacements() const
{
    return ModularBuild::ComputeModulePlacements(&Table(), OwnerPosition(), OwnerRotation(), GetLayout());
}

// ID 0 means no object, so callers can pass a ghost ID without checking that the ghost exists. A
// fade time of zero makes the change immediate.
void KYNModularBuildComponent::MakeVisible(KYNInterfaceTable* table, KYNOBJID objectID, bool visible)
{
    if (objectID == 0)
    {
        return;
    }
    GameMsgWrapper<SetVisible> set(objectID);
    set.msg.visible = visible;
    set.msg.fadeTime = 0.0f;
    SendToGameObjects(table, set);
}
