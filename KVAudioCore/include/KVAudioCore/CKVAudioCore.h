#pragma once

#include <cstdint>

namespace KVAudio
{
// The process-wide audio core. Only its existence and its set-up flag are reachable yet: GetInstance answers
// null until the core is created.
class CKVAudioCore
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;

    static CKVAudioCore* GetInstance();

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }

private:
    CKVAudioCore() = default;

    uint8_t m_flags = 0;
};
} // namespace KVAudio
