#pragma once

#include <cstdint>

namespace KVAudio
{
// The process-wide adaptive music. Only its existence and its set-up flag are reachable yet: GetInstance
// answers null until the music is created.
class CKVAudioMusic
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;

    static CKVAudioMusic* GetInstance();

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }

private:
    CKVAudioMusic() = default;

    uint8_t m_flags = 0;
};
} // namespace KVAudio
