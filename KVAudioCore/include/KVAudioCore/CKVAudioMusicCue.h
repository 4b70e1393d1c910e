#pragma once

#include <cstdint>
#include <string>

namespace FMOD
{
class MusicPrompt;
}

namespace KVAudio
{
// One cue of the engine's music system as its users see it: activations are counted, the engine prompt
// begins with the first and ends with the last (or when the boredom time of the latest activation runs out).
class CKVAudioMusicCue
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;
    static constexpr uint32_t kNoID = 0xFFFFFFFF;

    CKVAudioMusicCue() = default;
    CKVAudioMusicCue(const CKVAudioMusicCue&) = delete;
    CKVAudioMusicCue& operator=(const CKVAudioMusicCue&) = delete;
    virtual ~CKVAudioMusicCue();

    virtual bool SetUp(uint32_t id, const std::string& name);
    // Ends the cue at once; the engine prompt is kept by the engine.
    virtual void ShutDown();
    virtual bool Update(float dt);
    // A boredom time below 0 means none; every activation replaces it.
    virtual bool Activate(float boredomTime);
    // Force ends the cue whatever its count.
    virtual bool Deactivate(bool force);
    virtual bool GetIsActive(bool& active);

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    uint32_t GetID() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    uint32_t GetReferenceCount() const { return m_referenceCount; }

protected:
    virtual bool SetID(uint32_t id);
    virtual bool SetUpFMODMusicPrompt();
    virtual bool BeginFMODMusicPrompt();
    virtual bool EndFMODMusicPrompt();
    virtual bool UpdateBoredomTiming(float dt);

    uint32_t m_referenceCount = 0;
    float m_boredomTime = -1.0f;
    uint8_t m_flags = 0;
    FMOD::MusicPrompt* m_prompt = nullptr;
    uint32_t m_id = kNoID;
    std::string m_name;
};
} // namespace KVAudio
