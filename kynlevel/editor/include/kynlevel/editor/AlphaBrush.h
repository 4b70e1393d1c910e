#pragma once

#include "kynlevel/editor/ColorBrush.h"

#include <array>

// The blend brush: paints the first three channels of the chunks' blend maps (the texture weights) toward
// their targets on the blend texels, and shows the textures of the chunk under the mouse in the panel.
class AlphaBrush : public ColorBrush
{
public:
    static constexpr int32_t kKey1 = 2;
    static constexpr int32_t kKey2 = 3;
    static constexpr int32_t kKey3 = 4;

    // The panel is filled on the first update whatever chunk lies under the mouse, chunk 0 included.
    AlphaBrush();
    ~AlphaBrush() override = default;

    // Shape, size, strength, falloff, falloff switch, then per channel its target (0-256) and its switch.
    void SetAttributes(const std::string& attributes) override;
    bool UndoOperationSet() override;
    bool RedoOperationSet() override;
    void HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift) override;
    void Update() override;
    void GetAttributes(std::string& attributes) override;
    float GetReticuleLift() override { return 0.1f; }
    void ApplyUnitOperation() override;
    void ModifyMap(float x, float z, float amount) override;
    bool SnapToGrid(float& x, float& z, float& offsetX, float& offsetZ) override;
    void GetPointsInChunk(uint32_t chunk, float x, float z, float radius, int32_t shape,
                          Points& points) override;
    float GetGridSpacing() override { return 0.8f; }
    float GetHeightFieldHeightAtBrushPos(float x, float z) override;

    bool IsChannelOn(size_t channel) const { return m_channelOn[channel]; }
    int64_t GetShownChunk() const { return m_shownChunk; }

protected:
    DirtyFlags GetUndoFlags() const override;
    const char* ApplyScope() const override { return "AlphaBrush::Apply"; }
    std::array<float, 4> ReadOperationValue(float x, float z) override;
    void WriteOperationValue(const Operation& record) override;
    // Sends the four texture paths of a chunk to the panel; a chunk index past the terrain sends four empty
    // paths and reads nothing.
    void UpdateQMTextureGUIFromChunk(uint32_t chunk);

    // Every channel is painted until the panel says otherwise.
    std::array<bool, 3> m_channelOn = {true, true, true};
    // Flipped by the keys 3, 2 and 1, in that order.
    std::array<bool, 3> m_keyToggles = {false, false, false};
    int64_t m_shownChunk = -1;
};
