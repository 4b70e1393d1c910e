#pragma once

namespace BRIK
{

// Camera angles (latitude, longitude) for showing a brick on its own.
struct DefaultCamera
{
    DefaultCamera() = default;
    DefaultCamera(float latitude_, float longitude_) : latitude(latitude_), longitude(longitude_) {}

    void SetZero() { latitude = longitude = 0.0f; }
    void Set(float latitude_, float longitude_)
    {
        latitude = latitude_;
        longitude = longitude_;
    }
    bool operator==(const DefaultCamera&) const = default;

    float latitude = 0.0f;
    float longitude = 0.0f;
};

} // namespace BRIK
