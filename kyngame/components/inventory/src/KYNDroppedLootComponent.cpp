/*
 * Carries one dropped loot object from its drop to its handover or expiry. AddedToWorld creates
 * the phantom and picks a landing spot, and Run then takes the loot frame by frame through flight,
 * rest, blinking and deletion. A touch by the owner switches it to attraction, where Run pulls it
 * in and AttemptToGiveSelfToOwner either hands it over or throws it back as refused. These modes
 * live in a few shared flags and in mStartTime, from which lifetime, flight time and pickup delay
 * are all measured, so resetting that field restarts the three together.
 */
#include "kyngame/components/inventory/KYNDroppedLootComponent.h"

#include "InventoryData.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTexts.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PhysicsFindEmptyLocationMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiTexturingProperty.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddNewItemToInventory.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/CanPickup.h"
#include "gamemessages/CastSkill.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectIsInRenderPipe.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPickupSkills.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsItemRespond.h"
#include "gamemessages/IsSkillNeeded.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PickupCurrency.h"
#include "gamemessages/PickupItem.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RemoveLoot.h"
#include "gamemessages/ServerPickup.h"
#include "gamemessages/SetVisible.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynReportText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace
{
// Holds one static instance per message type, built on first use and alive until the program ends,
// so the references Startup passes to RegisterMessage cannot dangle.
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

constexpr float kDeletePriority = 1.0f;
// In flight a frame longer than this counts as one second, so a stall does not become one huge
// step. The pull towards the owner uses the uncapped frame time.
constexpr float kMaxFrameStep = 1.0f;
constexpr const char* kSwapNodeName = "LOOT_TEXTURE_SWAP";
constexpr const char* kUnknownIcon = "textures/ui/inventory/unknown.dds";
constexpr uint32_t kFindEmptyFilter = 0x4000000du;

// The icon requests not answered yet, by request id: a loot that goes before its icon arrives leaves the
// list, so that a late answer finds nobody rather than a deleted component.
std::map<int32_t, KYNDroppedLootComponent*>& PendingTextures()
{
    static std::map<int32_t, KYNDroppedLootComponent*> pending;
    return pending;
}

// Scales a 32-bit draw into the range from 0 to 1: a draw of 2147483648 gives 0.5. The product is
// formed in double, but the cast to float can round the highest draws up to exactly 1, so callers
// must accept both ends.
float UnitDraw()
{
    return static_cast<float>(static_cast<double>(KynRandom::Get().Draw()) * (1.0 / 4294967296.0));
}

void SetPoint(GFxValue& target, const char* name, const NiPoint3& point)
{
    GFxValue& value = target.GetOrCreateMember(name);
    value.GetOrCreateMember("X").SetNumber(point.x);
    value.GetOrCreateMember("Y").SetNumber(point.y);
    value.GetOrCreateMember("Z").SetNumber(point.z);
}
} // namespace

// The loot template doubles as the component number handed to the base class. No phantom exists
// yet, so until AddedToWorld runs Position answers the origin and not the start point stored here.
KYNDroppedLootComponent::KYNDroppedLootComponent(ZIM lootTemplate, const NiPoint3& start,
                                                 int32_t sourceTemplate, KYNInterfaceTable* table)
    : KYNComponent(lootTemplate), mTable(table), mStart(start), mSourceTemplate(sourceTemplate)
{
}

KYNDroppedLootComponent::~KYNDroppedLootComponent()
{
    // The value -1 marks that no icon request is open; TextureLoaded goes back to it once an icon
    // was accepted.
    if (mTextureRequest != -1)
    {
        PendingTextures().erase(mTextureRequest);
    }
    mPhantom.reset();
}

KYNInterfaceTable& KYNDroppedLootComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

