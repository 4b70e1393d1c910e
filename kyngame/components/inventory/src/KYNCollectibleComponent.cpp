/*
 * Decides on the client whether a collectible is shown to the local player and handles its pickup.
 * The id comes from the configuration, or from a counter shared by the whole process, and the
 * first network block then sets it and opens the way for status checks. From then on the object's
 * precondition and the character's missions are checked about once a second, and the result
 * becomes visibility and collision group. Touching the object hides it, announces the pickup and
 * deactivates the component, which ends the checks.
 */
#include "kyngame/components/inventory/KYNCollectibleComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/QMControlManager.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPositionalID.h"
#include "gamemessages/HasBeenCollected.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/MissionUsesObject.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/SetCollectibleStatus.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetVisible.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/PerfProfileScope.h"

namespace
{
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

constexpr int32_t kFirstCollectibleID = 1;
constexpr float kStatusInterval = 1.0f;

// Shared by all collectibles in the process: the next id for one whose configuration has none.
int32_t sNextCollectibleID = kFirstCollectibleID;

void ResetCollectibleProcessValues()
{
    sNextCollectibleID = kFirstCollectibleID;
}
} // namespace

KYNCollectibleComponent::KYNCollectibleComponent(KYNInterfaceTable* table) : KYNComponent(-1), mTable(table)
{
    // A function-local static is initialised once, so the reset is added by the first collectible
    // built and not again by later ones. The comma expression only gives the call a value to
    // store.
    static const bool resettable =
        (KYNComponentProcessValues::AddReset(&ResetCollectibleProcessValues), true);
    (void)resettable;
    // UpdateCollectibleStatus does nothing while the component is inactive.
    Activate();
}

KYNCollectibleComponent::~KYNCollectibleComponent() = default;

int32_t KYNCollectibleComponent::GetNextCollectibleID()
{
    return sNextCollectibleID;
}

void KYNCollectibleComponent::ResetNextCollectibleID()
{
    sNextCollectibleID = kFirstCollectibleID;
}

void KYNCollectibleComponent::RaiseNextCollectibleID(int32_t atLeast)
{
    // The counter only moves up here, so ids already handed out are not given again: from 10, a
    // call with 25 makes it 25, and a call with 5 leaves it at 10.
    if (sNextCollectibleID < atLeast)
    {
        sNextCollectibleID = atLeast;
    }
}

KYNInterfaceTable& KYNCollectibleComponent::Table() const
{
    if (mTable != nullptr)
    {
        return *mTable;
    }
    return GetOwner() != nullptr ? GetOwner()->GetInterfaceTable() : GetKYNInterfaceTable();
}

KYNOBJID KYNCollectibleComponent::LocalCharacter() const
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

bool KYNCollectibleComponent::LoadConfigData(const KynNameValue& configData)
{
    // A configured id is kept, and the counter is moved past it if needed. With the counter at 12,
    // an id of 40 makes the next free one 41, while an id of 3 leaves it at 12. With no id
    // configured, the collectible takes 12 and the counter becomes 13.
    if (configData.HasKey(u"collectible_id"))
    {
        mCollectibleID = static_cast<uint16_t>(configData.GetInt32(u"collectible_id"));
        if (mCollectibleID >= sNextCollectibleID)
        {
            sNextCollectibleID = mCollectibleID + 1;
        }
    }
    else
    {
        mCollectibleID = static_cast<uint16_t>(sNextCollectibleID);
        ++sNextCollectibleID;
    }
    return true;
}

void KYNCollectibleComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    if (!initialUpdate)
    {
        return;
    }
    // Read whole before anything changes: a short block leaves the collectible waiting for its id.
    uint16_t id = 0;
    if (!stream.Read(id))
    {
        GetKynLogger().LogF(3, u"KYNCollectibleComponent: object %lld sent a collectible block without its id",
                            static_cast<long long>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0));
        return;
    }
    mCollectibleID = id;
    // Status checks are held back until the id has arrived. The first one runs at once instead of
    // waiting for the timer.
    mInScope = true;
    UpdateCollectibleStatus();
}

void KYNCollectibleComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    RegisterMessage(Prototype<GetPositionalID>(), &KYNCollectibleComponent::iSendMessage);
    RegisterMessage(Prototype<HasBeenCollected>(), &KYNCollectibleComponent::iSendMessage);
    RegisterMessage(Prototype<HasComponentType>(), &KYNCollectibleComponent::iSendMessage);
    RegisterMessage(Prototype<GetObjectReportInfo>(), &KYNCollectibleComponent::msgGetObjectReportInfo);
    // With QM active the early return leaves collision, status and render messages unregistered,
    // so a character touching the object does not collect it. The attribute handlers are
    // registered only in this mode.
    if (KYNLevel::IsQMActive())
    {
        RegisterMessage(Prototype<QMAttributesPush>(), &KYNCollectibleComponent::msgQMAttributesPush);
        RegisterMessage(Prototype<QMAttributesPull>(), &KYNCollectibleComponent::msgQMAttributesPull);
        RegisterMessage(Prototype<QMControlsPull>(), &KYNCollectibleComponent::msgQMControlsPull);
        return;
    }
    RegisterMessage(Prototype<CollisionPhantom>(), &KYNCollectibleComponent::HandleCollision);
    RegisterMessage(Prototype<SetCollectibleStatus>(), &KYNCollectibleComponent::iSendMessage);
    RegisterMessage(Prototype<RenderComponentReady>(), &KYNCollectibleComponent::iSendMessage);
}

bool KYNCollectibleComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetPositionalID::kID:
        static_cast<GetPositionalID&>(message).PositionalID = GetCollectibleIDWithMapID();
        return true;
    case SetCollectibleStatus::kID:
        SetCollected(static_cast<SetCollectibleStatus&>(message).bHasBeenCollected);
        return true;
    case HasBeenCollected::kID:
    {
        if (GetOwner() != nullptr)
        {
            PlayFXEffect pickup;
            pickup.effectType = u"pickup";
            GetOwner()->iSendMessage(pickup);
        }
        return true;
    }
    case RenderComponentReady::kID:
        UpdateCollectibleStatus();
        return true;
    case HasComponentType::kID:
        AnswerComponentType(message, kComponentType);
        return true;
    case CollisionPhantom::kID:
        return HandleCollision(message);
    case GetObjectReportInfo::kID:
        return msgGetObjectReportInfo(message);
    default:
        return KYNComponent::iSendMessage(message);
    }
}

float KYNCollectibleComponent::GetCollectibleIDWithMapID()
{
    LevelGetCurrentZoneIDMsg zone;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE);
    // The map id is shifted up by 8 bits and combined with the collectible id: map 1000 and
    // collectible 5 give 256000 ^ 5 = 256005. It is returned as a float because the message
    // carries it that way.
    const uint32_t positional = (static_cast<uint32_t>(zone.zoneID.mapID) << 8) ^ mCollectibleID;
    return static_cast<float>(positional);
}

void KYNCollectibleComponent::Run(uint32_t, float frameTime)
{
    mStatusTimer += frameTime;
    if (mStatusTimer >= kStatusInterval)
    {
        // Subtracting the interval instead of zeroing the timer keeps the remainder, so the checks
        // do not drift: 0.95 plus a frame of 0.1 runs a check and leaves about 0.05. There is at
        // most one check per call, so after a long frame the following calls catch up.
        mStatusTimer -= kStatusInterval;
        UpdateCollectibleStatus();
    }
}

bool KYNCollectibleComponent::MissionUses(KYNOBJID character)
{
    GameMsgWrapper<MissionUsesObject> uses(character);
    uses.msg.objectID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    // The answer is the send's return value, so a character that does not handle the message
    // counts as not needing the object.
    return SendToGameObjects(&Table(), uses);
}

