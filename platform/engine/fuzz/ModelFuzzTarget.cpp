// A model file (a glTF binary in place of the engine's own formats), loaded with its scene graph and
// animations.
#include "FuzzInputFile.h"
#include "platform/engine/NiModelLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file("model.glb");
    NiModelLoader::Scene scene;
    NiModelLoader::Load(file.Write(data, size), scene);
    return 0;
}