KYNOBJID KYNDroppedLootComponent::OwnID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// The receiver answers inside the caller's own message, so callers read the reply fields straight
// after this returns. The return value is an answer of its own for questions such as CanPickup.
bool KYNDroppedLootComponent::ToObject(KYNOBJID objectID, GameMessageBase& message) const
{
    BorrowedMessageWrapper wrapper(objectID, message);
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// Goes through the owning object, so its other components can answer too. Without an owner the
// message comes back with the values it was built with, and callers then work with those.
void KYNDroppedLootComponent::ToSelf(GameMessageBase& message)
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

// The deletion is posted and not sent, so the object outlives the method that asks for it. Run,
// for one, still goes on to its texture check after calling this.
void KYNDroppedLootComponent::DeleteSelf()
{
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = OwnID();
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(remove), KYN_MSG_SITE);
}

// Height is the y axis. The point's own height goes in and the ground height is read from the same
// field, so if the physics interface leaves the message untouched, the loot's present height
// counts as the ground.
float KYNDroppedLootComponent::GroundHeight(const NiPoint3& at)
{
    PhysicsGetHeightMsg height;
    height.x = at.x;
    height.y = at.y;
    height.z = at.z;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &height, KYN_MSG_SITE);
    return height.y;
}

NiPoint3 KYNDroppedLootComponent::Position() const
{
    return mPhantom != nullptr ? mPhantom->GetPosition() : NiPoint3(0.0f, 0.0f, 0.0f);
}

// Gives an upward speed from 23 to 28, so that loot dropped together does not rise in step; a draw
// of 0.5 gives 25.5.
float KYNDroppedLootComponent::LaunchSpeed() const
{
    return 23.0f + 5.0f * UnitDraw();
}

// A missing currency or owner key resets that field to 0. An owner of 0 matters later:
// CheckOwnerValidity deletes such loot instead of handing it over.
bool KYNDroppedLootComponent::LoadConfigData(const KynNameValue& configData)
{
    mCurrency = configData.HasKey(u"currency") ? configData.GetInt32(u"currency") : 0;
    mOwnerID = configData.HasKey(u"owner") ? static_cast<KYNOBJID>(configData.GetInt64(u"owner")) : 0;
    if (configData.HasKey(u"deleteTimeMin") && configData.HasKey(u"deleteTimeMax"))
    {
        const float minimum = configData.GetFloat(u"deleteTimeMin");
        const float maximum = configData.GetFloat(u"deleteTimeMax");
        // A zero, negative or reversed pair is ignored and mLifetime keeps the value it had. With
        // 10 and 20 a draw of 0.5 gives 15 seconds; equal bounds give exactly that time.
        if (minimum > 0.0f && maximum > 0.0f && minimum <= maximum)
        {
            mLifetime = minimum + UnitDraw() * (maximum - minimum);
        }
    }
    return true;
}

// CollisionPhantom and GetObjectReportInfo are registered with their own handlers, the others with
// the switch in iSendMessage. A new message needs a registration here as well as its case there.
void KYNDroppedLootComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    using C = KYNDroppedLootComponent;
    RegisterMessage(Prototype<CollisionPhantom>(), &C::msgCollisionPhantom);
    RegisterMessage(Prototype<AddedtoWorld>(), &C::iSendMessage);
    RegisterMessage(Prototype<::GetPosition>(), &C::iSendMessage);
    RegisterMessage(Prototype<GetRotation>(), &C::iSendMessage);
    RegisterMessage(Prototype<RemoveLoot>(), &C::iSendMessage);
    // ServerPickup is also a method of this class, so the message type needs the leading colons.
    RegisterMessage(Prototype<::ServerPickup>(), &C::iSendMessage);
    RegisterMessage(Prototype<HasComponentType>(), &C::iSendMessage);
    RegisterMessage(Prototype<GetObjectReportInfo>(), &C::msgGetObjectReportInfo);
}

