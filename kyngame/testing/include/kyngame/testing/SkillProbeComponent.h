/*
 * Stands in for an object's components by binding a fixed list of game messages to one handler,
 * which writes its reply into the message it was handed. Replies come from two pieces of state.
 * The probe is read at the moment of asking, so a case can change it mid-test, while the entity
 * record is filled from the probe once, at construction. From then on health, armor, imagination
 * and their maxima are answered from the record. Damage draws on both: absorption from the probe,
 * armor and health from the record.
 */
#pragma once

#include "kyngame/testing/SkillScenario.h"

#include "gamemessages/CheckBuildType.h"
#include "gamemessages/CheckDamageResults.h"
#include "gamemessages/CheckTargetingRequirements.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetArmor.h"
#include "gamemessages/GetAttackPriority.h"
#include "gamemessages/GetBlocking.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetBuildType.h"
#include "gamemessages/GetEntityStruct.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetHealth.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetMaxArmor.h"
#include "gamemessages/GetMaxHealth.h"
#include "gamemessages/GetMaxImagination.h"
#include "gamemessages/GetMotionState.h"
#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetSkillCooldown.h"
#include "gamemessages/GetStunImmunity.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsAttackStance.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/IsSkillActive.h"
#include "gamemessages/ModuleInfo.h"
#include "gamemessages/OnHit.h"
#include "gamemessages/RespondsToFaction.h"
#include "gamemessages/SetEntityStruct.h"
#include "gamemessages/ToggleActiveSkill.h"
#include "kyngame/KYNComponent.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>

// The components of an object in a skill test, as far as the behaviours ask them: it answers the queries
// from its probe and keeps the entity record that SetEntityStruct writes (its maxima are what GetMaxHealth,
// GetMaxArmor and GetMaxImagination answer).
class SkillProbeComponent : public KYNComponent
{
public:
    // These numbers are compared with the component type in HasComponentType. A type other than
    // these two is answered as not present, even where this class answers messages that belong to
    // it.
    static constexpr int32_t kDestroyableComponent = 7;
    static constexpr int32_t kSwitchComponent = 49;

