// An effect file found under "shaders": read into the shader catalogue as the shader editor reads it.
#include "kynresmgr2/ShaderCatalogue.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kyn_shader_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream file(folder / "input.fx", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const ShaderCatalogue catalogue(std::u16string(folder.u16string()));
    return catalogue.GetShaders().size() > 1 ? 1 : 0;
}
