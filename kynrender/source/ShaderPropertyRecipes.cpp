/*
 * Builds the alpha, depth and stencil property objects that tell a ShaderCommon how to draw. Small
 * factories each allocate and configure one fresh property. The Initialize functions attach these
 * to numbered passes, while the Set functions put them in the kind's default slots. Passes 8, 16
 * and 32 come out the same in each pass recipe; the recipes differ in how passes 1, 2 and 4 treat
 * depth and alpha.
 */
#include "kynrender/ShaderPropertyRecipes.h"

#include "kynrender/ShaderCommon.h"

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiStencilProperty.h"
#include "platform/engine/NiZBufferProperty.h"

namespace
{
// With the greater-or-equal test in AlphaTested, an alpha of 127 passes and 126 is rejected.
constexpr unsigned char kAlphaTestReference = 127;

NiAlphaProperty* Opaque()
{
    auto* pk = new NiAlphaProperty;
    pk->SetAlphaBlending(false);
    pk->SetAlphaTesting(false);
    return pk;
}

NiAlphaProperty* AlphaTested()
{
    auto* pk = new NiAlphaProperty;
    pk->SetAlphaBlending(false);
    pk->SetAlphaTesting(true);
    pk->SetTestRef(kAlphaTestReference);
    pk->SetTestMode(NiAlphaProperty::TEST_GREATEREQUAL);
    return pk;
}

// The source is weighted by its alpha, and eDest sets how much of the background is kept: the
// default keeps 1 - alpha, so alpha 0.25 keeps 0.75, while ALPHA_ONE keeps it whole and adds on
// top.
NiAlphaProperty* Blended(NiAlphaProperty::AlphaFunction eDest = NiAlphaProperty::ALPHA_INVSRCALPHA)
{
    auto* pk = new NiAlphaProperty;
    pk->SetAlphaBlending(true);
    pk->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    pk->SetDestBlendMode(eDest);
    pk->SetAlphaTesting(false);
    return pk;
}

// The depth test stays on with its default function either way.
NiZBufferProperty* Depth(bool bWrite)
{
    auto* pk = new NiZBufferProperty;
    pk->SetZBufferTest(true);
    pk->SetZBufferWrite(bWrite);
    return pk;
}

NiStencilProperty* Faces(NiStencilProperty::DrawMode eMode)
{
    auto* pk = new NiStencilProperty;
    pk->SetDrawMode(eMode);
    return pk;
}

void AddPass(ShaderCommon& kKind, int32_t iPass, NiProperty* pkAlpha, NiProperty* pkDepth)
{
    kKind.AddPassProperty(iPass, pkAlpha);
    kKind.AddPassProperty(iPass, pkDepth);
}

// The slot follows the property's own type, so a second property of one type replaces the first,
// while different types sit side by side. pkProperty must not be null, as its type is read.
void SetDefault(ShaderCommon& kKind, NiProperty* pkProperty)
{
    kKind.defaultProperties[static_cast<size_t>(pkProperty->Type())] = pkProperty;
}

// Passes 8, 16 and 32 of every recipe: blended, depth tested but not written.
void AddBlendedPasses(ShaderCommon& kKind)
{
    for (int32_t iPass : {8, 16, 32})
    {
        // Each pass gets its own new pair, so no property object is shared between passes.
        AddPass(kKind, iPass, Blended(), Depth(false));
    }
}
} // namespace

void ShaderPropertyRecipes::InitializeStandardPassProperties(ShaderCommon& kKind)
{
    AddPass(kKind, 1, Opaque(), Depth(true));
    AddPass(kKind, 2, AlphaTested(), Depth(true));
    AddPass(kKind, 4, Opaque(), Depth(true));
    AddBlendedPasses(kKind);
}

void ShaderPropertyRecipes::InitializeNoDepthWritePassProperties(ShaderCommon& kKind)
{
    AddPass(kKind, 1, Opaque(), Depth(false));
    AddPass(kKind, 2, AlphaTested(), Depth(false));
    AddPass(kKind, 4, Opaque(), Depth(false));
    AddBlendedPasses(kKind);
}

void ShaderPropertyRecipes::InitializeSkydomePassProperties(ShaderCommon& kKind)
{
    // Passes 1 and 4 get no alpha property here, unlike the other recipes, which attach an opaque
    // one.
    kKind.AddPassProperty(1, Depth(false));
    AddPass(kKind, 2, AlphaTested(), Depth(false));
    kKind.AddPassProperty(4, Depth(false));
    AddBlendedPasses(kKind);
}

void ShaderPropertyRecipes::SetAlphaTested(ShaderCommon& kKind)
{
    SetDefault(kKind, AlphaTested());
}

void ShaderPropertyRecipes::SetBlendedBackFacesCulled(ShaderCommon& kKind)
{
    SetDefault(kKind, Blended());
    SetDefault(kKind, Faces(NiStencilProperty::DRAW_CCW));
}

void ShaderPropertyRecipes::SetTwoSided(ShaderCommon& kKind)
{
    SetDefault(kKind, Faces(NiStencilProperty::DRAW_BOTH));
}

void ShaderPropertyRecipes::SetAdditive(ShaderCommon& kKind)
{
    SetDefault(kKind, Blended(NiAlphaProperty::ALPHA_ONE));
    SetDefault(kKind, Depth(false));
}

void ShaderPropertyRecipes::SetAlphaTestedTwoSided(ShaderCommon& kKind)
{
    SetDefault(kKind, AlphaTested());
    SetDefault(kKind, Faces(NiStencilProperty::DRAW_BOTH));
}

void ShaderPropertyRecipes::SetOpaque(ShaderCommon& kKind)
{
    SetDefault(kKind, Opaque());
}

void ShaderPropertyRecipes::SetBlended(ShaderCommon& kKind)
{
    SetDefault(kKind, Blended());
}
