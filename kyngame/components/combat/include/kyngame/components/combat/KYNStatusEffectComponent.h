#pragma once

#include "kyngame/KYNComponent.h"

#include <cstdint>
#include <map>

class GameMessageBase;
class KYNStatusEffect;

// Holds the status effects acting on its object: every change of the set is bracketed by taking all
// effects off and putting them back on, each effect runs on its interval, and a finished or removed effect
// is hidden from the queries at once and ended (and deleted when the component owns it) at the next run.
class KYNStatusEffectComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 7;
    // By status id, and within one id by insertion.
    using Effects = std::multimap<int32_t, KYNStatusEffect*>;

    KYNStatusEffectComponent();
    explicit KYNStatusEffectComponent(int32_t componentID);
    // Effects still held (a component never started or shut down) that it owns are deleted unended.
    ~KYNStatusEffectComponent() override;

    bool LoadDataFromTemplate(bool) override { return false; }
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;

    bool msgDie(GameMessageBase& message);
    bool msgAddStatusEffect(GameMessageBase& message);
    bool msgRemoveStatusEffect(GameMessageBase& message);
    bool msgGetStatusEffectsByID(GameMessageBase& message);
    bool msgGetStatusEffectsByType(GameMessageBase& message);
    bool msgGetAllStatusEffects(GameMessageBase& message);

    const Effects& GetEffects() const { return mEffects; }

private:
    void UnapplyAll();
    void ApplyAll();
    // Marks every effect removed, last to first; at shut-down also ends them at once and empties the set.
    void RemoveAll(bool atShutdown);
    void EndRemoved();
    static void Release(KYNStatusEffect* effect);

    Effects mEffects;
};
