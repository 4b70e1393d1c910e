/*
 * Ties an engine music parameter's id to its name and passes reads and writes of its value to the
 * engine through two overridable methods, keeping no copy of the value itself.
 */
#pragma once

#include <cstdint>
#include <string>

namespace KVAudio
{
// One parameter of the engine's music system, read and set by its id.
class CKVAudioMusicParameter
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;
    // The id before set-up. With all bits set it cannot be mistaken for a parameter whose id is 0.
    static constexpr uint32_t kNoID = 0xFFFFFFFF;

    CKVAudioMusicParameter() = default;
    CKVAudioMusicParameter(const CKVAudioMusicParameter&) = delete;
    CKVAudioMusicParameter& operator=(const CKVAudioMusicParameter&) = delete;
    virtual ~CKVAudioMusicParameter();

    virtual bool SetUp(uint32_t id, const std::string& name);
    virtual void ShutDown();
    // The result tells whether the read worked; the value comes back through the reference.
    virtual bool Get(float& value);
    virtual bool Set(float value);

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    uint32_t GetID() const { return m_id; }
    const std::string& GetName() const { return m_name; }

protected:
    virtual bool SetID(uint32_t id);
    virtual bool GetFMODMusicParameterValue(float& value);
    virtual bool SetFMODMusicParameterValue(float value);

    uint8_t m_flags = 0;
    uint32_t m_id = kNoID;
    std::string m_name;
};
} // namespace KVAudio
