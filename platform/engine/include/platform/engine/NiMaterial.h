#pragma once

#include "platform/engine/NiEffect.h"
#include "platform/engine/NiObject.h"

#include <string>

NiSmartPointer(NiMaterial);

// A named way of drawing geometry; materials of one name are one shared object.
class NiMaterial : public NiObject
{
    NiDeclareRTTI(NiMaterial, NiObject);

public:
    ~NiMaterial() override;
    const std::string& GetName() const { return m_kName; }
    // The live material of that name, or null.
    static NiMaterial* GetMaterial(const std::string& kName);
    static unsigned int GetMaterialCount();

protected:
    explicit NiMaterial(std::string kName);
    // Registers a new material; returns the existing one when the name is taken.
    static NiMaterial* Register(NiMaterial* pkNew);
    NiObject* CreateClone() const override { return const_cast<NiMaterial*>(this); }

private:
    friend class NiShaderLibrary;

    std::string m_kName;
    bool m_bRegistered = false;
    // The effect library's technique of the name as it was last looked up, and the generation of the library
    // it was found in (0 before the first look-up): each draw asks for it.
    mutable const NiEffect::Technique* m_pkTechnique = nullptr;
    mutable unsigned int m_uiTechniqueGeneration = 0;
};
