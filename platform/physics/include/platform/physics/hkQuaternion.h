#pragma once

// The kit's rotation quaternion, stored x, y, z, w.
class hkQuaternion
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr hkQuaternion() = default;
    constexpr hkQuaternion(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    static constexpr hkQuaternion getIdentity() { return hkQuaternion(0.0f, 0.0f, 0.0f, 1.0f); }
    bool operator==(const hkQuaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};
