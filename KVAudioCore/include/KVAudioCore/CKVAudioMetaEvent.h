#pragma once

#include <cstdint>
#include <string>

namespace KVAudio
{
class CKVAudioFile;

// A name for a kind of sound, which each emitter resolves to an audio event through the meta-event sets it
// is bound to. The core owns them by name; a record of "KVAudioMetaEvents.dat" is the name in its 128-byte
// field.
class CKVAudioMetaEvent
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;

    CKVAudioMetaEvent();
    CKVAudioMetaEvent(const CKVAudioMetaEvent&) = delete;
    CKVAudioMetaEvent& operator=(const CKVAudioMetaEvent&) = delete;
    virtual ~CKVAudioMetaEvent();

    virtual bool SetUp(const std::string& name);
    // Reads the name field; the version is not used.
    virtual bool SetUp(CKVAudioFile& file, uint32_t version);
    // Clears the set-up flag; the name stays.
    virtual void ShutDown();
    virtual bool SaveKVAudioMetaEventDataFile(CKVAudioFile& file);

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    const std::string& GetName() const { return m_name; }

protected:
    uint8_t m_flags = 0;
    std::string m_name;
};
} // namespace KVAudio
