/*
 * Hands out one material per technique name, registering it on first request; an empty name, or a
 * name held by another material type, gives null.
 */
#include "platform/engine/NiSingleShaderMaterial.h"

NiSingleShaderMaterial* NiSingleShaderMaterial::Create(const std::string& kTechniqueName)
{
    if (kTechniqueName.empty())
    {
        return nullptr;
    }
    if (NiMaterial* pkExisting = GetMaterial(kTechniqueName))
    {
        return dynamic_cast<NiSingleShaderMaterial*>(pkExisting);
    }
    return dynamic_cast<NiSingleShaderMaterial*>(Register(new NiSingleShaderMaterial(kTechniqueName)));
}
