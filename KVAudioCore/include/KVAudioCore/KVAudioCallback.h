#pragma once

#include <cstdint>

class Guid;

namespace KVAudio
{
// What a play request is told about its sound: the kind of news (playing, finished, error, done), the
// event's GUID, the emitter, and the two values the request carried, passed back unchanged.
using KVAudioEventInstanceCallback = int32_t (*)(int32_t kind, const Guid& eventGuid, uint32_t emitterID,
                                                 uint64_t callbackTarget, int64_t callbackData);
} // namespace KVAudio
