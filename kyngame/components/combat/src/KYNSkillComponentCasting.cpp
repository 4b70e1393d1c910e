/*
 * Runs skill casts for the component's owner, either from a local request or from an echoed
 * message, and tracks behaviours that wait for a later sync. A local request goes through
 * CastActiveSkill to msgCastSkill, which casts into a new bit stream and sends it on as
 * StartSkill; an echo goes through msgEchoStartSkill to msgStartSkill, which replays the stream it
 * carries. During a replay, behaviours can park themselves in mInstances under the skill handle,
 * where msgSyncSkill resumes them or CheckPausedBehaviorTimeouts drops them. When imagination runs
 * short, the failure path moves mCurrentSkill to a fallback.
 */
#include "kyngame/components/combat/KYNSkillComponent.h"

#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5045.h"
#include "kyngame/KYNSkillBehaviorFactory.h"
#include "kyngame/KYNStatusEffect.h"
#include "kyngame/components/character/SocialUI.h"
#include "kyngame/components/combat/SkillSyncPrefix.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "client/KYNMainStateMachine.h"
#include "client/KYNTranslator.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include "gamemessages/AddOutstandingBehavior.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CastActiveSkill.h"
#include "gamemessages/CastLocalSkill.h"
#include "gamemessages/CastSkill.h"
#include "gamemessages/CasterDead.h"
#include "gamemessages/DoClientProjectileImpact.h"
#include "gamemessages/EchoLocalSkill.h"
#include "gamemessages/EchoStartSkill.h"
#include "gamemessages/EchoSyncSkill.h"
#include "gamemessages/GetBehaviorHandle.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetSkillCooldown.h"
#include "gamemessages/GetStatusEffectsByType.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/IsSkillNeeded.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/ServerImpactRequest.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/StartSkill.h"
#include "gamemessages/UncastSkill.h"

#include <algorithm>

namespace
{
// The client state in which the control scheme's casts are ignored.
constexpr int32_t kNoCastState = 5;
constexpr float kOutOfImaginationEffectPriority = 0.4f;
constexpr size_t kImaginationLineLength = 127;
// A single bit tested in CastSkill's flags; when it is set, msgCastSkill casts neither as the
// caster nor as the writer of the stream.
constexpr uint32_t kFromNetwork = 0x10000;

// The stream's written bits, padded to whole bytes, as a message's stream field.
std::string StreamBytes(const BitStream& stream)
{
    // The explicit length keeps zero bytes inside the payload, which a plain C-string conversion
    // would cut off. A stream of 13 written bits gives 2 bytes here.
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetNumberOfBytesUsed());
}

// Yields -1 when there is no state machine or it is of another type. That differs from
// kNoCastState, so an unknown state does not block casting.
int32_t MainState()
{
    const auto* machine = dynamic_cast<const KYNMainStateMachine*>(GetKYNMainStateMachine().get());
    return machine != nullptr ? machine->GetCurrentState() : -1;
}

// The three booleans are easy to swap at a call site: the order is caster, local only, write
// stream.
void SetCastFlags(BehaviorArgs& args, bool isCaster, bool localOnly, bool writeStream)
{
    args.isCaster = isCaster;
    args.localOnly = localOnly;
    args.writeStream = writeStream;
}
} // namespace

// CastActiveSkill -------------------------------------------------------------------------------------------

bool KYNSkillComponent::CanCastCurrentSkill(const KYNSkill& skill)
{
    ::GetImagination ask;
    // The reply comes back in the message object itself. The cost checked is that of the skill
    // passed in, and an exact match is enough: 3 imagination pays for a cost of 3.
    SendTo(OwnerID(), ask);
    return ask.imagination >= skill.GetImaginationCost();
}

