/*
 * Builds a one-polygon screen element that shows a whole texture, alpha-blended over what lies
 * behind it. The element starts at kOffScreen, so the caller has to place it before it can be
 * seen.
 */
#include "kyngame/components/rendering/TexturedScreenQuad.h"

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiColor.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiTexturingProperty.h"

NiScreenElementsPtr TexturedScreenQuad::Create(NiTexture* texture, float width, float height,
                                               const NiColor* materialColour)
{
    constexpr unsigned char kAlphaCut = 40;
    NiScreenElementsPtr quad = new NiScreenElements(new NiScreenElementsData(false, false, 1));
    const int polygon = quad->Insert(4);
    quad->SetRectangle(polygon, kOffScreen, kOffScreen, width, height);
    quad->SetTextures(polygon, 0, 0.0f, 0.0f, 1.0f, 1.0f);

    auto* texturing = new NiTexturingProperty(texture);
    texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    quad->AttachProperty(texturing);
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    alpha->SetAlphaTesting(true);
    alpha->SetTestMode(NiAlphaProperty::TEST_GREATER);
    // The test is strictly greater: an alpha of 40 is dropped and one of 41 is blended.
    alpha->SetTestRef(kAlphaCut);
    quad->AttachProperty(alpha);
    if (quad->GetProperty(NiProperty::MATERIAL) == nullptr)
    {
        auto* material = new NiMaterialProperty;
        // Without a colour the material keeps the values its constructor gave it.
        if (materialColour != nullptr)
        {
            material->SetAmbientColor(*materialColour);
            material->SetDiffuseColor(*materialColour);
            material->SetEmittance(*materialColour);
        }
        quad->AttachProperty(material);
    }
    // Attached properties reach the renderer only once UpdateProperties has gathered them, so this
    // follows the last attachment.
    quad->UpdateProperties();
    quad->Update(0.0f);
    return quad;
}
