// The destroyable's life cycle: death on the server's word or a predicted local smash, the smash into bricks,
// un-smashing, resurrection and the respawn point, the coins a player loses, the deletion of the dead and the
// attack stance, all driven from Run.
#include "kyngame/components/combat/KYNDestroyableComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "database/KYNDBRowAccessors.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNCancelTimerMsg.h"
#include "kyngame/KYNMsg5005.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/components/building/BrickVisualization.h"
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kyngame/components/combat/SpecialDeathSmashTimer.h"
#include "kyngame/components/physics/KYNControllablePhysComponent.h"
#include "kynlevel/LevelMsg7069.h"
#include "kynlevel/LevelObjectGroups.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynutil/KynRandom.h"

#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/Die.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetIsItemEquippedByZIM.h"
#include "gamemessages/GetLastRespawnCheckpoint.h"
#include "gamemessages/GetNumSpawnedBricks.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/Help.h"
#include "gamemessages/IsAttackStance.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/IsResurrecting.h"
#include "gamemessages/ModifyPlayerZoneStatistic.h"
#include "gamemessages/PerformSpecialDeath.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayerDied.h"
#include "gamemessages/RequestResurrect.h"
#include "gamemessages/Resurrect.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetLoseCoinsOnDeath.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRespawnGroup.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShowAttack.h"
#include "gamemessages/Smash.h"
#include "gamemessages/SmashedObject.h"
#include "gamemessages/TerminateInteraction.h"
#include "gamemessages/UnSmash.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Carries an object from its death to its deletion or its return. Messages change the state and
// stamp start times, and Run compares those stamps with the current time on later frames; a stamp
// of 0 means that nothing is being timed. mDead marks a death that die accepted, while
// mLocallySmashed marks a smash shown before the server has spoken, and either one makes the
// object answer as dead. Whatever starts a stamp must also call Wake, because Run puts the
// component to rest once all of them are clear.
constexpr const char16_t* kWorldConfigTable = u"WorldConfig";
constexpr int32_t kSmashCollisionGroup = 10;
constexpr int32_t kUnSmashCollisionGroup = 1;
constexpr int32_t kKillHelp = 7;
constexpr float kRebuildSeconds = 3.0f;

// The rotation that turns the unit z axis onto the unit direction.
NiQuaternion TurnZTowards(const NiPoint3& direction)
{
    // The cross product gives the axis and the dot product the angle: for the direction (1, 0, 0)
    // the axis is y and the turn 90 degrees.
    const NiPoint3 axis = NiPoint3::UNIT_Z.Cross(direction);
    // Rounding can push the dot product just past 1, where acos would give NaN.
    const float cosine = std::clamp(NiPoint3::UNIT_Z.Dot(direction), -1.0f, 1.0f);
    NiQuaternion turn = NiQuaternion::IDENTITY;
    if (axis.SqrLength() > 1.0e-12f)
    {
        NiPoint3 unitAxis = axis;
        unitAxis.Unitize();
        turn.FromAngleAxis(std::acos(cosine), unitAxis);
    }
    else if (cosine < 0.0f)
    {
        // Straight down leaves no axis from the cross product, so a half turn about y is taken
        // instead. Straight up, and a zero direction, keep the identity.
        turn.FromAngleAxis(3.14159265f, NiPoint3::UNIT_Y);
    }
    return turn;
}
} // namespace

