// A model's geometry name, as the artist wrote it, read for the multishader tag it may carry.
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size);
    KYNBaseRenderComponent::MultishaderTag(name);
    return 0;
}
