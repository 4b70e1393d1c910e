#pragma once

#include "platform/engine/NiMaterial.h"

NiSmartPointer(NiSingleShaderMaterial);

// Material that draws with one technique of the effect library, named by the technique.
class NiSingleShaderMaterial : public NiMaterial
{
    NiDeclareRTTI(NiSingleShaderMaterial, NiMaterial);

public:
    // The one material for that technique name, made on first request; null for an empty name.
    static NiSingleShaderMaterial* Create(const std::string& kTechniqueName);

private:
    explicit NiSingleShaderMaterial(std::string kName) : NiMaterial(std::move(kName)) {}
};