// Filters a control-scheme cast before it becomes a CastSkill message to the owner. The checks run
// from the owner's general condition to the particular skill, and only the imagination check has a
// side effect when it refuses.
void KYNSkillComponent::CastActiveSkill(GameMessageBase& message)
{
    const auto& active = static_cast<::CastActiveSkill&>(message);
    if (OwnerIsDead() || MainState() == kNoCastState)
    {
        return;
    }
    GetStunned stunned;
    // Stun blocks the cast only if the message was handled and says so; an owner that does not
    // handle GetStunned counts as able to attack.
    if (SendTo(OwnerID(), stunned) && !stunned.bCanAttack)
    {
        return;
    }
    KYNSkill* skill = nullptr;
    if (!FindSkill(mCurrentSkill, skill))
    {
        return;
    }
    if (!CanCastCurrentSkill(*skill))
    {
        // This request ends here even if a fallback skill was selected; the fallback is cast only
        // on a later request.
        SkillFailureChangeActiveSkill();
        return;
    }
    if (GetCooldownRemaining(mCurrentSkill) > 0.0f)
    {
        return;
    }
    const int32_t castSkillID = mCurrentSkill;
    GetRotation rotation;
    SendTo(OwnerID(), rotation);
    CastSkill cast;
    cast.skillID = castSkillID;
    cast.bUsedMouse = active.bIsMouse;
    cast.optionalTargetID = active.i64ObjectID;
    cast.lastClickedPosit = active.ni3Posit;
    // The quaternion is built with w first, then x, y, z.
    cast.originatorRot = NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z);
    SendTo(OwnerID(), cast);
    // A global cooldown that is still running is left alone, so repeated casts of other skills do
    // not extend it. With 0.3 left it stays at 0.3; at 0 it restarts from mGlobalCooldown.
    if (mGlobalCooldownRemaining <= 0.0f)
    {
        mGlobalCooldownRemaining = mGlobalCooldown;
    }
    if (OwnerIsLocalPlayer())
    {
        GFxValue args;
        args.GetOrCreateMember("skillID").SetNumber(mCurrentSkill);
        SendUI("CastActiveSkill", std::move(args));
    }
}

// CastSkill -------------------------------------------------------------------------------------------------

bool KYNSkillComponent::OwnerHasCharge()
{
    // Looks for the same effect type that msgReleaseChargedSkill ends, so a charge in progress
    // blocks further casts in ClientCastSkillPreReqs until its status effect is gone.
    GetStatusEffectsByType charges;
    charges.lEffectType = kChargingEffectType;
    SendTo(OwnerID(), charges);
    return !charges.results.empty();
}

// Returns false at the first rule that refuses the cast. Only the cooldown refusal also fills
// timeToRecast, so the sender can tell how long to wait.
bool KYNSkillComponent::ClientCastSkillPreReqs(CastSkill& cast)
{
    KYNMsg5006 controlled;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    // Besides the controlled object itself, an object whose parent is the controlled one may cast,
    // which covers something attached to it.
    const bool controlledHere =
        controlled.controlledID == OwnerID() ||
        (GetOwner() != nullptr && GetOwner()->GetParentID() == controlled.controlledID);
    // A local-only cast is excused from the control check alone; the disabled list, stun, charge
    // and cooldown checks below still apply to it.
    if (!controlledHere && !cast.bLocalCastOnly)
    {
        return false;
    }
    if (std::find(mClientDisabled.begin(), mClientDisabled.end(), cast.skillID) != mClientDisabled.end())
    {
        return false;
    }
    GetStunned stunned;
    if (SendTo(OwnerID(), stunned) && !stunned.bCanAttack)
    {
        return false;
    }
    if (OwnerHasCharge())
    {
        return false;
    }
    const float remaining = GetCooldownRemaining(cast.skillID);
    if (remaining > 0.0f)
    {
        cast.timeToRecast = remaining;
        return false;
    }
    return true;
}

