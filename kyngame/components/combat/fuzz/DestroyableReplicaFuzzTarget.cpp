// A destroyable's replicated block as the server sends it, first as the construction update and then as a
// later one, read by a component without an owner; whatever the bytes, no stat falls below 0 and every
// maximum stays within 0 and 9,999 (a stat is capped by the maximum the record gave, before that maximum is
// held to 9,999, so a stat may stand above the maximum kept).
#include "kyngame/components/combat/KYNDestroyableComponent.h"

#include "gamemessages/BitStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void CheckWithin(int32_t value, float maximum)
{
    if (!(maximum >= 0.0f && maximum <= KYNDestroyableComponent::kStatCeiling) || value < 0)
    {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024)
    {
        return 0;
    }
    KYNDestroyableComponent destroyable(-1, true);
    BitStream stream(data, static_cast<uint32_t>(size), false);
    destroyable.Unserialize(stream, true);
    destroyable.Unserialize(stream, false);
    const sEntity& stats = destroyable.GetStats();
    CheckWithin(stats.health, stats.maxHealth);
    CheckWithin(stats.armor, stats.maxArmor);
    CheckWithin(stats.imagination, stats.maxImagination);
    if (stats.damageAbsorption < 0)
    {
        std::abort();
    }
    return 0;
}
