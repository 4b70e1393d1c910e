/*
 * Keeps the sky centred on the camera by moving and scaling its submitted roots just before the
 * base class handles each pass.
 */
#include "kynrender/SkydomeShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

#include "platform/engine/NiCamera.h"

#include <cmath>

void SkydomeShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeSkydomePassProperties(*this);
}

void SkydomeShader::UpdateEnv(float fNearRadius, float fFarRadius, float fThirdRadius, int32_t iEnvironmentId,
                              NiCamera* pkCamera)
{
    // Kept for RenderPass, which is given no radius of its own.
    domeRadius = fThirdRadius;
    ShaderCommon::UpdateEnv(fNearRadius, fFarRadius, fThirdRadius, iEnvironmentId, pkCamera);
}

void SkydomeShader::RenderPass(int32_t iPassBit, NiCamera* pkCamera)
{
    constexpr int32_t kWorld = 1;
    // Only roots submitted under environment 1 are moved.
    auto itRoots = rootsByEnv.find(kWorld);
    if (pkCamera && itRoots != rootsByEnv.end())
    {
        for (const std::unique_ptr<SubmittedRoot>& pkRoot : itRoots->second)
        {
            if (pkRoot->shadedRoot)
            {
                pkRoot->shadedRoot->SetTranslate(pkCamera->GetWorldTranslate());
                // One percent under the radius: 1000 gives a scale of 990, and -1000 does too.
                pkRoot->shadedRoot->SetScale(std::fabs(0.99f * domeRadius));
            }
        }
    }
    ShaderCommon::RenderPass(iPassBit, pkCamera);
}