// Returns true on refusal as well, because the return value says the message was handled. Senders
// must read cast.succeeded for the outcome, which is why it is cleared before the first early
// return.
bool KYNSkillComponent::msgCastSkill(GameMessageBase& message)
{
    auto& cast = static_cast<CastSkill&>(message);
    cast.succeeded = false;
    if (OwnerIsDead() || !ClientCastSkillPreReqs(cast))
    {
        return true;
    }
    KYNSkill* skill = nullptr;
    if (!FindSkill(cast.skillID, skill))
    {
        GetKynLogger().LogF(3, u"CastSkill failed. Could not find skill: %d obj: %I64d", cast.skillID,
                            static_cast<int64_t>(OwnerID()));
        return true;
    }
    const int32_t skillID = cast.skillID;
    // Key and cooldown are both fetched before the cast, so the cooldown started afterwards does
    // not depend on what the behaviours changed in the meantime.
    const CooldownKey key = GetCooldownKey(*skill);
    ::GetSkillCooldown cooldown;
    cooldown.inSkillID = skillID;
    SendTo(OwnerID(), cooldown);

    const bool fromNetwork = (cast.flags & kFromNetwork) != 0;
    BehaviorArgs args;
    args.casterID = OwnerID();
    // An originator of 0 means none was given, and the owner stands in for it.
    args.originatorID = cast.optionalOriginatorID != 0 ? cast.optionalOriginatorID : OwnerID();
    args.targetID = cast.optionalTargetID;
    args.usedMouse = cast.bUsedMouse;
    args.clickedPosition = cast.lastClickedPosit;
    args.cooldown = cooldown.outCooldown;
    args.casterLatency = cast.fCasterLatency;
    // A cast flagged as coming from the network clears both the caster and the write flag; an
    // ordinary one sets both, so its behaviours record their decisions in the stream below.
    SetCastFlags(args, !fromNetwork, cast.bLocalCastOnly, !fromNetwork);
    // The handle comes from the same counter that msgGetBehaviorHandle uses, so skill and
    // behaviour handles handed out by this component share one sequence.
    args.skillHandle = NextHandle();

    BitStream stream;
    const int32_t result = skill->Cast(args, stream, cast.iCastType);
    // Three outcomes matter: a positive result succeeds, -1 stops here without StartSkill or
    // cooldown, and 0 is reported as not succeeded yet still sends StartSkill and starts the
    // cooldown.
    cast.succeeded = result > 0;
    if (result == -1)
    {
        SkillFailureChangeActiveSkill();
        return true;
    }
    if (!cast.bLocalCastOnly)
    {
        // Must follow Cast, since the stream is filled by the behaviours while they run.
        SendStartSkill(cast, stream, args.skillHandle);
    }
    cast.timeToRecast = StartCooldown(key, cooldown.outCooldown);
    UpdateUICooldown(skillID, cast.timeToRecast);
    return true;
}

// Packs the finished cast into a StartSkill message. The handle must be the one the cast ran with,
// because later syncs find their instance by it.
void KYNSkillComponent::SendStartSkill(const CastSkill& cast, const BitStream& stream, uint32_t handle)
{
    StartSkill start;
    start.sBitStream = StreamBytes(stream);
    start.skillID = cast.skillID;
    start.lastClickedPosit = cast.lastClickedPosit;
    start.bUsedMouse = cast.bUsedMouse;
    start.optionalOriginatorID = cast.optionalOriginatorID;
    start.optionalTargetID = cast.optionalTargetID;
    start.originatorRot = cast.originatorRot;
    start.succeeded = cast.succeeded;
    start.iCastType = cast.iCastType;
    start.timeToRecast = cast.timeToRecast;
    start.uiSkillHandle = handle;
    SendTo(OwnerID(), start);
}

// Local casts for other components --------------------------------------------------------------------------

BehaviorArgs KYNSkillComponent::LocalCastArgs(KYNOBJID originatorID, KYNOBJID targetID, bool deciding)
{
    // Shared by the deciding cast and its echo. With deciding true the behaviours act as caster
    // and write the stream; with false they read it. Both are local only, and each call uses up a
    // new handle.
    BehaviorArgs args;
    args.casterID = OwnerID();
    args.originatorID = originatorID != 0 ? originatorID : OwnerID();
    args.targetID = targetID;
    SetCastFlags(args, deciding, true, deciding);
    args.skillHandle = NextHandle();
    return args;
}

// Casts for another component and hands the recorded stream back in sOutBitStream instead of
// sending StartSkill. It skips the dead, stun and cooldown checks of msgCastSkill, so the sender
// has to decide whether the cast is allowed.
bool KYNSkillComponent::msgCastLocalSkill(GameMessageBase& message)
{
    auto& cast = static_cast<CastLocalSkill&>(message);
    cast.succeeded = false;
    KYNSkill* skill = nullptr;
    if (!FindSkill(cast.skillID, skill))
    {
        GetKynLogger().LogF(3, u"msgCastLocalSkill could not find skill %d", cast.skillID);
        return true;
    }
    BehaviorArgs args = LocalCastArgs(cast.optionalOriginatorID, cast.optionalTargetID, true);
    BitStream stream;
    const int32_t result = skill->Cast(args, stream, cast.iCastType);
    cast.succeeded = result > 0;
    cast.sOutBitStream = StreamBytes(stream);
    return true;
}

