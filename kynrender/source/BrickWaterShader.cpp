/*
 * Draws an opaque surface whose texture offset scrolls a little with each enabled update.
 */
#include "kynrender/BrickWaterShader.h"

#include "kynrender/ShaderKindDefaults.h"
#include "kynrender/ShaderPropertyRecipes.h"

void BrickWaterShader::InitializeTextures()
{
    ShaderKindDefaults::AddBrickWaterSet(*this);
}

void BrickWaterShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetOpaque(*this);
}

void BrickWaterShader::UpdateFrame(float fFrameTime)
{
    if (!enabled)
    {
        return;
    }
    ShaderCommon::UpdateFrame(fFrameTime);
    for (float& fMove : texMove)
    {
        // Both offsets grow by 0.05 per unit of frame time, so 20 units make one full turn. The
        // loops bring them back into 0 to 1.
        fMove += 0.1f * fFrameTime / 2.0f;
        while (fMove > 1.0f)
        {
            fMove -= 1.0f;
        }
        while (fMove < 0.0f)
        {
            fMove += 1.0f;
        }
    }
    WriteConstant("g_vTexMove", 2, texMove);
}
