// Reads fuzzed bytes as a particle effect's definition text; whatever it reads keeps priorities within 0-10 and
// only the seven switches.
#include "kynrender/ParticleEffectText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto sections = ParticleEffectText::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& [name, def] : sections)
        if (def.priority > 10 || (def.flags & 0x80) != 0 || name.size() >= size)
            std::abort();
    return 0;
}
