// The factory half of KYNBehavior: its template table names classes of this library, so it is defined here
// rather than beside the base in the caches.
#include "kyngame/KYNBehavior.h"

#include "kyngame/AOEBehavior.h"
#include "kyngame/AirMovementBehavior.h"
#include "kyngame/AlterChainDelayBehavior.h"
#include "kyngame/AlterCooldownBehavior.h"
#include "kyngame/AndBehavior.h"
#include "kyngame/AttackDelayBehavior.h"
#include "kyngame/BasicAttackBehavior.h"
#include "kyngame/BlockBehavior.h"
#include "kyngame/CameraBehavior.h"
#include "kyngame/ChainBehavior.h"
#include "kyngame/ChangeOrientationBehavior.h"
#include "kyngame/ChargeUpBehavior.h"
#include "kyngame/DamageAbsorptionBehavior.h"
#include "kyngame/DamageOverTimeBehavior.h"
#include "kyngame/DamageReductionBehavior.h"
#include "kyngame/DeStinkBehavior.h"
#include "kyngame/DurationBehavior.h"
#include "kyngame/EndBehavior.h"
#include "kyngame/FallSpeedBuffBehavior.h"
#include "kyngame/ForceMovementBehavior.h"
#include "kyngame/HealBehavior.h"
#include "kyngame/ImaginationBehavior.h"
#include "kyngame/ImitationStinkBehavior.h"
#include "kyngame/ImmunityBehavior.h"
#include "kyngame/InterruptBehavior.h"
#include "kyngame/JetPackBehavior.h"
#include "kyngame/KnockbackBehavior.h"
#include "kyngame/LayBrickBehavior.h"
#include "kyngame/ModifyImaginationBehavior.h"
#include "kyngame/ModularBuildBehavior.h"
#include "kyngame/MoneyBuffBehavior.h"
#include "kyngame/MovementSwitchBehavior.h"
#include "kyngame/NPCCombatSkillBehavior.h"
#include "kyngame/NoOpBehavior.h"
#include "kyngame/PlayEffectBehavior.h"
#include "kyngame/ProjectileAttackBehavior.h"
#include "kyngame/PullToPointBehavior.h"
#include "kyngame/RemoveSkunkStinkBehavior.h"
#include "kyngame/RepairArmorBehavior.h"
#include "kyngame/ShieldBehavior.h"
#include "kyngame/SpawnBehavior.h"
#include "kyngame/SpawnQuickbuildBehavior.h"
#include "kyngame/SpeedBehavior.h"
#include "kyngame/StartBehavior.h"
#include "kyngame/StatBuffBehavior.h"
#include "kyngame/StinkBehavior.h"
#include "kyngame/StinkImmunityBehavior.h"
#include "kyngame/StunBehavior.h"
#include "kyngame/SwitchAnimationSetBehavior.h"
#include "kyngame/SwitchBehavior.h"
#include "kyngame/SwitchMultipleBehavior.h"
#include "kyngame/TacArcBehavior.h"
#include "kyngame/TargetCasterBehavior.h"
#include "kyngame/TauntBehavior.h"
#include "kyngame/VerifyBehavior.h"
#include "kynutil/KynLogger.h"

#include <array>

