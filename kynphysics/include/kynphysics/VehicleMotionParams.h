#pragma once

#include <cstdint>

// How a character-style vehicle moves: the block of 19 floats its owner fills, in the block's order. Each
// step works on a copy that the states change and the vehicle keeps afterwards. The slots named `held...`
// belong to the block but no state of this controller reads them.
struct VehicleMotionParams
{
    static constexpr float kPi = 3.1415927f;
    // The one vehicle template that flies; every other drives on the ground.
    static constexpr int32_t kFlyingTemplate = 4627;
    static constexpr int kCount = 19;

    float maxRoll = 0.0f;
    float maxPitch = 0.0f;
    float heading = 0.0f;
    float roll = 0.0f;
    float pitch = 0.0f;
    float maxVelocityChange = 0.0f;
    // Negative drives forward.
    float speed = 0.0f;
    float held7 = 0.0f;
    float held8 = 0.0f;
    float turnFactor = 0.0f;
    float pitchRate = 0.0f;
    float held11 = 0.0f;
    float maxSlope = 0.0f;
    float held13 = 0.0f;
    float gravityFactor = 0.0f;
    float turnRate = 0.0f;
    float held16 = 0.0f;
    float held17 = 0.0f;
    float airGain = 0.0f;

    static constexpr float Radians(float degrees) { return degrees * kPi / 180.0f; }
    static constexpr VehicleMotionParams Ground()
    {
        return {Radians(50.0f), Radians(50.0f), 0.0f,           0.0f,           0.0f, 50.0f,   0.0f,
                5.0f,           2.0f,           Radians(30.0f), Radians(30.0f), 3.0f, 1000.0f, 1000.0f,
                1.25f,          0.0f,           0.0f,           0.0f,           1.0f};
    }
    static constexpr VehicleMotionParams Flying()
    {
        return {Radians(50.0f), Radians(50.0f), 0.0f,           0.0f,           0.0f,  50.0f,   -50.0f,
                5.0f,           2.0f,           Radians(30.0f), Radians(30.0f), 3.0f,  1000.0f, 1000.0f,
                0.0f,           0.0f,           0.0f,           0.0f,           0.025f};
    }
    static constexpr VehicleMotionParams ForTemplate(int32_t templateId)
    {
        return templateId == kFlyingTemplate ? Flying() : Ground();
    }
};

static_assert(sizeof(VehicleMotionParams) == VehicleMotionParams::kCount * sizeof(float),
              "the block is 19 floats and nothing else");
