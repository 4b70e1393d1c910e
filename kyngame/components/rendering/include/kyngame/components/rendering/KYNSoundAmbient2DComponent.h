#pragma once

#include "kyngame/KYNComponent.h"

#include "kynutil/Guid.h"

#include <cstdint>
#include <map>

class KYNInterfaceTable;

// The local character's non-positional ambient sounds, which the areas it walks through hand it: one
// emitter of its own object per event, played once and counted for every area that wants it.
class KYNSoundAmbient2DComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 55;

    struct Ambient2DEvent
    {
        uint32_t emitterID = 0;
        uint32_t referenceCount = 0;
    };

    // Null table: the process's.
    explicit KYNSoundAmbient2DComponent(int32_t componentID = -1, KYNInterfaceTable* table = nullptr);

    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    void Shutdown() override;

    bool AddAmbientSound(const Guid& event);
    bool RemoveAmbientSound(const Guid& event, bool force);

    const std::map<Guid, Ambient2DEvent>& GetEvents() const { return mEvents; }

private:
    bool OnKVAudioPostSetUp(GameMessageBase& message);
    bool OnKVAudioPreShutDown(GameMessageBase& message);
    bool OnPlay2DAmbientSound(GameMessageBase& message);
    bool OnStop2DAmbientSound(GameMessageBase& message);
    bool OnKVAudioCallback(GameMessageBase& message);
    bool OnGet2DAmbientSoundReport(GameMessageBase& message);

    // The new emitter's id, or 0 when it could not be set up.
    uint32_t SetUpAmbientEmitter();
    void ShutDownAmbientEmitter(uint32_t emitterID);
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable = nullptr;
    std::map<Guid, Ambient2DEvent> mEvents;
};