bool KYNDroppedLootComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case ::GetPosition::kID:
        static_cast<::GetPosition&>(message).pos = Position();
        return true;
    case GetRotation::kID:
    {
        const NiQuaternion rotation = mPhantom != nullptr ? mPhantom->GetRotation() : NiQuaternion::IDENTITY;
        auto& turn = static_cast<GetRotation&>(message);
        turn.w = rotation.m_fW;
        turn.x = rotation.m_fX;
        turn.y = rotation.m_fY;
        turn.z = rotation.m_fZ;
        return true;
    }
    case RemoveLoot::kID:
        // The deletion is only posted, so the flag is cleared first: a ServerPickup arriving in
        // between is then turned away.
        mCanPickup = false;
        DeleteSelf();
        return true;
    case ::ServerPickup::kID:
        ServerPickup(static_cast<::ServerPickup&>(message).playerID);
        return true;
    case AddedtoWorld::kID:
        AddedToWorld();
        return true;
    case HasComponentType::kID:
        AnswerComponentType(message, kComponentType);
        return true;
    case CollisionPhantom::kID:
        return msgCollisionPhantom(message);
    case GetObjectReportInfo::kID:
        return msgGetObjectReportInfo(message);
    default:
        return KYNComponent::iSendMessage(message);
    }
}

// The phantom has to exist before the component is activated, because the first Run deletes loot
// that has none. It starts at mStart in the drop group and stays in that group until Run has
// counted the pickup delay.
void KYNDroppedLootComponent::AddedToWorld()
{
    mPhantom = std::make_unique<PePhantomBase>(OwnID(), false);
    mPhantom->CreateCubePhantom(kPhantomEdge, mStart, kDropGroup, NiQuaternion::IDENTITY, true);
    Activate();
    auto ready = std::make_unique<GameMsgWrapper<PhysicsComponentReady>>(OwnID());
    ready->msg.bPhantomPhysics = true;
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(ready), KYN_MSG_SITE);
    // Looks for a free landing spot around the start. If none is found, mEnd equals mStart, the
    // offset is zero and the loot gets no sideways speed.
    PhysicsFindEmptyLocationMsg find;
    find.position = mStart;
    find.spread = 10.0f;
    find.radius = 0.5f;
    find.randomStart = true;
    find.heightTolerance = 2.0f;
    find.collisionInfo = kFindEmptyFilter;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &find, KYN_MSG_SITE);
    mEnd = find.failed ? mStart : find.result;
    PlayFXEffect drop;
    drop.effectType = u"drop";
    ToSelf(drop);
}