bool KYNDestroyableComponent::HandleDeathMessage(GameMessageBase& message)
{
    const uint32_t now = GetKynFrameTimer().GetTimeMs();
    switch (message.messageID)
    {
    case PerformSpecialDeath::kID:
    {
        const auto& death = static_cast<PerformSpecialDeath&>(message);
        PerformEntityDeath(death.ID, death.action);
        return true;
    }
    case Smash::kID:
    {
        const auto& smash = static_cast<Smash&>(message);
        // A Smash message is not a death: mDead stays as it is, and the object is shown at
        // ghostOpacity instead of being hidden.
        if (mSmashable)
        {
            // The fixed angles throw the bricks forward and up: sin(1) is about 0.84, so a force
            // of 10 gives (0, 8.4, 10) before it is turned to the killer's direction.
            PerformSmashableDeath(smash.killerID, 1.0f, 0.0f, smash.force, NiPoint3::ZERO, true);
            SetTransparency ghost;
            ghost.fAlphaValue = smash.ghostOpacity;
            SendToOwner(ghost);
        }
        return true;
    }
    case ::UnSmash::kID:
        if (mSmashable)
        {
            UnSmash();
        }
        return true;
    case ::IsDead::kID:
        // A predicted smash already counts as dead for whoever asks, before the server has
        // confirmed it.
        static_cast<::IsDead&>(message).bDead = mDead || mLocallySmashed;
        return true;
    case RequestResurrect::kID:
        // A second request during a running resurrection is dropped, since it would start the time
        // again.
        if (mDead && mResurrectStartTime == 0)
        {
            Resurrect resurrect;
            SendToOwner(resurrect);
        }
        return true;
    case IsResurrecting::kID:
        static_cast<IsResurrecting&>(message).bResurrecting = mResurrectStartTime != 0;
        return true;
    case ShowAttack::kID:
        Wake();
        // Each attack starts the stance time afresh, so the stance ends kAttackStanceTimeoutMs
        // after the last one.
        mAttackStanceTime = now;
        return true;
    case IsAttackStance::kID:
        static_cast<IsAttackStance&>(message).isattack = mAttackStanceTime != 0;
        return true;
    case SetRespawnGroup::kID:
    {
        const auto& group = static_cast<SetRespawnGroup&>(message);
        mRespawnGroup = group.respawnGroup;
        mRespawnFindClosest = group.findClosest;
        return true;
    }
    case SetLoseCoinsOnDeath::kID:
        mLoseCoinsOnDeath = static_cast<SetLoseCoinsOnDeath&>(message).bLoseCoinsOnDeath;
        return true;
    default:
        return false;
    }
}

// The output is written only when the object answers, so callers set a starting value first, and
// that value serves as the fallback.
bool KYNDestroyableComponent::PositionOf(KYNOBJID objectID, NiPoint3& position) const
{
    ::GetPosition where;
    const bool answered = objectID == OwnerID() ? SendToOwner(where) : SendToObject(objectID, where);
    if (answered)
    {
        position = where.pos;
    }
    return answered;
}

bool KYNDestroyableComponent::RotationOf(KYNOBJID objectID, NiQuaternion& rotation) const
{
    GetRotation turn;
    const bool answered = objectID == OwnerID() ? SendToOwner(turn) : SendToObject(objectID, turn);
    if (answered)
    {
        rotation = NiQuaternion(turn.w, turn.x, turn.y, turn.z);
    }
    return answered;
}

void KYNDestroyableComponent::SetOwnerVisible(bool visible) const
{
    SetVisible show;
    show.visible = visible;
    show.fadeTime = 0.0f;
    SendToOwner(show);
}

void KYNDestroyableComponent::PostDeleteOwner() const
{
    auto deletion = std::make_unique<DeleteObjectMsg>();
    deletion->objectID = OwnerID();
    // Posted and not sent, with the message handed over to the interface: the call comes from Run,
    // inside the very object that is to be deleted.
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(deletion), KYN_MSG_SITE);
}

// Death -----------------------------------------------------------------------------------------------------

