#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class BitStream;
struct BehaviorArgs;

// Base of every behaviour of a skill tree: one BehaviorTemplate row, its class chosen by the template id.
class KYNBehavior
{
public:
    using Parameters = std::map<std::u16string, float>;

    static constexpr int32_t kTacArcTemplate = 2;
    static constexpr int32_t kAttackDelayTemplate = 18;
    static constexpr int32_t kNPCCombatSkillTemplate = 52;

    KYNBehavior(int32_t id, int32_t effect, std::u16string handle)
        : behaviorID(id), effectID(effect), effectHandle(std::move(handle))
    {
    }
    virtual ~KYNBehavior() = default;

    KYNBehavior(const KYNBehavior&) = delete;
    KYNBehavior& operator=(const KYNBehavior&) = delete;

    virtual int32_t GetTemplateID() const = 0;
    virtual bool IsStatusEffect() const { return false; }
    // Non-zero is success.
    virtual int32_t cast(BehaviorArgs* args, BitStream* stream) = 0;
    virtual void uncast(BehaviorArgs*) {}
    virtual bool IsNeeded(BehaviorArgs*) { return true; }

    // The behaviour's BehaviorParameter rows, read anew on every call; of two rows of one name the first
    // stays.
    void getParameters(Parameters& parameters) const;

    // The behaviour of a behaviour id, owned by the caller; null without a BehaviorTemplate row (silently) or
    // for a template that has no class (logged).
    static std::unique_ptr<KYNBehavior> CreateBehavior(int32_t behaviorID);

    // A parameter as an id or count: truncated, saturating at the int32 range, NaN as 0.
    static int32_t ParameterToInt32(float value);

    int32_t behaviorID;
    int32_t effectID;
    std::u16string effectHandle;
};

// The behaviour's BehaviorTemplate row; false without one.
bool getDataFromBehaviorID(int32_t behaviorID, int32_t& templateID, int32_t& effectID,
                           std::u16string& effectHandle);
float GetParameter(const KYNBehavior::Parameters& parameters, const std::u16string& name, float defaultValue);
// Logs a missing name and answers 0.
float GetRequiredParameter(const KYNBehavior::Parameters& parameters, const std::u16string& name);
