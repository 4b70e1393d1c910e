#pragma once

#include "KVAudioCore/CKVAudioCore.h"

namespace KVAudio
{
// The audio core of the PC: it fits the engine to the sound driver it finds (a larger mixing buffer where the
// driver only emulates hardware mixing, float samples on one family of devices, the speaker layout of the
// system's settings with stereo as the fall-back, no hardware voices) and retries the engine's
// initialisation once in stereo.
class CKVAudioCorePC : public CKVAudioCore
{
public:
    ~CKVAudioCorePC() override;

protected:
    friend class CKVAudioCore;
    CKVAudioCorePC() = default;

    bool ConfigureFMODSystem(const KVAudioCoreOptions& options) override;
    bool InitFMODSystem(const KVAudioCoreOptions& options) override;
};
} // namespace KVAudio