bool KYNDestroyableComponent::die(GameMessageBase& message)
{
    const auto& death = static_cast<Die&>(message);
    // Stored ahead of the early returns, because RunDeath reads it to tell a silent kill from the
    // others.
    mLastKillType = static_cast<int16_t>(death.killType);
    // The smash is already on show here, so another client-side death adds nothing.
    if (mLocallySmashed && death.bClientDeath)
    {
        return true;
    }
    // The server's word on a death this client had already carried out. It changes one flag, which
    // lets RunDeath go on to the deletion; effects and credit are not repeated.
    if (mDead && mClientDeath && !death.bClientDeath)
    {
        mClientDeathConfirmed = true;
        return true;
    }
    const bool silent = death.killType == KillType::SILENT;
    // An invulnerable object ignores each kill but a silent one, and a second death of a dead
    // object skips this whole block.
    if (!mDead && (mDeathBehavior != kDeathInvulnerable || silent))
    {
        mDead = true;
        if (OwnerIsHumanPlayer())
        {
            LoseCoinsUponDeath();
        }
        else
        {
            Wake();
            // Starts the wait for deletion in RunDeath. Players get no death time and so are never
            // deleted there; they wait for a resurrection.
            mDeathTime = GetKynFrameTimer().GetTimeMs();
        }
        if (death.bClientDeath)
        {
            mClientDeath = true;
        }
        // A silent kill gives no credit to the killer and shows neither bricks, effect nor
        // animation.
        if (!silent)
        {
            if (death.killerID != 0)
            {
                SmashedObject smashed;
                smashed.templateID = OwnerTemplate();
                SendToObject(death.killerID, smashed);
                // Counted just on the client that controls the killer, so a kill watched by others
                // is not added there as well.
                if (death.killerID == ControlledObjectID() && GetOwner() != nullptr &&
                    GetOwner()->GetType() == u"Enemies")
                {
                    ModifyPlayerZoneStatistic statistic;
                    statistic.zoneID = CurrentMapID();
                    statistic.statName = u"EnemiesSmashed";
                    statistic.statValue = 1;
                    statistic.bSet = false;
                    SendToObject(death.killerID, statistic);
                }
            }
            // A predicted smash has already thrown its bricks. The flag is cleared further down,
            // so this test must stay above that.
            if (mSmashable && !mLocallySmashed)
            {
                PerformSmashableDeath(death.killerID, death.directionRelative_AngleY,
                                      death.directionRelative_AngleXZ, death.directionRelative_Force,
                                      NiPoint3::ZERO, false);
            }
            const std::u16string animation = death.deathType.empty() ? u"death" : death.deathType;
            PlayFXEffect effect;
            effect.effectType = animation;
            SendToOwner(effect);
            BlendPrimaryAnimation blend;
            blend.animationID = animation;
            blend.fPriority = kAnimationPriority;
            SendToOwner(blend);
            if (OwnerIsHumanPlayer())
            {
                GetAnimationTime length;
                length.animationID = animation;
                SendToOwner(length);
                KYNMsg5019 timer;
                // The timer runs for the length of the death animation. msgResurrect cancels it by
                // name if the player returns earlier.
                timer.delay = length.time;
                timer.callback = new SpecialDeathSmashTimer(OwnerID(), 0, &Table());
                Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &timer, KYN_MSG_SITE);
                // The interface clears the pointer once its timer manager owns the callback.
                std::unique_ptr<KYNTimerCallback> refused(timer.callback);
            }
        }
        if (OwnerIsHumanPlayer())
        {
            KYNMsg5005 zoneControl;
            Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &zoneControl, KYN_MSG_SITE);
            // 0 means that the zone has no control object to tell.
            if (zoneControl.zoneControlID != 0)
            {
                PlayerDied died;
                died.playerID = OwnerID();
                died.killerID = death.killerID;
                SendToObject(zoneControl.zoneControlID, died);
            }
        }
    }
    // The server has decided, so the prediction ends here and the timeout in Run will not bring
    // the object back.
    mLocallySmashed = false;
    mLocalSmashTime = 0;
    GetPlayerInteraction interaction;
    // The partner is asked for before the owner's interaction is ended, as afterwards the owner
    // may no longer know it. Then both sides are told.
    SendToOwner(interaction);
    TerminateInteraction terminate;
    terminate.type = TerminateInteractionType::user;
    terminate.ObjIDTerminator = OwnerID();
    SendToOwner(terminate);
    if (interaction.interaction != 0)
    {
        TerminateInteraction other;
        other.type = TerminateInteractionType::user;
        other.ObjIDTerminator = OwnerID();
        SendToObject(interaction.interaction, other);
    }
    return true;
}

