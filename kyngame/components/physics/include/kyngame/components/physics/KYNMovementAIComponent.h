#pragma once

#include "kyngame/KYNComponent.h"

#include <cstdint>
#include <string>

// The client's side of a server-driven movement AI: the server moves the object, so the component only keeps
// the path it was placed on and where on it it starts.
class KYNMovementAIComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 31;

    explicit KYNMovementAIComponent(int32_t componentID = -1);

    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    const std::u16string& GetAttachedPath() const { return mAttachedPath; }
    uint32_t GetCurrentWaypoint() const { return mCurrentWaypoint; }

private:
    std::u16string mAttachedPath;
    uint32_t mAttachedPathStart = 0;
    uint32_t mCurrentWaypoint = 0;
};
