#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class BitStream;
struct BehaviorContext;

// The behaviour tree that carries out a skill, as a skill starts, stops and asks it.
class KYNSkillBehavior
{
public:
    static constexpr int32_t kTacArcTemplate = 2;
    static constexpr int32_t kAttackDelayTemplate = 18;
    static constexpr int32_t kNPCCombatSkillTemplate = 52;

    virtual ~KYNSkillBehavior() = default;
    virtual int32_t GetTemplateID() const = 0;
    virtual std::map<std::u16string, float> getParameters() const = 0;
    virtual bool IsNeeded(BehaviorContext& context) = 0;
    virtual int32_t cast(BehaviorContext& context, BitStream& stream) = 0;
    virtual void uncast(BehaviorContext& context) = 0;
};