void KYNDestroyableComponent::PerformSmashableDeath(KYNOBJID killer, float angleY, float angleXZ, float force,
                                                    const NiPoint3& position, bool fromSmash)
{
    PerfProfileScope scope("PerformSmashableDeath");
    // A Smash message only changes the collision group, which UnSmash sets back. A death or a
    // predicted smash switches physics off, which Run turns on again if the prediction times out.
    if (fromSmash)
    {
        SetCollisionGroup group;
        group.colGroup = kSmashCollisionGroup;
        SendToOwner(group);
    }
    else
    {
        ActivatePhysics physics;
        physics.bActivate = false;
        SendToOwner(physics);
    }

    // Stays zero, a burst without direction, when there is no killer, no force or no answer about
    // the killer's rotation.
    NiPoint3 direction = NiPoint3::ZERO;
    NiQuaternion killerRotation;
    if (killer != 0 && force > 0.0f && RotationOf(killer, killerRotation))
    {
        GetFaction faction;
        SendToObject(killer, faction);
        // The throw in a frame whose z axis points away from the killer. With both angles 0 and a
        // force of 20 it is (0, 0, 20); an angleXZ of a quarter turn makes it (-20, 0, 0).
        const NiPoint3 local = NiPoint3(-std::sin(angleXZ), std::sin(angleY), std::cos(angleXZ)) * force;
        NiPoint3 killerPosition = NiPoint3::ZERO;
        NiPoint3 ownerPosition = NiPoint3::ZERO;
        PositionOf(killer, killerPosition);
        PositionOf(OwnerID(), ownerPosition);
        // For this one faction the killer's own facing steers the bricks. For the others it is the
        // line from killer to owner, so they fly away from the killer wherever it looks.
        if (faction.faction == kKillerFactionOwnFacing)
        {
            direction = killerRotation.Rotate(local);
        }
        else
        {
            NiPoint3 toward = ownerPosition - killerPosition;
            // TurnZTowards expects a unit vector.
            toward.Unitize();
            direction = TurnZTowards(toward).Rotate(local);
        }
    }

    if (mModelHelper != nullptr)
    {
        // A zero position asks for the owner's place. If that is zero too, or the owner does not
        // answer, no bricks are spawned.
        NiPoint3 explosion = position;
        if (explosion == NiPoint3::ZERO)
        {
            PositionOf(OwnerID(), explosion);
        }
        if (!(explosion == NiPoint3::ZERO))
        {
            GetNumSpawnedBricks spawned;
            SendToOwner(spawned);
            const uint32_t count = CalculateNumberOfBricksToSpawn(0);
            NiQuaternion rotation = NiQuaternion::IDENTITY;
            RotationOf(OwnerID(), rotation);
            // Origin and rotation belong to the helper's state and must be set before the spawn
            // that uses them.
            mModelHelper->SetSpawnOrigin(explosion);
            mModelHelper->SetModelRotation(rotation);
            std::vector<KYNOBJID> ids;
            mModelHelper->SpawnAllWithDropEffect(count, ids, mExplodeFactor, direction, fromSmash,
                                                 spawned.iNumBricks > 0);
            StoreSpawnedBrickIDs(ids);
        }
        // The bricks take the place of the model. After a Smash message the model stays, since the
        // caller turns it into a ghost.
        if (!fromSmash)
        {
            SetOwnerVisible(false);
        }
    }

    // Without the test for 0, a death without a killer would match a client that has no local
    // player yet.
    if (mIsNPC && OwnerTemplate() != kNoHelpTemplate && killer != 0 && killer == LocalPlayerID())
    {
        Help help;
        help.iHelpID = kKillHelp;
        SendToObject(killer, help);
    }
}

