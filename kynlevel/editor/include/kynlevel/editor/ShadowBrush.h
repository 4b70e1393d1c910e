#pragma once

#include "kynlevel/editor/AlphaBrush.h"

// The light brush: paints the fourth channel of the blend maps, the baked shadow, toward a grey chosen in
// the colour chooser (F4).
class ShadowBrush final : public AlphaBrush
{
public:
    static constexpr uint32_t kChooseGrey = 2u;

    ~ShadowBrush() override = default;

    // Shape and size only.
    void SetAttributes(const std::string& attributes) override;
    void HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift) override;
    void Update() override;
    // The panel has no shadow text: the message's text stays.
    void GetAttributes(std::string& /*attributes*/) override {}
    void ModifyMap(float x, float z, float amount) override;

    float GetShadowValue() const { return m_shadow; }

protected:
    const char* ApplyScope() const override { return "ShadowBrush::Apply"; }

private:
    // Lit until the designer picks a grey.
    float m_shadow = 1.0f;
};