// The counterpart of msgCastLocalSkill: it replays the stream that one produced. The skill must
// already be held by the component, since no temporary is loaded here as in msgStartSkill.
bool KYNSkillComponent::msgEchoLocalSkill(GameMessageBase& message)
{
    auto& echo = static_cast<EchoLocalSkill&>(message);
    echo.succeeded = false;
    KYNSkill* skill = nullptr;
    if (!FindSkill(echo.skillID, skill))
    {
        GetKynLogger().LogF(3, u"msgEchoLocalSkill could not find skill %d", echo.skillID);
        return true;
    }
    BehaviorArgs args = LocalCastArgs(echo.optionalOriginatorID, echo.optionalTargetID, false);
    const std::string bytes = echo.sBitStream;
    const int32_t skillID = echo.skillID;
    BitStream stream(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                     true);
    const int32_t result = skill->Cast(args, stream, echo.iCastType);
    echo.succeeded = result > 0;
    // The sender padded the payload to whole bytes, so the padding is skipped before counting. If
    // 13 bits were read out of 2 bytes, aligning moves past the last 3 and nothing is left; a
    // remainder means writer and reader disagree on the layout. It is logged but does not fail the
    // cast.
    stream.AlignReadToByteBoundary();
    if (stream.GetNumberOfUnreadBits() > 0)
    {
        GetKynLogger().LogF(3, u"EchoLocalSkill bitstream has unread bits: %d skill:%d caster:I64d",
                            static_cast<int32_t>(stream.GetNumberOfUnreadBits()), skillID);
    }
    return true;
}

// Echoes ----------------------------------------------------------------------------------------------------

void KYNSkillComponent::SendCasterDead(KYNOBJID targetID, uint32_t skillHandle) const
{
    // Tells the target that the cast with this handle will not go on because its caster is dead.
    CasterDead dead;
    dead.uiSkillHandle = skillHandle;
    dead.i64Caster = OwnerID();
    SendTo(targetID, dead);
}

// Turns an echo into a StartSkill and runs it directly, without sending a message. A dead owner
// never replays the cast.
bool KYNSkillComponent::msgEchoStartSkill(GameMessageBase& message)
{
    const auto& echo = static_cast<EchoStartSkill&>(message);
    if (OwnerIsDead())
    {
        // A dead character is dropped silently, and so is a caster that targets itself, as it
        // would only be sending CasterDead to itself. Other dead casters notify the target.
        if ((GetOwner() != nullptr && GetOwner()->IsCharacter()) || echo.optionalTargetID == OwnerID())
        {
            return true;
        }
        GetKynLogger().LogF(3, u"msgEchoStartSkill msgCasterDead %I64d %lu", static_cast<int64_t>(OwnerID()),
                            echo.uiSkillHandle);
        SendCasterDead(echo.optionalTargetID, echo.uiSkillHandle);
        return true;
    }
    StartSkill start;
    start.bUsedMouse = echo.bUsedMouse;
    start.fCasterLatency = echo.fCasterLatency;
    start.iCastType = echo.iCastType;
    start.lastClickedPosit = echo.lastClickedPosit;
    start.optionalOriginatorID = echo.optionalOriginatorID;
    start.optionalTargetID = echo.optionalTargetID;
    start.originatorRot = echo.originatorRot;
    start.sBitStream = echo.sBitStream;
    start.skillID = echo.skillID;
    start.succeeded = echo.succeeded;
    start.timeToRecast = echo.timeToRecast;
    start.uiSkillHandle = echo.uiSkillHandle;
    return msgStartSkill(start);
}