// Hides the object named in the message, which need not be the owner. Actions other than 0 do
// nothing.
void KYNDestroyableComponent::PerformEntityDeath(KYNOBJID objectID, int32_t action)
{
    if (action != 0)
    {
        return;
    }
    SetVisible hide;
    hide.visible = false;
    hide.fadeTime = 0.0f;
    SendToObject(objectID, hide);
}

void KYNDestroyableComponent::UnSmash()
{
    SetCollisionGroup group;
    group.colGroup = kUnSmashCollisionGroup;
    SendToOwner(group);
    // The collision group is back in place by now, so an object without a brick model is still
    // restored as far as it can be.
    if (mModelHelper == nullptr)
    {
        return;
    }
    NiPoint3 position = NiPoint3::ZERO;
    NiQuaternion rotation = NiQuaternion::IDENTITY;
    PositionOf(OwnerID(), position);
    RotationOf(OwnerID(), rotation);
    if (mModelHelper->GetVisualizationStyle() != KynQBXMLHelper::kStyleFadeUp)
    {
        mModelHelper->SetVisualizationStyle(KynQBXMLHelper::kStyleFadeUp);
    }
    BrickVisualization* visualization = mModelHelper->GetVisualization();
    if (visualization == nullptr)
    {
        return;
    }
    // Start and end are the same place and rotation, so the bricks rebuild the object where it
    // stands.
    visualization->Start(position, position, rotation, rotation, kRebuildSeconds, OwnerID());
    visualization->SetVisualizationState(BrickVisualization::kStateIdle);
    visualization->SetVisualizationState(BrickVisualization::kStateRunning);
    Wake();
    // Run advances the rebuild each frame while this is set, and does not rest until then.
    mVisualizationRunning = true;
}

// Resurrection and respawn ----------------------------------------------------------------------------------

bool KYNDestroyableComponent::msgResurrect(GameMessageBase& message)
{
    const bool immediately = static_cast<Resurrect&>(message).bRezImmediately;
    // Calls off a pending deletion, which RunDeath would otherwise still carry out on the
    // returning object.
    mDeathTime = 0;
    Wake();
    // Unless the message asks for an immediate return, the object stays dead for now;
    // RunAttackStance waits for the animation and then calls ResurrectEntity.
    mResurrectStartTime = GetKynFrameTimer().GetTimeMs();
    if (OwnerIsHumanPlayer())
    {
        // The timer started in die could otherwise still go off after the player has returned.
        KYNCancelTimerMsg cancel;
        cancel.objectID = OwnerID();
        cancel.name = u"SpecialDeathSmashTimer";
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &cancel, KYN_MSG_SITE);
    }
    PlayFXEffect effect;
    effect.effectType = u"resurrect";
    SendToOwner(effect);
    if (OwnerIsHumanPlayer())
    {
        NiPoint3 position = NiPoint3::ZERO;
        NiQuaternion rotation = NiQuaternion::IDENTITY;
        GetRespawnData(position, rotation);
        SetPosition move;
        // y is the height, so the player is set down a little above the respawn point.
        move.pos = NiPoint3(position.x, position.y + kResurrectHeightOffset, position.z);
        SendToOwner(move);
        SetRotation turn;
        turn.w = rotation.m_fW;
        turn.x = rotation.m_fX;
        turn.y = rotation.m_fY;
        turn.z = rotation.m_fZ;
        SendToOwner(turn);
    }
    SetOwnerVisible(true);
    if (immediately)
    {
        ResurrectEntity();
        // Cleared at once, or RunAttackStance would treat the resurrection as still running.
        mResurrectStartTime = 0;
    }
    return true;
}

