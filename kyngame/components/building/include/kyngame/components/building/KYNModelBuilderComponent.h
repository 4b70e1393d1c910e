#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/components/building/KynQBXMLHelper.h"

#include <cstdint>

class KYNInterfaceTable;

// An object that shows a brick model being built while the server reports progress: each step flies more
// of the model's bricks, one after another along arcs, from a given point into their places.
class KYNModelBuilderComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 38;
    static constexpr float kStagger = 0.15f;
    static constexpr float kFlightTime = 0.5f;

    // Null table: the process's.
    explicit KYNModelBuilderComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);

    bool LoadDataFromTemplate(bool) override { return false; }
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    bool onSetModelToBuild(GameMessageBase& message);
    bool onSpawnModelBricks(GameMessageBase& message);
    bool onBricksLoaded(GameMessageBase& message);
    bool onGetModelZIM(GameMessageBase& message);

    float GetProgress() const { return mProgress; }
    KynQBXMLHelper& GetLoader() { return mLoader; }

private:
    void PrepareBuild();

    float mProgress = 0.0f;
    ZIM mModelTemplate = -1;
    KynQBXMLHelper mLoader;
};
