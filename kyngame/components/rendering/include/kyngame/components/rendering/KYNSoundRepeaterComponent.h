#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "kynutil/Guid.h"

#include <cstdint>
#include <string>
#include <vector>

class KYNInterfaceTable;

// The music and 2D ambient sound of an area with a phantom: the server says which cues, music parameters and
// ambient sounds belong to the area, and while the local character is inside the phantom they are repeated
// to it (replayed on entering, withdrawn on leaving, passed on at once when they change).
class KYNSoundRepeaterComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 54;
    // Every reference is one synchronous send on each entry and exit of the area; a replica count of
    // billions would hang the client, so none is kept above this.
    static constexpr uint32_t kMaxReferenceCount = 1024;

    struct MusicCue
    {
        std::string name;
        uint32_t referenceCount = 0;
        float boredomTime = 0.0f;
    };
    struct MusicParameter
    {
        std::string name;
        float value = 0.0f;
    };
    struct AmbientSound
    {
        Guid event;
        uint32_t referenceCount = 0;
    };

    // Null table: the process's.
    explicit KYNSoundRepeaterComponent(int32_t componentID = -1, KYNInterfaceTable* table = nullptr);

    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    virtual bool IsWorldEditorActive() const;

    // A count of the replica or of one more activation, held at the maximum with a warning.
    static uint32_t CappedReferenceCount(uint64_t count, const char* what);

    const std::vector<MusicCue>& GetMusicCues() const { return mMusicCues; }
    const std::vector<MusicParameter>& GetMusicParameters() const { return mMusicParameters; }
    const std::vector<AmbientSound>& GetAmbientSounds() const { return mAmbientSounds; }
    bool IsInside() const { return mInside; }

private:
    bool OnCollisionPhantom(GameMessageBase& message);
    bool OnOffCollisionPhantom(GameMessageBase& message);
    bool OnEditorPull(GameMessageBase& message);
    bool OnFlashKVAudioMusicCue(GameMessageBase& message);
    bool OnActivateKVAudioMusicCue(GameMessageBase& message);
    bool OnDeactivateKVAudioMusicCue(GameMessageBase& message);
    bool OnSetKVAudioMusicParameter(GameMessageBase& message);
    bool OnPlay2DAmbientSound(GameMessageBase& message);
    bool OnStop2DAmbientSound(GameMessageBase& message);

    KYNOBJID GetLocalCharacterGameObjectID() const;
    void ForwardToLocalCharacter(const GameMessageBase& message) const;
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable = nullptr;
    std::vector<MusicCue> mMusicCues;
    std::vector<MusicParameter> mMusicParameters;
    std::vector<AmbientSound> mAmbientSounds;
    bool mInside = false;
};