// Replays a cast decided elsewhere under the handle that came with it. Unlike msgCastSkill it does
// not check cooldown, stun or control.
bool KYNSkillComponent::msgStartSkill(StartSkill& start)
{
    start.succeeded = false;
    // A handle may have only one live instance. Replaying it again would overwrite the entry and
    // lose the behaviours already waiting under it.
    if (mInstances.count(start.uiSkillHandle) != 0)
    {
        GetKynLogger().LogF(3, u"StartSkill msg with existing skill handle %lu %I64d", start.uiSkillHandle,
                            static_cast<int64_t>(OwnerID()));
        return true;
    }
    // Owns a skill the component does not hold, and must stay in scope for the whole function
    // because skill may point into it.
    std::unique_ptr<KYNSkill> temporary;
    KYNSkill* skill = nullptr;
    if (!FindSkill(start.skillID, skill))
    {
        temporary = LoadTemporarySkill(start.skillID, start.iCastType);
        if (temporary == nullptr)
        {
            return true;
        }
        skill = temporary.get();
    }
    const KYNOBJID originator = start.optionalOriginatorID != 0 ? start.optionalOriginatorID : OwnerID();
    const NiQuaternion& rotation = start.originatorRot;
    // Four zeros mean no rotation was sent, as that is not a valid orientation. The identity
    // rotation has w = 1 and is therefore applied. Turning comes before the cast so that
    // behaviours see the owner facing the right way.
    if (rotation.m_fW != 0.0f || rotation.m_fX != 0.0f || rotation.m_fY != 0.0f || rotation.m_fZ != 0.0f)
    {
        SetRotation turn;
        turn.w = rotation.m_fW;
        turn.x = rotation.m_fX;
        turn.y = rotation.m_fY;
        turn.z = rotation.m_fZ;
        SendTo(OwnerID(), turn);
    }
    ::GetSkillCooldown cooldown;
    cooldown.inSkillID = start.skillID;
    SendTo(OwnerID(), cooldown);

    BehaviorArgs args;
    args.casterID = OwnerID();
    args.originatorID = originator;
    args.targetID = start.optionalTargetID;
    args.usedMouse = start.bUsedMouse;
    args.clickedPosition = start.lastClickedPosit;
    args.cooldown = cooldown.outCooldown;
    args.skillHandle = start.uiSkillHandle;
    SetCastFlags(args, false, false, false);

    const uint32_t handle = start.uiSkillHandle;
    const int32_t skillID = start.skillID;
    // The instance has to exist before Cast: a behaviour that pauses during the cast sends
    // AddOutstandingBehavior, which is refused when the handle is not found.
    mInstances[handle] = SkillInstance{skillID, start.iCastType, {}};
    BitStream stream(reinterpret_cast<const uint8_t*>(start.sBitStream.data()),
                     static_cast<uint32_t>(start.sBitStream.size()), true);
    const int32_t result = skill->Cast(args, stream, start.iCastType);
    start.succeeded = result > 0;
    stream.AlignReadToByteBoundary();
    if (stream.GetNumberOfUnreadBits() > 0)
    {
        GetKynLogger().LogF(3, u"StartSkill bitstream has unread bits: %d skill:%d caster:I64d",
                            static_cast<int32_t>(stream.GetNumberOfUnreadBits()), skillID);
    }
    // The behaviours reached back into the component during the cast: the instance is looked up again.
    const auto instance = mInstances.find(handle);
    if (result == -1)
    {
        SkillFailureChangeActiveSkill();
        GetKynLogger().LogF(3, u"msgStartSkill failed. not enough imagination %I64d",
                            static_cast<int64_t>(OwnerID()));
        if (instance != mInstances.end())
        {
            mInstances.erase(instance);
        }
    }
    else
    {
        // With nothing outstanding no sync can follow, so the instance goes at once. Otherwise it
        // stays until msgSyncSkill or the timeout check empties it.
        if (instance != mInstances.end() && instance->second.outstanding.empty())
        {
            mInstances.erase(instance);
        }
        StartCooldown(GetCooldownKey(*skill), cooldown.outCooldown);
    }
    // The longer of the two waits counts: a skill cooldown of 1.5 with 0.5 of global cooldown left
    // gives 1.5.
    start.timeToRecast = std::max(cooldown.outCooldown, mGlobalCooldownRemaining);
    return true;
}

// Makes a skill the component does not hold and passes ownership to the caller, or returns null
// when the template data cannot be loaded.
std::unique_ptr<KYNSkill> KYNSkillComponent::LoadTemporarySkill(int32_t skillID, int32_t castType)
{
    std::unique_ptr<KYNSkill> skill = MakeSkill(skillID);
    if (!skill->LoadDataFromTemplate())
    {
        GetKynLogger().LogF(3, u"Invalid skill %d found. Could not load data from template", skillID);
        return nullptr;
    }
    // These two cast types also leave an entry in the component. The caller still works with the
    // separate object returned here.
    if (castType == 3 || castType == 4)
    {
        AddSkillEntry(skillID, castType, 0, true);
    }
    return skill;
}

// Outstanding behaviours and syncs --------------------------------------------------------------------------

