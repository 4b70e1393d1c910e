// A skill stream decided elsewhere, replayed by a behaviour tree built from hostile game data: the input
// chooses the behaviours' rows (template, effect, parameters), the args' switches and what objects answer,
// and the rest of it is the stream that the tree reads back.
//
// Input: byte 0 the root's template; byte 1 the args' switches (bit 0 serializeOnly, 1 isCaster, 2 localOnly,
// 3 writeStream, 4 the caster is its own target); byte 2 how many parameter rows follow (at most 16), each
// one byte naming a parameter and four bytes of its float; byte 3 the answers (bit 0: objects take every
// message); then one byte counting the children's templates that follow (a byte each, 31 at most; a row
// asked for beyond them has template 0) and the stream.
#include "gamemessages/AddStatusEffect.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetAllStatusEffects.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetStatusEffectsByID.h"
#include "gamemessages/GetStatusEffectsByType.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/KYNStatusEffect.h"
#include "kyngame/KYNTimerCallback.h"
#include "kyngame/MovementHitInfo.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Every parameter name the behaviours read, so that the input can reach each of them.
const char16_t* const kParameterNames[] = {
    u"stun_caster",
    u"cant_move",
    u"cant_turn",
    u"cant_attack",
    u"cant_equip",
    u"cant_interact",
    u"ignore_self",
    u"strength",
    u"angle",
    u"relative",
    u"caster",
    u"health",
    u"imagination",
    u"affects_caster",
    u"attack_speed",
    u"run_speed",
    u"armor",
    u"life",
    u"imag",
    u"percent_slowed",
    u"scale",
    u"enable_hover",
    u"target_enemy",
    u"target_self",
    u"target_friend",
    u"include_faction",
    u"ignore_faction",
    u"action",
    u"min range",
    u"max range",
    u"min damage",
    u"max damage",
    u"on_success",
    u"on_fail_armor",
    u"on_fail_immune",
    u"on_fail_blocked",
    u"behavior 1",
    u"behavior",
    u"distance",
    u"action_true",
    u"action_false",
    u"isEnemyFaction",
    u"ground_action",
    u"jump_action",
    u"radius",
    u"max targets",
    u"use_target_as_caster",
    u"use_target_position",
    u"check_env",
    u"use_picked_target",
    u"miss action",
    u"blocked action",
    u"use_attack_priority",
    u"distance_weight",
    u"angle_weight",
    u"method",
    u"ZIM_ID",
    u"projectile_speed",
    u"projectile_type",
    u"spread_count",
    u"spread_angle",
    u"rotate_x_degrees",
    u"use_prediction",
    u"spread_z_load_fudge",
    u"templateID",
    u"maxbricks",
    u"forcestack",
    u"delay",
    u"num_intervals",
    u"ignore_interrupts",
    u"duration",
    u"chain_delay",
    u"behavior 2",
    u"behavior 10",
    u"chain_action",
    u"new_delay",
    u"hit_action",
    u"hit_action_enemy",
    u"hit_action_faction",
    u"collide_with_faction",
    u"timeout_action",
    u"move_target",
    u"goto_target",
    u"z_velocity",
    u"gravity_scale",
    u"max_duration",
    u"distance_to_target",
    u"charge_time",
    u"value 1",
    u"value 2",
    u"check_blocking",
    u"check_chargeup",
    u"num_attacks_can_block",
    u"break_action",
    u"start_action",
    u"target",
    u"interrupt_attack",
    u"interrupt_charge",
    u"interrupt_block",
    u"amount",
    u"add",
    u"immune_stun_move",
    u"immune_stun_rotate",
    u"immune_stun_attack",
    u"immune_stun_equip",
    u"immune_stun_interact",
    u"immune_knockback",
    u"immune_interrupt",
    u"immune_speed",
    u"immune_basic_attack",
    u"immune_damage_over_time",
    u"immune_imagination_gain",
    u"immune_imagination_loss",
    u"immune_quickbuild_interrupts",
    u"absorb_amount",
    u"reduction_amount",
    u"threat to add",
    u"lock_camera",
    u"pos_x",
    u"pos_y",
    u"pos_z",
    u"lookat_x",
    u"lookat_y",
    u"lookat_z",
    u"pos_relative",
    u"lookat_relative",
    u"distance_offset",
    u"arc_height",
    u"orient_caster",
    u"to_target",
    u"to_point",
    u"to_angle",
};
constexpr size_t kParameterCount = sizeof(kParameterNames) / sizeof(kParameterNames[0]);
constexpr size_t kMaxParameters = 16;
constexpr int32_t kMaxRows = 32;