// Advances the loot by one frame. The order of the tests sets the priority: expiry first, then
// attraction, then flight or rest. The time is kept in mNow because Restart and a refusal, which
// can be triggered by a touch between frames, need a current start time.
void KYNDroppedLootComponent::Run(uint32_t timeMs, float frameTime)
{
    PerfProfileScope scope("KYNDroppedLootComponent::Run");
    mNow = timeMs;
    const NiPoint3 offset = mEnd - mStart;
    // A start time of 0 means that Run has not been here yet. The clock starts at the first frame
    // and not at creation, so time spent loading does not shorten the loot's life.
    if (mStartTime == 0)
    {
        mStartTime = timeMs;
        if (mPhantom == nullptr)
        {
            GetKynLogger().LogF(3, u"Dropped loot object failed to load physics properly.");
            Deactivate();
            DeleteSelf();
            return;
        }
        // The sideways speed covers the whole offset in kFlightTime seconds; the upward speed is
        // drawn separately and gravity works on it below.
        mVelocity = NiPoint3(offset.x / kFlightTime, LaunchSpeed(), offset.z / kFlightTime);
    }
    // Unsigned subtraction stays right when the millisecond clock wraps: a start at 4294967000 and
    // a present time of 500 give 796 ms, which is 0.796 seconds below.
    const uint32_t sinceStart = timeMs - mStartTime;
    const float elapsed = static_cast<float>(sinceStart) * 0.001f;
    if (elapsed > mLifetime)
    {
        if (mAttracting)
        {
            // Past its lifetime an attracting loot stays where it is, neither moved nor deleted: only its
            // owner's touch can still hand it over.
            return;
        }
        Deactivate();
        DeleteSelf();
    }
    else if (mAttracting)
    {
        ProcessItemAttractionToTarget(frameTime);
    }
    else if (mPhantom != nullptr)
    {
        // Until the delay has passed, ServerPickup refuses. The delay runs from mStartTime, so a
        // refusal or a Restart begins it again.
        if (sinceStart > kPickupDelayMs)
        {
            mPhantom->SetCollisionGroup(kPickupGroup);
            mCanPickup = true;
        }
        // Flight also ends by time, not just on the ground, so loot that keeps bouncing still
        // settles. The offset is compared as a squared length, which means kShortFlight is a
        // squared distance.
        if (!mAtRest && (elapsed > kFlightTime || offset.SqrLength() < kShortFlight))
        {
            StopLootMovement();
        }
        if (mAtRest)
        {
            // Blinking covers the last kBlinkTime seconds of the lifetime. mBlinkTime holds the
            // moment of the last toggle, with 0 meaning that blinking has not begun.
            if (elapsed > mLifetime - kBlinkTime)
            {
                if (mBlinkTime == 0)
                {
                    mBlinkTime = timeMs;
                }
                if (static_cast<float>(timeMs - mBlinkTime) > mBlinkInterval)
                {
                    // Visibility is asked of the object and not remembered here, because Restart
                    // and CheckTextureSwap change it as well.
                    GetVisible visible;
                    ToSelf(visible);
                    SetVisible toggle;
                    toggle.visible = !visible.visible;
                    toggle.fadeTime = 0.0f;
                    ToSelf(toggle);
                    mBlinkTime = timeMs;
                    // Each toggle shortens the wait by 4 ms, so the blinking speeds up towards the
                    // end: a wait of 100 ms would be followed by 96 and then 92.
                    mBlinkInterval -= 4.0f;
                }
            }
        }
        else
        {
            NiPoint3 p = mPhantom->GetPosition();
            const float ground = GroundHeight(p);
            bool bounced = false;
            // Keeps flying loot at least kFlyingClearance above the ground. Once it is that low, a
            // slow vertical speed ends the flight, a fast fall is turned by kBounce, and a fast
            // rise simply goes on.
            if (p.y < ground + kFlyingClearance)
            {
                p.y = ground + kFlyingClearance;
                if (std::fabs(mVelocity.y) < kRestSpeed)
                {
                    StopLootMovement();
                }
                else if (mVelocity.y < 0.0f)
                {
                    mVelocity.y *= kBounce;
                    bounced = true;
                }
            }
            // No step is taken in the frame of a bounce, so the lifted position is kept, nor in
            // the very first frame, when no time has passed.
            if (!mAtRest && !bounced && elapsed > 0.0f)
            {
                const float dt = std::min(frameTime, kMaxFrameStep);
                // Speed is updated before position, so the new speed already counts in this step.
                // A frame of 2.5 seconds is counted as 1.
                mVelocity.y += kGravity * dt;
                p += mVelocity * dt;
            }
            mPhantom->SetPosition(p);
        }
    }
    // Repeats each frame until CheckTextureSwap has done its work. Currency and powerups keep
    // their model. LootIsPowerup stands last because its first call reads the database.
    if (GetOwner() != nullptr && mCurrency <= 0 && !mTextureChecked && !LootIsPowerup())
    {
        CheckTextureSwap();
    }
}

// Loot within kRestingSnap of the ground is set down on it, while loot higher up keeps its height.
// The flag is set even without a phantom, so Run does not try to fly the loot again.
void KYNDroppedLootComponent::StopLootMovement()
{
    mAtRest = true;
    if (mPhantom == nullptr)
    {
        return;
    }
    NiPoint3 p = mPhantom->GetPosition();
    const float ground = GroundHeight(p);
    if (p.y <= ground + kRestingSnap)
    {
        p.y = ground;
        mPhantom->SetPosition(p);
    }
}