bool KYNSkillComponent::msgGetBehaviorHandle(GameMessageBase& message)
{
    static_cast<GetBehaviorHandle&>(message).uiBehaviorHandle = NextHandle();
    return true;
}

// Parks a behaviour until its sync arrives. Returns false, leaving the maps unchanged, if the
// arguments are missing, the handle is unknown, the skill differs from the instance's, or the
// behaviour handle is already taken.
bool KYNSkillComponent::msgAddOutstandingBehavior(GameMessageBase& message)
{
    const auto& add = static_cast<AddOutstandingBehavior&>(message);
    if (add.ba == nullptr)
    {
        GetKynLogger().LogF(3, u"AddOutstandingBehavior without args %I64d", static_cast<int64_t>(OwnerID()));
        return false;
    }
    const BehaviorArgs& args = *add.ba;
    const auto instance = mInstances.find(args.skillHandle);
    if (instance == mInstances.end())
    {
        GetKynLogger().LogF(3, u"AddOutstandingBehavior no skill found: %lu %I64d", args.skillHandle,
                            static_cast<int64_t>(OwnerID()));
        return false;
    }
    if (instance->second.skillID != args.skillID)
    {
        GetKynLogger().LogF(3, u"AddOutstandingBehavior skill mis-match: %lu %lu %I64d",
                            instance->second.skillID, args.skillID, static_cast<int64_t>(OwnerID()));
        return false;
    }
    if (instance->second.outstanding.count(add.uiBehaviorHandle) != 0)
    {
        GetKynLogger().LogF(3, u"AddOutstandingBehavior behavior handle exists: %lu %I64d",
                            add.uiBehaviorHandle, static_cast<int64_t>(OwnerID()));
        return false;
    }
    // The arguments are stored by value because the sync arrives after the cast that owned them
    // has returned. The margin is added to the requested wait so that a slightly late sync still
    // finds its record.
    instance->second.outstanding[add.uiBehaviorHandle] =
        OutstandingBehavior{add.action, GetKynFrameTimer().GetTimeMs(),
                            add.uiWaitTimeMS + kBehaviorTimeoutMarginMS, args, add.iTemplateID};
    return true;
}

bool KYNSkillComponent::msgEchoSyncSkill(GameMessageBase& message)
{
    const auto& echo = static_cast<EchoSyncSkill&>(message);
    return msgSyncSkill(echo.sBitStream, echo.uiSkillHandle, echo.uiBehaviorHandle);
}

// Resumes one parked behaviour, found by skill handle and then behaviour handle. Returns false if
// either is unknown, for example after a timeout; a second sync for the same behaviour fails too,
// since the first removes the record.
bool KYNSkillComponent::msgSyncSkill(const std::string& bitStream, uint32_t skillHandle,
                                     uint32_t behaviorHandle)
{
    auto instance = mInstances.find(skillHandle);
    if (instance == mInstances.end())
    {
        GetKynLogger().LogF(3, u"SyncSkill no skill found: %lu %I64d", skillHandle,
                            static_cast<int64_t>(OwnerID()));
        return false;
    }
    const auto waiting = instance->second.outstanding.find(behaviorHandle);
    if (waiting == instance->second.outstanding.end())
    {
        GetKynLogger().LogF(3, u"SyncSkill behavior handle does not exist: %lu %I64d", behaviorHandle,
                            static_cast<int64_t>(OwnerID()));
        return false;
    }
    // The record leaves the map before its behaviour runs, which may reach back into the component.
    OutstandingBehavior record = waiting->second;
    // Read now because the instance may be gone once the behaviour has run.
    const int32_t castType = instance->second.castType;
    instance->second.outstanding.erase(waiting);
    // The record has already been removed, so a sync for a dead owner uses it up without casting.
    // The notice follows the same rule as msgEchoStartSkill.
    if (OwnerIsDead())
    {
        if (!(GetOwner() != nullptr && GetOwner()->IsCharacter()) && record.args.targetID != OwnerID())
        {
            GetKynLogger().LogF(3, u"msgSyncSkill msgCasterDead %I64d %lu", static_cast<int64_t>(OwnerID()),
                                skillHandle);
            SendCasterDead(record.args.targetID, skillHandle);
        }
    }
    else
    {
        BitStream stream(reinterpret_cast<const uint8_t*>(bitStream.data()),
                         static_cast<uint32_t>(bitStream.size()), true);
        // The prefix must be read ahead of the behaviour, because both take their bits from the
        // same stream in order.
        SkillSyncPrefix::Read(record.templateID, stream, record.behaviorID, record.args);
        // A behaviour ID of 0 means there is nothing to run; the stream is then left unread and
        // not checked for leftovers.
        std::unique_ptr<KYNBehavior> behavior =
            record.behaviorID != 0 ? Behaviors().CreateBehavior(record.behaviorID) : nullptr;
        if (behavior != nullptr)
        {
            // A non-zero result is followed by an immediate uncast, except for cast type 1, where
            // the behaviour's effect is left in place.
            if (behavior->cast(&record.args, &stream) != 0 && castType != 1)
            {
                behavior->uncast(&record.args);
            }
            stream.AlignReadToByteBoundary();
            if (stream.GetNumberOfUnreadBits() > 0)
            {
                GetKynLogger().LogF(3, u"SyncSkill sbitstream has unread bits: %d skill:%d caster:I64d",
                                    static_cast<int32_t>(stream.GetNumberOfUnreadBits()),
                                    record.args.skillID);
            }
        }
    }
    // The iterator from the top may be stale after the behaviour ran. That behaviour may also have
    // parked a follow-up under the same skill handle, in which case the instance has to stay.
    instance = mInstances.find(skillHandle);
    if (instance != mInstances.end() && instance->second.outstanding.empty())
    {
        mInstances.erase(instance);
    }
    return true;
}

