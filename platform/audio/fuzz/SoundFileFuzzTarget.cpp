// The engine stand-in's sound files (WAV, Ogg Vorbis): the input is the file's bytes.
#include "platform/audio/SoundFileDecoder.h"

#include <cstddef>
#include <cstdint>

// libsndfile 1.2.0 leaks the Vorbis codec set-up (about 6 KB, from vorbis_info_init) when it refuses a
// malformed Ogg Vorbis file inside sf_open_virtual, before any handle reaches us to close; the leak is the
// library's, so it is the one report this target does not fail on.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:vorbis_info_init\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodedSound sound;
    std::string error;
    DecodeSoundFile(data, size, sound, error);
    return 0;
}