// From here Run pulls the loot instead of flying or blinking it. A refusal in
// AttemptToGiveSelfToOwner is what clears mAttracting again.
void KYNDroppedLootComponent::StartAttraction()
{
    mAttracting = true;
    mCanPickup = false;
}

// Gives loot its owner cannot take now a fresh lifetime. It is shown explicitly because blinking
// may just have hidden it.
void KYNDroppedLootComponent::Restart(uint32_t now)
{
    mStartTime = now;
    SetVisible show;
    show.visible = true;
    show.fadeTime = 0.0f;
    ToSelf(show);
}

bool KYNDroppedLootComponent::IsItem()
{
    IsItemRespond item;
    ToSelf(item);
    return item.isitem;
}

// Reacts to the owner's touch alone; other objects are ignored, though the message still counts as
// handled. Items need room, currency and powerups go at once, and other loot needs a skill the
// owner can use.
bool KYNDroppedLootComponent::msgCollisionPhantom(GameMessageBase& message)
{
    if (static_cast<CollisionPhantom&>(message).objectID != mOwnerID)
    {
        return true;
    }
    if (IsItem())
    {
        // The first touch starts the pull even with a full bag. The handover then fails and sets
        // mRefused, and from then on a touch restarts the lifetime until CanPickupItem says there
        // is room.
        if (CanPickupItem(mOwnerID) || !mRefused)
        {
            StartAttraction();
        }
        else
        {
            Restart(mNow);
        }
    }
    else if (mCurrency > 0 || LootIsPowerup())
    {
        StartAttraction();
    }
    else
    {
        GetPickupSkills skills;
        skills.zimID = GetLootTemplate();
        ToObject(mOwnerID, skills);
        bool started = false;
        // One needed skill is enough. Before a refusal the first skill starts the pull whether
        // needed or not; with an empty list nothing starts and the lifetime begins anew.
        for (const SkillInfo& skill : skills.skills)
        {
            IsSkillNeeded needed;
            needed.skillID = skill.skillID;
            needed.optionalTargetID = mOwnerID;
            ToObject(mOwnerID, needed);
            if (needed.bNeeded || !mRefused)
            {
                StartAttraction();
                started = true;
                break;
            }
        }
        if (!started)
        {
            Restart(mNow);
        }
    }
    // The owner may already stand within pickup distance at the touch, so the handover is tried
    // now and does not wait for the next Run.
    if (mAttracting)
    {
        ::GetPosition owner;
        ToObject(mOwnerID, owner);
        ::GetPosition self;
        ToSelf(self);
        if ((owner.pos - self.pos).SqrLength() < kPickupDistanceSquared)
        {
            AttemptToGiveSelfToOwner();
        }
    }
    return true;
}

// Pulls the loot one step towards the owner's present position, which is asked for anew in each
// call because the owner may be moving. The handover comes at pickup distance or, whatever the
// distance, once kAttractionLimit is reached.
void KYNDroppedLootComponent::ProcessItemAttractionToTarget(float frameTime)
{
    if (!CheckOwnerValidity())
    {
        return;
    }
    mAttractionTime += frameTime;
    if (mAttractionTime >= kAttractionLimit)
    {
        AttemptToGiveSelfToOwner();
        // A refusal has cleared mAttracting and set up a new flight, and a success has deactivated
        // the component. Neither may be followed by another pull.
        if (!mAttracting || !IsActive())
        {
            return;
        }
    }
    ::GetPosition owner;
    ToObject(mOwnerID, owner);
    const NiPoint3 p = Position();
    const NiPoint3 toOwner = owner.pos - p;
    if (toOwner.SqrLength() < kPickupDistanceSquared)
    {
        AttemptToGiveSelfToOwner();
        return;
    }
    const float distance = toOwner.Length();
    // Loot too far away waits in place while mAttractionTime goes on counting, so the time limit
    // still ends the wait.
    if (distance > kAttractionRange || mPhantom == nullptr)
    {
        return;
    }
    const NiPoint3 direction = toOwner / distance;
    // The nearer the loot, the faster it comes: 20 at distance 15, 32.5 at 8.5 and 45 at 2.
    const float speed = 20.0f + 25.0f * (1.0f - (distance - 2.0f) / 13.0f);
    NiPoint3 q = p + direction * (speed * frameTime);
    // A step that passes the owner ends exactly on the owner. At distance 3 the speed is about 43,
    // so a frame of 0.1 seconds would move 4.3 and is cut short here.
    if ((owner.pos - q).Dot(direction) < 0.0f)
    {
        q = owner.pos;
    }
    mPhantom->SetPosition(q);
}

