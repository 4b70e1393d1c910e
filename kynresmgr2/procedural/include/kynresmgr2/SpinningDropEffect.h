#pragma once

#include "kynresmgr2/ProceduralGeometry.h"

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiTexture.h"

#include <cstdint>
#include <memory>
#include <string>

// A textured ring turning on the ground under an object (the player, a model to pick up, a slot to build in):
// two glow parts of the same texture, the second lighting up only above intensity 1 so that a strong glow
// reads brighter than a full one.
class SpinningDropEffect : public ProceduralGeometry
{
public:
    static constexpr float kTwoPi = 6.28318530718f;

    // The texture is asked of the services at once; until it arrives the parts are drawn untextured.
    SpinningDropEffect(ProceduralServices* pkServices, const std::u16string& kTexturePath);
    ~SpinningDropEffect() override;

    // Radians per second, counter-clockwise seen from above.
    float m_fSpinSpeed = 0.0f;
    // The current turn, in [0, 2 pi).
    float m_fAngle = 0.0f;
    // Half the side of the marker; 0 takes the anchor's size (its bounding radius as the services answer it).
    float m_fRadius = 0.0f;

    // Places the marker under the anchor object and advances the turn by one frame. An anchor the services
    // cannot place leaves the marker where it was; the turn advances all the same.
    void Run(float fFrameTime, uint64_t uiAnchorID);
    // The same under a known point.
    void Run(float fFrameTime, const NiPoint3& kAnchor);
    // The first part glows with clamp(v, 0, 1), the second with clamp(v - 1, 0, 1).
    void SetIntensity(float fValue);
    float GetPartIntensity(int32_t iPart) const { return m_afIntensity[iPart == 0 ? 0 : 1]; }
    bool HasTexture() const { return m_spTexture != nullptr; }

private:
    float Radius() const;
    void Rebuild();

    std::u16string m_kTexturePath;
    NiPointer<NiTexture> m_spTexture;
    float m_afIntensity[2] = {1.0f, 0.0f};
    float m_fBuiltSize = -1.0f;
    float m_fAnchorRadius = 0.0f;
    // Cleared by the destructor so that a texture arriving late finds no marker to dress.
    std::shared_ptr<SpinningDropEffect*> m_spSelf;
};

using SpinningDropEffectPtr = NiPointer<SpinningDropEffect>;