void KYNDestroyableComponent::ResurrectEntity()
{
    mDead = false;
    sEntity copy = mStats;
    // The maxima lose their fraction in the cast: 4.7 becomes 4.
    copy.health = static_cast<int32_t>(mStats.maxHealth);
    copy.armor = static_cast<int32_t>(mStats.maxArmor);
    copy.imagination = static_cast<int32_t>(mStats.maxImagination);
    SetEntity(copy, false);
    if (OwnerIsLocalPlayer())
    {
        CameraMsg3080 camera;
        camera.cameraIndex = -1;
        Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &camera, KYN_MSG_SITE);
        SetUserCtrlCompPause pause;
        pause.bPaused = false;
        SendToOwner(pause);
    }
}

void KYNDestroyableComponent::GetRespawnData(NiPoint3& position, NiQuaternion& rotation)
{
    GetLastRespawnCheckpoint checkpoint;
    SendToOwner(checkpoint);
    // A zero position means that no checkpoint has been reached. The search goes on to the respawn
    // group and then to the level's spawn point, and the first that exists is used.
    if (!(checkpoint.pos == NiPoint3::ZERO))
    {
        position = checkpoint.pos;
        rotation = checkpoint.rot;
        return;
    }
    GameMsgWrapper<GetObjectsInGroup> group(0);
    // Without a group set by SetRespawnGroup, the default group of respawn points is searched.
    group.msg.group = mRespawnGroup.empty() ? std::u16string(kRespawnPointsGroup) : mRespawnGroup;
    KYNOBJID picked = 0;
    if (SendToGameObjects(&Table(), group) && !group.msg.objects.empty())
    {
        const auto& members = group.msg.objects;
        if (mRespawnFindClosest)
        {
            NiPoint3 own = NiPoint3::ZERO;
            PositionOf(OwnerID(), own);
            float nearest = std::numeric_limits<float>::infinity();
            for (KYNOBJID member : members)
            {
                NiPoint3 at = NiPoint3::ZERO;
                PositionOf(member, at);
                const float distance = (at - own).SqrLength();
                // Squared distances order the points just as well and spare the root. Testing for
                // 0 makes sure that the first point is taken whatever its distance.
                if (picked == 0 || distance < nearest)
                {
                    picked = member;
                    nearest = distance;
                }
            }
        }
        else
        {
            // RandInt's bound is inclusive.
            const auto index = KynRandom::Get().RandInt(static_cast<uint32_t>(members.size() - 1));
            // Goes forward step by step, so the container needs no random access.
            picked = *std::next(members.begin(), index);
        }
    }
    if (picked != 0)
    {
        // Whatever the point does not answer keeps the caller's starting value.
        PositionOf(picked, position);
        RotationOf(picked, rotation);
        return;
    }
    LevelMsg7069 spawn;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &spawn, KYN_MSG_SITE);
    PhysicsGetHeightMsg ground;
    ground.x = spawn.position.x;
    ground.y = spawn.position.y;
    ground.z = spawn.position.z;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ground, KYN_MSG_SITE);
    SetLinearVelocity still;
    still.linVelocity = NiPoint3::ZERO;
    SendToOwner(still);
    // The higher of spawn point and ground counts, so the player never starts below the terrain: a
    // spawn at height 10 over ground at 12.5 gives 12.5 plus kAboveGround.
    position = NiPoint3(spawn.position.x,
                        std::max(spawn.position.y, ground.y) + KYNControllablePhysComponent::kAboveGround,
                        spawn.position.z);
    rotation = spawn.rotation;
}

