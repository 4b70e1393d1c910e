// The engine stand-in's project manifest: the input is the manifest file.
#include "FuzzInputFile.h"
#include "platform/audio/AudioManifest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file("project.kvproj");
    AudioProjectManifest manifest;
    std::string error;
    ReadAudioManifest(file.Write(data, size), manifest, error);
    return 0;
}