// Decides by kind of loot whether the owner takes it. Success plays the pickup effect, stops Run
// and posts the deletion, in that order, while the object is still there to play the effect.
void KYNDroppedLootComponent::AttemptToGiveSelfToOwner()
{
    if (!CheckOwnerValidity())
    {
        return;
    }
    bool given = false;
    if (mCurrency != 0)
    {
        PickupCurrency currency;
        currency.currency = mCurrency;
        currency.position = Position();
        ToObject(mOwnerID, currency);
        given = true;
    }
    else if (IsItem())
    {
        if (CanPickupItem(mOwnerID))
        {
            PickupItem pickup;
            pickup.lootObjectID = OwnID();
            ToObject(mOwnerID, pickup);
            given = true;
        }
    }
    else
    {
        GetPickupSkills skills;
        skills.zimID = GetLootTemplate();
        ToObject(mOwnerID, skills);
        // Loot without pickup skills counts as given and just disappears with its effect.
        given = skills.skills.empty();
        const bool powerup = LootIsPowerup();
        for (size_t i = 0; i < skills.skills.size() && !given; ++i)
        {
            IsSkillNeeded needed;
            needed.skillID = skills.skills[i].skillID;
            needed.optionalTargetID = mOwnerID;
            ToObject(mOwnerID, needed);
            // A powerup is taken at its first skill even if the owner does not need it; other loot
            // needs one skill that is wanted.
            if (needed.bNeeded || (i == 0 && powerup))
            {
                PickupItem pickup;
                pickup.lootObjectID = OwnID();
                ToObject(mOwnerID, pickup);
                given = true;
            }
        }
    }
    if (given)
    {
        PlayFXEffect pickup;
        pickup.effectType = u"pickup";
        ToSelf(pickup);
        Deactivate();
        DeleteSelf();
        return;
    }
    // Refused: the loot bounces away from where it is and stays, refused from now on.
    mAttracting = false;
    mAttractionTime = 0.0f;
    mAtRest = false;
    mRefused = true;
    mStartTime = mNow;
    // The old offset is reused from the present place: a flight from x 0 to x 4 that is refused at
    // x 10 now aims for x 14. The offset must be read before mStart is overwritten.
    const NiPoint3 offset = mEnd - mStart;
    mStart = Position();
    mEnd = mStart + offset;
    mVelocity = NiPoint3(offset.x / kFlightTime, LaunchSpeed(), offset.z / kFlightTime);
    if (mPhantom != nullptr)
    {
        // Back to the drop group until Run has counted the pickup delay from the new start time.
        mPhantom->SetCollisionGroup(kDropGroup);
    }
}

