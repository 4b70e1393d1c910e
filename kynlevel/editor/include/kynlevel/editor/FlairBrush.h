#pragma once

#include "kynlevel/editor/QMBrush.h"

#include <array>

// What the flair brush places: up to three slots of a flair type (a "FlairTable" id) and its share of the
// density, and the ranges of scale (percent) and of the random turn and tilt (degrees). With no slot in use
// nothing is placed; a slot set up by the designer gives upright flair of scale 1, turned to any heading.
struct FlairBrushSettings
{
    static constexpr int32_t kSlots = 3;

    std::array<uint8_t, kSlots> types = {0, 0, 0};
    std::array<int32_t, kSlots> weights = {0, 0, 0};
    int32_t count = 0;
    int32_t minScale = 100;
    int32_t maxScale = 100;
    int32_t yawRange = 180;
    int32_t tiltRange = 0;
};

// The flair brush: scatters flair on the lattice of the height vertices that follows the mouse (add mode) or
// removes the flair near the reticule (every other mode). Placements are random draws per lattice point and
// frame, not scaled by the frame time, and cannot be undone.
class FlairBrush final : public QMBrush
{
public:
    static constexpr float kMaxFlairSize = 40.0f;
    static constexpr float kMinDensity = 1.0f;
    static constexpr float kMaxDensity = 100.0f;
    static constexpr int32_t kKeyMultiply = 55;
    static constexpr int32_t kKeySubtract = 74;
    static constexpr int32_t kKeyAdd = 78;
    static constexpr int32_t kKeyDivide = 181;

    FlairBrush();
    ~FlairBrush() override = default;

    // Shape, size, density, yaw range, tilt range, minimum and maximum scale, count, then count pairs of type
    // and weight; pairs past the third are ignored.
    void SetAttributes(const std::string& attributes) override;
    bool UndoOperationSet() override { return false; }
    bool RedoOperationSet() override { return false; }
    void HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift) override;
    void GetAttributes(std::string& attributes) override;
    bool Apply() override;
    void ApplyUnitOperation() override {}
    void ModifyMap(float x, float z, float amount) override;
    void SetSize(float size) override;
    void PlaceReticule() override;

    const FlairBrushSettings& GetSettings() const { return m_settings; }
    const std::array<float, 3>& GetFlairColour() const { return m_flairColour; }

private:
    FlairBrushSettings m_settings;
    std::array<float, 3> m_flairColour = {1.0f, 1.0f, 1.0f};
};