// Drops parked behaviours whose sync never came, without casting or uncasting them. The time
// passed in must come from the same clock as GetKynFrameTimer, which stamped startTimeMS.
void KYNSkillComponent::CheckPausedBehaviorTimeouts(uint32_t now)
{
    for (auto instance = mInstances.begin(); instance != mInstances.end();)
    {
        auto& outstanding = instance->second.outstanding;
        for (auto it = outstanding.begin(); it != outstanding.end();)
        {
            // Compares elapsed time, and only strictly more counts as late. With a start of 10000
            // and a timeout of 2500, the record survives at 12500 and goes at 12501.
            if (now - it->second.startTimeMS > it->second.timeoutMS)
            {
                GetKynLogger().LogF(
                    3, u"Paused behavior has timed out. skill:%d behavior:%d for object:%s timeout:%d",
                    instance->second.skillID, it->second.behaviorID,
                    GetOwner() != nullptr ? GetOwner()->GetName().c_str() : u"",
                    static_cast<int32_t>(it->second.timeoutMS));
                // Taking the iterator that erase returns keeps the walk valid; advancing the
                // erased one would not be.
                it = outstanding.erase(it);
            }
            else
            {
                ++it;
            }
        }
        instance = outstanding.empty() ? mInstances.erase(instance) : std::next(instance);
    }
}

// Uncasting, the needed-check, charges ----------------------------------------------------------------------

void KYNSkillComponent::UncastSkill(GameMessageBase& message)
{
    // Works on a newly made skill instead of looking in mSkills, so a skill the component no
    // longer holds can still be undone.
    std::unique_ptr<KYNSkill> skill = MakeSkill(static_cast<::UncastSkill&>(message).skillID);
    skill->LoadDataFromTemplate();
    BehaviorArgs args;
    args.casterID = OwnerID();
    args.originatorID = OwnerID();
    skill->Uncast(args);
}

// Asks the skill itself whether casting it would be of use, without casting it. If the skill
// cannot be loaded, bNeeded keeps the value the sender put there.
bool KYNSkillComponent::msgIsSkillNeeded(GameMessageBase& message)
{
    auto& needed = static_cast<IsSkillNeeded&>(message);
    std::unique_ptr<KYNSkill> temporary;
    KYNSkill* skill = nullptr;
    if (!FindSkill(needed.skillID, skill))
    {
        // Cast type 0 keeps this a pure question: LoadTemporarySkill adds an entry to the
        // component only for types 3 and 4.
        temporary = LoadTemporarySkill(needed.skillID, 0);
        if (temporary == nullptr)
        {
            return true;
        }
        skill = temporary.get();
    }
    BehaviorArgs args;
    args.casterID = OwnerID();
    args.targetID = needed.optionalTargetID != 0 ? needed.optionalTargetID : OwnerID();
    needed.bNeeded = skill->IsNeeded(args);
    return true;
}