// Answers the ServerPickup that the owner's inventory sends for a PickupItem. It acts just while
// mCanPickup is set and for the owner alone: it casts the loot's skills on the player, adds an
// item to the inventory and deletes the loot if that worked.
void KYNDroppedLootComponent::ServerPickup(KYNOBJID player)
{
    const bool item = IsItem();
    if (!mCanPickup || player != mOwnerID)
    {
        return;
    }
    bool ok = true;
    GetPickupSkills skills;
    skills.zimID = GetLootTemplate();
    ToObject(player, skills);
    size_t failures = 0;
    for (const SkillInfo& skill : skills.skills)
    {
        if (skill.castType == 2)
        {
            CastSkill cast;
            cast.skillID = skill.skillID;
            cast.iCastType = 2;
            cast.optionalOriginatorID = player;
            cast.optionalTargetID = player;
            ToObject(player, cast);
            if (!cast.succeeded)
            {
                ++failures;
            }
        }
        // The skills fail as a whole when there are as many failed casts as skills in the list.
        // Two failures out of three still pass, and an empty list cannot fail.
        if (failures >= skills.skills.size())
        {
            ok = false;
        }
    }
    if (item)
    {
        AddNewItemToInventory add;
        add.iObjTemplate = GetLootTemplate();
        add.eLootTypeSource = 1;
        add.iLootTypeSourceID = static_cast<KYNOBJID>(mSourceTemplate);
        ToObject(mOwnerID, add);
        // An inventory that did not take the item keeps the loot in the world, ready for another
        // attempt.
        if (!add.wasAdded)
        {
            ok = false;
        }
    }
    if (ok)
    {
        // Clearing the flag before the posted deletion keeps a second ServerPickup from handing
        // the loot over twice.
        mCanPickup = false;
        Deactivate();
        DeleteSelf();
    }
}

// Tests just that an owner was set, not that the owner still exists. It has a side effect: loot
// without an owner is stopped and deleted, so callers must return on false.
bool KYNDroppedLootComponent::CheckOwnerValidity()
{
    if (mOwnerID != 0)
    {
        return true;
    }
    Deactivate();
    DeleteSelf();
    return false;
}

// Asks the player whether one piece of this template would fit. The loot is not an inventory item
// yet, so the template number also fills the item id.
bool KYNDroppedLootComponent::CanPickupItem(KYNOBJID player)
{
    CanPickup room;
    ItemReward reward;
    reward.templateID = GetLootTemplate();
    reward.count = 1;
    reward.itemID = static_cast<KYNOBJID>(GetLootTemplate());
    reward.slot = -1;
    room.items.push_back(reward);
    return ToObject(player, room);
}

bool KYNDroppedLootComponent::IsPowerup(ZIM templateID) const
{
    std::u16string type;
    return GetDBValueWString(GameDataRow(&Table(), u"Objects", templateID), u"Objects", u"type", type) &&
           type == kPowerupLootType;
}

// The database is asked once and the answer kept, since Run may ask in each frame. The template
// must therefore not change afterwards.
bool KYNDroppedLootComponent::LootIsPowerup()
{
    if (!mPowerupKnown)
    {
        mPowerup = IsPowerup(GetLootTemplate());
        mPowerupKnown = true;
    }
    return mPowerup;
}

void KYNDroppedLootComponent::CheckTextureSwap()
{
    GetObjectIsInRenderPipe inPipe;
    ToSelf(inPipe);
    // Before the object is drawn there may be no node to search, so the check stays open and Run
    // comes back next frame.
    if (!inPipe.bIsInRenderPipe)
    {
        return;
    }
    GetNode node;
    ToSelf(node);
    if (node.rnode != nullptr)
    {
        SetVisible show;
        show.visible = true;
        show.fadeTime = 0.0f;
        ToSelf(show);
        // Models without a node of this name keep their look and no icon is requested.
        mSwapNode = node.rnode->GetObjectByName(kSwapNodeName);
        if (mSwapNode != nullptr)
        {
            RequestTexture();
        }
    }
    mTextureChecked = true;
}

