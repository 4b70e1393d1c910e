#pragma once

#include "kynlevel/editor/QMBrush.h"
#include "platform/engine/NiColorA.h"

// The tint brush: paints the chunks' colour maps toward the brush colour (lift and plateau), toward grey
// (lower) or smooths them, on the colour texels; the base of the alpha and shadow brushes.
class ColorBrush : public QMBrush
{
public:
    static constexpr int32_t kKeyF4 = 62;

    ColorBrush();
    ~ColorBrush() override = default;

    // Shape, size, strength, falloff, falloff switch, red, green, blue (0-255).
    void SetAttributes(const std::string& attributes) override;
    bool UndoOperationSet() override;
    bool RedoOperationSet() override;
    void HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift) override;
    void GetAttributes(std::string& attributes) override;
    bool Apply() override;
    void ApplyUnitOperation() override;
    void ModifyMap(float x, float z, float amount) override;
    bool SnapToGrid(float& x, float& z, float& offsetX, float& offsetZ) override;
    void GetPointsInChunk(uint32_t chunk, float x, float z, float radius, int32_t shape,
                          Points& points) override;

    const NiColorA& GetColour() const { return m_colour; }

protected:
    DirtyFlags GetUndoFlags() const override;
    virtual const char* ApplyScope() const { return "ColorBrush::Apply"; }
    std::array<float, 4> ReadOperationValue(float x, float z) override;
    void WriteOperationValue(const Operation& record) override;

    // Red, green, blue and a fourth value nothing changes; the alpha brush's channel targets.
    NiColorA m_colour{0.5f, 0.5f, 0.5f, 0.0f};
};