void KYNDestroyableComponent::LoseCoinsUponDeath()
{
    if (!OwnerIsHumanPlayer() || !mLoseCoinsOnDeath)
    {
        return;
    }
    KYNMsg5001 world;
    world.tableName = kWorldConfigTable;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &world, KYN_MSG_SITE);
    // Without the configuration row no coins are lost.
    if (world.row == nullptr)
    {
        return;
    }
    float percent = 0.0f;
    int32_t configuredMin = 0;
    int32_t configuredMax = 0;
    GetDBValueFloat(world.row, kWorldConfigTable, u"coins_lost_on_death_percent", percent);
    GetDBValueInt32(world.row, kWorldConfigTable, u"coins_lost_on_death_min", configuredMin);
    GetDBValueInt32(world.row, kWorldConfigTable, u"coins_lost_on_death_max", configuredMax);
    // The column holds a fraction, not a percentage.
    const double fraction = std::isnan(percent) ? 0.0 : std::clamp(static_cast<double>(percent), 0.0, 1.0);
    // Negative settings count as 0 and the minimum is held to the maximum, so a minimum of 500
    // with a maximum of 100 loses at most 100.
    const int64_t most = std::max(configuredMax, 0);
    const int64_t least = std::min<int64_t>(std::max(configuredMin, 0), most);

    ::GetCurrency currency;
    SendToOwner(currency);
    const int64_t coins = currency.currency;
    int64_t lost = 0;
    // With 5000 coins, a fraction of 0.1, a minimum of 10 and a maximum of 300, the share of 500
    // is cut to 300. With 50 coins the share of 5 is raised to 10. A purse of 10 or less is lost
    // whole.
    if (coins > least)
    {
        // Below 2^63 whatever the rounding of a purse near the largest 64-bit value.
        const auto share =
            static_cast<int64_t>(std::min(std::floor(static_cast<double>(coins) * fraction), 9.0e18));
        lost = std::min(std::max(share, least), most);
    }
    else if (coins > 0)
    {
        lost = coins;
    }
    // Only the player's own client drops the coins; for other players the sum is worked out and
    // then let go.
    if (lost == 0 || !OwnerIsLocalPlayer())
    {
        return;
    }
    NiPoint3 position = NiPoint3::ZERO;
    PositionOf(OwnerID(), position);
    // The loss is a 64-bit number, so it is held to the int32 range before the cast.
    DropNewLoot(static_cast<int32_t>(std::min<int64_t>(lost, std::numeric_limits<int32_t>::max())), OwnerID(),
                OwnerID(), 0, -1, true, position, true);
}

// Every frame -----------------------------------------------------------------------------------------------

void KYNDestroyableComponent::Run(uint32_t timeMs, float frameTime)
{
    PerfProfileScope scope("KYNDestroyableComponent::Run");
    RunTacArc(timeMs);
    // The times stand in order, so the loop can stop at the first one that is still recent.
    while (!mRecentHitTimes.empty() && timeMs - mRecentHitTimes.front() > kRecentHitMs)
    {
        mRecentHitTimes.pop_front();
    }
    if (mVisualizationRunning && mModelHelper != nullptr && mModelHelper->GetVisualization() != nullptr)
    {
        mModelHelper->GetVisualization()->DoBrickVisualization(frameTime);
    }
    // die clears both values when the server's death arrives in time, so this branch is for the
    // case where it did not.
    if (mLocallySmashed && mLocalSmashTime != 0 && timeMs - mLocalSmashTime > kLocalSmashTimeoutMs)
    {
        // The server never confirmed the predicted smash: the object comes back as it was before the hit.
        SetEntity(mSavedStats, false);
        // Undoes the two things PerformSmashableDeath did to the owner: physics switched off and
        // the model hidden.
        ActivatePhysics physics;
        physics.bActivate = true;
        SendToOwner(physics);
        SetOwnerVisible(true);
        mLocallySmashed = false;
        mLocalSmashTime = 0;
    }
    RunDeath(timeMs);
    RunAttackStance(timeMs);
    if (!mTacArcEnabled && mRecentHitTimes.empty() && !mVisualizationRunning &&
        !(mLocallySmashed && mLocalSmashTime != 0) && mDeathTime == 0 && mResurrectStartTime == 0 &&
        mAttackStanceTime == 0)
    {
        // Nothing to time and no arc to scan: a run does nothing until a hit, a death, a resurrection, an
        // attack stance, a visualisation or the arc starts one of them.
        Rest();
    }
}