void KYNDroppedLootComponent::RequestTexture()
{
    std::string path = kUnknownIcon;
    std::u16string icon;
    const InventoryData::Row row =
        InventoryData::ComponentRow(Table(), GetLootTemplate(), u"RenderComponent");
    if (GetDBValueWString(row.get(), u"RenderComponent", u"icon_asset", icon))
    {
        // The data's icon paths carry a six-character prefix before the asset path; a shorter one is not
        // such a path and the default stays.
        if (icon.size() > 6)
        {
            path = WStringToString(icon.substr(6));
        }
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    ResMgrRequestResourceMsg request;
    request.fileName = path;
    request.completion = &KYNDroppedLootComponent::OnTextureLoaded;
    request.requesterID = OwnID();
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    // The old entry goes before its id is overwritten. The destructor erases just the current id,
    // so an entry left behind would outlive this component and point to nothing.
    if (mTextureRequest != -1)
    {
        PendingTextures().erase(mTextureRequest);
    }
    mTextureRequest = request.requestID;
    if (mTextureRequest != -1)
    {
        PendingTextures()[mTextureRequest] = this;
    }
}

// The completion is a plain function without an object, so the request id leads back to the loot
// through PendingTextures.
void KYNDroppedLootComponent::OnTextureLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr)
    {
        return;
    }
    const auto found = PendingTextures().find(request->requestID);
    if (found == PendingTextures().end())
    {
        return;
    }
    KYNDroppedLootComponent* loot = found->second;
    loot->TextureLoaded(*request);
}

void KYNDroppedLootComponent::TextureLoaded(const ResMgrRequestResourceMsg& request)
{
    // An answer without a texture, or for a request that was since replaced, leaves the model as
    // it is.
    if (request.texture == nullptr || request.requestID != mTextureRequest)
    {
        return;
    }
    PendingTextures().erase(mTextureRequest);
    mTextureRequest = -1;
    if (mSwapNode == nullptr)
    {
        return;
    }
    if (auto* texturing = static_cast<NiTexturingProperty*>(mSwapNode->GetProperty(NiProperty::TEXTURING)))
    {
        texturing->SetBaseTexture(request.texture);
        mSwapNode->Update(0.0f);
        mSwapNode->UpdateProperties();
    }
}

bool KYNDroppedLootComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Dropped Loot");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    // Sent as text because a double holds whole numbers exactly only up to 2 to the 53rd, and
    // object ids have 64 bits.
    report.GetOrCreateMember("Owner ID").SetString(std::to_string(mOwnerID).c_str());
    report.GetOrCreateMember("Delete Time").SetNumber(mLifetime);
    report.GetOrCreateMember("Currency Value").SetNumber(mCurrency);
    GFxValue& positioning = report.GetOrCreateMember("Positioning Info");
    SetPoint(positioning, "Start Position", mStart);
    SetPoint(positioning, "Destination Position", mEnd);
    SetPoint(positioning, "Velocity", mVelocity);
    if (mPhantom == nullptr)
    {
        report.GetOrCreateMember("Physics Info").SetString("Has no phantom initialized yet.");
    }
    else
    {
        GFxValue& physics = report.GetOrCreateMember("Physics Info");
        SetPoint(physics, "Position", mPhantom->GetPosition());
        GFxValue& rotation = physics.GetOrCreateMember("Rotation (Quaternion)");
        rotation.GetOrCreateMember("W").SetNumber(mPhantom->GetRotation().m_fW);
        rotation.GetOrCreateMember("X").SetNumber(mPhantom->GetRotation().m_fX);
        rotation.GetOrCreateMember("Y").SetNumber(mPhantom->GetRotation().m_fY);
        rotation.GetOrCreateMember("Z").SetNumber(mPhantom->GetRotation().m_fZ);
        // The collision group sits in the low five bits of the filter value: 0x45 gives group 5.
        const uint32_t group = mPhantom->GetCollisionFilterInfo() & 0x1Fu;
        GFxValue& groupInfo = physics.GetOrCreateMember("Collision Group Info");
        groupInfo.GetOrCreateMember("Group ID").SetNumber(group);
        groupInfo.GetOrCreateMember("Name").SetString(GetCollisionGroupName(group));
    }
    report.GetOrCreateMember("Actively attracting to owner").SetBoolean(mAttracting);
    report.GetOrCreateMember("Attraction Time").SetNumber(mAttractionTime);
    report.GetOrCreateMember("At Rest (not moving)").SetBoolean(mAtRest);
    report.GetOrCreateMember("Can Pickup").SetBoolean(mCanPickup);
    return true;
}