// Applies the first rule that fits. A failed precondition hides the object, whatever the missions
// say; otherwise a mission that uses it shows it; otherwise it is marked as collected. Without an
// active component, a received id, an owner and a local character, the object stays as it is.
// Repeating the check is harmless, as each outcome sets the full state again.
void KYNCollectibleComponent::UpdateCollectibleStatus()
{
    if (!IsActive() || !mInScope || GetOwner() == nullptr)
    {
        return;
    }
    const KYNOBJID character = LocalCharacter();
    if (character == 0)
    {
        return;
    }
    PerfProfileScope scope("KYNCollectibleComponent::UpdateCollectibleStatus");
    const std::u16string& precondition = GetOwner()->GetPrecondition();
    if (!precondition.empty())
    {
        GameMsgWrapper<CheckAllPreconditions> check(character);
        check.msg.PreconditionsToCheck = precondition;
        SendToGameObjects(&Table(), check);
        if (!check.msg.bPass)
        {
            SetCollected(true);
            return;
        }
    }
    if (MissionUses(character))
    {
        SetCollected(false);
        return;
    }
    // Sent through the owner instead of calling SetCollected directly, so other components of the
    // object can hear it too. This component's own handler then does the hiding.
    SetCollectibleStatus collected;
    collected.bHasBeenCollected = true;
    GetOwner()->iSendMessage(collected);
}

void KYNCollectibleComponent::SetCollected(bool collected)
{
    if (GetOwner() == nullptr)
    {
        return;
    }
    // Visibility and collision group change together, so that a hidden collectible does not keep
    // the group of a shown one. The zero fade time asks for no gradual change.
    SetVisible visible;
    visible.visible = !collected;
    visible.fadeTime = 0.0f;
    GetOwner()->iSendMessage(visible);
    ::SetCollisionGroup group;
    group.colGroup = collected ? kCollectedGroup : kShownGroup;
    GetOwner()->iSendMessage(group);
}

bool KYNCollectibleComponent::HandleCollision(GameMessageBase& message)
{
    const KYNOBJID character = LocalCharacter();
    // Only the local character's touch counts on this client. Touches by others are answered but
    // change nothing.
    if (GetOwner() == nullptr || character == 0 || static_cast<CollisionPhantom&>(message).objectID != character)
    {
        return true;
    }
    SetCollected(true);
    // Its routing kind also takes the message to the server; the handler here plays the pickup effect.
    HasBeenCollected collected;
    collected.playerID = character;
    GetOwner()->iSendMessage(collected);
    // Comes last and stops later status checks, which could otherwise show the object again while
    // a mission still lists it.
    Deactivate();
    return true;
}

bool KYNCollectibleComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Collectible");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    const KYNOBJID character = LocalCharacter();
    // Reports what the missions say now, not whether the object was touched. Without a local
    // character it is false.
    report.GetOrCreateMember("Has been collected").SetBoolean(character != 0 && !MissionUses(character));
    report.GetOrCreateMember("Collectible ID").SetNumber(mCollectibleID);
    return true;
}

bool KYNCollectibleComponent::msgQMAttributesPush(GameMessageBase& message)
{
    const KynNameValue& attributes = static_cast<QMAttributesPush&>(message).attributes;
    if (attributes.HasKey(u"collectible_id"))
    {
        mCollectibleID = static_cast<uint16_t>(attributes.GetInt32(u"collectible_id"));
    }
    return true;
}

bool KYNCollectibleComponent::msgQMAttributesPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMAttributesPull&>(message);
    // A copy carries no id, so that it takes the next free one.
    if (pull.pullType != QMPullType::COPY)
    {
        pull.attributes.SetInt32(u"collectible_id", mCollectibleID);
    }
    return true;
}

bool KYNCollectibleComponent::msgQMControlsPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMControlsPull&>(message);
    pull.wantsSpawned = true;
    QMControlManager* controls = pull.controls;
    // The group is added only if it is not there yet, so several collectibles pulled into the same
    // controls share one. 65535 is the largest id that fits the 16 bits ids are cut to on load.
    if (controls != nullptr && !controls->HasControlGroup(u"Collectible"))
    {
        controls->AddIntControl(u"Collectible", u"collectible_id", u"Collectible ID", true, 1, true, 65535);
    }
    return true;
}
