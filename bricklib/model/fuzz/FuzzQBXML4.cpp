// Hostile version-4 model files: read and convert.
#include "bricklib/ModelLoaderQBXML4.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs above 1 MiB (1u << 20 is 1048576 bytes) are skipped, which also keeps the later cast
    // of size to uint32_t free of loss.
    if (size > 1u << 20)
        return 0;
    BRIK::RefPointer<BRIK::ModelLoaderQBXML4> loader(new BRIK::ModelLoaderQBXML4());
    BRIK::RefPointer<BRIK::StorageScene2> model(new BRIK::StorageScene2());
    loader->Load(BRIK::AString(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)), *model, 0);
    // Runs whether or not the load succeeded, so the description code of the reported errors is
    // exercised too.
    for (const auto& error : loader->errors)
    {
        BRIK::String text;
        error->AppendDescription(text);
    }
    return 0;
}