    // The probe is copied, so later changes have to be made on this component's own probe, not on
    // the object passed in. The record is seeded here and not refreshed: setting probe.health
    // afterwards does not change what GetHealth answers, while setting entity.health does.
    explicit SkillProbeComponent(const SkillProbe& answers) : probe(answers)
    {
        entity.health = answers.health;
        entity.armor = answers.armor;
        entity.imagination = answers.imagination;
        entity.faction = answers.faction;
        entity.maxHealth = static_cast<float>(answers.maxHealth);
        entity.maxArmor = static_cast<float>(answers.maxArmor);
        entity.maxImagination = static_cast<float>(answers.maxImagination);
    }

    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        // The prototypes are static, so they are built at the first Startup, shared by later
        // instances of this class, and stay valid however long a registration refers to them.
        static const GetPosition position;
        static const GetPlayerForward forward;
        static const IsDead dead;
        static const GetEntityStruct getEntity;
        static const SetEntityStruct setEntity;
        static const IsEnemy enemy;
        static const GetFaction faction;
        static const GetImagination imagination;
        static const GetMaxImagination maxImagination;
        static const GetHealth health;
        static const GetMaxHealth maxHealth;
        static const GetArmor armor;
        static const GetMaxArmor maxArmor;
        static const GetStunImmunity immunity;
        static const GetEquippedItems equipped;
        static const HasComponentType component;
        static const RespondsToFaction responds;
        static const CheckTargetingRequirements targeting;
        static const GetBlocking blocking;
        static const GetRotation rotation;
        static const GetLinearVelocity velocity;
        static const IsAttackStance stance;
        static const GetBoundingInfo bounds;
        static const GetMotionState motion;
        static const GetAttackPriority priority;
        static const GetSkillCooldown cooldown;
        static const GetBuildType buildType;
        static const CheckBuildType checkBuildType;
        static const OnHit hit;
        static const CheckDamageResults damageResults;
        static const IsSkillActive skillActive;
        static const ToggleActiveSkill toggleSkill;
        static const ModuleInfo module;
        // A new message needs an entry in this list and a case in Answer. Without the entry it is
        // not registered here; without the case it falls to the default and is reported as
        // unanswered. The element type is spelled out because the addresses have different pointer
        // types and could not be deduced to one.
        for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
                 &position,    &forward,     &dead,           &getEntity,      &setEntity, &enemy,
                 &faction,     &imagination, &maxImagination, &health,         &maxHealth, &armor,
                 &maxArmor,    &immunity,    &equipped,       &component,      &responds,  &targeting,
                 &blocking,    &rotation,    &velocity,       &stance,         &bounds,    &motion,
                 &priority,    &cooldown,    &buildType,      &checkBuildType, &hit,       &damageResults,
                 &skillActive, &toggleSkill, &module})
        {
            RegisterMessage(*prototype, &SkillProbeComponent::Answer);
        }
    }

    // True means the message was answered and its fields hold the reply. False comes back for an
    // ID without a case, for damage to an object that is not destroyable, and for a build type
    // that differs from the probe's. Each cast relies on messageID naming the real type of the
    // message.
    bool Answer(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = probe.position;
            break;
        case GetPlayerForward::kID:
            static_cast<GetPlayerForward&>(message).fwd = probe.forward;
            break;
        case IsDead::kID:
            static_cast<IsDead&>(message).bDead = probe.dead;
            break;
        case GetEntityStruct::kID:
            static_cast<GetEntityStruct&>(message).EntityInfo = entity;
            break;
        case SetEntityStruct::kID:
            // The whole record is replaced, so a sender that wants to change one field has to
            // start from the record GetEntityStruct gave it, or the other fields are lost.
            entity = static_cast<SetEntityStruct&>(message).EntityInfo;
            break;
        case IsEnemy::kID:
        {
            auto& enemy = static_cast<IsEnemy&>(message);
            // Enmity is decided by the probe's list of enemies alone and is not derived from
            // factions, so a case may make two objects of the same faction enemies.
            enemy.enemy = probe.enemies.count(enemy.targetID) != 0;
            // The faction of the object asked about, as the target's own copy answers it.
            GameMsgWrapper<GetFaction> theirs(enemy.targetID);
            // The flag has to be set before the send. The result of the send is not looked at: if
            // nobody answers, targetsFaction receives the value a newly built GetFaction carries.
            theirs.msg.flags |= GameMessageBase::kKeepLocal;
            GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &theirs, KYN_MSG_SITE);
            enemy.targetsFaction = theirs.msg.faction;
            break;
        }
        case GetFaction::kID:
            static_cast<GetFaction&>(message).faction = probe.faction;
            break;
        case GetImagination::kID:
            static_cast<GetImagination&>(message).imagination = entity.imagination;
            break;
        case GetMaxImagination::kID:
            // The record keeps its maxima as floats and the message wants an integer, so a
            // fraction is cut off: a maximum of 7.9 written through SetEntityStruct is answered as
            // 7. The same holds for maximum health and armor.
            static_cast<GetMaxImagination&>(message).imagination =
                static_cast<int32_t>(entity.maxImagination);
            break;
        case GetHealth::kID:
            static_cast<GetHealth&>(message).health = entity.health;
            break;
        case GetMaxHealth::kID:
            static_cast<GetMaxHealth&>(message).health = static_cast<int32_t>(entity.maxHealth);
            break;
        case GetArmor::kID:
            static_cast<GetArmor&>(message).armor = entity.armor;
            break;
        case GetMaxArmor::kID:
            static_cast<GetMaxArmor&>(message).armor = static_cast<int32_t>(entity.maxArmor);
            break;
        case GetStunImmunity::kID:
            AnswerImmunities(static_cast<GetStunImmunity&>(message));
            break;
        case GetEquippedItems::kID:
        {
            auto& equipped = static_cast<GetEquippedItems&>(message);
            for (const auto& [slot, item] : probe.equipment)
            {
                // Slots the probe does not list are left as they came in the message.
                equipped.equippedList[slot].id = item;
            }
            break;
        }
        case HasComponentType::kID:
        {
            auto& has = static_cast<HasComponentType&>(message);
            has.bHasComponent = (probe.isSwitch && has.iComponent == kSwitchComponent) ||
                                (probe.destroyable && has.iComponent == kDestroyableComponent);
            break;
        }
        case RespondsToFaction::kID:
            static_cast<RespondsToFaction&>(message).bResponds = probe.respondsToFaction;
            break;
        case CheckTargetingRequirements::kID:
            static_cast<CheckTargetingRequirements&>(message).bAllowTargeting = probe.targetable;
            break;
        case GetBlocking::kID:
        {
            auto& blocking = static_cast<GetBlocking&>(message);
            // 255 asks about every attack type, so it becomes a mask with all bits set; used as it
            // is, it would cover just the low eight bits. With blocks = 6, asking 2 gives 2 and
            // counts as blocking, asking 1 gives 0 and does not, and asking 255 gives 6 and does.
            const int32_t asked = blocking.iInAttackType == 255 ? ~0 : blocking.iInAttackType;
            blocking.bOutIsBlocking = (probe.blocks & asked) != 0;
            break;
        }
        case GetRotation::kID:
        {
            auto& rotation = static_cast<GetRotation&>(message);
            // The probe's array holds w first, then x, y and z; a case that fills it in another
            // order turns the object differently.
            rotation.w = probe.rotation[0];
            rotation.x = probe.rotation[1];
            rotation.y = probe.rotation[2];
            rotation.z = probe.rotation[3];
            break;
        }
        case GetLinearVelocity::kID:
            static_cast<GetLinearVelocity&>(message).linVelocity = probe.velocity;
            break;
        case IsAttackStance::kID:
            static_cast<IsAttackStance&>(message).isattack = probe.attackStance;
            break;
        case GetBoundingInfo::kID:
        {
            auto& bounds = static_cast<GetBoundingInfo&>(message);
            // Height and radius are filled in separately, each when its flag asks for it;
            // otherwise the value the sender put there stays.
            bounds.height = bounds.bGetHeight ? probe.height : bounds.height;
            bounds.radius = bounds.bGetRadius ? probe.radius : bounds.radius;
            break;
        }
        case GetMotionState::kID:
            static_cast<GetMotionState&>(message).state = probe.motionState;
            break;
        case GetAttackPriority::kID:
            static_cast<GetAttackPriority&>(message).iPriority = probe.attackPriority;
            break;
        case GetSkillCooldown::kID:
        {
            auto& cooldown = static_cast<GetSkillCooldown&>(message);
            const auto found = probe.cooldowns.find(cooldown.inSkillID);
            // A skill the case has not listed counts as ready, with a cooldown of zero.
            cooldown.outCooldown = found != probe.cooldowns.end() ? found->second : 0.0f;
            break;
        }
        case GetBuildType::kID:
            static_cast<GetBuildType&>(message).buildType = probe.buildType;
            break;
        case OnHit::kID:
            // Refused before the change is touched, so the sender gets its damage figures back
            // unaltered.
            if (!probe.destroyable)
            {
                return false;
            }
            TakeDamage(static_cast<OnHit&>(message).statusChangeInfo, true);
            break;
        case CheckDamageResults::kID:
            if (!probe.destroyable)
            {
                return false;
            }
            // Works out the same split as OnHit but leaves probe and record alone, so a check
            // followed by a hit of equal damage reports equal numbers as long as nothing changes
            // in between.
            TakeDamage(static_cast<CheckDamageResults&>(message).statusChangeInfo, false);
            break;
        case IsSkillActive::kID:
        {
            auto& active = static_cast<IsSkillActive&>(message);
            active.bOn = probe.activeSkills.count(active.iSkillID) != 0;
            break;
        }
        case ToggleActiveSkill::kID:
        {
            const auto& toggle = static_cast<ToggleActiveSkill&>(message);
            // bOn gives the wanted state and does not flip the current one, so sending the same
            // toggle twice leaves the skill as the first one did.
            if (toggle.bOn)
            {
                probe.activeSkills.insert(toggle.iSkillID);
            }
            else
            {
                probe.activeSkills.erase(toggle.iSkillID);
            }
            break;
        }
        case ModuleInfo::kID:
        {
            auto& module = static_cast<ModuleInfo&>(message);
            module.iPartCode = probe.partCode;
            // The same probe field answers GetBuildType and CheckBuildType, which keeps the three
            // replies in agreement.
            module.iBuildType = probe.buildType;
            break;
        }
        case CheckBuildType::kID:
            // Only whether the object takes it counts.
            return static_cast<CheckBuildType&>(message).buildType == probe.buildType;
        default:
            return false;
        }
        return true;
    }

    // A case may change the answers while the object is in the world.
    SkillProbe probe;
    // Holds what is left after hits, so a case can read the outcome here. Health reaching zero
    // does not set probe.dead; a case that wants IsDead to say so sets it itself.
    sEntity entity;

