#pragma once

#include "kyngame/KYNComponent.h"

#include "kynutil/Guid.h"

#include <cstdint>

class KYNInterfaceTable;

// One positional ambient event on its object: an emitter of the object plays the event that the object's
// configuration, the replica or the world editor names.
class KYNSoundAmbient3DComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 56;
    static constexpr uint32_t kGuidTextLength = 39;

    // Null table: the process's.
    explicit KYNSoundAmbient3DComponent(int32_t componentID = -1, KYNInterfaceTable* table = nullptr);

    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void OnLeaveScope() override;
    void Startup(KYNGameObject* owner) override;
    void Shutdown() override;
    virtual bool IsWorldEditorActive() const;
    // False at the end of the stream.
    virtual bool ReadDirtyFlag(BitStream& stream);
    // False, and the event left as it was, when the stream ran out.
    virtual bool ReadEventGUID(BitStream& stream);

    bool PlayEvent();
    bool StopEvent();

    const Guid& GetInitialEventGUID() const { return mInitialEventGUID; }
    const Guid& GetEventGUID() const { return mEventGUID; }
    uint32_t GetEmitterID() const { return mEmitterID; }

private:
    bool OnKVAudioPostSetUp(GameMessageBase& message);
    bool OnKVAudioPreShutDown(GameMessageBase& message);
    bool OnQMAttributesPush(GameMessageBase& message);
    bool OnQMAttributesPull(GameMessageBase& message);
    bool OnQMControlsPull(GameMessageBase& message);

    bool SetUpEmitter();
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable = nullptr;
    Guid mInitialEventGUID;
    Guid mEventGUID;
    uint32_t mEmitterID = 0;
};