void KYNDestroyableComponent::RunDeath(uint32_t now)
{
    if (mDeathTime == 0)
    {
        return;
    }
    // A death this client carried out ahead of the server must be confirmed before the object may
    // go; a death that came from the server needs nothing more.
    const bool confirmed = !mClientDeath || mClientDeathConfirmed;
    const bool silent = mLastKillType == static_cast<int16_t>(KillType::SILENT);
    // A silent kill skips the fade delay. kDeathStay and kDeathInvulnerable are kept out of
    // deletion by the test below, even after a silent kill.
    const bool deleteNow = mDeathBehavior == kDeathImmediate || (silent && mDeathBehavior != kDeathStay);
    const bool faded = mDeathBehavior == kDeathFade && now - mDeathTime > kFadeDeletionDelayMs;
    if (mDeathBehavior != kDeathStay && mDeathBehavior != kDeathInvulnerable && (deleteNow || faded) &&
        confirmed)
    {
        PostDeleteOwner();
        // Without this the deletion would be posted again on each following frame.
        mDeathTime = 0;
    }
}

bool KYNDestroyableComponent::IsItemEquipped(int32_t templateID) const
{
    GetIsItemEquippedByZIM equipped;
    equipped.ItemID = templateID;
    SendToOwner(equipped);
    return equipped.bEquipped;
}

void KYNDestroyableComponent::RunAttackStance(uint32_t now)
{
    // With neither a resurrection nor an attack stance running there is nothing to time, dead or alive: the
    // owner is not asked, which spares every idle object a message a frame.
    if (mResurrectStartTime == 0 && mAttackStanceTime == 0)
    {
        return;
    }
    ::IsDead dead;
    SendToOwner(dead);
    // The owner's answer includes a predicted smash, so that ends an attack stance just as a real
    // death does.
    if (dead.bDead)
    {
        if (mResurrectStartTime == 0)
        {
            mAttackStanceTime = 0;
            return;
        }
        // Sent on each frame of the resurrection, not just on the first.
        BlendPrimaryAnimation blend;
        blend.animationID = u"resurrect";
        blend.fPriority = kAnimationPriority;
        SendToOwner(blend);
        GetAnimationTime length;
        length.animationID = u"resurrect";
        SendToOwner(length);
        uint32_t resurrectMs = kDefaultResurrectMs;
        const float animationMs = length.time * 1000.0f;
        // The upper bound keeps the cast within 32 bits. A length of 2.5 seconds gives 2500 ms;
        // zero, negative, NaN or huge lengths leave the default.
        if (animationMs > 0.0f && animationMs < 4.0e9f)
        {
            resurrectMs = static_cast<uint32_t>(animationMs);
        }
        if (now - mResurrectStartTime > resurrectMs)
        {
            // From here on the owner answers as alive, and clearing the start time lets
            // RequestResurrect work again after the next death.
            ResurrectEntity();
            mResurrectStartTime = 0;
        }
        return;
    }
    if (mAttackStanceTime == 0)
    {
        return;
    }
    const bool local = OwnerIsLocalPlayer();
    // The flag says that the attack set is still to be pushed. It is lowered below, so the push
    // happens once per stance and not on every frame.
    if (local && GetAttackStanceFlag())
    {
        if (!IsItemEquipped(kStanceKeepingItem))
        {
            SetAnimationSet stance;
            stance.strSet = u"attack";
            stance.bPush = true;
            SendToOwner(stance);
        }
        SetAttackStanceFlag(false);
    }
    if (now - mAttackStanceTime > kAttackStanceTimeoutMs)
    {
        if (!(local && IsItemEquipped(kStanceKeepingItem)))
        {
            SetAnimationSet calm;
            calm.bPush = false;
            SendToOwner(calm);
            // Raises the flag again so that the next stance can push its set.
            SetAttackStanceFlag(true);
        }
        // Cleared in either case, so IsAttackStance answers false from now on and Run may rest.
        mAttackStanceTime = 0;
    }
}
