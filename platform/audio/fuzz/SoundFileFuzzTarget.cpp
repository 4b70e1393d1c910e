// The engine stand-in's sound files (WAV, Ogg Vorbis): the input is the file's bytes.
#include "platform/audio/SoundFileDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodedSound sound;
    std::string error;
    DecodeSoundFile(data, size, sound, error);
    return 0;
}
