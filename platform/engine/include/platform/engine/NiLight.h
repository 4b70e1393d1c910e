/*
 * Stores the dimmer and three colours common to lights, while subclasses report their kind through
 * GetLightType.
 */
#pragma once

#include "platform/engine/NiColor.h"
#include "platform/engine/NiDynamicEffect.h"

NiSmartPointer(NiLight);

// Base of the lights: colours and dimmer.
class NiLight : public NiDynamicEffect
{
    NiDeclareRTTI(NiLight, NiDynamicEffect);

public:
    enum LightType
    {
        AMBIENT,
        DIRECTIONAL,
        POINT
    };
    virtual LightType GetLightType() const = 0;
    // Kept apart from the colours: with a dimmer of 0.5 and white diffuse, GetDiffuseColor still
    // returns 1, 1, 1.
    float GetDimmer() const { return m_fDimmer; }
    void SetDimmer(float f) { m_fDimmer = f; }
    const NiColor& GetAmbientColor() const { return m_kAmbient; }
    void SetAmbientColor(const NiColor& k) { m_kAmbient = k; }
    const NiColor& GetDiffuseColor() const { return m_kDiffuse; }
    void SetDiffuseColor(const NiColor& k) { m_kDiffuse = k; }
    const NiColor& GetSpecularColor() const { return m_kSpecular; }
    void SetSpecularColor(const NiColor& k) { m_kSpecular = k; }

private:
    float m_fDimmer = 1.0f;
    // Ambient starts black, unlike the white diffuse and specular.
    NiColor m_kAmbient{0.0f, 0.0f, 0.0f};
    NiColor m_kDiffuse{1.0f, 1.0f, 1.0f};
    NiColor m_kSpecular{1.0f, 1.0f, 1.0f};
};