namespace
{

using BehaviorMaker = std::unique_ptr<KYNBehavior> (*)(int32_t templateID, int32_t behaviorID,
                                                       int32_t effectID, std::u16string effectHandle);

// The template id is unnamed and dropped. It is in the signature only so that every instance
// matches BehaviorMaker and its address fits the table. Behavior has to convert to KYNBehavior and
// be constructible from behavior id, effect id and handle, else its table entry does not compile.
template <typename Behavior>
std::unique_ptr<KYNBehavior> Make(int32_t, int32_t behaviorID, int32_t effectID, std::u16string effectHandle)
{
    // The handle was taken by value, so it can be moved on; it must not be read here afterwards.
    return std::make_unique<Behavior>(behaviorID, effectID, std::move(effectHandle));
}

// Kept apart from Make because NoOpBehavior takes the template id as an extra first argument.
// Templates 10 and 50 share this class, and the id passed on records which of them was asked for.
std::unique_ptr<KYNBehavior> MakeNoOp(int32_t templateID, int32_t behaviorID, int32_t effectID,
                                      std::u16string effectHandle)
{
    return std::make_unique<NoOpBehavior>(templateID, behaviorID, effectID, std::move(effectHandle));
}

// The highest id that has a slot. It sizes the table and bounds the check in CreateBehavior, so
// adding a template 61 means raising it first; otherwise makers[61] would lie outside the array.
constexpr int32_t kLastTemplate = 60;

// Templates 1-60 by id; every one has a class but 19, 24, 26 and 59, which never have one.
const std::array<BehaviorMaker, kLastTemplate + 1>& TemplateTable()
{
    // The lambda runs on the first call only, and C++ guarantees a single initialisation of a
    // local static even when threads race to it. Later calls return a reference to the same
    // constant array.
    static const std::array<BehaviorMaker, kLastTemplate + 1> table = []
    {
        // The empty braces set each slot to null. There are 61 slots so that a template id is its
        // own index; slot 0 and the ids without a class stay null, which CreateBehavior treats as
        // undefined.
        std::array<BehaviorMaker, kLastTemplate + 1> makers{};
        makers[1] = &Make<BasicAttackBehavior>;
        makers[2] = &Make<TacArcBehavior>;
        makers[3] = &Make<AndBehavior>;
        makers[4] = &Make<ProjectileAttackBehavior>;
        makers[5] = &Make<HealBehavior>;
        makers[6] = &Make<MovementSwitchBehavior>;
        makers[7] = &Make<AOEBehavior>;
        makers[8] = &Make<PlayEffectBehavior>;
        makers[9] = &Make<ImmunityBehavior>;
        makers[10] = &MakeNoOp;
        makers[11] = &Make<DamageAbsorptionBehavior>;
        makers[12] = &Make<DamageOverTimeBehavior>;
        makers[13] = &Make<ImaginationBehavior>;
        makers[14] = &Make<TargetCasterBehavior>;
        makers[15] = &Make<StunBehavior>;
        makers[16] = &Make<DurationBehavior>;
        makers[17] = &Make<KnockbackBehavior>;
        makers[18] = &Make<AttackDelayBehavior>;
        // The index goes from 18 to 20 because entries are assigned by id, not by position; a gap
        // needs no placeholder.
        makers[20] = &Make<FallSpeedBuffBehavior>;
        makers[21] = &Make<ShieldBehavior>;
        makers[22] = &Make<RepairArmorBehavior>;
        makers[23] = &Make<SpeedBehavior>;
        makers[25] = &Make<MoneyBuffBehavior>;
        makers[27] = &Make<SpawnBehavior>;
        makers[28] = &Make<LayBrickBehavior>;
        makers[29] = &Make<SwitchBehavior>;
        makers[30] = &Make<StatBuffBehavior>;
        makers[31] = &Make<JetPackBehavior>;
        makers[32] = &Make<DeStinkBehavior>;
        makers[33] = &Make<StinkBehavior>;
        makers[34] = &Make<StinkImmunityBehavior>;
        makers[35] = &Make<ImitationStinkBehavior>;
        makers[36] = &Make<SwitchAnimationSetBehavior>;
        makers[37] = &Make<RemoveSkunkStinkBehavior>;
        makers[38] = &Make<ChainBehavior>;
        makers[39] = &Make<ChangeOrientationBehavior>;
        makers[40] = &Make<ForceMovementBehavior>;
        makers[41] = &Make<InterruptBehavior>;
        makers[42] = &Make<AlterCooldownBehavior>;
        makers[43] = &Make<ChargeUpBehavior>;
        makers[44] = &Make<SwitchMultipleBehavior>;
        makers[45] = &Make<StartBehavior>;
        makers[46] = &Make<EndBehavior>;
        makers[47] = &Make<AlterChainDelayBehavior>;
        makers[48] = &Make<CameraBehavior>;
        makers[49] = &Make<ModifyImaginationBehavior>;
        makers[50] = &MakeNoOp;
        makers[51] = &Make<ModularBuildBehavior>;
        makers[52] = &Make<NPCCombatSkillBehavior>;
        makers[53] = &Make<BlockBehavior>;
        makers[54] = &Make<VerifyBehavior>;
        makers[55] = &Make<TauntBehavior>;
        makers[56] = &Make<AirMovementBehavior>;
        makers[57] = &Make<SpawnQuickbuildBehavior>;
        makers[58] = &Make<PullToPointBehavior>;
        makers[60] = &Make<DamageReductionBehavior>;
        return makers;
    }();
    return table;
}

} // namespace

// Looks up the template, effect id and effect handle of the behavior, then lets the table entry
// for that template construct the object. The caller owns the result and has to check it for null,
// which comes back when the lookup fails and when the template has no class. A behavior with
// template 31 becomes a JetPackBehavior; one with template 19 gives null.
std::unique_ptr<KYNBehavior> KYNBehavior::CreateBehavior(int32_t behaviorID)
{
    int32_t templateID = 0;
    int32_t effectID = 0;
    std::u16string effectHandle;
    // A failed lookup returns without a log line here, unlike an undefined template further down.
    if (!getDataFromBehaviorID(behaviorID, templateID, effectID, effectHandle))
    {
        return nullptr;
    }
    // Both bounds are tested before the cast and the index: operator[] of std::array does not have
    // to check, and a negative id would turn into a huge size_t.
    if (templateID >= 1 && templateID <= kLastTemplate)
    {
        // An id in range can still hit an empty slot, and calling a null function pointer is
        // undefined behavior. Such an id falls through to the same log line as one out of range.
        if (const BehaviorMaker make = TemplateTable()[static_cast<size_t>(templateID)])
        {
            return make(templateID, behaviorID, effectID, std::move(effectHandle));
        }
    }
    GetKynLogger().LogF(3, u"Undefined behavior template %i", behaviorID);
    return nullptr;
}
