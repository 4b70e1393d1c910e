/*
 * Sorts a machine into low, medium or high by processor rating and memory, and fills a settings
 * set with that tier's first-run values. CpuRating turns a processor count and clock speed into
 * the one number that Classify compares with the limits, and the tier picks the column
 * FillDefaults reads from the table. Both measures must clear a limit, so the weaker one decides
 * the tier.
 */
#include "client/KYNHardwareTier.h"

#include "client/KYNDefaultScreenSize.h"
#include "kynutil/KynNameValue.h"

#include <cmath>

namespace
{
enum class Kind
{
    Float,
    Int32,
    Bool,
};

// NaN marks a value the tier does not store.
constexpr double kNotStored = NAN;

struct TierDefault
{
    const char16_t* key;
    Kind kind;
    // Indexed directly by Tier, so the columns must follow the numbering of that enum; doubles
    // hold the small integers and the 0 or 1 flags exactly.
    double values[3];
};

// Low, medium and high columns of the first-run defaults.
const TierDefault kTierDefaults[] = {
    {u"R_MID_ANIM_LOD_DIS", Kind::Float, {50.0, 75.0, 150.0}},
    {u"R_FAR_ANIM_LOD_DIS", Kind::Float, {100.0, 150.0, 300.0}},
    {u"R_MID_ANIM_LOD_SKIP", Kind::Int32, {3, 2, 2}},
    {u"R_FAR_ANIM_LOD_SKIP", Kind::Int32, {4, 4, 3}},
    {u"FACIAL_ANIMATION", Kind::Bool, {0, 1, 1}},
    {u"R_CAST_SHADOW", Kind::Bool, {1, 1, 1}},
    {u"R_CAST_CHEAP_SHADOW", Kind::Bool, {1, 1, 1}},
    {u"R_CAST_SHADOW_TERRAIN_ONLY", Kind::Bool, {0, 0, 0}},
    {u"R_USE_DYNAMIC_SHADOW", Kind::Int32, {0, 0, 0}},
    {u"R_FLAIR_ON", Kind::Bool, {0, 1, 1}},
    {u"R_BRIK_SHADER_QUALITY", Kind::Int32, {3, 1, 0}},
    {u"R_RENDER_COMPONENT_LOD", Kind::Int32, {2, 1, 0}},
    {u"TEXRES", Kind::Int32, {2, 1, 0}},
    {u"R_MANNIK_TEXTURE_LOD", Kind::Int32, {2, 1, 0}},
    {u"VIEW_RANGE_MINMAX_SLIDER", Kind::Float, {0.0, 0.5, 1.0}},
    {u"R_LOD_DISTANCE_SKEW", Kind::Float, {2.0, 1.25, 1.0}},
    {u"R_SHADER_RADII0", Kind::Float, {50.0, 200.0, 750.0}},
    {u"R_SHADER_RADII1", Kind::Float, {100.0, 400.0, 1500.0}},
    {u"R_PARTICLES_ON", Kind::Bool, {1, 1, 1}},
    {u"R_PARTICLES_PRIO", Kind::Int32, {1, 3, 5}},
    {u"R_TERRAIN_SHADER_QUALITY", Kind::Int32, {1, 1, 0}},
    {u"R_TERRAIN_MESH_DETAIL_ADJUSTMENT", Kind::Int32, {1, 0, kNotStored}},
    {u"UI_AA", Kind::Int32, {1, 1, 0}},
    {u"R_UILOWRES", Kind::Bool, {1, 1, 0}},
    {u"R_HDR", Kind::Bool, {0, 0, 0}},
    {u"R_CLUT", Kind::Bool, {0, 1, 1}},
    {u"R_FADE", Kind::Bool, {0, 1, 1}},
    {u"SMASHABLES_BRICK_PERCENTAGE", Kind::Int32, {100, 100, 100}},
    {u"SMASHABLES_MAX_BRICK_COUNT", Kind::Int32, {5, 10, 25}},
    {u"QUICKBUILD_MAX_BOUNCING_BRICKS", Kind::Int32, {0, 3, 10}},
    {u"QUICKBUILD_VISUAL_PCT_BRICKS_THROWN", Kind::Int32, {30, 50, 100}},
    {u"QUICKBUILD_USE_FADE_UP_SHADER", Kind::Bool, {1, 0, 0}},
};
} // namespace

int64_t KYNHardwareTier::CpuRating(int32_t numProcessors, int32_t speedMHz)
{
    // A count of zero leaves the speed to stand alone; otherwise the speed is widened before the
    // product, so 2 processors at 1050 MHz give 2100.
    return numProcessors == 0 ? speedMHz : static_cast<int64_t>(speedMHz) * numProcessors;
}

// The limits are exclusive: a rating of 2100 is low, 2101 is not.
bool KYNHardwareTier::IsLow(int64_t cpuRating, uint64_t ramKB)
{
    return cpuRating < 2101 || ramKB < 750000;
}

// Also true for a low machine, which is why Classify has to ask IsLow first.
bool KYNHardwareTier::IsMedium(int64_t cpuRating, uint64_t ramKB)
{
    return cpuRating < 4101 || ramKB < 1750000;
}

KYNHardwareTier::Tier KYNHardwareTier::Classify(int64_t cpuRating, uint64_t ramKB)
{
    if (IsLow(cpuRating, ramKB))
    {
        return Low;
    }
    return IsMedium(cpuRating, ramKB) ? Medium : High;
}

void KYNHardwareTier::FillDefaults(Tier tier, KynNameValue& values)
{
    values.SetUInt32(u"WIDTH", KYNDefaultScreenSize::kWidth);
    values.SetUInt32(u"HEIGHT", KYNDefaultScreenSize::kHeight);
    values.SetUInt32(u"WINDOWED", 0u);
    for (const TierDefault& row : kTierDefaults)
    {
        double value = row.values[tier];
        // NaN equals nothing, itself included, so a comparison with kNotStored would miss it;
        // without the skip the cast to int32_t below would be undefined.
        if (std::isnan(value))
        {
            continue;
        }
        switch (row.kind)
        {
        case Kind::Float:
            values.SetFloat(row.key, static_cast<float>(value));
            break;
        case Kind::Int32:
            values.SetInt32(row.key, static_cast<int32_t>(value));
            break;
        case Kind::Bool:
            values.SetBool(row.key, value != 0.0);
            break;
        }
    }
}