// The game-object interface as far as behaviours reach it: rows and parameters from the input, every other
// message taken or refused as the input says. When it takes everything it also keeps what behaviours leave
// behind (status effects, timers) and is the local character's world (character 2), so that a case can fire
// them after the cast.
class HostileGameData : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == KYNMsg5001::kID)
        {
            auto* query = static_cast<KYNMsg5001*>(message);
            query->row = nullptr;
            if (query->tableName == u"BehaviorTemplate" && rowsHanded < kMaxRows)
            {
                mRows.push_back(TemplateRow(rowsHanded == 0 ? rootTemplate : NextChildTemplate()));
                ++rowsHanded;
                query->row = mRows.back().get();
            }
            return query->row != nullptr;
        }
        if (message->msgID == KYNMsg5004::kID)
        {
            static_cast<KYNMsg5004*>(message)->localCharacterID = 2;
            return true;
        }
        if (message->msgID == KYNMsg5019::kID && takeEverything)
        {
            auto* timer = static_cast<KYNMsg5019*>(message);
            timers.emplace_back(timer->callback);
            timer->callback = nullptr;
            return true;
        }
        if (message->msgID != GameMsgWrapperBase::kMessageID)
        {
            return false;
        }
        GameMessageBase& game = static_cast<GameMsgWrapperBase*>(message)->GetGameMessage();
        if (game.messageID == AddStatusEffect::kID && takeEverything)
        {
            effects.emplace_back(static_cast<AddStatusEffect&>(game).effect);
            return true;
        }
        if (game.messageID == GetStatusEffectsByID::kID)
        {
            for (const auto& effect : effects)
            {
                static_cast<GetStatusEffectsByID&>(game).results.push_back(effect.get());
            }
            return true;
        }
        if (game.messageID == GetStatusEffectsByType::kID)
        {
            for (const auto& effect : effects)
            {
                static_cast<GetStatusEffectsByType&>(game).results.emplace(0, effect.get());
            }
            return true;
        }
        if (game.messageID == GetAllStatusEffects::kID)
        {
            for (const auto& effect : effects)
            {
                static_cast<GetAllStatusEffects&>(game).results.emplace(0, effect.get());
            }
            return true;
        }
        if (game.messageID == GetDataCacheObjects::kID)
        {
            auto& rows = static_cast<GetDataCacheObjects&>(game);
            if (rows.type == u"BehaviorParameter")
            {
                for (const auto& row : parameterRows)
                {
                    rows.objects.emplace(KynNamedValue(), row);
                }
            }
            return true;
        }
        return takeEverything;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_GAMEOBJ; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    int32_t NextChildTemplate()
    {
        return childTemplates != nullptr && childCount > 0 ? (--childCount, *childTemplates++) : 0;
    }

    static std::shared_ptr<TMapTableColumns> TemplateRow(int32_t templateID)
    {
        auto row = std::make_shared<TMapTableColumns>();
        auto& columns = (*row)[u"BehaviorTemplate"];
        columns[u"templateID"].SetInt32(templateID);
        columns[u"effectID"].SetInt32(templateID % 3 == 0 ? 0 : 40);
        columns[u"effectHandle"].SetWString(templateID % 2 == 0 ? u"" : u"fx");
        return row;
    }

    int32_t rootTemplate = 0;
    int32_t rowsHanded = 0;
    bool takeEverything = false;
    const uint8_t* childTemplates = nullptr;
    size_t childCount = 0;
    std::vector<std::shared_ptr<TMapTableColumns>> parameterRows;
    std::vector<std::unique_ptr<KYNStatusEffect>> effects;
    std::vector<std::unique_ptr<KYNTimerCallback>> timers;

    // Fires what the cast left behind: each timer, then each effect told of a touch of the target and run
    // until it is done, twice at most; what those leave in turn is deleted unfired.
    void FireLeftovers()
    {
        std::vector<std::unique_ptr<KYNTimerCallback>> due = std::move(timers);
        for (const auto& timer : due)
        {
            timer->timerCall();
        }
        std::vector<std::unique_ptr<KYNStatusEffect>> filed = std::move(effects);
        const MovementHitInfo hit{.hit = true, .movementState = 1, .remainingMS = 100, .hitObjectID = 2};
        for (const auto& effect : filed)
        {
            effect->OnMovementHit(&hit);
            for (int run = 0; run < 2 && !effect->run(); ++run)
            {
            }
            effect->end(true);
        }
    }

private:
    std::vector<std::shared_ptr<TMapTableColumns>> mRows;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
    {
        return 0;
    }
    HostileGameData gameData;
    gameData.rootTemplate = data[0];
    BehaviorArgs args;
    args.serializeOnly = (data[1] & 1) != 0;
    args.isCaster = (data[1] & 2) != 0;
    args.localOnly = (data[1] & 4) != 0;
    args.writeStream = (data[1] & 8) != 0;
    args.casterID = 1;
    args.targetID = (data[1] & 16) != 0 ? 1 : 2;
    const size_t parameters = data[2] % (kMaxParameters + 1);
    gameData.takeEverything = (data[3] & 1) != 0;
    size_t at = 4;
    for (size_t i = 0; i < parameters && at + 5 <= size; ++i, at += 5)
    {
        float value = 0.0f;
        std::memcpy(&value, data + at + 1, sizeof(value));
        auto row = std::make_shared<TMapTableColumns>();
        auto& columns = (*row)[u"BehaviorParameter"];
        columns[u"parameterID"].SetWString(kParameterNames[data[at] % kParameterCount]);
        columns[u"value"].SetFloat(value);
        gameData.parameterRows.push_back(std::move(row));
    }
    if (at < size)
    {
        gameData.childCount = std::min<size_t>(data[at] % kMaxRows, size - at - 1);
        gameData.childTemplates = data + at + 1;
        at += 1 + gameData.childCount;
    }

    KYNInterfaceTable& table = GetKYNInterfaceTable();
    KYNMainInterface* previous = table.RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ);
    table.RegisterInterface(&gameData);
    {
        BitStream stream(data + at, static_cast<uint32_t>(size - at), false);
        if (std::unique_ptr<KYNBehavior> tree = KYNBehavior::CreateBehavior(1))
        {
            if (tree->IsNeeded(&args) && tree->cast(&args, &stream) != 0)
            {
                tree->uncast(&args);
            }
        }
        gameData.FireLeftovers();
    }
    table.RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ);
    if (previous != nullptr)
    {
        table.RegisterInterface(previous);
    }
    return 0;
}