private:
    // A damage change as a destroyable component takes it; the record says on return what it took.
    void TakeDamage(StatusChangeInfo& change, bool apply)
    {
        // Changes of another type pass through untouched, yet Answer still reports the message as
        // handled.
        if (change.changeType != 0)
        {
            return;
        }
        // A hit costs at least 1, even with zero or negative damage. The rest is used up in a
        // fixed order: absorption, armor, health. With damage 10, absorption 3, armor 4 and health
        // 20, absorption takes 3 and leaves 7, armor takes 4 and leaves 3, and health drops to 17.
        int32_t left = std::max(change.damage, 1);
        const int32_t absorbed = std::min(left, probe.absorption);
        left -= absorbed;
        // Armor below zero counts as none; without the clamp it would give a negative share and
        // increase what goes on to health.
        const int32_t armor = std::min(left, std::max(entity.armor, 0));
        left -= armor;
        // Capped at the health that is left, so damage beyond it is dropped: 50 against a health
        // of 20 reports 20 and leaves 0.
        const int32_t life = std::min(left, std::max(entity.health, 0));
        change.absorbedDamage = absorbed;
        change.armorDamage = armor;
        // The incoming damage is overwritten with the share health took, so the same change object
        // cannot be used again for an equal hit: in the example above it would start from 3, not
        // 10.
        change.damage = life;
        if (apply)
        {
            probe.absorption -= absorbed;
            entity.armor -= armor;
            entity.health -= life;
        }
    }

    void AnswerImmunities(GetStunImmunity& immunity) const
    {
        // Pairs the names a case writes in the probe with the flags of this one message. The
        // pointers lead into the message, so the table is built anew for each call.
        const std::pair<const char*, bool*> names[] = {
            {"BasicAttack", &immunity.bImmuneToBasicAttack},
            {"DOT", &immunity.bImmuneToDOT},
            {"ImaginationGain", &immunity.bImmuneToImaginationGain},
            {"ImaginationLoss", &immunity.bImmuneToImaginationLoss},
            {"Interrupt", &immunity.bImmuneToInterrupt},
            {"Knockback", &immunity.bImmuneToKnockback},
            {"QuickbuildInterrupt", &immunity.bImmuneToQuickbuildInterrupt},
            {"Speed", &immunity.bImmuneToSpeed},
            {"StunAttack", &immunity.bImmuneToStunAttack},
            {"StunEquip", &immunity.bImmuneToStunEquip},
            {"StunInteract", &immunity.bImmuneToStunInteract},
            {"StunMove", &immunity.bImmuneToStunMove},
            {"StunTurn", &immunity.bImmuneToStunTurn},
        };
        // Every flag is written, false as well as true, so nothing the sender left in the message
        // survives.
        for (const auto& [name, field] : names)
        {
            *field = probe.immunities.count(name) != 0;
        }
        // The reverse check: a misspelled name would match no flag above and quietly grant
        // nothing, so it fails the test instead. EXPECT_TRUE lets the case run on, and the check
        // happens when GetStunImmunity is answered, not when the probe is set up.
        for (const std::string& name : probe.immunities)
        {
            const bool known = std::any_of(std::begin(names), std::end(names),
                                           [&name](const auto& entry) { return name == entry.first; });
            EXPECT_TRUE(known) << "no immunity is called " << name;
        }
    }
};