bool KYNSkillComponent::msgReleaseChargedSkill(GameMessageBase&)
{
    if (OwnerIsDead())
    {
        return true;
    }
    GetStatusEffectsByType charges;
    charges.lEffectType = kChargingEffectType;
    SendTo(OwnerID(), charges);
    for (const auto& [type, effect] : charges.results)
    {
        if (effect != nullptr)
        {
            // Written through the pointer in the reply, so it changes the status effect itself and
            // not a copy.
            effect->intervalMS = 0;
        }
    }
    return true;
}

// Failures --------------------------------------------------------------------------------------------------

void KYNSkillComponent::SkillFailureNotice(int32_t skillenum)
{
    // Only -1, the same value Cast gives when it stops a cast, leads to a notice; other codes are
    // ignored.
    if (skillenum != -1)
    {
        return;
    }
    SkillFailureChangeActiveSkill();
    const char16_t* key = u"COMP_SKILL_DONT_HAVE_ENOUGH_IMAGINATION";
    const char16_t* translated = Translator().TranslateWithParams(key, nullptr, nullptr);
    // Without a translation the raw key is shown, so the player still gets a line.
    std::u16string text = translated != nullptr ? translated : key;
    if (text.size() > kImaginationLineLength)
    {
        text.resize(kImaginationLineLength);
    }
    SocialUI::SendChatLine(&Table(), text);
    SendUI("NotEnoughImagination", GFxValue());
}

// Moves mCurrentSkill to a fallback when the current skill can no longer be paid for. It looks at
// the current skill, not the one that failed, so a failed cast of some other skill changes nothing
// while the current one is affordable.
void KYNSkillComponent::SkillFailureChangeActiveSkill()
{
    KYNSkill* failed = nullptr;
    if (!FindSkill(mCurrentSkill, failed) || CanCastCurrentSkill(*failed) ||
        failed->GetOutOfImaginationSkills().empty())
    {
        return;
    }
    const std::vector<int32_t>& fallbacks = failed->GetOutOfImaginationSkills();
    const int32_t effectID = failed->GetOutOfImaginationEffect();
    // A list holding just -1 stands for the default skill, which is chosen without checking
    // mSkills.
    if (fallbacks.size() == 1 && fallbacks.front() == -1)
    {
        mCurrentSkill = kDefaultSkill;
    }
    else
    {
        // List order is the preference. For fallbacks 12, 40, 7 with only 7 and 40 in mSkills, 40
        // is chosen; if none is held, the current skill stays and no effect plays.
        const auto known = std::find_if(fallbacks.begin(), fallbacks.end(),
                                        [this](int32_t id) { return mSkills.count(id) != 0; });
        if (known == fallbacks.end())
        {
            return;
        }
        mCurrentSkill = *known;
    }
    if (OwnerIsLocalPlayer())
    {
        SendSetActiveSkill(mCurrentSkill);
    }
    // An effect ID of -1 means the skill has none.
    if (effectID != -1)
    {
        KYNMsg5004 local;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
        PlayFXEffect effect;
        effect.effectID = effectID;
        effect.effectType = u"cast";
        effect.priority = kOutOfImaginationEffectPriority;
        SendTo(local.localCharacterID, effect);
    }
}

// Projectile impacts ----------------------------------------------------------------------------------------

bool KYNSkillComponent::msgDoClientProjectileImpact(GameMessageBase& message)
{
    // Translates the owner and the projectile key into the projectile's object ID, then forwards
    // the target and the stream unchanged to that object, which handles the impact.
    const auto& impact = static_cast<DoClientProjectileImpact&>(message);
    KYNMsg5045 find;
    find.ownerID = impact.i64OwnerID;
    find.projectileKey = impact.i64OrgID;
    // Both tests are needed: the query may go unhandled, or be handled and find no projectile,
    // which leaves the ID at 0.
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &find, KYN_MSG_SITE) || find.projectileID == 0)
    {
        GetKynLogger().LogF(3, u"msgDoClientProjectileImpact could not find object Local:%I64d Player:%I64d",
                            static_cast<int64_t>(impact.i64OrgID), static_cast<int64_t>(impact.i64OwnerID));
        return true;
    }
    ServerImpactRequest request;
    request.i64TargetID = impact.i64TargetID;
    request.sBitStream = impact.sBitStream;
    SendTo(find.projectileID, request);
    return true;
}
