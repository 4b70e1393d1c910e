#pragma once

#include <array>

// The transform a texture map applies to its texture coordinates, kept as the six values it is built from.
class NiTextureTransform
{
public:
    NiTextureTransform() = default;
    constexpr NiTextureTransform(float f0, float f1, float f2, float f3, float f4, float f5)
        : m_afValues{f0, f1, f2, f3, f4, f5}
    {
    }
    constexpr const std::array<float, 6>& GetValues() const { return m_afValues; }
    bool operator==(const NiTextureTransform&) const = default;

private:
    std::array<float, 6> m_afValues{};
};
